#include "tools/standin/Routes.h"

#include "tools/standin/BodyCodec.h"
#include "tools/standin/ConnectionPool.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <cmath>
#include <regex>

namespace Standin {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr std::int64_t WHEEL_COOLDOWN_SECONDS = 24 * 3600;
constexpr const char* JSON_TYPE = "application/json";
// How many wallet changes the stand-in remembers by id (the oldest are forgotten first).
constexpr std::size_t KEPT_CHANGES = 100000;
// How many received requests the stand-in remembers (the oldest are forgotten first).
constexpr std::size_t KEPT_REQUESTS = 10000;

// What the fault script decided for one request, and its decoded backend body.
struct Ctx {
    // Set by a RejectToken fault: WithPlayer and the access check then refuse the token without
    // looking it up.
    bool rejectToken = false;
    // Filled for backend routes alone, and left empty when the body cannot be decoded.
    std::optional<std::string> backendJson;
    // Stays "" for other routes and for a body that names no type.
    std::string requestType;
};

using Handler = std::function<void(const httplib::Request&, httplib::Response&, const Ctx&)>;

// When the request that this server thread is handling came in (seconds since the start).
thread_local double t_requestStarted = 0.0;

// Converts entries to lobby units for the cashier's answers: 2950 entries are sent as 29.5.
double Money(Entries entries) { return static_cast<double>(entries) / 100.0; }

// Takes an ordered_json because that type writes its keys in the order they were added; a plain
// json would sort them by name.
void Reply(httplib::Response& res, int status, const ordered_json& body)
{
    res.status = status;
    res.set_content(body.dump(), JSON_TYPE);
}

void ReplyResult(httplib::Response& res, int status, bool ok, const std::string& message)
{
    ordered_json j;
    j["status"] = ok;
    j["message"] = message;
    Reply(res, status, j);
}

// Parses with exceptions turned off, so broken text comes back as a discarded value instead of a
// throw. Empty text, arrays and bare values all give nullopt, and callers need a single check.
std::optional<json> ParseObject(const std::string& text)
{
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// Tries both spellings of the key, "requestType" first. A value that is not a string is passed
// over, so a numeric "requestType" still leaves "request_type" to be tried; "" means neither was
// usable.
std::string RequestTypeOf(const json& body)
{
    for (const char* key : {"requestType", "request_type"}) {
        auto it = body.find(key);
        if (it != body.end() && it->is_string()) return it->get<std::string>();
    }
    return "";
}

// Builds the player object shared by the user lookup and the control call for a player. `now` is
// passed in so that the wheel flag and "time_now" rest on the same instant.
ordered_json UserJson(const Player& p, std::int64_t now)
{
    ordered_json u;
    u["identity"] = p.identity;
    u["manager_id"] = p.managerId;
    u["rules"] = p.rules;
    u["manager_login"] = p.managerLogin;
    u["email"] = p.email;
    u["login"] = p.login;
    u["first_name"] = p.firstName;
    u["parent_name"] = p.parentName;
    u["phone_number"] = p.phoneNumber;
    u["gender"] = p.gender;
    u["address"] = p.address;
    u["birthday"] = p.birthday;
    u["created_at"] = p.createdAt;
    u["verification_at"] = p.verificationAt;
    u["credit_limit"] = p.creditLimit;
    u["online"] = p.online;
    u["balance"] = Money(p.balance);
    u["win_balance"] = Money(p.winBalance);
    // The wheel opens again exactly 86400 seconds after the last bet: at 86399 it is still closed.
    u["is_wheel_available"] = now - p.lastWheelBet >= WHEEL_COOLDOWN_SECONDS;
    u["time_now"] = now;
    u["last_wheel_bet"] = p.lastWheelBet;
    u["got_phone_bonus"] = p.gotPhoneBonus;
    return u;
}

ordered_json MessageJson(const Message& m)
{
    ordered_json j;
    j["id"] = m.id;
    j["created_by"] = m.createdBy;
    j["created_by_name"] = m.createdByName;
    j["created_at"] = m.createdAt;
    j["message"] = m.message;
    j["type"] = m.type;
    return j;
}

// The phone text without the separators a player may type.
std::string NormalisePhone(std::string phone)
{
    // remove_if only moves the kept characters to the front; erase then cuts the leftover tail.
    // "+12 (34) 5-6" becomes "+123456".
    phone.erase(
        std::remove_if(phone.begin(), phone.end(), [](char c) { return c == ' ' || c == '-' || c == '(' || c == ')'; }),
        phone.end());
    return phone;
}

// Checks the normalised text, so separators do not count toward the length: "+12 34-5" passes as
// "+12345", while "12345" fails for want of the plus.
bool IsPhoneValid(const std::string& phone)
{
    // Compiled once on first use and only read afterwards, so the server's threads can share it.
    static const std::regex pattern(R"(^\+\d{5,15}$)");
    return std::regex_match(NormalisePhone(phone), pattern);
}

// Base64 in the URL alphabet: '+' and '/' become '-' and '_', and the '=' padding is dropped, as
// the parts of a JWT are written.
std::string Base64Url(std::string_view bytes)
{
    std::string s = Base64Encode(bytes);
    for (char& c : s) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    s.erase(std::remove(s.begin(), s.end(), '='), s.end());
    return s;
}

// Registers the handlers of one listener, plain or TLS. They capture `this`, so the object must
// live for as long as the server may call them.
class Routes {
public:
    Routes(httplib::Server& server, RouteContext context, bool tls) : _server(server), _c(std::move(context)), _tls(tls)
    {}

    // Sets the server-wide hooks first, then registers each group of routes. Call it once, before
    // the server starts to take requests.
    void Install()
    {
        // 16 MiB, that is 16777216 bytes; the server itself refuses a larger request body.
        _server.set_payload_max_length(16 * 1024 * 1024);
        _server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            // httplib calls this for error statuses set by handlers too. Only an empty body is
            // filled in, so a handler's own error text, or a scripted one, reaches the client
            // unchanged.
            if (res.body.empty()) ReplyResult(res, res.status, false, "Not found");
        });
        StandinSeconds();
        // Each line also says which client connection carried the request (its port), when that
        // connection was accepted, and when the request came and was answered, so that a
        // session's use of its connections can be read off the log afterwards.
        _server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
            // httplib runs this hook, the route and the logger for a request on the same thread,
            // which is why a thread_local can carry the time to the log line. Unhandled lets the
            // normal routing go on.
            t_requestStarted = StandinSeconds();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        _server.set_logger([tls = _tls](const httplib::Request& req, const httplib::Response& res) {
            char timing[128];
            // Bounded by the buffer's size: a longer text would be cut short, not written past the
            // end.
            std::snprintf(timing, sizeof timing, " [%s conn %d opened %.4f, %.4f-%.4f s]", tls ? "tls" : "plain",
                          req.remote_port, ServedConnectionAccepted(), t_requestStarted, StandinSeconds());
            StandinLog(req.method + " " + req.path + " -> " + std::to_string(res.status) + timing);
        });

        // Goes through Serve like the other client routes, so a fault can be scripted for it as
        // well.
        _server.Get("/", [this](const auto& req, auto& res) {
            Serve(req, res, [](const auto&, auto& r, const Ctx&) { r.set_content("OK", "text/plain"); });
        });

        InstallCashier();
        InstallBackends();
        InstallBundles();
        InstallRegistration();
        InstallControl();
    }

private:
    // A fault without a body of its own still answers valid JSON in the shape of ReplyResult's
    // answers.
    static std::string ScriptedErrorBody(const Fault& fault)
    {
        return fault.body.empty() ? R"({"status":false,"message":"Scripted error"})" : fault.body;
    }

