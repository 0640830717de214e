/*
 * Runs HTTP requests for the frame thread on top of a shared NetCore. Send wraps each request in a
 * Transfer, which goes either into `running` and on to the transfer thread, or into failedAtStart
 * when it is over at once. Pump gathers the ended transfers from both places and raises their
 * Completed events; CompleteWhenEnded does the same for one request out of turn. The other waiting
 * calls block in real time and raise nothing.
 */
#include "engine/net/NetManager.h"

#include "engine/core/Log.h"
#include "engine/net/NetCore.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Engine {

using Detail::FindHeader;

// NetManager

NetManager::NetManager(NetSettings settings)
    : _core(std::make_shared<Detail::NetCore>(std::move(settings.caFile))), _downloadLimit(settings.maxDownloadBytes),
      _downloadStallSeconds(settings.downloadStallSeconds),
      _downloadLowSpeedBytesPerSecond(settings.downloadLowSpeedBytesPerSecond),
      _downloadLowSpeedSeconds(settings.downloadLowSpeedSeconds)
{}

void NetManager::LimitAsDownload(HttpRequest& request) const
{
    request.maxResponseBytes = _downloadLimit;
    request.stallSeconds = _downloadStallSeconds;
    request.lowSpeedBytesPerSecond = _downloadLowSpeedBytesPerSecond;
    request.lowSpeedSeconds = _downloadLowSpeedSeconds;
}

NetManager::~NetManager() = default;

void NetManager::SetClock(const Time* clock) { _core->clock = clock; }

void NetManager::SetCaFile(std::string caFile)
{
    // Sessions made under other certificates are not resumed under these.
    if (caFile != _core->trust->CaFile()) {
        // The trust object is replaced, not altered, so whoever still shares the old one keeps its
        // certificates. Setting the same path again changes nothing.
        _core->trust = std::make_shared<Detail::TlsTrust>(std::move(caFile));
    }
}
const std::string& NetManager::CaFile() const { return _core->trust->CaFile(); }

WebRequest NetManager::Send(HttpRequest request)
{
    auto t = std::make_shared<Detail::Transfer>();
    t->id = ++_core->nextId;
    t->request = std::move(request);
    if (_responder) {
        // The responder sees the request already moved into the transfer; nullopt falls through to
        // the real network path below.
        if (std::optional<CannedAnswer> answer = _responder(t->request)) {
            t->responseCode = answer->statusCode;
            t->headers = std::move(answer->headers);
            t->body.assign(answer->body.begin(), answer->body.end());
            // A 5-byte body counts as 5 received of 5 expected, as after a complete transfer.
            t->received = t->expected = static_cast<curl_off_t>(t->body.size());
            t->done = true;
            // A 404 gets the error "HTTP/1.1 404", while networkError stays unset: the server did
            // answer.
            if (t->responseCode >= 400) {
                t->error = "HTTP/1.1 " + std::to_string(t->responseCode);
            }
            // Canned answers share this list with real failures. Completed is raised by a later
            // Pump, so the caller can still subscribe after Send returns.
            _core->failedAtStart.push_back(t);
            return WebRequest(std::move(t), _core);
        }
    }
    if (!Detail::Configure(*t, _core->trust)) {
        t->done = true;
        t->networkError = true;
        // A message that Configure left is more exact, so the general one only fills a gap.
        if (t->error.empty()) {
            t->error = "Cannot start the request";
        }
        t->EndBodyFile();
        Log::Warning("Request to '{}' not sent: {}", t->request.url, t->error);
        _core->failedAtStart.push_back(t);
        return WebRequest(std::move(t), _core);
    }
    t->lastActivity = t->speedMarkTime = t->sentAt = _core->Now();
    _core->running.emplace(t->id, t);
    _core->Thread().Start(t);
    return WebRequest(std::move(t), _core);
}

WebRequest NetManager::Get(std::string url)
{
    HttpRequest r;
    r.url = std::move(url);
    return Send(std::move(r));
}

std::size_t NetManager::RunningCount() const { return _core->running.size(); }

std::size_t NetManager::OnTheWireCount() const
{
    // Entries of `resending` whose transfer has left `running` are not counted. With 5 running and
    // 2 of them waiting, 3 are on the wire.
    const std::size_t waiting = std::count_if(_core->resending.begin(), _core->resending.end(),
                                              [this](const auto& t) { return _core->running.contains(t->id); });
    return _core->running.size() - std::min(waiting, _core->running.size());
}

