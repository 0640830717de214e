#include "engine/net/tests/CurlClock.h"

#include <dlfcn.h>
#include <link.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// Where libcurl's clock stands, in nanoseconds of the monotonic clock; 0 while it runs.
std::atomic<long long> g_heldAtNanoseconds{0};
// Where libcurl's code lies: a clock read from there is libcurl's.
std::atomic<std::uintptr_t> g_curlCodeStart{0};
std::atomic<std::uintptr_t> g_curlCodeEnd{0};

using ClockGetTime = int (*)(clockid_t, timespec*);

ClockGetTime RealClockGetTime()
{
    static const auto real = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
    return real;
}

int FindCurlCode(dl_phdr_info* info, std::size_t, void*)
{
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "/libcurl.so")) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        g_curlCodeStart = start;
        g_curlCodeEnd = start + segment.p_memsz;
        return 1;
    }
    return 0;
}

} // namespace

constexpr long long NANOSECONDS = 1000000000LL;

// The program's clock_gettime (libcurl's calls come here, as every other one): the real one,
// but for callers inside libcurl the monotonic clock where CurlClock holds it.
extern "C" int clock_gettime(clockid_t clock, timespec* now) noexcept
{
    const int result = RealClockGetTime()(clock, now);
    const long long heldAt = g_heldAtNanoseconds.load(std::memory_order_relaxed);
    if (result != 0 || heldAt == 0 || clock != CLOCK_MONOTONIC) return result;
    const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    if (caller < g_curlCodeStart.load(std::memory_order_relaxed) ||
        caller >= g_curlCodeEnd.load(std::memory_order_relaxed)) {
        return result;
    }
    now->tv_sec = static_cast<time_t>(heldAt / NANOSECONDS);
    now->tv_nsec = static_cast<long>(heldAt % NANOSECONDS);
    return result;
}

namespace Engine::Testing {

CurlClock::CurlClock()
{
    if (g_curlCodeEnd == 0) dl_iterate_phdr(&FindCurlCode, nullptr);
    if (g_curlCodeEnd == 0) throw std::runtime_error("libcurl is not loaded: its clock cannot be held");
    timespec now{};
    RealClockGetTime()(CLOCK_MONOTONIC, &now);
    g_heldAtNanoseconds = static_cast<long long>(now.tv_sec) * NANOSECONDS + now.tv_nsec;
}

CurlClock::~CurlClock() { g_heldAtNanoseconds = 0; }

void CurlClock::Advance(double seconds) { g_heldAtNanoseconds += static_cast<long long>(seconds * 1e9); }

} // namespace Engine::Testing
