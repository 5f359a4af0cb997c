#pragma once

// A gate that one holder at a time may pass: the note store's single-writer gate. Waiting for it
// can be cancelled through a stop token, which std::binary_semaphore does not offer; hence a
// condition variable that waits on the token.

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace Vellumory::Core::Storage {

class CancellableGate
{
public:
    // Waits until the gate is free and takes it. Returns false, without taking it, when a stop is
    // requested on token first; a token without a stop source waits as long as it takes.
    bool Acquire(std::stop_token token);
    void Release();

private:
    std::mutex mutex_;
    std::condition_variable_any released_;
    bool taken_ = false;
};

} // namespace Vellumory::Core::Storage
