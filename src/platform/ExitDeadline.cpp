#include "platform/ExitDeadline.h"

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace Vellumory::Platform {

// A thread of its own: Qt waits for every running name lookup when the application object goes,
// and nothing cancels a lookup that the C library has begun.
void ExitDeadline::Start(int status, std::chrono::milliseconds after)
{
    std::thread([status, after] {
        std::this_thread::sleep_for(after);
        std::fflush(nullptr);
        ::_exit(status);
    }).detach();
}

} // namespace Vellumory::Platform
