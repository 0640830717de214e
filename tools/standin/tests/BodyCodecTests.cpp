#include "tools/standin/BodyCodec.h"

#include <gtest/gtest.h>

namespace {

using namespace Standin;

TEST(BodyCodec, SwapMovesTheTailToTheFrontAndTheHeadToTheEnd)
{
    struct Case { const char* text; int head, tail; const char* swapped; };
    const Case cases[] = {
        {"ABCDEFGHIJ", 3, 2, "IJDEFGHABC"},
        {"ABCDE", 3, 2, "DEABC"},  // exactly head + tail: no middle
        {"ABCDE", 0, 0, "ABCDE"},
        {"ABCDE", 5, 0, "ABCDE"},
        {"ABCDE", 0, 2, "DEABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SwapHeadTail(c.text, c.head, c.tail), c.swapped);
        EXPECT_EQ(UnswapHeadTail(c.swapped, c.head, c.tail), std::optional<std::string>(c.text));
    }
    EXPECT_EQ(UnswapHeadTail("ABCD", 3, 2), std::nullopt);
}

TEST(BodyCodec, Base64IsStandardWithPadding)
{
    EXPECT_EQ(Base64Encode("Man"), "TWFu");
    EXPECT_EQ(Base64Encode("Ma"), "TWE=");
    EXPECT_EQ(Base64Encode("M"), "TQ==");
    EXPECT_EQ(Base64Decode("TWFu"), std::optional<std::string>("Man"));
    EXPECT_EQ(Base64Decode("TWE="), std::optional<std::string>("Ma"));
    EXPECT_EQ(Base64Decode("TQ=="), std::optional<std::string>("M"));
    EXPECT_EQ(Base64Decode(""), std::optional<std::string>(""));
    for (const char* bad : {"TWF", "TW=u", "T===", "TWF$", "TWFu\n", "-_8="}) {
        EXPECT_EQ(Base64Decode(bad), std::nullopt) << bad;
    }
}

TEST(BodyCodec, BackendBodyRoundTripsUtf8Json)
{
    const std::string json = "{\"token\":\"t\",\"requestType\":\"winToBalance\",\"name\":\"J\xC3\xBCrgen\"}";
    const std::string body = EncodeBackendBody(json, 7, 4);
    EXPECT_NE(body, Base64Encode(json));
    EXPECT_EQ(body.substr(0, 4), Base64Encode(json).substr(Base64Encode(json).size() - 4));
    EXPECT_EQ(DecodeBackendBody(body, 7, 4), std::optional<std::string>(json));
    EXPECT_NE(DecodeBackendBody(body, 4, 7), std::optional<std::string>(json));
    EXPECT_EQ(DecodeBackendBody("not base64 at all!", 7, 4), std::nullopt);
}

} // namespace
