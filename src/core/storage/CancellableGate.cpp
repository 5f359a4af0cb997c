/*
 * A mutex guards the taken flag; Acquire sets it once it is clear, and Release clears it and wakes
 * one waiter.
 */
#include "core/storage/CancellableGate.h"

namespace Vellumory::Core::Storage {

bool CancellableGate::Acquire(std::stop_token token)
{
    std::unique_lock lock(mutex_);
    // This returns false only when a stop comes while the gate is still taken.
    if (!released_.wait(lock, std::move(token), [this] { return !taken_; }))
        return false;
    taken_ = true;
    return true;
}

void CancellableGate::Release()
{
    {
        std::lock_guard lock(mutex_);
        taken_ = false;
    }
    released_.notify_one();
}

} // namespace Vellumory::Core::Storage
