// Compiled with the platform layer's include folders only: its own headers are reached.
#include "platform/Frame.h"
