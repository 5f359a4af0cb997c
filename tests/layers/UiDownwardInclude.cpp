// Compiled with the include folders the desktop layer's widgets see: their own headers and the
// services' below them are reached.
#include "desktop/sys/HotkeyTriple.h"
#include "desktop/ui/TextRange.h"