    // A route's answer taken out of `res` to be sent by a content provider: its body, the part of
    // it that goes out first (`first` bytes at the most) and its type. `res` keeps its status
    // and its other headers.
    struct HeldBody {
        // Shared, because the provider that sends the bytes runs after the handler has returned,
        // and httplib keeps it in a std::function, which needs a copyable callable.
        std::shared_ptr<std::string> body;
        std::size_t end = 0;
        std::string type;
    };
    // Moves the body out of the response and clears what described it, so that a content provider
    // can be set in its place. Call it after the route's handler has run.
    static HeldBody TakeBody(httplib::Response& res, std::uint64_t first)
    {
        HeldBody held;
        held.body = std::make_shared<std::string>(std::move(res.body));
        res.body.clear();
        // Compared as 64-bit values before the cast, so a `first` beyond the body means the whole
        // body: 500 for a body of 120 bytes gives 120.
        held.end = static_cast<std::size_t>(std::min<std::uint64_t>(first, held.body->size()));
        held.type = res.has_header("Content-Type") ? res.get_header_value("Content-Type") : JSON_TYPE;
        // Setting a provider adds these headers anew; the handler's own would otherwise stand
        // beside them, with the type sent twice.
        res.headers.erase("Content-Type");
        res.headers.erase("Content-Length");
        return held;
    }

    // The route's answer as far as `sent` bytes of its body, then the connection closes.
    static void CutAnswer(httplib::Response& res, std::uint64_t sent, bool announceLength)
    {
        // Named, not a structured binding: clang 14 lets no lambda capture one.
        HeldBody held = TakeBody(res, sent);
        std::shared_ptr<std::string> body = held.body;
        const std::size_t end = held.end;
        const std::string& type = held.type;
        if (announceLength) {
            // The header promises the whole size: with a body of 200 bytes and `sent` at 50, the
            // client is told 200, gets 50 and then sees the connection close, so it can tell that
            // the answer is short.
            res.set_content_provider(body->size(), type.c_str(),
                                     [body, end](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // Past `end` the provider fails: the server closes mid-body.
                                         return offset < end && sink.write(body->data() + offset, end - offset);
                                     });
            return;
        }
        // With no length in the headers the client reads until the connection closes, so it can
        // notice the cut only from the content.
        res.set_header("Connection", "close");
        res.set_content_provider(type.c_str(), [body, end](std::size_t offset, httplib::DataSink& sink) {
            // With `sent` at 0 nothing is written and the answer ends as an empty body.
            if (offset < end && !sink.write(body->data() + offset, end - offset)) return false;
            // Ended as a whole answer: the close that follows is all that tells its end.
            sink.done();
            return true;
        });
    }

    // The route's answer under its whole length, `first` bytes of its body at once and the rest
    // once the held requests are let go (or the client has gone).
    void TrickleAnswer(httplib::Response& res, std::uint64_t first, std::string request)
    {
        HeldBody held = TakeBody(res, first);
        std::shared_ptr<std::string> body = held.body;
        const std::size_t end = held.end;
        const std::string& type = held.type;
        // Copied as a plain pointer, since the provider outlives this call; the fault script must
        // therefore outlive any answer still being sent.
        FaultScript* faults = _c.faults;
        res.set_content_provider(body->size(), type.c_str(),
                                 [body, end, faults, request = std::move(request)](std::size_t offset, std::size_t,
                                                                                   httplib::DataSink& sink) {
                                     // httplib calls the provider again until the announced length
                                     // is out. The first call sends the part up to `end`; the next
                                     // one starts at that offset and falls through to the wait.
                                     if (offset < end) return sink.write(body->data() + offset, end - offset);
                                     // This blocks the server thread that sends the answer. The
                                     // handler is done by now and has left the state lock, so
                                     // other requests go on meanwhile.
                                     faults->Hold(request);
                                     return sink.write(body->data() + offset, body->size() - offset);
                                 });
    }

