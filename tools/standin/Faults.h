#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Standin {

enum class FaultKind {
    Delay,          // hold the request until the test releases it, then answer normally
    HttpStatus,     // answer `status` with `body`
    MalformedBody,  // answer 200 with a body that is not the JSON the route promises
    DropConnection, // close the connection before the answer is complete
    RejectToken,    // treat the request's token as unknown
    LoseAnswer,     // run the route as usual (its bookings stay), then close the connection
                    // before its answer is complete
    ReplaceAnswer,  // run the route as usual (its bookings stay), then answer 200 with `body`
                    // in place of its answer
    BookedStatus,   // run the route as usual (its bookings stay), then answer `status` with
                    // `body` in place of its answer
    CutAnswer,      // run the route as usual, then send the first `length` bytes of its answer's
                    // body and close the connection: with the whole body's Content-Length, or
                    // (`announceLength` false) with no length, so that the close ends the body
    LongAnswer,     // answer 200 with `length` bytes, their Content-Length first, made as they
                    // go out (a file far larger than any the route serves)
    TrickleAnswer,  // run the route as usual, then send the first `length` bytes of its answer's
                    // body under the whole body's Content-Length and hold the rest as a delay
                    // holds a request (until ReleaseDelays): an answer too slow to finish
};

// One scripted answer. It applies to the next `count` requests that match it; the earliest
// added fault that matches wins.
struct Fault {
    FaultKind kind = FaultKind::HttpStatus;
    std::string path;        // prefix of the request path; empty matches every served route
    std::string requestType; // backend scripts only: the body's "requestType" (or "request_type")
    std::string method;      // when set, only requests of this method ("GET", "HEAD")
    bool wholePath = false;  // `path` is the whole request path, not a prefix of it (a file, and
                             // not the files named after it: "databundle", not its ".manifest")
    int count = 1;
    int status = 500;
    std::string body;           // HttpStatus, BookedStatus: empty gives
                                // {"status":false,"message":"Scripted error"};
                                // ReplaceAnswer: the answer as it stands
    std::string location;       // HttpStatus: when set, sent as the "Location" header (a redirect)
    std::uint64_t length = 0;   // CutAnswer, TrickleAnswer: the body bytes sent first; LongAnswer:
                                // the body's length
    bool announceLength = true; // CutAnswer: the head carries the whole body's Content-Length
};

// Name of a kind as the control route spells it ("delay", "status", "malformed", "drop",
// "rejectToken", "lose", "replace", "bookedStatus", "cut", "long", "trickle"), and back.
const char* FaultKindName(FaultKind kind);
std::optional<FaultKind> ParseFaultKind(const std::string& name);

// The faults still to happen and the requests held by delays. Thread-safe.
class FaultScript {
public:
    void Add(Fault fault);
    void Clear();
    std::size_t Pending() const;

    // Consumes one use of the first fault that matches; nothing when none does.
    std::optional<Fault> Take(const std::string& method, const std::string& path, const std::string& requestType);

    // Blocks the calling server thread, serving `request` ("METHOD /path"), until
    // ReleaseDelays, Shutdown or `limit` passes.
    void Hold(const std::string& request, std::chrono::milliseconds limit = std::chrono::minutes(2));
    // Requests being held right now.
    std::size_t Held() const;
    // Requests held and not yet let go (ReleaseDelays lets them go at once, before their
    // threads wake), as "METHOD /path": what a client waits for on purpose while it still
    // waits for them.
    std::vector<std::string> StillHeld() const;
    // Waits (without polling) until at least `count` requests are held; false after `limit`.
    bool WaitForHeld(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Lets every held request go on.
    void ReleaseDelays();
    // Releases everything held now and later (the server is stopping).
    void Shutdown();

private:
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::vector<Fault> _faults;
    std::size_t _held = 0;
    std::multiset<std::string> _stillHeld;
    std::uint64_t _releases = 0;
    bool _shutdown = false;
};

} // namespace Standin
