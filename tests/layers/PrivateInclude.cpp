// Compiled with the platform layer's public include folders, as the layers above it see the
// platform: the X11 code behind its interfaces is out of reach.
#include "platform/x11/X11Connection.h"
