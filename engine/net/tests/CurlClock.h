#pragma once

// libcurl's own clock in the test program. libcurl measures how long a kept connection has stood
// idle on the monotonic clock, in whole seconds; a test holds that clock still for libcurl alone
// (the rest of the program, the test servers and the waits keep the real one) and moves it on
// itself, so that a connection stands idle exactly as long as the test says, however slow the
// machine, and for seconds without the test waiting for them. Only engine_net_tests has it.

namespace Engine::Testing {

// While it lives, libcurl's clock stands where it stood when it was made, moved on only by
// Advance; at its end libcurl has the real clock again. Only for tests whose transfers need no
// time limit to end them (libcurl's limits run on this clock too); move it with none running.
class CurlClock {
public:
    CurlClock();
    ~CurlClock();
    CurlClock(const CurlClock&) = delete;
    CurlClock& operator=(const CurlClock&) = delete;

    void Advance(double seconds);
};

} // namespace Engine::Testing
