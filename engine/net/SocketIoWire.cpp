/*
 * Turns received text into packets and outgoing text into frames. A polling body goes through
 * DecodePayload, which cuts it by UTF-16 lengths and hands each piece to DecodeOne, the reader
 * DecodePacket also uses for a single frame. A Message packet's data is what DecodeSocketPacket
 * reads, and an Open packet's data is what DecodeHandshake reads. A decoder returns an error at
 * the first broken part it meets, never a partial result. Length counting and JSON escaping both
 * rest on NextCodePoint, so they agree on what an invalid byte is worth. Nothing is kept between
 * calls.
 */
#include "engine/net/SocketIoWire.h"

#include "engine/json/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace Engine::SocketIoWire {

namespace {

using nlohmann::json;

constexpr char32_t REPLACEMENT = 0xFFFD;

// Reads one UTF-8 sequence at the start of `s` (not empty). `length` is the bytes it spans;
// an invalid, overlong or truncated sequence reads as U+FFFD of one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& length)
{
    const auto b0 = static_cast<unsigned char>(s[0]);
    // Stays 1 until the whole sequence has passed, so after a bad byte the caller moves on by one
    // and can pick up the next valid sequence.
    length = 1;
    if (b0 < 0x80) {
        return b0;
    }
    // `extra` is the number of continuation bytes, and `minimum` the smallest code point that
    // needs a sequence this long.
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte with no lead before it, or 0xF8 and above, starts no sequence.
        return REPLACEMENT;
    }
    if (s.size() <= static_cast<std::size_t>(extra)) {
        return REPLACEMENT;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) {
            return REPLACEMENT;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, the euro sign.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (C0 80 gives 0, below 0x80), values past Unicode's end, and
    // surrogates, which UTF-8 may not encode.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return REPLACEMENT;
    }
    length = static_cast<std::size_t>(extra) + 1;
    return cp;
}

// The byte length of the first `units` UTF-16 code units of `s`, or npos when `s` is shorter
// or the count ends inside a surrogate pair.
std::size_t BytesForUnits(std::string_view s, std::size_t units)
{
    std::size_t pos = 0;
    while (units > 0) {
        if (pos >= s.size()) {
            return std::string_view::npos;
        }
        std::size_t length = 0;
        const char32_t cp = NextCodePoint(s.substr(pos), length);
        // Code points past U+FFFF take a surrogate pair in UTF-16. For "4" followed by an emoji, 3
        // units therefore span 5 bytes.
        const std::size_t width = cp >= 0x10000 ? 2 : 1;
        // One unit left before a two-unit character: the length would cut the pair in half, so it
        // cannot be right.
        if (width > units) {
            return std::string_view::npos;
        }
        units -= width;
        pos += length;
    }
    return pos;
}

// Writes one UTF-16 unit as four hex digits, high digit first. Only the low 16 bits are used, so a
// code point past U+FFFF must be split into two units by the caller.
void AppendUnitEscape(std::string& out, unsigned unit)
{
    static constexpr char HEX[] = "0123456789abcdef";
    out += "\\u";
    out += HEX[(unit >> 12) & 0xF];
    out += HEX[(unit >> 8) & 0xF];
    out += HEX[(unit >> 4) & 0xF];
    out += HEX[unit & 0xF];
}

// Reads an optional 'b', one type digit and the rest as data: "b4AQID" gives type Message,
// `binary` set and data "AQID". The base64 is neither decoded nor checked here.
Result<EnginePacket> DecodeOne(std::string_view text)
{
    if (text.empty()) {
        return MakeError("empty packet");
    }
    EnginePacket packet;
    if (text[0] == 'b') {
        text.remove_prefix(1);
        packet.binary = true;
        // Checked again because the prefix was just removed; text[0] below needs a character.
        if (text.empty()) {
            return MakeError("empty binary packet");
        }
    }
    const char type = text[0];
    // The range check has to come before the cast, so that the enum only ever holds one of its
    // named values.
    if (type < '0' || type > '6') {
        return MakeError("unknown packet type");
    }
    packet.type = static_cast<EnginePacketType>(type - '0');
    packet.data = std::string(text.substr(1));
    return packet;
}

