#pragma once

#include "lobby/core/Enumerators.h"

#include "engine/net/Fwd.h"
#include "engine/net/WebRequest.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Ondrith {

// One lobby HTTP exchange, queued by the network service and polled every 0.5 s.
class IRequest {
public:
    virtual ~IRequest() = default;
    virtual bool IsMassive() const = 0;
    virtual void SetIsMassive(bool massive) = 0;
    // The engine request: status code, error text and body.
    virtual const Engine::WebRequest& WWW() const = 0;
    // A GET. `restDomain` is the sender's domain + "/mobile/v1", put in front of a route.
    virtual void SendRequest(Engine::NetManager& net, std::string_view restDomain,
                             const Engine::HttpHeaders& headers) = 0;
    // A POST of `jsonStr` (ASCII; other characters become "?"), or a GET when it is empty or
    // only white space.
    virtual void SendRequest(Engine::NetManager& net, std::string_view restDomain, const std::string& jsonStr,
                             bool isMassive, const Engine::HttpHeaders& headers) = 0;
    // One poll: true when the request is finished (answered or timed out) and its callback
    // has run. The time-out test comes first, so an answer that arrived just before the 23rd
    // poll still counts as timed out.
    virtual bool GetResponse() = 0;
    // Stops the transfer; no callback follows (the network service drops the request).
    virtual void Abort() {}
    // The route or address asked for, as the log names it.
    virtual std::string_view Route() const { return {}; }
    // The last request of its login (the sign-out): as it is sent, the login's other requests
    // are dropped and no later one goes with its token (see INetworkManager::EndSession).
    virtual bool EndsItsSession() const { return false; }
};

class RequestBase : public IRequest {
public:
    explicit RequestBase(std::string url) : _url(std::move(url)) {}

    bool IsMassive() const override { return _isMassive; }
    void SetIsMassive(bool massive) override { _isMassive = massive; }
    const Engine::WebRequest& WWW() const override { return _www; }
    void SendRequest(Engine::NetManager& net, std::string_view restDomain, const Engine::HttpHeaders& headers) override;
    void SendRequest(Engine::NetManager& net, std::string_view restDomain, const std::string& jsonStr, bool isMassive,
                     const Engine::HttpHeaders& headers) override;
    bool GetResponse() override;
    void Abort() override { _www.Abort(); }
    std::string_view Route() const override { return _url; }
    bool EndsItsSession() const override { return _endsSession; }
    void SetEndsItsSession(bool ends) { _endsSession = ends; }

    // What is put in front of the URL given at construction: the sender's `restDomain`.
    virtual std::string GetServerDomain(std::string_view restDomain) const { return std::string(restDomain); }
    const std::string& Url() const { return _url; }
    // A POST the server may get twice (see Engine::HttpRequest::safeToRepeat); set before it is sent.
    void SetSafeToRepeat(bool safe) { _safeToRepeat = safe; }

    // The engine's own time-out of a lobby request, in seconds.
    static constexpr float ENGINE_TIMEOUT = 22.0f;

protected:
    virtual void ResponseHandler(bool /*isResponseTimeout*/) {}

private:
    Engine::WebRequest _www;
    Engine::NetManager* _net = nullptr;
    std::string _url;
    int _timeoutCounter = 0;
    bool _isMassive = false;
    bool _safeToRepeat = false;
    bool _endsSession = false;
};

// A cashier REST request: the URL is a route under the domain's "/mobile/v1".
class Request : public RequestBase {
public:
    // `failed` is true on a transport error, an HTTP error status or the time-out. When the
    // callback fails on an answer it could not read (it throws), the failure is logged and
    // the callback runs once more with `failed` true; the queue goes on either way.
    using ResponseCallback = std::function<void(IRequest& request, bool failed)>;

    Request(std::string url, ResponseCallback callback) : RequestBase(std::move(url)), _responseCallback(std::move(callback))
    {
    }

protected:
    void ResponseHandler(bool isResponseTimeout) override;

private:
    ResponseCallback _responseCallback;
};

// A request to an absolute URL.
class SelfRequest : public Request {
public:
    using Request::Request;
    std::string GetServerDomain(std::string_view) const override { return {}; }
};

// The body encoded as ASCII: every character outside ASCII (a whole UTF-8 sequence) is "?".
std::string ToAsciiBody(const std::string& text);

// A file download with per-frame progress, driven by the network service. Its answer may be
// as long as the transport's download limit (a setting), no longer, and fails when no byte comes
// for the transport's download stall limit.
class CustomRequest {
public:
    using ResultCallback = std::function<void(CustomRequest&, RequestResult, const std::vector<std::uint8_t>&)>;

    // With a `bodyFile`, the answer goes to that file as it comes (the result then has no
    // bytes); a download that fails leaves no file there.
    CustomRequest(std::string url, std::function<void(float)> progress, ResultCallback result,
                  std::filesystem::path bodyFile = {});

    void Send(Engine::NetManager& net);
    // Once per frame: reports progress while the transfer runs; when it ends, progress 1 (on
    // success) and the result. Answers true once the result has been delivered.
    bool Update();
    // Aborts and releases the engine request; no result follows.
    void Stop();

private:
    std::string _url;
    std::filesystem::path _bodyFile;
    Engine::WebRequest _request;
    std::function<void(float)> _progress;
    ResultCallback _result;
    bool _finished = false;
};

} // namespace Tarvolim::Ondrith
