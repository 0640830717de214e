#include "lobby/core/network/InternetConnectionChecker.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/NetManager.h"

namespace Tarvolim::Ondrith {

InternetConnectionChecker::InternetConnectionChecker(Engine::NetManager& net, const Engine::Time& time,
                                                     const Engine::IWallClock& clock)
    : _net(net), _time(time), _clock(clock)
{
}

void InternetConnectionChecker::StartControlInternetConnection(std::function<void(bool)> result)
{
    _previousCheckTime = _clock.NowUnixMilliseconds();
    OnInternetConnectionResultCallback = std::move(result);
    StartProbe();
}

void InternetConnectionChecker::StartProbe()
{
    _waiting = false;
    _request = _net.Get(_verificationURL);
    _probing = true;
    _overdue = false;
}

void InternetConnectionChecker::StopControlInternetConnection()
{
    _probing = false;
    _waiting = false;
    _request.Dispose();
}

void InternetConnectionChecker::Update()
{
    if (_probing) {
        const auto age = static_cast<double>(_clock.NowUnixMilliseconds() - _previousCheckTime) / 1000.0;
        if (!_request.IsDone()) {
            // The transport is pumped after this step: past the limit the transfer still gets
            // that pump, so a long frame (a blocking call) does not hide an answer that came.
            const bool overdue = age >= PROBE_TIME_LIMIT;
            const bool pumpedWhileOverdue = _overdue;
            _overdue = overdue;
            if (!overdue || !pumpedWhileOverdue) return;
        }
        bool connected = false;
        if (!_request.IsDone()) {
            Engine::Log::Warning("connectivity probe: no answer within {} s", PROBE_TIME_LIMIT);
        } else {
            connected = _request.Error().empty() && _request.ResponseCode() < 400;
            // The transport's text names the reason (a refused certificate, a failed TLS
            // handshake, a refused connection).
            const std::string failure = connected ? std::string() : _request.Error();
            if (!failure.empty() && failure != _loggedFailure) {
                Engine::Log::Warning("connectivity probe {}: {}", _verificationURL, failure);
            }
            _loggedFailure = failure;
        }
        _probing = false;
        Engine::WebRequest done = std::move(_request);
        OnInternetConnectionResult(connected);
        done.Dispose();
        return;
    }
    if (_waiting) {
        _delayLeft -= _time.DeltaTime();
        if (_delayLeft <= 0.0f) {
            StartControlInternetConnection(OnInternetConnectionResultCallback);
        }
    }
}

void InternetConnectionChecker::OnInternetConnectionResult(bool connected)
{
    const double elapsed = static_cast<double>(_clock.NowUnixMilliseconds() - _previousCheckTime) / 1000.0;
    const float delay = DELAY_BETWEEN_REQUESTS - static_cast<float>(elapsed);
    const bool atOnce = delay < 0.0f || !connected;
    _waiting = true;
    _delayLeft = atOnce ? 0.0f : delay;
    if (OnInternetConnectionResultCallback) {
        // A copy: the handler may stop the cycle or start it with another handler.
        auto callback = OnInternetConnectionResultCallback;
        callback(connected);
    }
    // The next probe goes at once unless the handler stopped the cycle or started it anew, so
    // that a cycle stopped on a failure sends nothing more.
    if (atOnce && _waiting) {
        StartControlInternetConnection(OnInternetConnectionResultCallback);
    }
}

} // namespace Tarvolim::Ondrith
