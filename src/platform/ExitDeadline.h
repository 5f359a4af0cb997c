#pragma once

#include <chrono>

namespace Vellumory::Platform {

// Ends the process a moment after the program is done with it, however its teardown goes: a
// thread that cannot be stopped, such as a name lookup waiting on a slow resolver, must not keep
// a closed program alive, since a launch meanwhile would hand over to it and nothing would show.
class ExitDeadline
{
public:
    // The process ends with status at the latest after this time, unless it ended before.
    static void Start(int status, std::chrono::milliseconds after);
};

} // namespace Vellumory::Platform
