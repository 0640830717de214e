/*
 * Tests the wire text of Socket.IO in both directions, and the bytes of the frames that carry text
 * over a WebSocket. On the way in, DecodePayload splits a payload into engine packets, and
 * DecodeSocketPacket reads a socket packet into type, namespace, id, event name and arguments. On
 * the way out, EncodeEventMessage wraps an event in an engine message, and EncodePayload joins
 * engine packets behind their lengths. The decoders answer a result that tests false on broken
 * input, so it is asserted before its value is read. The tests share no state and need no order.
 */
#include "engine/net/SocketIoWire.h"
#include "engine/net/WebSocketClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Engine::SocketIoWire {
namespace {

// A length counts the type digit too, and counts UTF-16 units, not bytes: "6:4hello" is the digit
// 4 plus five letters, and the emoji's four bytes count two, so its packet has length 3 though it
// takes five bytes.
TEST(SocketIoWire, PayloadLengthsCountUtf16UnitsOfTheText)
{
    struct Case {
        const char* name;
        std::string payload;
        std::vector<std::string> data;  // of the message packets, in order
    };
    // The emoji literal is split before "1:6" because a hex escape takes every hex digit that
    // follows it. That second packet is not a message, so its case expects one entry.
    const Case cases[] = {
        {"two packets", "6:4hello2:40", {"hello", "0"}},
        {"two-byte letter counts one", "2:4\xC3\xA9", {"\xC3\xA9"}},
        {"three-byte sign counts one", "2:4\xE2\x82\xAC", {"\xE2\x82\xAC"}},
        {"four-byte emoji counts two", "3:4\xF0\x9F\x90\x9F" "1:6", {"\xF0\x9F\x90\x9F"}},
        {"empty entries are skipped", "0:0:2:4x", {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto packets = DecodePayload(c.payload);
        ASSERT_TRUE(packets) << packets.ErrorMessage();
        std::vector<std::string> data;
        for (const EnginePacket& p : packets.Value()) {
            if (p.type == EnginePacketType::Message) {
                data.push_back(p.data);
            }
        }
        EXPECT_EQ(data, c.data);
    }
}

TEST(SocketIoWire, BrokenPayloadsAreRefused)
{
    // Each entry breaks one rule of the length prefix or the packet behind it. With the emoji, a
    // count of 2 covers the digit 4 and half of a surrogate pair, a place where UTF-8 text cannot
    // be cut.
    const char* cases[] = {
        "",              // nothing at all
        "4hello",        // no length
        ":4hello",       // empty length
        "9:4hello",      // shorter than its length
        "2:4\xF0\x9F\x90\x9F",  // the count ends inside a surrogate pair
        "2:9x",          // unknown packet type
        "99999999999:4", // a length no payload can have
        "2:4x3",         // a trailing length without its colon
    };
    for (const char* payload : cases) {
        SCOPED_TRACE(payload);
        EXPECT_FALSE(DecodePayload(payload));
    }
}

TEST(SocketIoWire, PayloadRoundTripsWhatTheClientSends)
{
    const std::vector<std::string> packets = {EncodePacket(EnginePacketType::Message, "2[\"a\",\"\\u00e9\"]"),
                                              EncodePacket(EnginePacketType::Ping), "4\xF0\x9F\x90\x9F"};
    const std::string payload = EncodePayload(packets);
    // The first packet is 16 units: the engine digit 4 and the 15 characters of its data, where
    // the escaped letter stays six ASCII characters. The ping is its type digit alone, hence
    // "1:2".
    EXPECT_EQ(payload, "16:" + packets[0] + "1:2" + "3:4\xF0\x9F\x90\x9F");
    auto decoded = DecodePayload(payload);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 3u);
    EXPECT_EQ(decoded.Value()[1].type, EnginePacketType::Ping);
    EXPECT_EQ(decoded.Value()[2].data, "\xF0\x9F\x90\x9F");

    // An empty text is refused as a payload, so encoding no packets has to give some text that
    // decodes to an empty list.
    auto none = DecodePayload(EncodePayload({}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(SocketIoWire, Base64PacketsAreMarkedBinary)
{
    // The b stands before the type digit and is counted: b, 4 and four base64 characters make 6.
    auto packets = DecodePayload("6:b4AQID");
    ASSERT_TRUE(packets);
    ASSERT_EQ(packets->size(), 1u);
    EXPECT_TRUE(packets.Value()[0].binary);
    EXPECT_EQ(packets.Value()[0].type, EnginePacketType::Message);
}

TEST(SocketIoWire, HandshakeNeedsSessionAndPingTimes)
{
    // The 3 among the upgrades is no string: it is dropped and the handshake still succeeds.
    auto ok = DecodeHandshake(R"({"sid":"abc","upgrades":["websocket",3],"pingInterval":25000,"pingTimeout":5000})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->sid, "abc");
    EXPECT_EQ(ok->upgrades, std::vector<std::string>{"websocket"});
    EXPECT_EQ(ok->pingInterval, 25000);
    EXPECT_EQ(ok->pingTimeout, 5000);

    // Both ping times must be positive and fit their integer: 1e300 is valid JSON but far out of
    // range. An empty sid counts as a missing one.
    const char* bad[] = {
        "not json", "[]", R"({"upgrades":[],"pingInterval":1,"pingTimeout":1})", R"({"sid":"","pingInterval":1,"pingTimeout":1})",
        R"({"sid":"a","pingTimeout":1})", R"({"sid":"a","pingInterval":0,"pingTimeout":1})",
        R"({"sid":"a","pingInterval":-5,"pingTimeout":1})", R"({"sid":"a","pingInterval":1e300,"pingTimeout":1})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DecodeHandshake(text));
    }
}

TEST(SocketIoWire, SocketPacketsOfEveryShape)
{
    auto connect = DecodeSocketPacket("0");
    ASSERT_TRUE(connect);
    EXPECT_EQ(connect->type, SocketPacketType::Connect);
    EXPECT_EQ(connect->nsp, "/");

    // The first array element becomes the event name and the rest the arguments. A string argument
    // is kept unescaped with isString set, any other value as its JSON text, so the string "null"
    // and a plain null stay apart.
    auto event = DecodeSocketPacket(R"(2["gameplayEvent","{\"type\":\"GetConfig\"}",{"a":1},null])");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->eventName, "gameplayEvent");
    ASSERT_EQ(event->arguments.size(), 3u);
    EXPECT_EQ(event->arguments[0], (SocketArgument{true, R"({"type":"GetConfig"})"}));
    EXPECT_EQ(event->arguments[1], (SocketArgument{false, R"({"a":1})"}));
    EXPECT_EQ(event->arguments[2], (SocketArgument{false, "null"}));

    // The namespace runs from the slash to the comma, and the digits between it and the payload
    // are the id.
    auto withId = DecodeSocketPacket(R"(2/admin,13["x"])");
    ASSERT_TRUE(withId);
    EXPECT_EQ(withId->nsp, "/admin");
    EXPECT_EQ(withId->id, 13);

    auto error = DecodeSocketPacket(R"(4"Not authorized")");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->type, SocketPacketType::Error);
    // Unlike an event argument, the payload of an error stays raw JSON, quotes included.
    EXPECT_EQ(error->dataJson, R"("Not authorized")");

    // After the type digit 5 comes the number of attachments, ended by a dash.
    auto binary = DecodeSocketPacket(R"(51-["up",{"_placeholder":true,"num":0}])");
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->type, SocketPacketType::BinaryEvent);
    EXPECT_EQ(binary->attachments, 1);

    auto disconnect = DecodeSocketPacket("1");
    ASSERT_TRUE(disconnect);
    EXPECT_EQ(disconnect->type, SocketPacketType::Disconnect);
}

TEST(SocketIoWire, BrokenSocketPacketsAreRefused)
{
    const char* cases[] = {
        "",                    // nothing
        "7",                   // unknown type
        "2",                   // an event without payload
        "2{\"a\":1}",          // an event payload that is no array
        "2[]",                 // without a name
        "2[5,\"x\"]",          // a name that is no string
        "2[\"x\"",             // broken JSON
        "3{}",                 // an acknowledgement payload that is no array
        "5[\"x\"]",            // binary without its count
        "21234567890123456789[\"x\"]",  // an id too long for 64 bits
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DecodeSocketPacket(text));
    }
}

TEST(SocketIoWire, EventTextIsAsciiJson)
{
    struct Case {
        const char* name;
        std::string argument;
        // The socket packet alone; the engine's digit 4 for a message is added where it is
        // compared.
        std::string encoded;
    };
    // Invalid UTF-8 gives one replacement character per bad byte, so the two bytes of the cut
    // sequence give two. The emoji is U+1F41F: less 0x10000 that is 0xF41F, whose upper bits 0x3D
    // and lower ten bits 0x1F make d83d and dc1f.
    const Case cases[] = {
        {"plain", "hi", R"(2["e","hi"])"},
        {"empty", "", R"(2["e",""])"},
        {"a JSON argument, escapes between runs", R"({"type":"Bet","data":{"i":3}})",
         R"(2["e","{\"type\":\"Bet\",\"data\":{\"i\":3}}"])"},
        {"escapes at both ends", "\"x\\", R"(2["e","\"x\\"])"},
        {"quotes and backslashes", "a\"b\\c", R"(2["e","a\"b\\c"])"},
        {"control characters", "\n\t\x01", R"(2["e","\n\t\u0001"])"},
        {"non-ASCII letter", "\xC3\xA9", R"(2["e","\u00e9"])"},
        {"emoji as a surrogate pair", "\xF0\x9F\x90\x9F", R"(2["e","\ud83d\udc1f"])"},
        {"invalid UTF-8 as the replacement character",
         "a\xFF"
         "b",
         R"(2["e","a\ufffdb"])"},
        {"a truncated sequence", "\xE2\x82", R"(2["e","\ufffd\ufffd"])"},
        {"an encoded surrogate", "\xED\xA0\x80", R"(2["e","\ufffd\ufffd\ufffd"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeEventMessage("e", c.argument), "4" + c.encoded);
        // What is written reads back as the same text (invalid input excepted).
        auto back = DecodeSocketPacket(c.encoded);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->arguments.size(), 1u);
        EXPECT_TRUE(back->arguments[0].isString);
    }
    // The engine digit has to go first: left in place, the 4 would be read as the type of a socket
    // error packet.
    auto back = DecodeSocketPacket(EncodeEventMessage("e", "\xF0\x9F\x90\x9F \xC3\xA9").substr(1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->arguments[0].text, "\xF0\x9F\x90\x9F \xC3\xA9");
}

// Events read as a JSON parser reads them, whatever shape their payload has: an array of plain
// strings is read directly, everything else by the parser, and both must agree.
TEST(SocketIoWire, EventPayloadsReadAsJsonReadsThem)
{
    const char* cases[] = {
        R"(["e"])",
        R"(["gameplayEvent","{\"type\":\"SetPlayerBet\",\"data\":{\"index\":2}}"])",
        R"( [ "e" , "a" ,"b" ] )",
        "[\"e\",\"tab\\tnew\\nline\\rcr\\bback\\fform\\/slash\\\\back\\\"quote\"]\n",
        R"(["e",""])",
        R"(["e","\u00e9\ud83d\udc1f"])",
        "[\"e\",\"\xC3\xA9\"]",
        R"(["e",1,"x",null,{"a":[1,2]},true])",
        R"(["e","a",])",
        R"(["e","a"]x)",
        R"(["e","a")",
        R"(["e","a\q"])",
        "[\"e\",\"a\x01\"]",
        "[\"e\",\"a\xFF\"]",
        R"(["e" "a"])",
        R"([])",
        R"([1,"a"])",
        R"({"e":1})",
        R"(["e","unterminated)",
        R"(["e","a\)",
    };
    for (const char* payload : cases) {
        SCOPED_TRACE(payload);
        auto decoded = DecodeSocketPacket(std::string("2") + payload);
        // With exceptions turned off, a parse failure gives a discarded value, which the next
        // condition tests first.
        const nlohmann::json j = nlohmann::json::parse(payload, nullptr, false);
        // The order matters: indexing a constant JSON array past its end is undefined, so j[0] is
        // read only once the array is known to hold something.
        if (j.is_discarded() || !j.is_array() || j.empty() || !j[0].is_string()) {
            EXPECT_FALSE(decoded);
            continue;
        }
        ASSERT_TRUE(decoded) << decoded.ErrorMessage();
        EXPECT_EQ(decoded->eventName, j[0].get<std::string>());
        ASSERT_EQ(decoded->arguments.size(), j.size() - 1);
        for (std::size_t i = 1; i < j.size(); ++i) {
            const SocketArgument& a = decoded->arguments[i - 1];
            EXPECT_EQ(a.isString, j[i].is_string()) << i;
            // Arguments that are no strings must match the parser's compact dump, without spaces.
            EXPECT_EQ(a.text, j[i].is_string() ? j[i].get<std::string>() : j[i].dump()) << i;
        }
    }
}

} // namespace
} // namespace Engine::SocketIoWire

