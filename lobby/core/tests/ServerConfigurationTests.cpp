#include "lobby/core/network/ServerConfiguration.h"

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/JsonValue.h"
#include "tools/standin/BodyCodec.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Ondrith;

namespace {

ServerSettings Hosts(int head = 3, int tail = 2)
{
    ServerSettings s;
    s.server11Domain = "http://first.example:8080";
    s.server22Domain = "http://second.example:8080";
    s.sslPort = 446;
    s.basicPort = 81;
    s.bodySwapHead = head;
    s.bodySwapTail = tail;
    return s;
}

} // namespace

TEST(ServerConfiguration, TheDefaultDomainIsTheFirstHostOverTls)
{
    ServerConfiguration server(Hosts());
    EXPECT_EQ(server.GetServerDomain(true), "https://first.example:8080");
    EXPECT_EQ(server.GetServerDomain(false), "https://first.example:8080/mobile/v1");
    EXPECT_FALSE(server.ServerRoute22());
}

TEST(ServerConfiguration, TheDomainDecidesTheEdition)
{
    struct Case {
        const char* name;
        const char* url;
        const char* domain;
        bool route22;
    };
    const Case cases[] = {
        {"second host as configured", "http://second.example:8080", "https://second.example:8080", true},
        {"second host over TLS", "https://second.example:8080", "https://second.example:8080", true},
        {"first host", "http://first.example:8080", "https://first.example:8080", false},
        {"a scheme in capitals is upgraded too", "HTTP://second.example:8080", "https://second.example:8080", true},
        {"second host on another port", "http://second.example:9090", "https://second.example:9090", false},
        {"untrimmed text is another host", "http://second.example:8080 ", "https://second.example:8080 ", false},
        {"a text without a scheme is kept", "second.example:8080", "second.example:8080", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerConfiguration server(Hosts());
        server.SetServerDomain(c.url);
        EXPECT_EQ(server.GetServerDomain(true), c.domain);
        EXPECT_EQ(server.ServerRoute22(), c.route22);
    }
}

TEST(ServerConfiguration, TheServerRootReplacesTheDomainsPortAndNeverDoublesIt)
{
    struct Case {
        const char* domain;
        const char* root;
    };
    const Case cases[] = {
        {"http://first.example:8080", "https://first.example:446"},
        {"https://host.example", "https://host.example:446"},
        {"https://host.example:1/path", "https://host.example:446"},
        {"https://[::1]:8080", "https://[::1]:446"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domain);
        ServerConfiguration server(Hosts());
        server.SetServerDomain(c.domain);
        EXPECT_EQ(server.GetServerRoot(), c.root);
        EXPECT_EQ(server.GetDefaultServerRoot(), "https://first.example:446");
    }
}

TEST(ServerConfiguration, TheHeadTailSwapMovesTheTailInFrontAndTheHeadToTheEnd)
{
    struct Case {
        const char* name;
        int head;
        int tail;
        const char* text;
        const char* swapped;
    };
    const Case cases[] = {
        {"head, middle and tail", 3, 2, "ABCdefgXY", "XYdefgABC"},
        {"exactly H + T characters: no middle", 3, 2, "ABCXY", "XYABC"},
        {"no head", 0, 2, "abcXY", "XYabc"},
        {"no tail", 3, 0, "ABCdef", "defABC"},
        {"padding moves with the tail", 4, 2, "eyJhYmMiOjF9==", "==YmMiOjF9eyJh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerConfiguration server(Hosts(c.head, c.tail));
        EXPECT_EQ(server.CryptRequestData(c.text), c.swapped);
        // The stand-in servers restore the text with the same lengths.
        EXPECT_EQ(Standin::UnswapHeadTail(c.swapped, c.head, c.tail), c.text);
    }
}

TEST(ServerConfiguration, ATextShorterThanHeadAndTailIsReportedAndLeftAsItIs)
{
    ServerConfiguration server(Hosts(3, 2));
    Engine::LogCapture log;
    EXPECT_EQ(server.CryptRequestData("ABCX"), "ABCX");
    EXPECT_EQ(LogCount(log, Engine::LogLevel::Error), 1);
}

TEST(ServerConfiguration, MassiveRequestsWaitLongerOnlyWithANetwork)
{
    EXPECT_FLOAT_EQ(ServerConfiguration::GetMassiveRequestTimeout(true), 3600.0f);
    EXPECT_FLOAT_EQ(ServerConfiguration::GetMassiveRequestTimeout(false), 22.5f);
    EXPECT_FLOAT_EQ(ServerConfiguration::CheckResponseTime(), 0.5f);
}

TEST(ServerConfiguration, TheBackendBodyIsOrderedJsonInBase64WithTheSwap)
{
    ServerConfiguration server(Hosts(6, 3));
    Engine::JsonValue parameters;
    parameters.Set("user_id", "1001");
    parameters.Set("token", "t\u00f6k");
    parameters.Set("api", 1);
    parameters.Set("requestType", "winToBalance");
    const std::string body = server.EncryptRequestParameters(parameters);
    const std::optional<std::string> base64 = Standin::UnswapHeadTail(body, 6, 3);
    ASSERT_TRUE(base64.has_value());
    auto bytes = Engine::Crypto::Base64Decode(*base64);
    ASSERT_TRUE(bytes.Ok());
    EXPECT_EQ(Engine::Crypto::ToString(bytes.Value()),
              "{\"user_id\":\"1001\",\"token\":\"t\u00f6k\",\"api\":1,\"requestType\":\"winToBalance\"}");
    // The stand-in servers undo it with the same lengths.
    auto decoded = Standin::DecodeBackendBody(body, 6, 3);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, Engine::Crypto::ToString(bytes.Value()));
}