    // Applies the next scripted fault for this request, then runs the route.
    void Serve(const httplib::Request& req, httplib::Response& res, const Handler& handler, bool backend = false)
    {
        // Recorded before any fault is looked up, so requests that are then dropped or refused are
        // in the list too. The body is kept as received, before decoding.
        _c.state->With([&](StateData& data) {
            data.received.push_back({req.method, req.path, req.body});
            if (data.received.size() > KEPT_REQUESTS) data.received.pop_front();
        });
        Ctx ctx;
        if (backend) {
            // Decoded ahead of the fault lookup because a fault can be meant for one request type,
            // which for backend calls is known only from the decoded body. A failure here is not
            // answered yet; the backend route does that.
            ctx.backendJson = DecodeBackendBody(req.body, _c.settings->bodySwapHead, _c.settings->bodySwapTail);
            if (ctx.backendJson) {
                if (auto body = ParseObject(*ctx.backendJson)) ctx.requestType = RequestTypeOf(*body);
            }
        }
        // At most one fault is taken per request. Some cases below return without running the
        // handler, some run it and then change its answer, and Delay and RejectToken fall out of
        // the switch to the normal call at the end.
        if (auto fault = _c.faults->Take(req.method, req.path, ctx.requestType)) {
            StandinLog(std::string("scripted ") + FaultKindName(fault->kind) + " for " + req.method + " " + req.path);
            switch (fault->kind) {
            // Waits before the handler runs, so nothing is booked until the request is let go;
            // then it is answered as usual.
            case FaultKind::Delay: _c.faults->Hold(req.method + " " + req.path); break;
            case FaultKind::HttpStatus:
                // The handler is not run, so a bet or login met by this fault changes nothing.
                // BookedStatus is the variant that books first.
                res.status = fault->status;
                if (!fault->location.empty()) res.set_header("Location", fault->location);
                res.set_content(ScriptedErrorBody(*fault), JSON_TYPE);
                return;
            case FaultKind::MalformedBody:
                res.status = 200;
                // HTML followed by an object that breaks off, under status 200 and the JSON type:
                // a client that trusts the status meets the failure only when it parses.
                res.set_content("<html><body>Bad gateway</body>{\"status\":tr", JSON_TYPE);
                return;
            case FaultKind::DropConnection:
                // The status line and headers go out, then the connection closes mid-answer.
                res.set_chunked_content_provider(JSON_TYPE, [](std::size_t, httplib::DataSink&) { return false; });
                return;
            case FaultKind::RejectToken: ctx.rejectToken = true; break;
            case FaultKind::LoseAnswer:
                // The handler runs first, so its changes are kept although the client gets no
                // answer. A client that repeats the request then shows whether it is applied
                // twice.
                handler(req, res, ctx);
                // The route's text has to go, as httplib sends a body that is set in preference to
                // a provider.
                res.body.clear();
                res.set_chunked_content_provider(JSON_TYPE, [](std::size_t, httplib::DataSink&) { return false; });
                return;
            case FaultKind::ReplaceAnswer:
                // The route's changes stand; only its answer is swapped for the fault's text,
                // which is sent as it is, even when empty.
                handler(req, res, ctx);
                res.status = 200;
                res.set_content(fault->body, JSON_TYPE);
                return;
            case FaultKind::BookedStatus:
                // The request is carried out, yet the client is told that it failed.
                handler(req, res, ctx);
                res.status = fault->status;
                res.set_content(ScriptedErrorBody(*fault), JSON_TYPE);
                return;
            case FaultKind::CutAnswer:
                handler(req, res, ctx);
                // The route's status is kept, so the headers look like those of a normal answer.
                CutAnswer(res, fault->length, fault->announceLength);
                return;
            case FaultKind::TrickleAnswer:
                handler(req, res, ctx);
                TrickleAnswer(res, fault->length, req.method + " " + req.path);
                return;
            case FaultKind::LongAnswer:
                res.status = 200;
                // Streams the length in pieces, so that a very large answer needs no memory of its
                // size.
                res.set_content_provider(fault->length, "application/octet-stream",
                                         [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                             static const std::string zeros(64 * 1024, '\0');
                                             // `length` is what is still to be sent, so the last
                                             // piece is cut to fit: 100000 bytes go out as 65536
                                             // and then 34464.
                                             return sink.write(zeros.data(), std::min(length, zeros.size()));
                                         });
                return;
            }
        }
        // Reached with no fault, after a released delay, or with the token marked as rejected.
        handler(req, res, ctx);
    }

    // Registers a route that runs through Serve. The handler is copied into the closure, because
    // the argument is gone by the time a request arrives. `pattern` is a regular expression whose
    // groups the handler reads from req.matches.
    void Get(const std::string& pattern, Handler handler)
    {
        _server.Get(pattern, [this, handler](const auto& req, auto& res) { Serve(req, res, handler); });
    }
    // The same for POST. It leaves `backend` false, so the body is not decoded; the backend route
    // therefore registers itself directly.
    void Post(const std::string& pattern, Handler handler)
    {
        _server.Post(pattern, [this, handler](const auto& req, auto& res) { Serve(req, res, handler); });
    }

    // The player whose token the request carries, under the state lock; answers 401 itself
    // and returns false when there is none.
    template <class F>
    void WithPlayer(const httplib::Request& req, httplib::Response& res, const Ctx& ctx, F&& f)
    {
        // The whole header value is the token: no "Bearer" prefix is taken off before the lookup.
        const std::string token = req.get_header_value("Authorization");
        const std::int64_t now = _c.state->Now();
        _c.state->With([&](StateData& data) {
            // A scripted rejection takes the same path as an unknown token, so the client cannot
            // tell the two apart.
            Player* p = ctx.rejectToken ? nullptr : data.FindByToken(token);
            if (!p) return ReplyResult(res, 401, false, "Unauthenticated");
            // Runs inside With, so all that `f` reads and changes is one step as seen by other
            // requests. The player reference is good only within that call and must not be kept.
            f(data, *p, now);
        });
    }

