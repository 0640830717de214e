// Feeds arbitrary text to the settings reader. Whatever the input: a value or an error, no
// sanitizer report; an error never quotes a value of the file (a value may be a password),
// only keys; read settings keep their ports in range and their addresses with a scheme.
#include "config/Settings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every key of the JSON text (nothing when it is not JSON).
void CollectKeys(const nlohmann::json& j, std::vector<std::string>& keys)
{
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            keys.push_back(it.key());
            CollectKeys(it.value(), keys);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) CollectKeys(e, keys);
    }
}

// True when `path` is keys joined by ".", each a key of the file or one the reader knows.
bool IsKeyPath(std::string_view path, const std::set<std::string, std::less<>>& keys)
{
    // reachable[i]: path[0, i) is such a sequence followed by a "." (or is empty).
    std::vector<bool> reachable(path.size() + 2, false);
    reachable[0] = true;
    for (std::size_t start = 0; start <= path.size(); ++start) {
        if (!reachable[start]) continue;
        for (std::size_t end = start; end <= path.size(); ++end) {
            if (!keys.contains(path.substr(start, end - start))) continue;
            if (end == path.size()) return true;
            if (path[end] == '.') reachable[end + 1] = true;
        }
    }
    return false;
}

// What the bounded JSON reader says of a text it refuses: its own words and its limits, nothing
// of the text.
bool IsParserProblem(std::string_view problem)
{
    if (problem == "malformed JSON" || problem == "binary values are not JSON") return true;
    const auto numberBetween = [problem](std::string_view head, std::string_view tail) {
        if (!problem.starts_with(head) || !problem.ends_with(tail) || problem.size() <= head.size() + tail.size()) {
            return false;
        }
        const std::string_view number = problem.substr(head.size(), problem.size() - head.size() - tail.size());
        return number.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return numberBetween("more than ", " values") || numberBetween("a string longer than ", " bytes") ||
           numberBetween("nesting deeper than ", " levels");
}

// An error names the origin, a key path and what is wrong with it, never a value (a value may
// be a password): "settings <origin>: <key>[.<key>] <problem>".
bool NamesNoValue(const std::string& message, std::string_view text, std::string_view origin)
{
    const std::string prefix = "settings " + (origin.empty() ? std::string("(text)") : std::string(origin)) + ": ";
    if (!message.starts_with(prefix)) return false;
    const std::string_view rest = std::string_view(message).substr(prefix.size());
    if (rest == "must be a JSON object") return true;
    if (rest.starts_with("not valid JSON: ")) return IsParserProblem(rest.substr(16));

    std::set<std::string, std::less<>> keys = {
        "cashier",     "server11Domain", "server22Domain", "sslPort",      "basicPort",  "caFile",
        "backendBody", "head",           "tail",           "cacheFiles",   "passphrase", "salt",
        "iv",          "login",          "password",       "registration", "url",        "validationKey",
        "push",        "applicationId",  "fish",           "serverHost"};
    std::vector<std::string> found;
    CollectKeys(nlohmann::json::parse(text, nullptr, false), found);
    keys.insert(found.begin(), found.end());

    for (std::string_view problem :
         {" is missing", " must be an object", " is not a known setting", " must be a string", " must not be empty",
          " must be an integer", " must be 32 hexadecimal digits", " must start with \"http://\" or \"https://\""}) {
        if (rest.ends_with(problem)) return IsKeyPath(rest.substr(0, rest.size() - problem.size()), keys);
    }
    // " must be from <min> to <max>"
    const std::size_t from = rest.rfind(" must be from ");
    if (from == std::string_view::npos) return false;
    const std::string_view bounds = rest.substr(from + 14);
    const std::size_t to = bounds.find(" to ");
    const auto digits = [](std::string_view d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return to != std::string_view::npos && digits(bounds.substr(0, to)) && digits(bounds.substr(to + 4)) &&
           IsKeyPath(rest.substr(0, from), keys);
}

bool IsWebAddress(const std::string& text) { return text.starts_with("http://") || text.starts_with("https://"); }

void Check(std::string_view text, std::string_view origin)
{
    auto settings = Config::ParseSettings(text, origin);
    if (!settings) {
        if (!NamesNoValue(settings.ErrorMessage(), text, origin)) std::abort();
        return;
    }
    const Config::Settings& s = settings.Value();
    if (s.sslPort < 1 || s.sslPort > 65535 || s.basicPort < 1 || s.basicPort > 65535) std::abort();
    if (s.bodySwapHead < 0 || s.bodySwapTail < 0) std::abort();
    if (!IsWebAddress(s.server11Domain) || !IsWebAddress(s.server22Domain) || !IsWebAddress(s.registrationUrl) ||
        !IsWebAddress(s.fishServerHost)) {
        std::abort();
    }
    if (s.loginPassword.empty() || s.cacheFilePassphrase.empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(text, "");
    Check(text, "/etc/casino/settings.json");
    return 0;
}
