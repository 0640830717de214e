#pragma once

#include <functional>

namespace Tarvolim::Ondrith {

// Every HTTP exchange of the lobby, the connectivity probe and the reconnect countdown.
class INetworkManager {
public:
    virtual ~INetworkManager() = default;
    // The last probe result; false until the first probe answers.
    virtual bool IsConnected() const = 0;
    // Forgets every pending request (they never call back) and stops every download.
    virtual void CleanRequests() = 0;
    // True when the device reports any network; nothing is sent to find out.
    virtual bool IsInternetConnectionAvailable() const = 0;
    // Starts the probe cycle; `result(connected)` is called after every probe.
    virtual void StartControlInternetConnection(std::function<void(bool)> result) = 0;
    // Stops the probe cycle at once; no further result.
    virtual void StopControlInternetConnection() = 0;
};

} // namespace Tarvolim::Ondrith
