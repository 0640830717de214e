#include "lobby/core/games/DataBundleProbe.h"

#include "lobby/core/tests/StandinLobbySupport.h"

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/net/NetManager.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Testing;

namespace {

class DataBundleProbe : public StandinHolder, public ::testing::Test {
protected:
    DataBundleProbe()
    {
        net.SetCaFile(certs + "/ca.pem");
        root = "https://127.0.0.1:" + std::to_string(standin->TlsPort());
    }
    // The size a probe answers, frames pumped until it does.
    std::int64_t Probe(const std::string& serverRoot, std::string_view code, float limit)
    {
        // The optional tells "no answer yet" from an answer of 0, which is a valid result for a
        // failed probe.
        std::optional<std::int64_t> size;
        DataBundleSizeProbe probe(
            net, serverRoot, code, [&](std::int64_t bytes) { size = bytes; }, limit);
        // The bound makes a silent probe fail the test instead of hanging it. The -1 returned then
        // matches neither a size nor the 0 of a failure.
        for (int i = 0; i < 1000 && !size; ++i) {
            net.Pump();
            net.WaitForActivity(10);
        }
        EXPECT_TRUE(size) << "the probe did not answer";
        return size.value_or(-1);
    }

    Engine::NetManager net;
    std::string root;
};

} // namespace

TEST(DataBundleUrl, UsesTheMappedFolder)
{
    // The folder is not simply the unique code: here the dash disappears, while in the next case
    // dashes become underscores and the ampersand becomes "and".
    EXPECT_EQ(DataBundleUrl("https://h:446", "irrik-ozor"), "https://h:446/krelvanti/bundles/android/irrikozor/databundle");
    EXPECT_EQ(DataBundleUrl("https://h:446", "gilvos-&-yundral"),
              "https://h:446/krelvanti/bundles/android/gilvos_and_yundral/databundle");
}

TEST_F(DataBundleProbe, AnswersTheSizeOrZero)
{
    standin->PutBundleFile("irrikozor", "databundle", std::string(123456, 'd'));
    EXPECT_EQ(Probe(root, "irrik-ozor", 5.0f), 123456);

    Engine::LogCapture capture;
    EXPECT_EQ(Probe(root, "", 5.0f), 0);
    EXPECT_EQ(Probe(root, "essrask-tiovel", 5.0f), 0); // no such file
    // The file that answered 123456 above is still there, so the 0 below comes from the error
    // status and not from a missing bundle.
    standin->Faults().Add(MakeFault(Standin::FaultKind::HttpStatus, "/krelvanti/bundles", 500));
    EXPECT_EQ(Probe(root, "irrik-ozor", 5.0f), 0);
    EXPECT_EQ(Probe("https://127.0.0.1:1", "irrik-ozor", 5.0f), 0);
}

// The probe never holds its caller: a held answer leaves it pending, frame after frame, until the
// answer comes or its time limit ends it (0, logged).
TEST_F(DataBundleProbe, AHeldAnswerLeavesItPendingUntilItComesOrItsTimeLimitEndsIt)
{
    standin->PutBundleFile("irrikozor", "databundle", std::string(10, 'd'));
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "the answer comes" : "no answer in time");
        standin->Faults().Add(MakeFault(Standin::FaultKind::Delay, "/krelvanti/bundles"));
        Engine::LogCapture capture;
        std::optional<std::int64_t> size;
        int answers = 0;
        // The two rounds differ in the limit: 20 seconds leaves ample time for the released
        // answer, while 0.3 seconds is what ends the round whose answer stays held.
        DataBundleSizeProbe probe(
            net, root, "irrik-ozor",
            [&](std::int64_t bytes) {
                size = bytes;
                ++answers;
            },
            released ? 20.0f : 0.3f);
        EXPECT_FALSE(size);
        for (int i = 0; i < 400 && standin->Faults().Held() < 1; ++i) {
            net.Pump();
            net.WaitForActivity(10);
        }
        ASSERT_EQ(standin->Faults().Held(), 1u);
        net.Pump();
        EXPECT_FALSE(size) << "nothing waited for it";
        if (released) standin->Faults().ReleaseDelays();
        for (int i = 0; i < 1000 && !size; ++i) {
            net.Pump();
            net.WaitForActivity(10);
        }
        ASSERT_TRUE(size);
        EXPECT_EQ(*size, released ? 10 : 0);
        // Extra pumps give a second callback the chance to show itself before the count is
        // checked.
        for (int i = 0; i < 20; ++i) net.Pump();
        EXPECT_EQ(answers, 1) << "it answers once";
        if (!released) {
            EXPECT_TRUE(LogContains(capture, "databundle"));
        }
        // After the timed-out round the answer is still held, so it is let go here; in the other
        // round this was done before the wait.
        standin->Faults().ReleaseDelays();
    }
}

TEST_F(DataBundleProbe, AProbeDestroyedBeforeItsAnswerAnswersNothing)
{
    standin->PutBundleFile("irrikozor", "databundle", std::string(10, 'd'));
    bool answered = false;
    {
        DataBundleSizeProbe probe(net, root, "irrik-ozor", [&](std::int64_t) { answered = true; });
    }
    // The probe is already gone. Waiting for the transfers to finish and pumping once more gives a
    // late completion its chance to reach the callback, which must stay silent.
    ASSERT_TRUE(net.WaitUntilUnfinishedAtMost(0, 10000));
    net.Pump();
    EXPECT_FALSE(answered);
}