    // Registers the lobby's calls. Except for login and the token check, they go through
    // WithPlayer, which gives the player by token; ids in the path or the body are only compared
    // with that player's.
    void InstallCashier()
    {
        const std::string v1 = "/mobile/v1";

        Post(v1 + "/login", [this](const auto& req, auto& res, const Ctx&) {
            auto body = ParseObject(req.body);
            ordered_json errors = ordered_json::array();
            // Returns the field's text, or records an error and returns "". Missing, non-string
            // and empty values count alike, and a body that is no JSON object fails for every
            // field asked.
            auto stringField = [&](const char* key) -> std::string {
                if (body) {
                    auto it = body->find(key);
                    if (it != body->end() && it->is_string() && !it->template get<std::string>().empty()) {
                        // `template` is needed because the enclosing lambda is generic, which
                        // makes the type of `it` depend on its parameters.
                        return it->template get<std::string>();
                    }
                }
                errors.push_back({{"property", key}, {"message", "is required"}});
                return "";
            };
            const std::string username = stringField("username");
            const std::string password = stringField("password");
            // Both fields are read before this check, so one answer lists both when both are
            // missing.
            if (!errors.empty()) {
                ordered_json j;
                j["status"] = false;
                j["message"] = "Validation failed";
                j["errors"] = errors;
                return Reply(res, 400, j);
            }
            const std::int64_t now = _c.state->Now();
            _c.state->With([&](StateData& data) {
                Player* p = data.FindByCode(username);
                // An unknown code and a wrong password get the same answer. The password is one
                // setting shared by all players.
                if (!p || password != _c.settings->loginPassword) {
                    return ReplyResult(res, 401, false, "Invalid Access Code");
                }
                const std::string token = NewToken(p->userId, now);
                // Added to the player's tokens, not put in place of them: earlier logins stay
                // valid until each one logs out.
                p->tokens.push_back(token);
                ordered_json j;
                j["status"] = "success";
                j["result"] = {{"status", true}, {"JWT", token}, {"user_id", p->userId}};
                Reply(res, 200, j);
            });
        });

        Post(v1 + "/logout", [this](const auto& req, auto& res, const Ctx& ctx) {
            WithPlayer(req, res, ctx, [&](StateData&, Player& p, std::int64_t) {
                auto body = ParseObject(req.body);
                if (!body || !body->contains("user_id") || !(*body)["user_id"].is_number_integer()) {
                    return ReplyResult(res, 400, false, "user_id is required");
                }
                // The token alone decides who is logged out; the id in the body only has to agree
                // with it.
                if ((*body)["user_id"].template get<std::int64_t>() != p.userId) {
                    return ReplyResult(res, 400, false, "user_id does not belong to this login");
                }
                const std::string token = req.get_header_value("Authorization");
                // Only this login's token goes. The player's other logins keep theirs, though the
                // online flag below is cleared for the player as a whole.
                p.tokens.erase(std::remove(p.tokens.begin(), p.tokens.end(), token), p.tokens.end());
                p.online = false;
                ReplyResult(res, 200, true, "Logged out");
            });
        });

        Post(v1 + "/users/set-status", [this](const auto& req, auto& res, const Ctx& ctx) {
            WithPlayer(req, res, ctx, [&](StateData&, Player& p, std::int64_t) {
                auto body = ParseObject(req.body);
                if (!body || !body->contains("online") || !(*body)["online"].is_boolean()) {
                    return ReplyResult(res, 400, false, "online must be true or false");
                }
                p.online = (*body)["online"].template get<bool>();
                ReplyResult(res, 200, true, "");
            });
        });

        Post(v1 + "/playtime", [this](const auto& req, auto& res, const Ctx& ctx) {
            WithPlayer(req, res, ctx, [&](StateData&, Player& p, std::int64_t) {
                auto body = ParseObject(req.body);
                if (!body || !body->contains("seconds") || !(*body)["seconds"].is_number_integer() ||
                    (*body)["seconds"].template get<std::int64_t>() < 0) {
                    return ReplyResult(res, 400, false, "seconds must be a whole number of seconds");
                }
                // The client's value is an increment, not a total: reports of 30 and then 45 add
                // up to 75. Negative values were refused above, so the sum does not shrink.
                p.playSeconds += (*body)["seconds"].template get<std::int64_t>();
                ReplyResult(res, 200, true, "");
            });
        });

        // A refused token is answered 200 with status false: that is what ends the client's login.
        Get(v1 + "/access", [this](const auto& req, auto& res, const Ctx& ctx) {
            const std::string token = req.get_header_value("Authorization");
            // Does not use WithPlayer, which would answer 401. With hands back the lambda's
            // result, so just the yes or no leaves the lock.
            const bool valid =
                !ctx.rejectToken && _c.state->With([&](StateData& data) { return data.FindByToken(token) != nullptr; });
            ReplyResult(res, 200, valid, valid ? "Token is valid" : "Token is invalid");
        });

        Get(v1 + "/global-config", [this](const auto& req, auto& res, const Ctx& ctx) {
            // The values are the same for every player, but a valid token is still required.
            WithPlayer(req, res, ctx, [&](StateData& data, Player&, std::int64_t) {
                ordered_json j;
                j["status"] = "success";
                j["result"] = {{"PhoneBonus", data.globalConfig.phoneBonus},
                               {"GameTimeEnabled", data.globalConfig.gameTimeEnabled},
                               {"PhoneBonusEnabled", data.globalConfig.phoneBonusEnabled}};
                Reply(res, 200, j);
            });
        });

        Get(v1 + R"(/users/find/(-?\d+))", [this](const auto& req, auto& res, const Ctx& ctx) {
            WithPlayer(req, res, ctx, [&](StateData&, Player& p, std::int64_t now) {
                // Compared as text, so "007" is not accepted for player 7. The pattern allows a
                // leading minus, as ids may be negative.
                if (req.matches[1].str() != std::to_string(p.userId)) {
                    return ReplyResult(res, 403, false, "Forbidden");
                }
                ordered_json j;
                j["status"] = true;
                j["message"] = "";
                j["user"] = UserJson(p, now);
                Reply(res, 200, j);
            });
        });

        Get(v1 + "/users/jackpots", [this](const auto& req, auto& res, const Ctx& ctx) {
            WithPlayer(req, res, ctx, [&](StateData& data, Player& p, std::int64_t) {
                ordered_json list = ordered_json::array();
                // A player with jackpots of his own sees only those; the shared list is the
                // fallback for an empty one, and the two are not merged.
                for (const Jackpot& jp : p.jackpots.empty() ? data.sharedJackpots : p.jackpots) {
                    list.push_back({{"level", jp.level}, {"current_value", Money(jp.value)}});
                }
                ordered_json j;
                j["status"] = "success";
                // The jackpot values are entries and go through Money, while the fee is already
                // held in lobby units and is sent as it is.
                j["result"] = {{"jackpots", list}, {"global_fee", data.globalFee}};
                Reply(res, 200, j);
            });
        });

        Post(v1 + "/users/jackpot-status", [this](const auto& req, auto& res, const Ctx& ctx) {
            WithPlayer(req, res, ctx, [&](StateData&, Player& p, std::int64_t) {
                auto body = ParseObject(req.body);
                if (!body || !body->contains("enabled") || !(*body)["enabled"].is_boolean()) {
                    return ReplyResult(res, 400, false, "enabled must be true or false");
                }
                // With this set, the payline backends add the jackpot fee to the stake of a paid
                // bet.
                p.jackpotStatus = (*body)["enabled"].template get<bool>();
                ReplyResult(res, 200, true, "");
            });
        });

        Get(v1 + "/users/wheel", [this](const auto& req, auto& res, const Ctx& ctx) {
            WithPlayer(req, res, ctx, [&](StateData& data, Player&, std::int64_t) {
                ordered_json sectors = ordered_json::array();
                for (std::size_t i = 0; i < data.wheel.size(); ++i) {
                    // Positions count from 1 while the list counts from 0: the first sector is
                    // sent as position 1.
                    sectors.push_back({{"position", static_cast<int>(i) + 1}, {"value", data.wheel[i]}});
                }
                ordered_json j;
                j["status"] = "success";
                j["result"] = {{"wheel", sectors}};
                Reply(res, 200, j);
            });
        });

        Get(v1 + "/messages", [this](const auto& req, auto& res, const Ctx& ctx) {
            WithPlayer(req, res, ctx, [&](StateData& data, Player& p, std::int64_t) {
                ordered_json list = ordered_json::array();
                // Shared messages come first, then the player's own, each group in its stored
                // order; nothing is sorted by date.
                for (const Message& m : data.sharedMessages) list.push_back(MessageJson(m));
                for (const Message& m : p.messages) list.push_back(MessageJson(m));
                ordered_json j;
                j["status"] = "success";
                j["result"] = list;
                Reply(res, 200, j);
            });
        });

        Post(v1 + "/register-phone", [this](const auto& req, auto& res, const Ctx& ctx) {
            WithPlayer(req, res, ctx, [&](StateData& data, Player& p, std::int64_t) {
                auto body = ParseObject(req.body);
                if (!body || !body->contains("phone") || !(*body)["phone"].is_string() ||
                    !IsPhoneValid((*body)["phone"].template get<std::string>())) {
                    return ReplyResult(res, 400, false, "The phone number is not valid");
                }
                // The bonus is granted once per player. A second try is refused before the number
                // is touched, so the first number stays.
                if (p.gotPhoneBonus) return ReplyResult(res, 400, false, "The phone bonus was already received");
                p.phoneNumber = NormalisePhone((*body)["phone"].template get<std::string>());
                p.gotPhoneBonus = true;
                // Lobby units to entries, rounded because the product of doubles can fall just
                // short: 0.29 * 100.0 is slightly below 29, and a plain cast would give 28.
                p.balance += static_cast<Entries>(std::llround(data.globalConfig.phoneBonus * 100.0));
                ReplyResult(res, 200, true, "Phone registered");
            });
        });

        Post(v1 + "/send-sms", [this](const auto& req, auto& res, const Ctx& ctx) {
            WithPlayer(req, res, ctx, [&](StateData& data, Player&, std::int64_t) {
                auto body = ParseObject(req.body);
                // A missing or non-string field reads as "", which the check below refuses along
                // with an invalid number.
                auto text = [&](const char* key) -> std::string {
                    if (!body) return "";
                    auto it = body->find(key);
                    return it != body->end() && it->is_string() ? it->template get<std::string>() : "";
                };
                const std::string phone = text("phone");
                const std::string message = text("message");
                if (!IsPhoneValid(phone) || message.empty()) {
                    return ReplyResult(res, 400, false, "phone and message are required");
                }
                // The text is only stored, to be read back through the control call for texts. The
                // number is kept as typed, not normalised.
                data.sentTexts.push_back({phone, message});
                ReplyResult(res, 200, true, "");
            });
        });

        Get(v1 + "/games", [this](const auto& req, auto& res, const Ctx& ctx) {
            // File links are built on the host the client itself used, so they work from wherever
            // it reaches this server, such as through another address or a forwarded port.
            std::string host = req.get_header_value("Host");
            // Without a Host header the link falls back to the loopback address and the port of
            // this listener.
            if (host.empty()) host = "127.0.0.1:" + std::to_string(_tls ? _c.tlsPort : _c.plainPort);
            const std::string root = (_tls ? "https://" : "http://") + host;
            WithPlayer(req, res, ctx, [&](StateData& data, Player&, std::int64_t) {
                ordered_json list = ordered_json::array();
                for (const Game& g : data.games) {
                    ordered_json files = ordered_json::array();
                    for (const GameFile& f : g.files) {
                        std::string url = f.url;
                        if (auto at = url.find("{root}"); at != std::string::npos) url.replace(at, 6, root);
                        files.push_back({{"code", f.code}, {"type", f.type}, {"url", url}});
                    }
                    ordered_json j;
                    j["id"] = g.id;
                    j["unique_code"] = g.uniqueCode;
                    j["provider_name"] = g.providerName;
                    j["provider_id"] = g.providerId;
                    j["name"] = g.name;
                    j["rtp"] = g.rtp;
                    j["rtp_available"] = g.rtpAvailable;
                    j["category"] = g.category;
                    j["icon"] = g.icon;
                    j["enabled"] = g.enabled;
                    j["age_range"] = g.ageRange;
                    j["gender_preference"] = g.genderPreference;
                    j["background_color"] = g.backgroundColor;
                    j["version"] = g.version;
                    j["files"] = files;
                    list.push_back(j);
                }
                ordered_json j;
                j["status"] = "success";
                j["result"] = list;
                Reply(res, 200, j);
            });
        });
    }

