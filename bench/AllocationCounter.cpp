/*
 * Replaces the program's global operator new and delete so that a benchmark can ask how often and
 * how much the code under it allocates. The new operators go through Allocate or AllocateAligned,
 * which count the call and pass the block to Counted; the delete operators go through Free, which
 * takes the same bytes off again. To measure a peak, call ResetPeakHeapBytes first and read
 * PeakHeapBytes afterwards.
 */
#include "bench/HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// One counter for each thread, so work on other threads does not disturb a measurement. It counts
// calls to new, failed ones included, and never goes down.
thread_local std::size_t allocations = 0;
// The bytes that operator new has handed out and delete has not taken back, on every thread
// (as malloc counts them, with their rounding), and the most there were since the last reset.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* Counted(void* p)
{
    // The usable size can be asked again when the block is freed, so no header with the size is
    // needed and both sides count the same number.
    const std::size_t bytes = malloc_usable_size(p);
    const std::size_t live = liveBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    // A failed exchange loads the current peak into peak, so the loop ends once this thread has
    // stored its value or another has stored one at least as high.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {}
    return p;
}

void Free(void* p) noexcept
{
    if (!p) return;
    // Has to come before the free, since the size of a released block may not be asked.
    liveBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

void* Allocate(std::size_t size)
{
    ++allocations;
    // malloc may answer a size of 0 with null, which would look like a failure here, so one byte
    // is asked for.
    if (void* p = std::malloc(size ? size : 1)) {
        return Counted(p);
    }
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    ++allocations;
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    // For 20 bytes aligned to 32, (20 + 31) / 32 * 32 gives 32. A size of 0 rounds to 0, and one
    // full alignment is taken instead.
    if (void* p = std::aligned_alloc(align, rounded ? rounded : align)) {
        return Counted(p);
    }
    throw std::bad_alloc();
}

} // namespace

namespace Bench {

std::size_t AllocationsOnThisThread() { return allocations; }

std::size_t LiveHeapBytes() { return liveBytes.load(std::memory_order_relaxed); }

std::size_t PeakHeapBytes() { return peakBytes.load(std::memory_order_relaxed); }

// The peak restarts from what is live now, not from 0, so the peak less the live bytes at the
// reset is the growth since.
void ResetPeakHeapBytes() { peakBytes.store(liveBytes.load(std::memory_order_relaxed), std::memory_order_relaxed); }

} // namespace Bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The function is noexcept, so bad_alloc must be turned into null here or it would end the
    // program.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
// Memory from aligned_alloc is released by plain free, so the aligned forms need no path of their
// own.
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
