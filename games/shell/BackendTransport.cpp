#include "games/shell/BackendTransport.h"

#include "engine/net/NetManager.h"
#include "engine/net/WebRequest.h"

#include <algorithm>

namespace Tarvolim::Shell {

struct NetBackendTransport::Pending {
    Engine::WebRequest request;
    OnCompleteRequest onComplete;
    OnErrorRequest onError;
};

NetBackendTransport::NetBackendTransport(Engine::NetManager& net) : _net(&net) {}

NetBackendTransport::~NetBackendTransport() = default;

void NetBackendTransport::Post(const std::string& url, std::string body, const BackendHeaders& headers,
                               float timeoutSeconds, OnCompleteRequest onComplete, OnErrorRequest onError,
                               bool safeToRepeat)
{
    Engine::HttpRequest request;
    request.url = url;
    request.method = Engine::HttpMethod::Post;
    request.headers = headers;
    request.body = std::move(body);
    request.timeoutSeconds = timeoutSeconds;
    request.safeToRepeat = safeToRepeat;

    auto pending = std::make_unique<Pending>();
    pending->request = _net->Send(std::move(request));
    pending->onComplete = std::move(onComplete);
    pending->onError = std::move(onError);
    Pending* raw = pending.get();
    _pending.push_back(std::move(pending));

    raw->request.Completed().Add([this, raw] {
        // Take it out first: a callback may send the next request.
        auto it = std::find_if(_pending.begin(), _pending.end(), [raw](const auto& p) { return p.get() == raw; });
        if (it == _pending.end()) {
            return;
        }
        std::unique_ptr<Pending> done = std::move(*it);
        _pending.erase(it);
        const Engine::WebRequest& r = done->request;
        if (r.IsNetworkError() || r.IsHttpError()) {
            if (done->onError) {
                done->onError(r.Error());
            }
        } else if (done->onComplete) {
            done->onComplete(std::string(r.Text()), r.Bytes());
        }
        // The request object is still inside its own Completed event: release it afterwards.
        done->request.Dispose();
    });
}

} // namespace Tarvolim::Shell