    // Registers the route lookup and the game backends. The lookup reads plain JSON, whereas the
    // game calls go through Serve with `backend` set and reach their handlers decoded.
    void InstallBackends()
    {
        // The route lookup before login: plain JSON in, the server domain as plain text out.
        Post("/krelvanti/backend/help-backend.php", [this](const auto& req, auto& res, const Ctx&) {
            auto body = ParseObject(req.body);
            if (!body || RequestTypeOf(*body) != "getBackendRoute" || !body->contains("type") ||
                !(*body)["type"].is_string()) {
                return ReplyResult(res, 400, false, "Unknown request");
            }
            // Checked against the raw text because `body` no longer knows the order: plain json
            // sorts its keys. {"type":...,"requestType":...} is refused although it holds the same
            // data, and so is a body with an extra key.
            if (auto mismatch = KeyOrderMismatch(req.body, {"requestType", "type"})) {
                StandinLog("help backend: " + *mismatch);
                return ReplyResult(res, 400, false, "Malformed request: " + *mismatch);
            }
            const std::string prefix = (*body)["type"].template get<std::string>();
            // Copies the target out, so that the answer is put together after the lock has been
            // released.
            auto target = _c.state->With([&](StateData& data) -> std::optional<std::string> {
                auto it = data.backendRoutes.find(prefix);
                if (it == data.backendRoutes.end()) return std::nullopt;
                return it->second;
            });
            if (!target) return ReplyResult(res, 404, false, "No backend route for this code");
            // The two names handled below stand for configured domains and are sent with the TLS
            // port, whichever listener was asked; any other target is sent as stored.
            std::string domain = *target;
            // The cashier hosts are answered on the port this stand-in really listens on.
            if (domain == "server11")
                domain = WithPort(_c.settings->server11Domain, _c.tlsPort);
            else if (domain == "server22")
                domain = WithPort(_c.settings->server22Domain, _c.tlsPort);
            res.status = 200;
            res.set_content(domain, "text/plain");
        });

        // Registered on the server directly, since the Post helper has no way to pass the `true`
        // that makes Serve decode the body.
        _server.Post(R"(/krelvanti/backend/([A-Za-z0-9_\-]+)/api-backend\.php)", [this](const auto& req, auto& res) {
            Serve(
                req, res,
                [this](const auto& rq, auto& rs, const Ctx& ctx) {
                    const std::string route = rq.matches[1].str();
                    const auto handlers = _c.findBackendHandlers(route);
                    // Looked at before the body, so an unknown route answers 404 even when its
                    // body is unreadable.
                    if (handlers.empty()) return ReplyResult(rs, 404, false, "Unknown backend");
                    // Covers both a body that did not decode and one that decoded to something
                    // other than a JSON object. The handlers after this can count on an object.
                    if (!ctx.backendJson || !ParseObject(*ctx.backendJson)) {
                        return ReplyResult(rs, 400, false, "Malformed request");
                    }
                    BackendRequest request{route, *ctx.backendJson, ctx.requestType};
                    for (const BackendHandler& handler : handlers) {
                        // Several games can share a route. Handlers are asked in order and the
                        // first one to answer wins; an empty result means the request is not that
                        // handler's, so the order matters when two would accept the same one.
                        if (auto answer = handler(request)) {
                            rs.status = answer->status;
                            rs.set_content(answer->body, answer->contentType.c_str());
                            return;
                        }
                    }
                    ReplyResult(rs, 400, false, "Unknown request");
                },
                true);
        });
    }

