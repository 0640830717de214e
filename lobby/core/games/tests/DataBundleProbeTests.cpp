#include "lobby/core/games/DataBundleProbe.h"

#include "lobby/core/tests/StandinLobbySupport.h"

#include "engine/core/Log.h"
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
    Engine::NetManager net;
    std::string root;
};

} // namespace

TEST(DataBundleUrl, UsesTheMappedFolder)
{
    EXPECT_EQ(DataBundleUrl("https://h:446", "irrik-ozor"), "https://h:446/krelvanti/bundles/android/irrikozor/databundle");
    EXPECT_EQ(DataBundleUrl("https://h:446", "gilvos-&-yundral"),
              "https://h:446/krelvanti/bundles/android/gilvos_and_yundral/databundle");
}

TEST_F(DataBundleProbe, AnswersTheSizeOrZero)
{
    standin->PutBundleFile("irrikozor", "databundle", std::string(123456, 'd'));
    EXPECT_EQ(GetFileSize(net, root, "irrik-ozor", 5.0f), 123456);

    Engine::LogCapture capture;
    EXPECT_EQ(GetFileSize(net, root, "", 5.0f), 0);
    EXPECT_EQ(GetFileSize(net, root, "essrask-tiovel", 5.0f), 0);  // no such file
    standin->Faults().Add(MakeFault(Standin::FaultKind::HttpStatus, "/krelvanti/bundles", 500));
    EXPECT_EQ(GetFileSize(net, root, "irrik-ozor", 5.0f), 0);
    EXPECT_EQ(GetFileSize(net, "https://127.0.0.1:1", "irrik-ozor", 5.0f), 0);
}

TEST_F(DataBundleProbe, AHeldAnswerEndsAtTheTimeLimit)
{
    standin->PutBundleFile("irrikozor", "databundle", std::string(10, 'd'));
    standin->Faults().Add(MakeFault(Standin::FaultKind::Delay, "/krelvanti/bundles"));
    Engine::LogCapture capture;
    EXPECT_EQ(GetFileSize(net, root, "irrik-ozor", 0.3f), 0);
    EXPECT_TRUE(capture.Contains("databundle"));
    standin->Faults().ReleaseDelays();
}
