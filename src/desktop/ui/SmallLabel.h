#pragma once

// The plain labels of the panels and dialogs: text that cannot be selected, in the small system
// font.

#include <QString>

class QLabel;
class QWidget;

namespace Vellumory::Desktop::UI {

class SmallLabel
{
public:
    static QLabel* Make(const QString& text, QWidget* parent = nullptr);
};

} // namespace Vellumory::Desktop::UI
