// Compiled with the platform layer's include folders only: a platform source cannot reach a
// header of the desktop layer above it.
#include "desktop/ShellLayout.h"
