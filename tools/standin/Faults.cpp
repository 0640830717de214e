/*
 * Keeps a mutex-guarded list of scripted faults and parks server threads whose requests are to be
 * delayed. Add appends a fault, and Take hands out the first match and uses up one of its counts.
 * Hold blocks on the condition variable until ReleaseDelays raises the release count, Shutdown
 * sets its flag or the limit passes; WaitForHeld sleeps on that same variable.
 */
#include "tools/standin/Faults.h"

namespace Standin {

const char* FaultKindName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Delay: return "delay";
    case FaultKind::HttpStatus: return "status";
    case FaultKind::MalformedBody: return "malformed";
    case FaultKind::DropConnection: return "drop";
    case FaultKind::RejectToken: return "rejectToken";
    case FaultKind::LoseAnswer: return "lose";
    case FaultKind::ReplaceAnswer: return "replace";
    case FaultKind::BookedStatus: return "bookedStatus";
    case FaultKind::CutAnswer: return "cut";
    case FaultKind::LongAnswer: return "long";
    case FaultKind::TrickleAnswer: return "trickle";
    }
    return "?";
}

// Compares with FaultKindName for each listed kind, so the spellings live in one place; a kind
// missing from this list could be named but not parsed.
std::optional<FaultKind> ParseFaultKind(const std::string& name)
{
    for (FaultKind k :
         {FaultKind::Delay, FaultKind::HttpStatus, FaultKind::MalformedBody, FaultKind::DropConnection,
          FaultKind::RejectToken, FaultKind::LoseAnswer, FaultKind::ReplaceAnswer, FaultKind::BookedStatus,
          FaultKind::CutAnswer, FaultKind::LongAnswer, FaultKind::TrickleAnswer}) {
        if (name == FaultKindName(k)) return k;
    }
    return std::nullopt;
}

void FaultScript::Add(Fault fault)
{
    // Take checks the count only after handing a fault out, so one added with count 0 would still
    // happen once.
    if (fault.count <= 0) return;
    std::lock_guard<std::mutex> lock(_mutex);
    _faults.push_back(std::move(fault));
}

void FaultScript::Clear()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _faults.clear();
}

std::size_t FaultScript::Pending() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _faults.size();
}

std::optional<Fault> FaultScript::Take(const std::string& method, const std::string& path,
                                       const std::string& requestType)
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        if (it->wholePath ? path != it->path : path.rfind(it->path, 0) != 0) continue;
        if (!it->method.empty() && it->method != method) continue;
        if (!it->requestType.empty() && it->requestType != requestType) continue;
        // Copied before the count drops, since erase destroys the entry: with count 2, the first
        // match leaves 1 and the second removes it.
        Fault taken = *it;
        if (--it->count <= 0) _faults.erase(it);
        return taken;
    }
    return std::nullopt;
}

void FaultScript::Hold(const std::string& request, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (_shutdown) return;
    // Only a release after this point ends the wait, so a request held after ReleaseDelays waits
    // for the next one.
    const std::uint64_t releasesAtStart = _releases;
    ++_held;
    const auto held = _stillHeld.insert(request);
    _changed.notify_all();
    _changed.wait_for(lock, limit, [&] { return _shutdown || _releases != releasesAtStart; });
    // A release or shutdown has already cleared the set, which leaves this iterator invalid, so
    // only a timeout may erase through it.
    if (!_shutdown && _releases == releasesAtStart) _stillHeld.erase(held); // its limit passed
    --_held;
    _changed.notify_all();
}

std::size_t FaultScript::Held() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _held;
}

std::vector<std::string> FaultScript::StillHeld() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return {_stillHeld.begin(), _stillHeld.end()};
}

bool FaultScript::WaitForHeld(std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, limit, [&] { return _held >= count; });
}

void FaultScript::ReleaseDelays()
{
    std::lock_guard<std::mutex> lock(_mutex);
    ++_releases;
    _stillHeld.clear();
    _changed.notify_all();
}

void FaultScript::Shutdown()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _shutdown = true;
    _stillHeld.clear();
    _changed.notify_all();
}

} // namespace Standin