// Reads a run of decimal digits at `pos` (at most `maxDigits`); false when there is none or
// the run is longer.
bool ReadNumber(std::string_view s, std::size_t& pos, int maxDigits, std::int64_t& value)
{
    // `pos` moves past the digits even when the run is then refused, so it is of use to the caller
    // only after true.
    const std::size_t start = pos;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        ++pos;
    }
    const std::size_t count = pos - start;
    if (count == 0 || count > static_cast<std::size_t>(maxDigits)) {
        return false;
    }
    // The result needs no check: the run is all digits, and the callers' limits of 6, 9 and 18
    // digits fit 64 bits.
    std::from_chars(s.data() + start, s.data() + pos, value);
    return true;
}

// Strings are unwrapped and other values keep their JSON form, so the string "1" and the number 1
// both have the text "1" and differ only in `isString`.
SocketArgument ToArgument(const json& value)
{
    if (value.is_string()) {
        return {true, value.get<std::string>()};
    }
    // Replacement on invalid text: what came in was valid JSON, so only odd code points remain.
    return {false, value.dump(-1, ' ', false, json::error_handler_t::replace)};
}

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Printable ASCII that a JSON string holds as it stands.
bool IsPlainJsonChar(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x20 && b < 0x80 && c != '"' && c != '\\';
}

// The payload of nearly every event, a JSON array of strings in plain ASCII, read without
// building a JSON document: false (with `out` to be dropped) for anything else, which the JSON
// parser then reads or refuses: other values, \u escapes, bytes past ASCII, broken text.
bool ReadAsciiStringArray(std::string_view s, std::vector<std::string>& out)
{
    // Strict on purpose: whatever is accepted here never reaches the JSON parser, so nothing that
    // parser would refuse may pass.
    std::size_t i = 0;
    const auto skipSpace = [&] {
        while (i < s.size() && IsJsonSpace(s[i])) {
            ++i;
        }
    };
    skipSpace();
    if (i >= s.size() || s[i] != '[') {
        return false;
    }
    ++i;
    for (;;) {
        skipSpace();
        if (i >= s.size() || s[i] != '"') {
            return false;
        }
        ++i;
        // The reference stays good while this string is read, as the vector does not grow again
        // until the next one begins.
        std::string& value = out.emplace_back();
        for (;;) {
            const std::size_t run = i;
            while (i < s.size() && IsPlainJsonChar(s[i])) {
                ++i;
            }
            // Plain characters are copied a run at a time; the run ends at a quote, a backslash, a
            // control character or a byte past ASCII.
            value.append(s.substr(run, i - run));
            if (i >= s.size()) {
                return false;
            }
            if (s[i] == '"') {
                ++i;
                break;
            }
            // A control character or non-ASCII byte, or a backslash with nothing after it, ends
            // the fast path.
            if (s[i] != '\\' || i + 1 >= s.size()) {
                return false;
            }
            switch (s[i + 1]) {
            case '"': value += '"'; break;
            case '\\': value += '\\'; break;
            case '/': value += '/'; break;
            case 'b': value += '\b'; break;
            case 'f': value += '\f'; break;
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            default: return false;
            }
            i += 2;
        }
        skipSpace();
        if (i < s.size() && s[i] == ',') {
            ++i;
            // Back to the top, where a quote is required, so a trailing comma as in ["a",] is
            // refused.
            continue;
        }
        if (i >= s.size() || s[i] != ']') {
            return false;
        }
        ++i;
        skipSpace();
        // Text after the closing bracket makes the whole input unfit. True also means at least one
        // string was read, since "[]" fails at the quote check.
        return i == s.size();
    }
}

} // namespace

