#pragma once

// Makes a menu the application's windows menu: each time it opens, it lists the application's
// open windows below its own items, the active one checked, and choosing one brings that window
// to the front (out of its minimised state first). Panels and dialogs are not listed.

class QMenu;

namespace Vellumory::Platform {

class WindowsMenu
{
public:
    static void Install(QMenu& menu);
};

} // namespace Vellumory::Platform
