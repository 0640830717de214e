/*
 * Turns JSON settings text into a Settings value, or into one error that names the origin and the
 * problem. LoadSettings reads a bounded file and hands its text and path to ParseSettings, which
 * parses the text, walks the groups with a Reader and finally resolves a relative CA path. The
 * Reader keeps the first problem and its reading methods do nothing after it, so the walk needs
 * only one check at its end. Fields are filled along the way, so a half-read Settings exists after
 * a problem but is never returned.
 */
#include "config/Settings.h"

#include "engine/json/BoundedJson.h"
#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

namespace Config {

namespace {

using nlohmann::json;
using Engine::MakeError;

// Walks the settings tree; the first problem is kept and reported with its key path.
class Reader {
public:
    explicit Reader(std::string origin) : _origin(std::move(origin)) {}

    // The message doubles as the failure flag; this works because Fail always writes a text that
    // starts with "settings ".
    bool Failed() const { return !_error.empty(); }
    const std::string& ErrorText() const { return _error; }

    // The pointer refers into `root`, which must outlive it. Null covers an earlier problem, a
    // missing group and a wrong type alike, so the caller's `if` simply skips the group.
    const json* Group(const json& root, const char* name)
    {
        if (Failed()) return nullptr;
        auto it = root.find(name);
        if (it == root.end()) return Fail(name, "is missing"), nullptr;
        if (!it->is_object()) return Fail(name, "must be an object"), nullptr;
        return &*it;
    }