// Relies on the enum's values being the protocol's digits: Message is 4, so "hi" becomes "4hi".
std::string EncodePacket(EnginePacketType type, std::string_view data)
{
    std::string out;
    out.reserve(data.size() + 1);
    out += static_cast<char>('0' + static_cast<int>(type));
    out += data;
    return out;
}

Result<EnginePacket> DecodePacket(std::string_view frame) { return DecodeOne(frame); }

// Steps through the text as BytesForUnits does, so a length written by EncodePayload leads back to
// the same byte boundary when read.
std::size_t Utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t length = 0;
        units += NextCodePoint(utf8.substr(pos), length) >= 0x10000 ? 2 : 1;
        pos += length;
    }
    return units;
}

// Expects packets that already went through EncodePacket. The packets "2" and "4hi" become
// "1:23:4hi"; no separator is needed, as each length says where the next entry begins.
std::string EncodePayload(const std::vector<std::string>& encodedPackets)
{
    if (encodedPackets.empty()) {
        // What the protocol writes for no packets.
        return "0:";
    }
    std::string out;
    for (const std::string& packet : encodedPackets) {
        out += std::to_string(Utf16Length(packet));
        out += ':';
        out += packet;
    }
    return out;
}

// Walks the entries front to back, each length placing the next, so one wrong length spoils the
// rest and the whole payload is refused. "1:23:4hi" gives a Ping and a Message with data "hi".
Result<std::vector<EnginePacket>> DecodePayload(std::string_view payload)
{
    std::vector<EnginePacket> packets;
    if (payload.empty()) {
        return MakeError("empty payload");
    }
    std::size_t pos = 0;
    while (pos < payload.size()) {
        std::int64_t units = 0;
        // Nine digits at most keep the count below a billion. ReadNumber leaves `pos` on the
        // character after the digits, which must be the colon.
        if (!ReadNumber(payload, pos, 9, units) || pos >= payload.size() || payload[pos] != ':') {
            return MakeError("payload length expected");
        }
        ++pos;
        const std::size_t bytes = BytesForUnits(payload.substr(pos), static_cast<std::size_t>(units));
        if (bytes == std::string_view::npos) {
            return MakeError("payload shorter than its length");
        }
        // A zero length is skipped rather than passed on, since DecodeOne refuses empty text; "0:"
        // thus decodes to an empty list, not an error.
        if (bytes > 0) {
            auto packet = DecodeOne(payload.substr(pos, bytes));
            if (!packet) {
                return packet.GetError();
            }
            packets.push_back(std::move(packet).Value());
        }
        pos += bytes;
    }
    return packets;
}

// The session id and both ping times are required, while `upgrades` is optional and entries in it
// that are not strings are passed over.
Result<Handshake> DecodeHandshake(std::string_view text)
{
    const auto parsed = ParseBoundedJson<json>(text);
    if (!parsed.Ok() || !parsed.Value().is_object()) {
        return MakeError("handshake is not a JSON object");
    }
    const json& j = parsed.Value();
    Handshake h;
    const auto sid = j.find("sid");
    const auto interval = j.find("pingInterval");
    const auto timeout = j.find("pingTimeout");
    // The type is tested before get_ref, which throws on a value that is not a string.
    if (sid == j.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) {
        return MakeError("handshake without sid");
    }
    if (interval == j.end() || !interval->is_number() || timeout == j.end() || !timeout->is_number()) {
        return MakeError("handshake without ping times");
    }
    h.sid = sid->get<std::string>();
    const double intervalMs = interval->get<double>();
    const double timeoutMs = timeout->get<double>();
    // A day at most: anything longer is no heartbeat the client can keep.
    constexpr double LIMIT = 86'400'000.0;
    // Compared as doubles before the casts below, because converting a huge double to an integer
    // is undefined.
    if (!(intervalMs > 0.0 && intervalMs <= LIMIT) || !(timeoutMs > 0.0 && timeoutMs <= LIMIT)) {
        return MakeError("handshake ping times out of range");
    }
    h.pingInterval = static_cast<std::int64_t>(intervalMs);
    h.pingTimeout = static_cast<std::int64_t>(timeoutMs);
    if (const auto upgrades = j.find("upgrades"); upgrades != j.end() && upgrades->is_array()) {
        for (const json& u : *upgrades) {
            if (u.is_string()) {
                h.upgrades.push_back(u.get<std::string>());
            }
        }
    }
    return h;
}

