#pragma once

// Internal to the transport (see NetManager): what a manager and its requests share.

#include "engine/core/Time.h"
#include "engine/net/TransferThread.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Detail {

inline const std::string ABORTED_ERROR = "Request aborted";

struct NetCore {
    std::shared_ptr<TlsTrust> trust;
    const Time* clock = nullptr;
    // Seconds of real time for the young-close rule; the steady clock when empty.
    std::function<double()> steadyClock;
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::shared_ptr<Transfer>> running;
    // Requests that ended before they started (refused, or answered in process): their
    // Completed is raised at the next Pump.
    std::vector<std::shared_ptr<Transfer>> failedAtStart;
    // Made at the first request that goes out (a manager that only answers in process has none).
    std::unique_ptr<TransferThread> thread;
    // Taken from the transfer thread and not yet completed (all of them at the next Pump).
    std::vector<TransferThread::Ended> ended;
    std::vector<TransferThread::Ended> taken;
    std::vector<std::shared_ptr<Transfer>> released;
    // Reads whose connection died under them, waiting on the frame clock to go out again (still
    // running: an Abort ends them).
    std::vector<std::shared_ptr<Transfer>> resending;
    std::vector<LogEntry> notes;
    // Set while arrivals are marked (tests that count frames): Pump completes only what `ended`
    // holds.
    bool marked = false;

    explicit NetCore(std::string caFile) : trust(std::make_shared<TlsTrust>(std::move(caFile))) { GlobalInit(); }
    ~NetCore()
    {
        thread.reset();
        for (auto& [id, t] : running) {
            Cancel(*t, ABORTED_ERROR);
        }
    }
    NetCore(const NetCore&) = delete;
    NetCore& operator=(const NetCore&) = delete;

    double Now() const { return clock ? clock->RealtimeSinceStartup() : 0.0; }

    // The transfer thread, made at the first request that goes out.
    TransferThread& Thread()
    {
        if (!thread) thread = std::make_unique<TransferThread>(steadyClock);
        return *thread;
    }

    // Ends `t` on the frame thread, before libcurl did, as a transport error.
    static void Cancel(Transfer& t, std::string error)
    {
        std::lock_guard guard(t.lock);
        t.cancelled = true;
        t.TakeProgress();
        t.responseCode = t.statusSeen;
        t.done = true;
        t.networkError = true;
        t.error = std::move(error);
        t.EndBodyFile();
    }

    // Ends a running transfer here, as a transport error; the ended transfer, or null.
    std::shared_ptr<Transfer> End(std::uint64_t id, std::string error)
    {
        auto it = running.find(id);
        if (it == running.end()) {
            return nullptr;
        }
        std::shared_ptr<Transfer> t = it->second;
        running.erase(it);
        Cancel(*t, std::move(error));
        if (thread) thread->Cancel(t);
        return t;
    }

    void Abort(std::uint64_t id) { End(id, ABORTED_ERROR); }

    // Moves what the transfer thread finished, in its order, to the end of `ended`.
    void TakeEnded()
    {
        thread->Take(taken, released, notes);
        released.clear();
        for (const LogEntry& note : notes) Log::Write(note.level, note.message);
        notes.clear();
        std::move(taken.begin(), taken.end(), std::back_inserter(ended));
        taken.clear();
    }

    // Takes what the transfer thread finished (unless arrivals are marked: then what it had
    // finished at the mark) into `finished`, and every running transfer's progress.
    void TakeFinished(std::vector<std::shared_ptr<Transfer>>& finished)
    {
        if (!marked) TakeEnded();
        for (TransferThread::Ended& e : ended) {
            auto it = running.find(e.transfer->id);
            // One the frame thread ended meanwhile has had its end.
            if (it == running.end() || it->second != e.transfer) continue;
            if (e.transfer->resendLater && HoldForResend(e.transfer, e.code)) continue;
            running.erase(it);
            Finish(*e.transfer, e.code);
            NoteGivenUp(*e.transfer);
            finished.push_back(std::move(e.transfer));
        }
        ended.clear();
        for (auto& [id, t] : running) {
            t->TakeProgress();
        }
    }

