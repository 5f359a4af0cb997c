/*
 * Keeps at most one request waiting, guarded by one mutex: Schedule and Cancel swap it and stop
 * the token of the request they displace, while the worker thread in Run waits for its time,
 * writes it with the lock released, and then records it as written or queues it again for a retry.
 * Each request gets a rising number, which WroteLatest compares with the last one written.
 */
#include "core/storage/SaveWorker.h"

#include <utility>

namespace Vellumory::Core::Storage {

SaveWorker::SaveWorker(Save save, Clock::duration retryDelay)
    : save_(std::move(save)), retryDelay_(retryDelay),
      thread_([this](const std::stop_token& stop) { Run(stop); })
{}

SaveWorker::~SaveWorker()
{
    // Stops the token of a save under way, so that it can end early.
    Cancel();
    thread_.request_stop();
}

void SaveWorker::Schedule(QString text, Clock::time_point due)
{
    std::stop_source replaced{std::nostopstate};
    {
        std::lock_guard lock(mutex_);
        // The replaced request's token is stopped only after unlocking, which wakes its timed wait
        // in TakeDue or cuts short its save.
        replaced = std::exchange(current_, std::stop_source());
        // With requests 1 to 3 made and 3 written, WroteLatest holds until the next Schedule
        // raises requests_ to 4.
        pending_ = Request{std::move(text), due, current_.get_token(), ++requests_};
    }
    replaced.request_stop();
    changed_.notify_one();
}

void SaveWorker::Cancel()
{
    std::stop_source cancelled{std::nostopstate};
    {
        std::lock_guard lock(mutex_);
        pending_.reset();
        cancelled = std::exchange(current_, std::stop_source(std::nostopstate));
        // What was requested last may now never be written.
        ++requests_;
    }
    cancelled.request_stop();
}

bool SaveWorker::WroteLatest()
{
    std::lock_guard lock(mutex_);
    // Once Cancel has raised requests_ past every number handed out, this stays false until a
    // later request is written.
    return written_ != 0 && written_ == requests_;
}

std::optional<SaveWorker::Request> SaveWorker::TakeDue(std::unique_lock<std::mutex>& lock,
                                                       std::stop_token stop)
{
    if (!changed_.wait(lock, std::move(stop), [this] { return pending_.has_value(); }))
        return std::nullopt;
    const Request request = *pending_;
    // Only a cancellation of the request ends this wait before its time.
    changed_.wait_until(lock, request.Token, request.Due, [] { return false; });
    if (request.Token.stop_requested() || !pending_ || pending_->Number != request.Number)
        return std::nullopt;
    pending_.reset();
    return request;
}

void SaveWorker::Run(const std::stop_token& stop)
{
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        std::optional<Request> request = TakeDue(lock, stop);
        if (!request)
            continue;
        lock.unlock();
        const std::error_code failure = save_(request->Text, request->Token);
        lock.lock();
        // A save that succeeds after its token was stopped still counts as written, but Cancel or
        // Schedule has already raised requests_ past its number.
        if (!failure)
            written_ = request->Number;
        // A retry keeps its number and token, so a later success still satisfies WroteLatest, and
        // a newer request or a cancellation drops the retry.
        if (failure && !request->Token.stop_requested() && !pending_) {
            request->Due = Clock::now() + retryDelay_;
            pending_ = std::move(request);
        }
    }
}

} // namespace Vellumory::Core::Storage
