#pragma once

#include "engine/net/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvolim::Shell {

using BackendHeaders = std::vector<std::pair<std::string, std::string>>;
// The answer's text and bytes.
using OnCompleteRequest = std::function<void(const std::string& text, const std::vector<std::uint8_t>& bytes)>;
// The request's error text.
using OnErrorRequest = std::function<void(const std::string& error)>;

// Sends one request to a game's backend script and calls back on the main thread: the
// completion for an answer below 400, the error callback for a network error, an HTTP error
// status or a time-out. A request `safeToRepeat` (a read of the server's state) may reach the
// server twice (see Engine::HttpRequest::safeToRepeat); any other is sent once.
class IBackendTransport {
public:
    virtual ~IBackendTransport() = default;
    virtual void Post(const std::string& url, std::string body, const BackendHeaders& headers, float timeoutSeconds,
                      OnCompleteRequest onComplete, OnErrorRequest onError, bool safeToRepeat) = 0;
};

// The transport over the engine's web requests. Requests still running when it goes are
// aborted and their callbacks never run.
class NetBackendTransport final : public IBackendTransport {
public:
    explicit NetBackendTransport(Engine::NetManager& net);
    ~NetBackendTransport() override;
    void Post(const std::string& url, std::string body, const BackendHeaders& headers, float timeoutSeconds,
              OnCompleteRequest onComplete, OnErrorRequest onError, bool safeToRepeat) override;

private:
    struct Pending;
    Engine::NetManager* _net;
    std::vector<std::unique_ptr<Pending>> _pending;
};

} // namespace Tarvolim::Shell
