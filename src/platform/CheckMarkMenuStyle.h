#pragma once

// A menu style that marks only the chosen items of a menu, as a Mac menu shows its check marks:
// a checked item gets the base style's mark for a chosen option, an unchecked one no box at all,
// while the column for the marks stays so that the titles line up.

#include <QProxyStyle>

namespace Vellumory::Platform {

class CheckMarkMenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Styles menu, and is owned by it.
    static void Install(QWidget& menu);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    CheckMarkMenuStyle();
};

} // namespace Vellumory::Platform
