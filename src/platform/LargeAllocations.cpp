#include "platform/LargeAllocations.h"

#include <malloc.h>

namespace Vellumory::Platform {

namespace {

// glibc's own starting threshold.
constexpr int MappedFrom = 128 * 1024;

} // namespace

void LargeAllocations::ReturnToSystemWhenFreed()
{
    // glibc raises its threshold for mapping a block apart to the size of each mapped block
    // freed, up to 32 MB, and the trim threshold with it: after the first save of a large note,
    // the note's copies of later saves come from the heap, and the heap keeps the memory when
    // they are freed. A fixed threshold turns that adjustment off.
    mallopt(M_MMAP_THRESHOLD, MappedFrom);
}

} // namespace Vellumory::Platform