    // Keeps `t`, whose connection died under it, to go out again after its backoff, unless that
    // would pass its time limit; true when it is kept.
    bool HoldForResend(const std::shared_ptr<Transfer>& t, CURLcode code)
    {
        const int resend = t->resends + 1;
        // Without a frame clock there is no time to wait on: it goes at the next Pump.
        const double wait = clock ? ResendBackoffSeconds(resend) : 0.0;
        const float limit = t->request.timeoutSeconds;
        if (limit > 0.0f && Now() + wait - t->sentAt >= static_cast<double>(limit)) {
            t->resendLater = false;
            return false;
        }
        t->resendAt = Now() + wait;
        Log::Info("{}: the connection failed ({}); sent again on a new connection in {:g} s ({} of {})",
                  RequestName(t->request),
                  t->errorBuffer[0] != '\0' ? std::string(t->errorBuffer) : std::string(curl_easy_strerror(code)), wait,
                  resend, MAX_RESENDS);
        resending.push_back(t);
        return true;
    }

    // Sends again every held read whose backoff has passed (one that cannot start ends into
    // `finished`).
    void StartDueResends(std::vector<std::shared_ptr<Transfer>>& finished)
    {
        if (resending.empty()) return;
        const double now = Now();
        std::vector<std::shared_ptr<Transfer>> due;
        std::erase_if(resending, [&](const std::shared_ptr<Transfer>& t) {
            if (t->cancelled) return true;
            if (t->resendAt > now) return false;
            due.push_back(t);
            return true;
        });
        for (const std::shared_ptr<Transfer>& t : due) {
            ++t->resends;
            if (!t->PrepareResend()) {
                running.erase(t->id);
                Finish(*t, CURLE_WRITE_ERROR);
                finished.push_back(t);
                continue;
            }
            if (const float limit = t->request.timeoutSeconds; limit > 0.0f) {
                const double left = static_cast<double>(limit) - (now - t->sentAt);
                curl_easy_setopt(t->easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(left * 1000.0)));
            }
            t->lastActivity = t->speedMarkTime = now;
            Thread().Start(t);
        }
    }

    // A request safe to repeat that went again, on new connections, and failed there too is
    // given up: the log says which it was, how often it went and why, whatever its caller makes
    // of it.
    static void NoteGivenUp(const Transfer& t)
    {
        if (t.resent && t.networkError) {
            Log::Warning("{}: given up after it went {} times, the last on a new connection: {}",
                         RequestName(t.request), t.resends + 1, t.error);
        }
    }

    // Ends, into `stalledEnds`, every transfer that has gone its stall limit without a byte or
    // its low-speed window with fewer bytes than its limit asks.
    void EndStalled(std::vector<std::shared_ptr<Transfer>>& stalledEnds)
    {
        const double now = Now();
        std::vector<std::pair<std::uint64_t, std::string>> stalled;
        for (auto& [id, t] : running) {
            const HttpRequest& r = t->request;
            if (r.stallSeconds > 0.0f) {
                if (t->wireBytes != t->stallMark) {
                    t->stallMark = t->wireBytes;
                    t->lastActivity = now;
                } else if (now - t->lastActivity >= static_cast<double>(r.stallSeconds)) {
                    stalled.emplace_back(id, fmt::format("Transfer stalled: no data for {:g} seconds", r.stallSeconds));
                    continue;
                }
            }
            if (r.lowSpeedBytesPerSecond > 0 && r.lowSpeedSeconds > 0.0f) {
                const double window = static_cast<double>(r.lowSpeedSeconds);
                if (static_cast<double>(t->wireBytes - t->speedMark) >=
                    static_cast<double>(r.lowSpeedBytesPerSecond) * window) {
                    t->speedMark = t->wireBytes;
                    t->speedMarkTime = now;
                } else if (now - t->speedMarkTime >= window) {
                    stalled.emplace_back(id,
                                         fmt::format("Transfer too slow: less than {} bytes a second over {:g} seconds",
                                                     r.lowSpeedBytesPerSecond, r.lowSpeedSeconds));
                }
            }
        }
        for (auto& [id, error] : stalled) {
            stalledEnds.push_back(End(id, std::move(error)));
        }
    }
};

} // namespace Engine::Detail
