/*
 * Keeps one validator per menu, a direct child found again on each Add, that sets each registered
 * item's enabled state from its predicate as the menu shows and enables every item again as it
 * hides.
 */
#include "platform/MenuValidation.h"

#include <QAction>
#include <QMenu>

namespace Vellumory::Platform {

MenuValidation::MenuValidation(QMenu& menu) : QObject(&menu)
{
    connect(&menu, &QMenu::aboutToShow, this, &MenuValidation::Validate);
    connect(&menu, &QMenu::aboutToHide, this, &MenuValidation::EnableAll);
}

void MenuValidation::Add(QMenu& menu, QAction* item, std::function<bool()> isValid)
{
    auto* validation = menu.findChild<MenuValidation*>(QString(), Qt::FindDirectChildrenOnly);
    if (!validation)
        validation = new MenuValidation(menu);
    validation->items_.emplace_back(item, std::move(isValid));
}

void MenuValidation::Validate()
{
    for (const auto& [item, isValid] : items_) {
        // Items deleted since Add hold a null QPointer and are skipped.
        if (item)
            item->setEnabled(isValid());
    }
}

void MenuValidation::EnableAll()
{
    for (const auto& entry : items_) {
        if (entry.first)
            entry.first->setEnabled(true);
    }
}

} // namespace Vellumory::Platform
