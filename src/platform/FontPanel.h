#pragma once

// The application's font panel: a non-modal font dialog without OK or Cancel that reports every
// font the user picks at once, as a panel does. The dialog is created on first use; closing it
// only hides it. Sizes are in points as the rest of the application counts them (Points).

#include <QFont>
#include <QObject>
#include <memory>

class QFontDialog;

namespace Vellumory::Platform {

class FontPanel : public QObject
{
    Q_OBJECT
public:
    FontPanel();
    ~FontPanel() override;

    // Shows the panel with selected as its current font and brings it to the front.
    void OrderFront(const QFont& selected);

Q_SIGNALS:
    void FontChanged(const QFont& font);

private:
    std::unique_ptr<QFontDialog> dialog_;
};

} // namespace Vellumory::Platform
