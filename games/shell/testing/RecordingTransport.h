#pragma once

#include "bridge/BodyCodec.h"
#include "bridge/testing/RequestBodies.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/JsonValue.h"
#include "games/shell/BackendTransport.h"

#include <string>
#include <vector>

namespace Tarvolim::Shell::Testing {

// The real transport, noting each request as it goes (its type, and its body in `bodies`) and
// as it is answered.
class RecordingTransport final : public IBackendTransport {
public:
    RecordingTransport(Engine::NetManager& net, Ondrith::Common::BodySwap swap, std::vector<std::string>& timeline,
                       std::vector<Engine::JsonValue>& bodies)
        : _inner(net), _swap(swap), _timeline(&timeline), _bodies(&bodies)
    {}
    void Post(const std::string& url, std::string body, const BackendHeaders& headers, float timeout,
              OnCompleteRequest onComplete, OnErrorRequest onError, bool safeToRepeat) override
    {
        urls.push_back(url);
        const Engine::JsonValue json = Decode(body);
        _bodies->push_back(json);
        const Engine::JsonValue* found = json.Find("requestType");
        const std::string type = found ? found->AsString() : "?";
        _timeline->push_back("sent " + type);
        std::vector<std::string>* timeline = _timeline;
        _inner.Post(
            url, std::move(body), headers, timeout,
            [timeline, type, onComplete](const std::string& text, const std::vector<std::uint8_t>& bytes) {
                timeline->push_back("answer " + type);
                if (onComplete) onComplete(text, bytes);
            },
            std::move(onError), safeToRepeat);
    }
    std::vector<std::string> urls;

private:
    Engine::JsonValue Decode(const std::string& body) const
    {
        auto base64 = Ondrith::Common::DecryptRequestData(body, _swap);
        if (!base64) return {};
        auto bytes = Engine::Crypto::Base64Decode(base64.Value());
        if (!bytes) return {};
        auto json = Engine::JsonValue::Parse(Engine::Crypto::ToString(bytes.Value()));
        return json ? std::move(json).Value() : Engine::JsonValue{};
    }

    NetBackendTransport _inner;
    Ondrith::Common::BodySwap _swap;
    std::vector<std::string>* _timeline;
    std::vector<Engine::JsonValue>* _bodies;
};

} // namespace Tarvolim::Shell::Testing
