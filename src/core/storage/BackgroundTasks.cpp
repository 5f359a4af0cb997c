#include "core/storage/BackgroundTasks.h"

namespace Vellumory::Core::Storage {

BackgroundTasks::~BackgroundTasks()
{
    // Every task is asked first, so they wind down together; the list then joins them one by one.
    std::lock_guard lock(mutex_);
    for (Task& task : tasks_)
        task.Thread.request_stop();
}

std::stop_source BackgroundTasks::Start(std::function<void(std::stop_token)> task)
{
    std::lock_guard lock(mutex_);
    tasks_.remove_if([](const Task& ended) { return ended.Ended.load(); });
    Task& started = tasks_.emplace_back();
    started.Thread =
        std::jthread([&ended = started.Ended, task = std::move(task)](std::stop_token token) {
            task(std::move(token));
            ended = true;
        });
    return started.Thread.get_stop_source();
}

} // namespace Vellumory::Core::Storage