// Reads the fields in their fixed order: type, attachment count, namespace, id, JSON payload. For
// 51-/chat,7["a"] that is BinaryEvent, 1 attachment, "/chat", id 7 and event name "a". The
// optional parts are told apart by their first character, so the order of the steps matters.
Result<SocketPacket> DecodeSocketPacket(std::string_view s)
{
    if (s.empty() || s[0] < '0' || s[0] > '6') {
        return MakeError("unknown Socket.IO packet type");
    }
    SocketPacket p;
    p.type = static_cast<SocketPacketType>(s[0] - '0');
    std::size_t pos = 1;
    if (p.type == SocketPacketType::BinaryEvent || p.type == SocketPacketType::BinaryAck) {
        std::int64_t count = 0;
        // The dash is what marks these digits as a count; without it they could be taken for an
        // acknowledgement id.
        if (!ReadNumber(s, pos, 6, count) || pos >= s.size() || s[pos] != '-') {
            return MakeError("attachment count expected");
        }
        p.attachments = static_cast<int>(count);
        ++pos;
    }
    if (pos < s.size() && s[pos] == '/') {
        const std::size_t comma = s.find(',', pos);
        // A namespace may end the packet without a comma, as in "1/chat"; it then takes the rest
        // of the text and no payload is left.
        const std::size_t end = comma == std::string_view::npos ? s.size() : comma;
        p.nsp = std::string(s.substr(pos, end - pos));
        pos = comma == std::string_view::npos ? s.size() : comma + 1;
    }
    if (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        std::int64_t id = 0;
        // A digit was just seen, so ReadNumber can fail only on length; 18 digits always fit a
        // 64-bit integer.
        if (!ReadNumber(s, pos, 18, id)) {
            return MakeError("acknowledgement id too long");
        }
        p.id = id;
    }
    // A packet may end here unless it is an event, which needs a name. An Ack then has no
    // arguments and a Connect an empty `dataJson`.
    if (pos >= s.size()) {
        if (p.type == SocketPacketType::Event || p.type == SocketPacketType::BinaryEvent) {
            return MakeError("event without payload");
        }
        return p;
    }
    if (p.type == SocketPacketType::Event) {
        std::vector<std::string> strings;
        // On failure `strings` may be half filled, but it is local to this block and `p` is still
        // untouched, so the JSON parser starts afresh on the same text.
        if (ReadAsciiStringArray(s.substr(pos), strings)) {
            p.eventName = std::move(strings[0]);
            for (std::size_t i = 1; i < strings.size(); ++i) {
                p.arguments.push_back({true, std::move(strings[i])});
            }
            return p;
        }
    }
    // The tree is walked again to write each argument's text: the bounds hold that walk too.
    const auto parsed = ParseBoundedJson<json>(s.substr(pos));
    if (!parsed.Ok()) {
        return MakeError("payload is not JSON: " + parsed.ErrorMessage());
    }
    const json& payload = parsed.Value();
    switch (p.type) {
    case SocketPacketType::Event:
    case SocketPacketType::BinaryEvent:
        // The empty check must come before payload[0], as there may be no first entry to look at.
        if (!payload.is_array() || payload.empty() || !payload[0].is_string()) {
            return MakeError("event payload must be an array starting with the event name");
        }
        p.eventName = payload[0].get<std::string>();
        for (std::size_t i = 1; i < payload.size(); ++i) {
            p.arguments.push_back(ToArgument(payload[i]));
        }
        break;
    case SocketPacketType::Ack:
    case SocketPacketType::BinaryAck:
        if (!payload.is_array()) {
            return MakeError("acknowledgement payload must be an array");
        }
        for (const json& value : payload) {
            p.arguments.push_back(ToArgument(value));
        }
        break;
    case SocketPacketType::Connect:
    case SocketPacketType::Disconnect:
    case SocketPacketType::Error:
        p.dataJson = payload.dump(-1, ' ', false, json::error_handler_t::replace);
        break;
    }
    return p;
}

