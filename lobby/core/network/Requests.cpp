/*
 * Sends the lobby's HTTP exchanges and decides when each one is over. For a queued request,
 * SendRequest fills an engine request and starts it, then GetResponse is polled until it answers
 * true, by which time ResponseHandler has run; Request turns that into a call of its callback. A
 * CustomRequest takes a separate path: Send starts it, and Update is called until it answers true,
 * handing over the result on the way.
 */
#include "lobby/core/network/Requests.h"

#include "lobby/core/network/ServerConfiguration.h"

#include "engine/core/Log.h"
#include "engine/net/NetManager.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace Tarvolim::Ondrith {

std::string ToAsciiBody(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            continue;
        }
        out += '?';
        // A lead byte swallows the continuation bytes (10xxxxxx) after it, so "é" (C3 A9) becomes
        // a single "?". A continuation byte with no lead before it gets a "?" of its own.
        if (byte >= 0xC0) {
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
                ++i;
            }
        }
    }
    return out;
}

void RequestBase::SendRequest(Engine::NetManager& net, std::string_view restDomain, const Engine::HttpHeaders& headers)
{
    SendRequest(net, restDomain, std::string(), false, headers);
}

void RequestBase::SendRequest(Engine::NetManager& net, std::string_view restDomain, const std::string& jsonStr,
                              bool isMassive, const Engine::HttpHeaders& headers)
{
    Engine::HttpRequest request;
    request.url = GetServerDomain(restDomain) + _url;
    request.timeoutSeconds = ENGINE_TIMEOUT;
    // all_of is true for an empty text, so the overload above, which passes an empty string, ends
    // up as a GET. The cast matters because isspace is undefined for negative char values.
    const bool blank = std::all_of(jsonStr.begin(), jsonStr.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    if (blank) {
        request.method = Engine::HttpMethod::Get;
    } else {
        request.method = Engine::HttpMethod::Post;
        request.body = ToAsciiBody(jsonStr);
        request.safeToRepeat = _safeToRepeat;
    }
    request.headers = headers;
    _www = net.Send(std::move(request));
    // Kept for GetResponse, which asks it about the device's network; the manager must outlive the
    // polling.
    _net = &net;
    _isMassive = isMassive;
}

bool RequestBase::GetResponse()
{
    // Counts polls, not seconds: 22 is not over the limit of 22.5, 23 is, which comes to about
    // 11.5 s at 0.5 s a poll.
    ++_timeoutCounter;
    // Whether the device has a network only lengthens a massive request's limit, and asking
    // costs system calls: it is asked once the shorter limit has passed.
    const bool timedOut =
        static_cast<float>(_timeoutCounter) > ServerConfiguration::GetRequestTimeout() &&
        (!_isMassive || static_cast<float>(_timeoutCounter) >
                            ServerConfiguration::GetMassiveRequestTimeout(_net && _net->HasNetwork()));
    if (timedOut) {
        ResponseHandler(true);
        return true;
    }
    if (_www.IsDone()) {
        ResponseHandler(false);
        return true;
    }
    return false;
}

void Request::ResponseHandler(bool isResponseTimeout)
{
    if (!_responseCallback) {
        return;
    }
    const bool failed = isResponseTimeout || !WWW().Error().empty();
    try {
        _responseCallback(*this, failed);
    } catch (const std::exception& e) {
        Engine::Log::Error("request {}: the answer could not be handled: {}", Url(), e.what());
        // A callback that was told of a failure and threw is not called again. One that was told
        // of success may thus run twice, and must cope with what its first run left half done.
        if (!failed) {
            try {
                _responseCallback(*this, true);
            } catch (const std::exception& again) {
                Engine::Log::Error("request {}: its failure could not be handled: {}", Url(), again.what());
            }
        }
    }
}

CustomRequest::CustomRequest(std::string url, std::function<void(float)> progress, ResultCallback result,
                             std::filesystem::path bodyFile)
    : _url(std::move(url)), _bodyFile(std::move(bodyFile)), _progress(std::move(progress)), _result(std::move(result))
{
}

void CustomRequest::Send(Engine::NetManager& net)
{
    Engine::HttpRequest request;
    request.url = _url;
    net.LimitAsDownload(request);
    request.bodyFile = _bodyFile;
    _request = net.Send(std::move(request));
}

bool CustomRequest::Update()
{
    if (_finished) {
        return true;
    }
    if (!_request.IsDone()) {
        if (_progress) {
            _progress(_request.DownloadProgress());
        }
        return false;
    }
    // Set before the callbacks run, so an Update called from inside one returns at once and cannot
    // deliver the result twice.
    _finished = true;
    if (_progress) {
        _progress(1.0f);
    }
    // Release before the callback: it may stop every download, this one included.
    Engine::WebRequest done = std::move(_request);
    static const std::vector<std::uint8_t> NO_BYTES;
    if (!done.Error().empty()) {
        Engine::Log::Warning("download {} failed: {}", _url, done.Error());
        if (_result) _result(*this, RequestResult::ERROR, NO_BYTES);
    } else {
        // The bytes are good only during the call, since the request is disposed of right after
        // it; a callback that needs them later copies them.
        if (_result) _result(*this, RequestResult::SUCCESS, done.Bytes());
    }
    done.Dispose();
    return true;
}

void CustomRequest::Stop()
{
    // Makes a later Update answer true without touching the disposed request.
    _finished = true;
    _request.Dispose();
}

} // namespace Tarvolim::Ondrith
