#pragma once

// Enables a menu's items only while they can act, asking each item afresh whenever the menu
// opens, as a Mac menu validates its items. While the menu is closed its items stay enabled, so
// their keys always reach their actions, which do nothing where there is nothing to do.

#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QMenu;

namespace Vellumory::Platform {

class MenuValidation : public QObject
{
    Q_OBJECT
public:
    // item, an item of menu, is enabled while menu is open exactly when isValid answers true.
    static void Add(QMenu& menu, QAction* item, std::function<bool()> isValid);

private:
    explicit MenuValidation(QMenu& menu);
    void Validate();
    void EnableAll();

    std::vector<std::pair<QPointer<QAction>, std::function<bool()>>> items_;
};

} // namespace Vellumory::Platform