namespace Engine::Detail {
namespace {

// The frames the WebSocket sends, read back as a server reads them: final text frames, the
// length in its shortest form, masked with the given key.
TEST(WebSocketFrames, AClientFrameCarriesItsTextMaskedBehindTheShortestLength)
{
    struct Case {
        std::size_t size;
        std::vector<unsigned char> lengthBytes; // after the first byte, the mask bit cleared
    };
    // Sizes on both sides of each change of form. Up to 125 the length is the byte itself; 126
    // announces two bytes, high byte first, and 127 eight, so 65536 ends in 1, 0, 0.
    const Case cases[] = {
        {0, {0}},
        {5, {5}},
        {125, {125}},
        {126, {126, 0, 126}},
        {65535, {126, 0xFF, 0xFF}},
        {65536, {127, 0, 0, 0, 0, 0, 1, 0, 0}},
    };
    const unsigned char key[4] = {0x12, 0x34, 0x56, 0x78};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::string payload(c.size, '\0');
        for (std::size_t i = 0; i < c.size; ++i) {
            payload[i] = static_cast<char>('a' + i % 26);
        }
        // A frame already queued stays as it was.
        std::string out = "queued";
        AppendMaskedTextFrame(out, payload, key);
        ASSERT_EQ(out.substr(0, 6), "queued");
        const std::string_view frame = std::string_view(out).substr(6);
        // First byte, length bytes and the four key bytes: for a size of 126 that is 1 + 3 + 4 =
        // 8, and the whole frame takes 134.
        const std::size_t header = 1 + c.lengthBytes.size() + 4;
        ASSERT_EQ(frame.size(), header + c.size);
        // The final-frame bit 0x80 together with opcode 1, text.
        EXPECT_EQ(static_cast<unsigned char>(frame[0]), 0x81);
        EXPECT_EQ(static_cast<unsigned char>(frame[1]) & 0x80, 0x80) << "masked";
        for (std::size_t i = 0; i < c.lengthBytes.size(); ++i) {
            const unsigned char byte = static_cast<unsigned char>(frame[1 + i]);
            // Just the first length byte shares its top bit with the mask flag; the extended ones
            // use all eight bits.
            EXPECT_EQ(i == 0 ? byte & 0x7F : byte, c.lengthBytes[i]) << i;
        }
        const std::string_view sentKey = frame.substr(1 + c.lengthBytes.size(), 4);
        EXPECT_EQ(sentKey, std::string_view(reinterpret_cast<const char*>(key), 4));
        std::string unmasked(frame.substr(header));
        for (std::size_t i = 0; i < unmasked.size(); ++i) {
            // XOR with the same key undoes the mask. The key index counts from the start of the
            // payload, not of the frame, so the fifth letter meets key[0] again.
            unmasked[i] = static_cast<char>(unmasked[i] ^ static_cast<char>(key[i % 4]));
        }
        EXPECT_EQ(unmasked, payload);
    }
}

} // namespace
} // namespace Engine::Detail
