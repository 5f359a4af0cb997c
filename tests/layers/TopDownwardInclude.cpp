// Compiled with the desktop layer's include folders: the application's own headers, the widgets'
// and the services' are all reached.
#include "desktop/ShellLayout.h"
#include "desktop/sys/HotkeyTriple.h"
#include "desktop/ui/TextRange.h"
