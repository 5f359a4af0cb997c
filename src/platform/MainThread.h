#pragma once

#include <functional>

class QObject;

namespace Vellumory::Platform {

// Hands work to a later turn of the main event loop without waiting for it. Work posted from
// one thread runs in the order it was posted, and always after the current event, also when
// posted from the main thread itself.
void PostToMainThread(std::function<void()> work);

// The same for work that belongs to owner, a main-thread object: the work is dropped when the
// owner is destroyed before it runs.
void PostToMainThread(QObject* owner, std::function<void()> work);

} // namespace Vellumory::Platform