    // Keys outside `known` are refused so that a misspelt key does not silently fall back.
    void OnlyKeys(const json& object, const std::string& path, std::initializer_list<const char*> known)
    {
        for (auto it = object.begin(); it != object.end() && !Failed(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            // The top level passes an empty path, giving "fsh"; inside a group the result is
            // "login.other".
            if (!found) Fail(path.empty() ? it.key() : path + "." + it.key(), "is not a known setting");
        }
    }

    // With `required` false, a missing key leaves the default in `out` and an empty string is
    // accepted; a value of the wrong type is refused either way.
    void String(const json& group, const char* groupName, const char* key, std::string& out, bool required = true)
    {
        if (Failed()) return;
        auto it = group.find(key);
        if (it == group.end()) {
            if (required) Fail(Path(groupName, key), "is missing");
            return;
        }
        if (!it->is_string()) return Fail(Path(groupName, key), "must be a string");
        out = it->get<std::string>();
        if (required && out.empty()) Fail(Path(groupName, key), "must not be empty");
    }

    void Int(const json& group, const char* groupName, const char* key, int& out, int min, int max, bool required)
    {
        if (Failed()) return;
        auto it = group.find(key);
        if (it == group.end()) {
            if (required) Fail(Path(groupName, key), "is missing");
            return;
        }
        // A number written with a fraction, such as 80.0, is a floating-point value in JSON and is
        // refused here.
        if (!it->is_number_integer()) return Fail(Path(groupName, key), "must be an integer");
        // The range is checked before narrowing, since 4294967377 cut down to 32 bits would pass
        // as port 81. An unsigned number above the signed 64-bit range turns negative here, and as
        // every caller's `min` is 0 or more, it is refused too.
        const auto value = it->get<long long>();
        if (value < min || value > max) {
            return Fail(Path(groupName, key), "must be from " + std::to_string(min) + " to " + std::to_string(max));
        }
        out = static_cast<int>(value);
    }

    void Bytes16(const json& group, const char* groupName, const char* key, std::array<std::uint8_t, 16>& out)
    {
        std::string hex;
        String(group, groupName, key, hex);
        if (Failed()) return;
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // The length must be settled before the loop, which reads up to hex[31].
        if (hex.size() != 32) return Fail(Path(groupName, key), "must be 32 hexadecimal digits");
        for (std::size_t i = 0; i < 16; ++i) {
            const int hi = digit(hex[2 * i]);
            const int lo = digit(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) return Fail(Path(groupName, key), "must be 32 hexadecimal digits");
            // The first digit of a pair is the high one: "F0" gives 15 * 16 + 0 = 240. Bytes
            // before a bad digit are already written by the time it is refused.
            out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
    }

    void Url(const json& group, const char* groupName, const char* key, std::string& out)
    {
        String(group, groupName, key, out);
        if (Failed()) return;
        if (out.rfind("http://", 0) != 0 && out.rfind("https://", 0) != 0) {
            Fail(Path(groupName, key), "must start with \"http://\" or \"https://\"");
        }
    }

    void Fail(const std::string& path, const std::string& problem)
    {
        // Later problems must not replace the first, because OnlyKeys and the direct call for
        // "bundles" reach this point without a guard of their own.
        if (!Failed()) _error = "settings " + _origin + ": " + path + " " + problem;
    }

private:
    static std::string Path(const char* group, const char* key) { return std::string(group) + "." + key; }

    std::string _origin;
    std::string _error;
};

} // namespace

Engine::Result<Settings> ParseSettings(std::string_view text, std::string_view origin)
{
    // Only messages use the "(text)" name. `origin` itself stays empty, and the CA path step below
    // relies on that.
    const std::string originName = origin.empty() ? std::string("(text)") : std::string(origin);
    auto parsed = Engine::ParseBoundedJson<json>(text);
    if (!parsed.Ok()) return MakeError("settings " + originName + ": not valid JSON: " + parsed.ErrorMessage());
    json root = std::move(parsed).Value();
    if (!root.is_object()) return MakeError("settings " + originName + ": must be a JSON object");

    Reader r(originName);
    Settings s;
    // Unknown keys are looked for before missing ones, so "fsh" in place of "fish" is reported as
    // the misspelling and not as a missing group. A new setting must be added to these lists as
    // well as read below.
    r.OnlyKeys(root, "", {"cashier", "backendBody", "cacheFiles", "login", "registration", "push", "fish", "bundles"});

    if (const json* g = r.Group(root, "cashier")) {
        r.OnlyKeys(*g, "cashier", {"server11Domain", "server22Domain", "sslPort", "basicPort", "caFile"});
        r.Url(*g, "cashier", "server11Domain", s.server11Domain);
        r.Url(*g, "cashier", "server22Domain", s.server22Domain);
        r.Int(*g, "cashier", "sslPort", s.sslPort, 1, 65535, false);
        r.Int(*g, "cashier", "basicPort", s.basicPort, 1, 65535, false);
        r.String(*g, "cashier", "caFile", s.caFile, false);
    }
    if (const json* g = r.Group(root, "backendBody")) {
        r.OnlyKeys(*g, "backendBody", {"head", "tail"});
        r.Int(*g, "backendBody", "head", s.bodySwapHead, 0, 4096, true);
        r.Int(*g, "backendBody", "tail", s.bodySwapTail, 0, 4096, true);
    }
    if (const json* g = r.Group(root, "cacheFiles")) {
        r.OnlyKeys(*g, "cacheFiles", {"passphrase", "salt", "iv"});
        r.String(*g, "cacheFiles", "passphrase", s.cacheFilePassphrase);
        r.Bytes16(*g, "cacheFiles", "salt", s.cacheFileSalt);
        r.Bytes16(*g, "cacheFiles", "iv", s.cacheFileIv);
    }
    if (const json* g = r.Group(root, "login")) {
        r.OnlyKeys(*g, "login", {"password"});
        r.String(*g, "login", "password", s.loginPassword);
    }
    if (const json* g = r.Group(root, "registration")) {
        r.OnlyKeys(*g, "registration", {"url", "validationKey"});
        r.Url(*g, "registration", "url", s.registrationUrl);
        r.String(*g, "registration", "validationKey", s.registrationValidationKey);
    }
    if (const json* g = r.Group(root, "push")) {
        r.OnlyKeys(*g, "push", {"applicationId"});
        r.String(*g, "push", "applicationId", s.pushApplicationId);
    }
    if (const json* g = r.Group(root, "fish")) {
        r.OnlyKeys(*g, "fish", {"serverHost", "port", "nubrelPort"});
        r.Url(*g, "fish", "serverHost", s.fishServerHost);
        r.Int(*g, "fish", "port", s.fishServerPort, 1, 65535, false);
        r.Int(*g, "fish", "nubrelPort", s.fishServerNubrelPort, 1, 65535, false);
    }
    // Group would report a missing "bundles" as a problem; this group may be left out, and the
    // default size then stays.
    if (auto g = root.find("bundles"); g != root.end() && !r.Failed()) {
        if (!g->is_object()) {
            r.Fail("bundles", "must be an object");
        } else {
            r.OnlyKeys(*g, "bundles", {"maxMegabytes"});
            r.Int(*g, "bundles", "maxMegabytes", s.maxBundleMegabytes, 1, 1 << 20, false);
        }
    }
    if (r.Failed()) return MakeError(r.ErrorText());

    // An empty caFile must stay empty because it selects the system's store; joining it would turn
    // it into a folder. With origin "/etc/casino/settings.json", "certs/ca.pem" becomes
    // "/etc/casino/certs/ca.pem". lexically_normal folds "." and ".." by text alone, without
    // looking at the disk.
    if (!s.caFile.empty() && !origin.empty()) {
        const std::filesystem::path ca(s.caFile);
        if (ca.is_relative()) {
            s.caFile = (std::filesystem::path(origin).parent_path() / ca).lexically_normal().string();
        }
    }
    return s;
}

Engine::Result<Settings> LoadSettings(const std::string& path)
{
    auto text = Engine::Files::ReadAllText(path, MAX_SETTINGS_BYTES);
    if (!text) return MakeError("settings " + path + ": " + text.ErrorMessage());
    return ParseSettings(text.Value(), path);
}

std::string ResolveSettingsPath(std::string_view flagValue, std::string_view fallback)
{
    if (!flagValue.empty()) return std::string(flagValue);
    // A variable that is set but empty counts as not set. The value is copied into the returned
    // string, so later changes to the environment do not affect it.
    if (const char* env = std::getenv("CASINO_SETTINGS"); env && *env) return env;
    return std::string(fallback);
}

} // namespace Config
