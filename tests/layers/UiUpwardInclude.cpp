// Compiled with the include folders the desktop layer's widgets see: the application's own code
// at the top is out of reach.
#include "desktop/GlobalHotkeyService.h"
