#pragma once

#include <functional>

namespace Vellumory::Platform {

// Hands work to a later turn of the main event loop without waiting for it. Work posted from
// one thread runs in the order it was posted, and always after the current event, also when
// posted from the main thread itself.
void PostToMainThread(std::function<void()> work);

} // namespace Vellumory::Platform
