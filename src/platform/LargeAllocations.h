#pragma once

// How the process's allocator treats large blocks, set once at start: each is mapped apart and
// handed back to the system when freed, so the copies a save of a large note makes for a moment
// do not stay with the process.

namespace Vellumory::Platform {

class LargeAllocations
{
public:
    // Call before the first large allocation, from main.
    static void ReturnToSystemWhenFreed();
};

} // namespace Vellumory::Platform