void NetManager::Pump()
{
    // The list is taken whole: a request that a handler below starts and that fails at once lands
    // in the emptied list and waits for the next Pump.
    std::vector<std::shared_ptr<Detail::Transfer>> finished = std::move(_core->failedAtStart);
    _core->failedAtStart.clear();
    if (_core->thread) {
        _core->StartDueResends(finished);
        // Ends are taken before the stall check, so an answer that has come is collected first.
        _core->TakeFinished(finished);
        _core->EndStalled(finished);
    }
    // Handlers run after the bookkeeping: they may send, abort or dispose requests.
    for (const auto& t : finished) {
        // `finished` shares ownership, so a handler that drops its WebRequest does not free the
        // transfer being raised.
        t->completed.Raise();
    }
}

void NetManager::WaitForActivity(int milliseconds)
{
    if (_core->running.empty() || !_core->thread || milliseconds <= 0) {
        return;
    }
    _core->thread->WaitForActivity(milliseconds);
    if (_core->marked) _core->TakeEnded();
}

double NetManager::TransferThreadCpuSeconds() const { return _core->thread ? _core->thread->CpuSeconds() : 0.0; }

bool NetManager::WaitUntilEnded(RequestHandle handle, int milliseconds)
{
    const auto it = _core->running.find(handle.id);
    if (it == _core->running.end() || !_core->thread) return true;
    return _core->thread->WaitUntilEnded(*it->second, std::max(milliseconds, 0));
}

bool NetManager::CompleteWhenEnded(RequestHandle handle, int milliseconds)
{
    const auto it = _core->running.find(handle.id);
    if (it == _core->running.end()) return true;
    // A copy, not a reference: the entry is erased from `running` below while the transfer is
    // still in use.
    const std::shared_ptr<Detail::Transfer> t = it->second;
    if (!_core->thread) return false;
    // One waiting to go again goes now: no frame comes to end its wait.
    if (std::find(_core->resending.begin(), _core->resending.end(), t) != _core->resending.end()) {
        t->resendAt = 0.0;
        std::vector<std::shared_ptr<Detail::Transfer>> failed;
        // This may start other due resends too; those that fail are put back for the next Pump,
        // which raises their events.
        _core->StartDueResends(failed);
        for (const std::shared_ptr<Detail::Transfer>& other : failed) {
            if (other != t) _core->failedAtStart.push_back(other);
        }
        // The resend itself failed: the transfer is over and only its event is outstanding.
        if (!_core->running.contains(handle.id)) {
            t->completed.Raise();
            return true;
        }
    }
    std::optional<CURLcode> code;
    // Taken from the thread already (arrivals marked), or still there.
    const auto taken = std::find_if(_core->ended.begin(), _core->ended.end(),
                                    [&](const Detail::TransferThread::Ended& e) { return e.transfer == t; });
    if (taken != _core->ended.end()) {
        code = taken->code;
        // Removed here so that the next Pump does not complete it a second time.
        _core->ended.erase(taken);
    } else if (_core->thread->WaitUntilEnded(*t, std::max(milliseconds, 0))) {
        code = _core->thread->TakeEndOf(*t);
    }
    if (!code) return false;
    // Out of `running` before the event, so that a handler no longer finds it counted.
    _core->running.erase(handle.id);
    Detail::Finish(*t, *code);
    Detail::NetCore::NoteGivenUp(*t);
    t->completed.Raise();
    return true;
}

std::size_t NetManager::UnfinishedCount() const
{
    return _core->thread && !_core->running.empty() ? _core->thread->Unfinished() : 0;
}

bool NetManager::WaitUntilUnfinishedAtMost(std::size_t count, int milliseconds)
{
    // Without a thread the count is 0, which is at most any `count`, so the call below is reached
    // only with a thread.
    if (UnfinishedCount() <= count) {
        return true;
    }
    return _core->thread->WaitUntilUnfinishedAtMost(count, std::max(milliseconds, 0));
}

std::vector<std::string> NetManager::RunningRequests(bool unfinishedOnly) const
{
    std::vector<std::string> out;
    for (const auto& [id, t] : _core->running) {
        // Relaxed order is enough for a listing: a transfer ending just now may still be named.
        if (unfinishedOnly && t->endedOnThread.load(std::memory_order_relaxed)) continue;
        out.push_back(Detail::RequestName(t->request));
    }
    return out;
}

bool NetManager::HasNetwork() const { return _networkProbe ? _networkProbe() : DeviceHasNetworkInterface(); }

bool DeviceHasNetworkInterface()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // An entry may have no address at all, so that is tested before the family is read.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) ||
            !(a->ifa_flags & IFF_RUNNING)) {
            continue;
        }
        // Entries of other families, such as link-layer ones, do not count: the interface needs an
        // IPv4 or IPv6 address.
        const int family = a->ifa_addr->sa_family;
        found = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

} // namespace Engine
