#pragma once

#include <cstddef>

// What operator new hands out, counted by the program that links bench/AllocationCounter.cpp
// (a benchmark, or a test that bounds the memory of a load).
namespace Bench {

// The number of allocations (operator new, any form) made on the calling thread so far.
// Take it before and after the work measured.
std::size_t AllocationsOnThisThread();

// The bytes operator new has handed out and not had back, on every thread, now and at most
// since the last ResetPeakHeapBytes (which starts the peak from what is live).
std::size_t LiveHeapBytes();
std::size_t PeakHeapBytes();
void ResetPeakHeapBytes();

} // namespace Bench
