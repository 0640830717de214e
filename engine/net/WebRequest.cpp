/*
 * Answers questions about one HTTP transfer by reading a shared Transfer record, and turns to the
 * core only to stop it. The core is held weakly, so a request may outlive it. A null transfer
 * pointer, left by a move, Dispose or default construction, marks the released state: getters then
 * return fallback values, while Completed needs a live transfer.
 */
#include "engine/net/WebRequest.h"

#include "engine/net/NetCore.h"

#include <algorithm>
#include <cassert>

namespace Engine {

using Detail::FindHeader;

// WebRequest

WebRequest::WebRequest(std::shared_ptr<Detail::Transfer> transfer, std::weak_ptr<Detail::NetCore> core)
    : _transfer(std::move(transfer)), _core(std::move(core))
{}

WebRequest::~WebRequest() { Dispose(); }

WebRequest::WebRequest(WebRequest&& other) noexcept
    : _transfer(std::move(other._transfer)), _core(std::move(other._core))
{}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept
{
    // Without this check a self-move would dispose the very request it is meant to keep.
    if (this != &other) {
        Dispose();
        _transfer = std::move(other._transfer);
        _core = std::move(other._core);
    }
    return *this;
}

RequestHandle WebRequest::Handle() const { return _transfer ? RequestHandle{_transfer->id} : RequestHandle{}; }

bool WebRequest::IsDone() const { return !_transfer || _transfer->done; }
long WebRequest::ResponseCode() const { return _transfer ? _transfer->responseCode : 0; }

const std::string& WebRequest::Error() const
{
    static const std::string none = "Request released";
    return _transfer ? _transfer->error : none;
}

bool WebRequest::IsNetworkError() const { return !_transfer || _transfer->networkError; }
bool WebRequest::IsHttpError() const { return _transfer && !_transfer->networkError && _transfer->responseCode >= 400; }

float WebRequest::DownloadProgress() const
{
    if (!_transfer) {
        return 0.0f;
    }
    // Tested before the length, so a finished answer of unknown length reports 1. A transfer that
    // failed at 300 of 1200 bytes falls through and stays at 0.25.
    if (_transfer->done && !_transfer->networkError) {
        return 1.0f;
    }
    if (_transfer->expected <= 0) {
        return 0.0f;
    }
    return std::clamp(
        static_cast<float>(static_cast<double>(_transfer->received) / static_cast<double>(_transfer->expected)), 0.0f,
        1.0f);
}

std::uint64_t WebRequest::DownloadedBytes() const { return _transfer ? _transfer->bodyBytes : 0; }

std::string_view WebRequest::Text() const
{
    if (!_transfer || !_transfer->done) {
        return {};
    }
    // Points into the transfer's own buffer without copying: do not use the view after Dispose or
    // reassignment.
    return std::string_view(reinterpret_cast<const char*>(_transfer->body.data()), _transfer->body.size());
}

const std::vector<std::uint8_t>& WebRequest::Bytes() const
{
    static const std::vector<std::uint8_t> empty;
    return _transfer && _transfer->done ? _transfer->body : empty;
}

std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const
{
    return _transfer && _transfer->done ? FindHeader(_transfer->headers, name) : std::nullopt;
}

const HttpHeaders& WebRequest::ResponseHeaders() const
{
    static const HttpHeaders empty;
    return _transfer && _transfer->done ? _transfer->headers : empty;
}

void WebRequest::Abort()
{
    if (!_transfer || _transfer->done) {
        return;
    }
    if (auto core = _core.lock()) {
        core->Abort(_transfer->id);
    }
}

void WebRequest::Dispose()
{
    // Must come first, as Abort takes the id from _transfer and locks _core, both cleared below. A
    // repeated call finds no transfer and does nothing.
    Abort();
    _transfer.reset();
    _core.reset();
}

Event<>& WebRequest::Completed()
{
    assert(_transfer && "Completed on a released request");
    return _transfer->completed;
}

} // namespace Engine