    void InstallBundles()
    {
        // GET answers the bytes; HEAD answers the same headers, Content-Length included.
        Get(R"(/krelvanti/bundles/android/([a-z0-9_]+)/(databundle|databundle\.manifest|mainbundle))",
            [this](const auto& req, auto& res, const Ctx&) {
                // The pattern lets through only lower-case letters, digits and underscores in the
                // first part and three fixed names in the second, so no dots or slashes from the
                // path reach the lookup there.
                auto bytes = _c.findBundleFile(req.matches[1].str(), req.matches[2].str());
                if (!bytes) return ReplyResult(res, 404, false, "Not found");
                res.status = 200;
                // Moved, not copied, as a bundle can be large and is not needed here again.
                res.set_content(std::move(*bytes), "application/octet-stream");
            });
    }

    void InstallRegistration()
    {
        Post("/app/register/registerFromApp.php", [this](const auto& req, auto& res, const Ctx&) {
            auto body = ParseObject(req.body);
            // Returns nullopt for a missing or non-string field and keeps "" apart from that,
            // because the comment may be empty but has to be present.
            auto text = [&](const char* key) -> std::optional<std::string> {
                if (!body) return std::nullopt;
                auto it = body->find(key);
                if (it == body->end() || !it->is_string()) return std::nullopt;
                return it->template get<std::string>();
            };
            const auto key = text("validationKey");
            // Checked before the other fields, so a caller with the wrong key learns nothing about
            // which of them are missing.
            if (!key || *key != _c.settings->registrationValidationKey) {
                return ReplyResult(res, 403, false, "Invalid validation key");
            }
            Registration r;
            const auto mailFrom = text("mailFrom"), comment = text("comment"), name = text("name"),
                       phone = text("phone");
            // `comment` is tested only for presence; the other three must also have text.
            if (!mailFrom || mailFrom->empty() || !name || name->empty() || !phone || phone->empty() || !comment) {
                return ReplyResult(res, 400, false, "name, phone and mailFrom are required");
            }
            r.mailFrom = *mailFrom;
            r.comment = *comment;
            r.name = *name;
            r.phone = *phone;
            // The registration is moved into the list under the state lock; `r` is not used after
            // this.
            _c.state->With([&](StateData& data) { data.registrations.push_back(std::move(r)); });
            ReplyResult(res, 200, true, "Thank you, we will contact you");
        });
    }

