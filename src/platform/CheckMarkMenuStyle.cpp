/*
 * Proxies the application's current style by name and changes how only one kind of control is
 * drawn: checkable non-exclusive menu items. A checked item is drawn as a chosen exclusive option
 * and an unchecked one as not checkable; every other element passes straight to the base style.
 */
#include "platform/CheckMarkMenuStyle.h"

#include <QApplication>
#include <QStyleOptionMenuItem>
#include <QWidget>

namespace Vellumory::Platform {

CheckMarkMenuStyle::CheckMarkMenuStyle() : QProxyStyle(QApplication::style()->name()) {}

void CheckMarkMenuStyle::Install(QWidget& menu)
{
    auto* style = new CheckMarkMenuStyle;
    // As the menu's child, the style is deleted together with the menu.
    style->setParent(&menu);
    menu.setStyle(style);
}

void CheckMarkMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item || item->checkType != QStyleOptionMenuItem::NonExclusive) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // A copy is altered, so the caller's option is left unchanged.
    QStyleOptionMenuItem marked(*item);
    marked.checkType =
        item->checked ? QStyleOptionMenuItem::Exclusive : QStyleOptionMenuItem::NotCheckable;
    QProxyStyle::drawControl(element, &marked, painter, widget);
}

} // namespace Vellumory::Platform
