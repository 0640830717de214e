#pragma once

#include "engine/core/Fwd.h"
#include "engine/net/Fwd.h"
#include "engine/net/WebRequest.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Tarvolim::Ondrith {

// Checks about once a second that the server answers: one GET of the probe address at a time,
// the next one started a second after the previous one started (at once after a failure or a
// slow answer). A probe that has not ended PROBE_TIME_LIMIT seconds of wall-clock time after it
// started (and one transport pump later) is aborted and counts as no connection, so a hung
// server still leads to the reconnect countdown; slow frames alone never do.
class InternetConnectionChecker {
public:
    InternetConnectionChecker(Engine::NetManager& net, const Engine::Time& time, const Engine::IWallClock& clock);

    static constexpr float DELAY_BETWEEN_REQUESTS = 1.0f;
    static constexpr float PROBE_TIME_LIMIT = 5.0f;

    void SetVerificationURL(std::string url) { _verificationURL = std::move(url); }

    // Starts the cycle; `result(connected)` is called after every probe.
    void StartControlInternetConnection(std::function<void(bool)> result);
    // Stops at once: the running probe is aborted, a pending delay dropped, no further result.
    void StopControlInternetConnection();
    // Once per frame: finishes a probe that ended, counts the delay before the next one.
    void Update();

    bool IsProbing() const { return _probing; }

private:
    void StartProbe();
    void OnInternetConnectionResult(bool connected);

    Engine::NetManager& _net;
    const Engine::Time& _time;
    const Engine::IWallClock& _clock;
    std::string _verificationURL;
    // Why the last probe failed, as logged; a failure is logged again only when its reason changes.
    std::string _loggedFailure;
    std::function<void(bool)> OnInternetConnectionResultCallback;
    // Wall-clock milliseconds at the start of the current probe.
    std::int64_t _previousCheckTime = 0;
    Engine::WebRequest _request;
    bool _probing = false;
    // The limit had passed at the previous step, so the transport has been pumped since.
    bool _overdue = false;
    // The pending delay before the next probe, in scaled seconds (stands still at time scale 0).
    bool _waiting = false;
    float _delayLeft = 0.0f;
};

} // namespace Tarvolim::Ondrith
