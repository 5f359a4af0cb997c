#pragma once

// The note store's one background thread, started once and kept for the life of the process:
// it runs the debounced saves one after another. A new request replaces the one not yet begun
// and cancels one that is waiting for its time or writing; a save that fails is tried again
// after a pause, for as long as no newer text has come. Destroying the worker cancels what it
// is doing and joins its thread.

#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>

namespace Vellumory::Core::Storage {

class SaveWorker
{
public:
    using Clock = std::chrono::steady_clock;
    // Writes a text; returns the failure, or none. The token is cancelled when the save is
    // replaced or cancelled.
    using Save = std::function<std::error_code(const QString&, std::stop_token)>;

    SaveWorker(Save save, Clock::duration retryDelay);
    SaveWorker(const SaveWorker&) = delete;
    SaveWorker& operator=(const SaveWorker&) = delete;
    ~SaveWorker();

    // Saves text at the time due, unless another request comes first. Returns at once.
    void Schedule(QString text, Clock::time_point due);

    // Drops the request not yet begun and cancels the save under way. Returns at once.
    void Cancel();

    // Whether the text of the latest request has been written, with nothing cancelled since.
    bool WroteLatest();

private:
    struct Request
    {
        QString Text;
        Clock::time_point Due;
        std::stop_token Token;
        unsigned long Number = 0;
    };

    void Run(const std::stop_token& stop);
    // Takes the request ready to be written, after waiting for its time; none when it was
    // replaced or cancelled meanwhile, or the worker is stopping.
    std::optional<Request> TakeDue(std::unique_lock<std::mutex>& lock, std::stop_token stop);

    const Save save_;
    const Clock::duration retryDelay_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::optional<Request> pending_;
    std::stop_source current_{std::nostopstate};
    unsigned long requests_ = 0;
    // The number of the request written last; 0 before the first.
    unsigned long written_ = 0;
    // Last, so the thread is joined before the state it uses goes away.
    std::jthread thread_;
};

} // namespace Vellumory::Core::Storage