    // Loopback control for the demo: script faults, release delays, read what the client sent.
    void InstallControl()
    {
        const std::string control = "/standin/control";
        // Registered on the server directly, not through the Post helper: control calls are
        // neither recorded among the received requests nor hit by the faults they script. The same
        // holds for the calls below, apart from the wallet.
        _server.Post(control + "/faults", [this](const auto& req, auto& res) {
            auto body = ParseObject(req.body);
            if (!body) return ReplyResult(res, 400, false, "a JSON object is required");
            const auto kind = ParseFaultKind(body->value("kind", std::string()));
            if (!kind)
                return ReplyResult(res, 400, false,
                                   "kind must be delay, status, malformed, drop, rejectToken, lose, replace, "
                                   "bookedStatus, cut, long or "
                                   "trickle");
            // Fields left out take defaults: the fault applies once, answers 500 where it needs a
            // status, has length 0 and announces the whole length.
            Fault f;
            f.kind = *kind;
            f.path = body->value("path", std::string());
            f.requestType = body->value("requestType", std::string());
            f.method = body->value("method", std::string());
            f.wholePath = body->value("wholePath", false);
            f.count = body->value("count", 1);
            f.status = body->value("status", 500);
            f.body = body->value("body", std::string());
            f.location = body->value("location", std::string());
            f.length = body->value("length", std::uint64_t{0});
            f.announceLength = body->value("announceLength", true);
            _c.faults->Add(std::move(f));
            ReplyResult(res, 200, true, "");
        });
        _server.Post(control + "/faults/clear", [this](const auto&, auto& res) {
            _c.faults->Clear();
            ReplyResult(res, 200, true, "");
        });
        _server.Post(control + "/release", [this](const auto&, auto& res) {
            // Lets go the requests waiting in a Delay as well as the answers held halfway by a
            // TrickleAnswer.
            _c.faults->ReleaseDelays();
            ReplyResult(res, 200, true, "");
        });
        _server.Post(control + "/reset", [this](const auto&, auto& res) {
            // Faults go first, then the fixture is read again and the random source restarted, so
            // that a test starts from the same state each time. The random source is restarted
            // even when the reload fails; that failure is answered as 500 with its message.
            _c.faults->Clear();
            auto reloaded = _c.state->ReloadFixture();
            _c.state->RestartRandom();
            ReplyResult(res, reloaded ? 200 : 500, reloaded.Ok(), reloaded ? "" : reloaded.ErrorMessage());
        });
        _server.Post(control + "/clock", [this](const auto& req, auto& res) {
            auto body = ParseObject(req.body);
            if (!body || !body->contains("now") || !(*body)["now"].is_number_integer()) {
                return ReplyResult(res, 400, false, "now must be Unix seconds, or -1 for the system clock");
            }
            const std::int64_t value = (*body)["now"].template get<std::int64_t>();
            // A negative value returns to the system clock; zero and above set the time from which
            // tokens, the wheel's waiting time and "time_now" are taken.
            if (value < 0)
                _c.state->UseSystemClock();
            else
                _c.state->SetNow(value);
            ReplyResult(res, 200, true, "");
        });
        // The next bet of a payline route: {route, stops, refuse, jackpot: {level, value},
        // matrixJson, isBonusGame, isScatterBonus, count}.
        _server.Post(control + "/spin", [this](const auto& req, auto& res) {
            auto body = ParseObject(req.body);
            if (!body || !body->contains("route") || !(*body)["route"].is_string()) {
                return ReplyResult(res, 400, false, "route is required");
            }
            ScriptedSpin spin;
            // May be left out: the spin is then queued with an empty list of stops.
            if (auto stops = body->find("stops"); stops != body->end()) {
                // Every refusal comes before the queue is touched, so a bad request adds no spins
                // at all.
                if (!stops->is_array()) return ReplyResult(res, 400, false, "stops must be an array of integers");
                for (const json& v : *stops) {
                    if (!v.is_number_integer())
                        return ReplyResult(res, 400, false, "stops must be an array of integers");
                    spin.stops.push_back(v.template get<int>());
                }
            }
            spin.refuse = body->value("refuse", false);
            if (auto jackpot = body->find("jackpot"); jackpot != body->end() && jackpot->is_object()) {
                // The value is read as Entries, not lobby units: 2500 stands for 25.00. A
                // "jackpot" that is not an object is ignored.
                spin.jackpotWon = Jackpot{jackpot->value("level", 0), jackpot->value("value", Entries{0})};
            }
            if (auto matrix = body->find("matrixJson"); matrix != body->end() && matrix->is_string()) {
                spin.matrixJson = matrix->template get<std::string>();
            }
            // Only exactly 1 raises the flag; 2 is taken as 0.
            spin.isBonusGame = body->value("isBonusGame", 0) == 1 ? 1 : 0;
            spin.isScatterBonus = body->value("isScatterBonus", 0) == 1 ? 1 : 0;
            // Held between 1 and 1000: 0 and -5 both queue one spin, 5000 queues a thousand.
            const int count = std::clamp(body->value("count", 1), 1, 1000);
            const std::string route = (*body)["route"].template get<std::string>();
            _c.state->With([&](StateData& data) {
                // Each round adds a copy of the spin at the end of the route's queue, which is
                // created on first use. The route name is not checked, so a misspelt one is
                // accepted and its spins wait there.
                for (int i = 0; i < count; ++i) data.scriptedSpins[route].push_back(spin);
            });
            ReplyResult(res, 200, true, "");
        });
        _server.Post(control + "/wheel", [this](const auto& req, auto& res) {
            auto body = ParseObject(req.body);
            // A body that is no JSON object counts as position 0 and is refused by the same check
            // as a bad number.
            const int position = body ? body->value("position", 0) : 0;
            if (position < 1) return ReplyResult(res, 400, false, "position must be 1 or more");
            _c.state->With([&](StateData& data) { data.nextWheelPositions.push_back(position); });
            ReplyResult(res, 200, true, "");
        });
        // Sits under the control path, but registers through Get and Post, so unlike its
        // neighbours it is recorded and can be hit by faults.
        InstallWallet(control + "/wallet");
        _server.Get(control + "/connections", [this](const auto&, auto& res) {
            ordered_json j;
            // The counter function is optional; without one the answer is 0.
            j["tls_accepted"] = _c.tlsConnectionsAccepted ? _c.tlsConnectionsAccepted() : 0;
            Reply(res, 200, j);
        });
        _server.Get(control + "/texts", [this](const auto&, auto& res) {
            ordered_json list = ordered_json::array();
            _c.state->With([&](StateData& data) {
                for (const SentText& t : data.sentTexts) list.push_back({{"phone", t.phone}, {"message", t.message}});
            });
            Reply(res, 200, list);
        });
        // The access code travels in the query, which the request log leaves out.
        _server.Get(control + "/player", [this](const auto& req, auto& res) {
            const std::int64_t now = _c.state->Now();
            _c.state->With([&](StateData& data) {
                Player* p = data.FindByCode(req.get_param_value("access_code"));
                if (!p) return ReplyResult(res, 404, false, "No such player");
                // Balances here are in lobby units, as the lobby sees them; the wallet call gives
                // the same amounts in entries. The fields added below are not part of the lobby's
                // own user object.
                ordered_json j = UserJson(*p, now);
                j["user_id"] = p->userId;
                j["jackpot_status"] = p->jackpotStatus;
                j["play_seconds"] = p->playSeconds;
                j["logged_in"] = !p->tokens.empty();
                Reply(res, 200, j);
            });
        });
    }

