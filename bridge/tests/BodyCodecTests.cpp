/*
 * Tests the request body codec: first the swap of head and tail on short texts, then a whole body
 * taken back to its JSON.
 */
#include "engine/crypto/Crypto.h"
#include "engine/json/JsonValue.h"
#include "bridge/BodyCodec.h"
#include "bridge/testing/RequestBodies.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Ondrith::Common;

TEST(BackendBody, SwapMovesTheTailToTheFrontAndTheHeadToTheEnd)
{
    // With a head of 3 and a tail of 2, "ABCDEFGHIJ" splits into ABC, DEFGH and IJ, and comes out
    // as IJ, DEFGH, ABC.
    struct Case { const char* name; const char* text; BodySwap swap; const char* expect; };
    const Case cases[] = {
        {"plain", "ABCDEFGHIJ", {3, 2}, "IJDEFGHABC"},
        {"exactly head plus tail", "ABCDE", {3, 2}, "DEABC"},
        {"no swap", "ABCDE", {0, 0}, "ABCDE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto swapped = CryptRequestData(c.text, c.swap);
        ASSERT_TRUE(swapped.Ok()) << swapped.ErrorMessage();
        EXPECT_EQ(swapped.Value(), c.expect);
    }
    // Four characters cannot hold a head of 3 and a tail of 2. A negative length is refused even
    // when the text is long enough.
    EXPECT_FALSE(CryptRequestData("ABCD", {3, 2}).Ok());
    EXPECT_FALSE(CryptRequestData("ABCDEFG", {-1, 2}).Ok());
}

TEST(BackendBody, BodyIsSwappedBase64OfTheCompactOrderedJson)
{
    Engine::JsonValue params = Engine::JsonValue::MakeObject({{"requestType", "getInitialMatrix"}, {"rtp", 96}});
    const BodySwap swap{6, 3};
    auto body = EncryptRequestParameters(params, swap);
    ASSERT_TRUE(body.Ok());
    // Undo the swap by hand and decode: the first 3 characters are the tail, the last 6 the head.
    const std::string& b = body.Value();
    // The middle starts after the 3 tail characters and is 6 + 3 = 9 shorter than the body.
    const std::string base64 = b.substr(b.size() - 6) + b.substr(3, b.size() - 9) + b.substr(0, 3);
    EXPECT_EQ(DecryptRequestData(b, swap).Value(), base64);
    auto decoded = Engine::Crypto::Base64Decode(base64);
    ASSERT_TRUE(decoded.Ok());
    // Comparing the exact text pins the key order, the lack of spaces and the unquoted number.
    EXPECT_EQ(Engine::Crypto::ToString(decoded.Value()), R"({"requestType":"getInitialMatrix","rtp":96})");
    EXPECT_EQ(EncryptRequestParameters(params, swap).Value(), b);
}
