#pragma once

// Runs background tasks, each on a thread of its own whose stop source cancels it, and owns
// those threads: a thread that has ended is joined at the next Start, and destroying the runner
// asks every task still running to stop and joins it, so no task outlives the state it uses.

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <stop_token>
#include <thread>

namespace Vellumory::Core::Storage {

class BackgroundTasks
{
public:
    BackgroundTasks() = default;
    BackgroundTasks(const BackgroundTasks&) = delete;
    BackgroundTasks& operator=(const BackgroundTasks&) = delete;
    ~BackgroundTasks();

    // Starts task on a new thread and returns the stop source of the token it is given.
    std::stop_source Start(std::function<void(std::stop_token)> task);

private:
    struct Task
    {
        std::atomic<bool> Ended = false;
        std::jthread Thread;
    };

    std::mutex mutex_;
    std::list<Task> tasks_;
};

} // namespace Vellumory::Core::Storage