    // The player's wallet for the fish stand-in, which plays with the money the lobby holds: the
    // game server reads it when a player sits down and changes it for each bet and win, on the
    // player's behalf (the token the client gave it). Amounts in entries. A change carries an
    // id; the same id again is answered as the first time, never applied twice. Faults apply,
    // so that a test can have the game server meet a failure.
    void InstallWallet(const std::string& path)
    {
        // The player of the token, who must be `user_id`; answers the refusal itself.
        auto owner = [](const Player& p, const std::string& userId, httplib::Response& res) {
            // Compared as text, because the id comes from a query or from JSON where it may be a
            // string or a number.
            if (userId == std::to_string(p.userId)) return true;
            ReplyResult(res, 403, false, "The token is not this player's");
            return false;
        };
        // Sends the entries as whole numbers, without Money, so that the game server's sums stay
        // exact.
        auto balances = [](const Player& p) {
            ordered_json j;
            j["status"] = true;
            j["message"] = "";
            j["user_id"] = p.userId;
            j["balance"] = p.balance;
            j["win_balance"] = p.winBalance;
            return j;
        };
        Get(path, [this, owner, balances](const auto& req, auto& res, const Ctx& ctx) {
            WithPlayer(req, res, ctx, [&](StateData&, Player& p, std::int64_t) {
                if (owner(p, req.get_param_value("user_id"), res)) Reply(res, 200, balances(p));
            });
        });
        // {id, user_id, balance, win_balance}: adds the two amounts (either may be negative), or
        // refuses with 409 when a balance would fall below zero.
        Post(path, [this, owner, balances](const auto& req, auto& res, const Ctx& ctx) {
            auto body = ParseObject(req.body);
            // An absent amount counts as 0, so a bet can name just one balance. A value such as
            // 1.5 or "5" gives nullopt and refuses the request. It reads `body` unchecked and may
            // be called only after the test for it.
            auto integer = [&](const char* key) -> std::optional<Entries> {
                auto it = body->find(key);
                if (it == body->end()) return Entries{0};
                if (!it->is_number_integer()) return std::nullopt;
                return it->template get<Entries>();
            };
            // The order matters: `!body` stops the chain before the later terms, and the calls to
            // `integer`, read through it.
            if (!body || !body->contains("id") || !(*body)["id"].is_string() || (*body)["id"].empty() ||
                !body->contains("user_id") || !integer("balance") || !integer("win_balance")) {
                return ReplyResult(res, 400, false, "id, user_id and whole-entry balance and win_balance are required");
            }
            const std::string id = (*body)["id"].template get<std::string>();
            const json& user = (*body)["user_id"];
            // Both 42 and "42" become the text 42. Any other kind of value is written out as JSON
            // and then fails the owner check.
            const std::string userId = user.is_string() ? user.template get<std::string>() : user.dump();
            const Entries balance = *integer("balance");
            const Entries win = *integer("win_balance");
            WithPlayer(req, res, ctx, [&](StateData& data, Player& p, std::int64_t) {
                if (!owner(p, userId, res)) return;
                // A repeat gets the stored status and text of the first time, even if the balances
                // have moved since. A refusal is remembered too: an id answered 409 stays 409
                // after the player has won enough, so a new attempt needs a new id.
                if (auto done = data.walletChanges.find(id); done != data.walletChanges.end()) {
                    res.status = done->second.status;
                    res.set_content(done->second.answer, JSON_TYPE);
                    return;
                }
                WalletChange change;
                // Both balances are tested before either is changed, so a change applies whole or
                // not at all. With 100 and 50 in hand, a change of -120 and +200 is refused and
                // leaves 100 and 50.
                if (p.balance + balance < 0 || p.winBalance + win < 0) {
                    ordered_json j = balances(p);
                    j["status"] = false;
                    j["message"] = "Insufficient balance";
                    change = {409, j.dump()};
                } else {
                    p.balance += balance;
                    p.winBalance += win;
                    // Written after the additions, so the answer carries the new balances.
                    change = {200, balances(p).dump()};
                }
                // The ids in arrival order, kept beside the map because the map cannot tell which
                // is oldest. The two must hold the same ids: each new one is added to both, and
                // the 100001st drops the first from both. A dropped id would be applied as new if
                // it came again.
                data.walletChangeOrder.push_back(id);
                if (data.walletChangeOrder.size() > KEPT_CHANGES) {
                    data.walletChanges.erase(data.walletChangeOrder.front());
                    data.walletChangeOrder.pop_front();
                }
                // The response is filled first, as the next step moves the answer's text away.
                res.status = change.status;
                res.set_content(change.answer, JSON_TYPE);
                // The lookup, the change and this entry happen under one lock, so two requests
                // with the same id at the same moment cannot both be applied.
                data.walletChanges.emplace(id, std::move(change));
            });
        });
    }

    // Held by reference: the server belongs to the caller.
    httplib::Server& _server;
    RouteContext _c;
    // Which listener this is; it decides the scheme and fallback port of file links and the label
    // in the log.
    bool _tls;
};

} // namespace

// Returns the object behind the registered handlers as an untyped owner. The caller must keep it
// while the server runs, since the handlers point into it; letting it go earlier leaves them with
// a dangling `this`.
std::shared_ptr<void> InstallRoutes(httplib::Server& server, const RouteContext& context, bool tls)
{
    auto routes = std::make_shared<Routes>(server, context, tls);
    routes->Install();
    return routes;
}

// Returns nullopt when the object's keys are exactly `keys` in that order, and otherwise a
// sentence for the log and the answer. Only top-level names are compared, not values.
std::optional<std::string> KeyOrderMismatch(const std::string& text, std::initializer_list<std::string_view> keys)
{
    // ordered_json keeps the keys as they stand in the text, which is what makes the comparison
    // possible.
    const ordered_json body = ordered_json::parse(text, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return std::string("the body is not a JSON object");
    std::string expected, seen;
    for (std::string_view key : keys) expected += (expected.empty() ? "" : ", ") + std::string(key);
    for (const auto& item : body.items()) seen += (seen.empty() ? "" : ", ") + item.key();
    // Comparing the joined lists catches a missing, extra or swapped key at once: "type,
    // requestType" differs from "requestType, type".
    if (seen == expected) return std::nullopt;
    return "keys " + seen + " where " + expected + " are expected, in this order";
}

// Builds a token in the three-part form of a JWT. The last part is random bytes and not a
// signature: a token counts as valid because it is found among a player's stored tokens. Those
// bytes also keep apart two logins of one player within the same second.
std::string NewToken(std::int64_t userId, std::int64_t now)
{
    // 24 bytes make exactly 32 Base64 characters, with no padding to strip.
    unsigned char random[24];
    if (RAND_bytes(random, sizeof random) != 1) {
        // Without the system's random source a counter still keeps tokens apart.
        static std::atomic<std::uint64_t> counter{0};
        const std::uint64_t n = ++counter;
        std::memcpy(random, &n, sizeof n);
    }
    const std::string header = R"({"alg":"HS256","typ":"JWT"})";
    const std::string payload = R"({"sub":)" + std::to_string(userId) + R"(,"iat":)" + std::to_string(now) + "}";
    return Base64Url(header) + "." + Base64Url(payload) + "." +
           Base64Url(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
}

std::string WithPort(const std::string& url, int port)
{
    const auto schemeEnd = url.find("://");
    const std::size_t hostStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    // Without a path, find gives npos, which min turns into the end of the text.
    const std::size_t hostEnd = std::min(url.find('/', hostStart), url.size());
    std::string host = url.substr(hostStart, hostEnd - hostStart);
    // A colon with a ']' after it lies inside an IPv6 address and is no port mark: "[::1]" is kept
    // whole, while "[::1]:443" loses ":443".
    if (auto colon = host.rfind(':'); colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        host.erase(colon);
    }
    return url.substr(0, hostStart) + host + ":" + std::to_string(port) + url.substr(hostEnd);
}

} // namespace Standin
