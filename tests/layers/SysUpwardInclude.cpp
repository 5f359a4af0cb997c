// Compiled with the include folders the desktop layer's services see: a widget above them is out
// of reach.
#include "desktop/ui/TitleBarGradientView.h"
