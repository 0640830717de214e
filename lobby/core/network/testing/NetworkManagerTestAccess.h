#pragma once

#include "lobby/core/network/InternetConnectionChecker.h"
#include "lobby/core/network/NetworkManager.h"

#include <cstddef>

namespace Tarvolim::Ondrith {

// What tests read of the lobby's network service.
struct NetworkManagerTestAccess {
    // The requests queued and not yet handed over (including those sent since the last poll).
    static std::size_t PendingRequestCount(const NetworkManager& network)
    {
        return network.requests.size() + network.requestsToAdd.size();
    }
    static const InternetConnectionChecker& Checker(const NetworkManager& network) { return network._checker; }
};

} // namespace Tarvolim::Ondrith