// Makes one pass to measure and, for printable ASCII, a second to write; other text takes the
// slower loop below. `text` must not point into `out`, whose buffer may move as it grows.
void AppendJsonString(std::string& out, std::string_view text)
{
    // Printable ASCII, as nearly every argument is (a JSON text with its quotes): sized first,
    // then written in place.
    std::size_t escapes = 0;
    bool printable = true;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x80) {
            printable = false;
            break;
        }
        // Each quote or backslash costs one extra byte, which is why the resize below is exact:
        // a"b has 3 characters, 1 escape and 2 quotes, 6 bytes in all.
        escapes += c == '"' || c == '\\' ? 1 : 0;
    }
    if (printable) {
        const std::size_t start = out.size();
        out.resize(start + text.size() + escapes + 2);
        char* write = out.data() + start;
        *write++ = '"';
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                *write++ = '\\';
            }
            *write++ = c;
        }
        *write = '"';
        return;
    }
    out += '"';
    std::size_t pos = 0;
    while (pos < text.size()) {
        // What needs no escape leaves in runs, one append each.
        const std::size_t run = pos;
        while (pos < text.size() && IsPlainJsonChar(text[pos])) {
            ++pos;
        }
        out.append(text.data() + run, pos - run);
        if (pos >= text.size()) {
            break;
        }
        const char c = text[pos];
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
            ++pos;
            continue;
        }
        if (u < 0x20) {
            switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default: AppendUnitEscape(out, u); break;
            }
            ++pos;
            continue;
        }
        // Only bytes past ASCII get here. An invalid one comes back as U+FFFD with length 1, so
        // the loop always moves forward.
        std::size_t length = 0;
        const char32_t cp = NextCodePoint(text.substr(pos), length);
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: for U+1F600, v is 0xF600, its top bits 0x3D give D83D
            // and its low ten bits 0x200 give DE00.
            const char32_t v = cp - 0x10000;
            AppendUnitEscape(out, 0xD800 + static_cast<unsigned>(v >> 10));
            AppendUnitEscape(out, 0xDC00 + static_cast<unsigned>(v & 0x3FF));
        } else {
            AppendUnitEscape(out, static_cast<unsigned>(cp));
        }
        pos += length;
    }
    out += '"';
}

namespace {

// The event's text after `prefix`, in one buffer with room for a few escapes.
std::string EncodeEventAfter(std::string_view prefix, std::string_view name, std::string_view argument)
{
    std::string out;
    // A guess, not a limit: a quarter of the argument is set aside for escapes, and the string
    // grows by itself if that is too little.
    out.reserve(prefix.size() + name.size() + argument.size() + argument.size() / 4 + 8);
    out += prefix;
    // The digit is the Event type. With no namespace written, the reader falls back to "/", as
    // DecodeSocketPacket does.
    out += "2[";
    AppendJsonString(out, name);
    out += ',';
    AppendJsonString(out, argument);
    out += ']';
    return out;
}

} // namespace

std::string EncodeEventMessage(std::string_view name, std::string_view argument)
{
    const char message = static_cast<char>('0' + static_cast<int>(EnginePacketType::Message));
    // The view points at a local character, which is fine because EncodeEventAfter copies it into
    // its own string before returning.
    return EncodeEventAfter(std::string_view(&message, 1), name, argument);
}

} // namespace Engine::SocketIoWire
