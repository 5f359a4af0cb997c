#pragma once

// Makes a menu bar that lives in a window's own title bar reachable from the keyboard, as menu
// bars are on Linux desktops: F10 and a lone Alt open its first menu, Alt with the first letter
// of a menu's title opens that menu. In an open menu the arrows move (Left and Right between the
// menus), Return chooses and Escape closes it, leaving the keyboard where it was.

class QMenuBar;

namespace Vellumory::Platform {

class MenuBarKeys
{
public:
    // The keys act while the window holding the bar is active.
    static void Install(QMenuBar& bar);
    // Opens the menu of the bar's item at index with its first item highlighted.
    static void OpenMenu(QMenuBar& bar, int index);
};

} // namespace Vellumory::Platform
