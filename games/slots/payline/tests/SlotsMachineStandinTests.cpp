#include "engine/app/testing/SettledFrames.h"
#include "engine/net/NetManager.h"
#include "games/slots/irrikozor/IrrikOzorDef.h"
#include "games/shell/BackendTransport.h"
#include "games/slots/payline/TarvolimApiController.h"
#include "games/slots/payline/tests/ReelChecks.h"
#include "tools/standin/PaylineBackend.h"
#include "tools/standin/TestHarness.h"
#include "games/slots/payline/testing/PaylineTestAccess.h"

#include <gtest/gtest.h>

using namespace SlotsMachineTesting;

namespace {

constexpr const char* TOKEN = "machine-test-token";

// The machine with IrrikOzor's backend client against a stand-in: reels and bets from the
// stand-in's answers, every bet through the real transport.
struct StandinMachine {
    StandinMachine()
        : rig({}, {})
    {
        auto started = Standin::StartStandin();
        EXPECT_TRUE(started.Ok()) << started.ErrorMessage();
        standin = std::move(started).Value();
        settled.AddSource(Standin::HeldAnswers(standin));
        standin.server->State().With([](Standin::StateData& d) { d.FindByCode("11000001")->tokens.push_back(TOKEN); });
        rig.engine.Net().SetCaFile(standin.clientSettings.caFile);
        rig.host.answers[DataType::AccountData] = Payload{TOKEN, "1001", std::int32_t{95}, 50.0, 12.5};
        rig.host.answers[DataType::ServerData] = Payload{standin.server->TlsBaseUrl(), "ZORLITH_QUOLT"};
        transport = std::make_unique<Tarvolim::Shell::NetBackendTransport>(rig.engine.Net());
        api = std::make_unique<TarvolimApiController>(
            def, *transport,
            BodySwap{standin.clientSettings.bodySwapHead, standin.clientSettings.bodySwapTail}, rig.player, rig.money);
        api->SetMachine(rig.machine.get());
        rig.machine->OnBetChange.Add([this](int bet) { api->OnBetChangedEventHandler(bet); });
        rig.forwardBet = [this](double amount, std::function<void(bool)> callback) { api->Bet(amount, std::move(callback)); };
        rig.engine.AddHook(Engine::FrameStage::Update, [this] { api->UpdateParses(); });
        api->Init();
        api->BundlesDataLoadedEventHandler();
        EXPECT_TRUE(RunUntil([this] { return !rig.machine->bets.empty(); })) << "start-up reaches the bet levels";
    }
    ~StandinMachine()
    {
        api->Dispose();
        rig.machine.reset();
    }

    template <class F>
    bool RunUntil(F done, int frames = 1200)
    {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            rig.Step();
        }
        return done();
    }

    void Script(Standin::ScriptedSpin spin)
    {
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_1"].push_back(spin); });
    }

    // Stops of the stand-in's strips that pay on at least one line and trigger no feature.
    std::vector<int> WinningStops() const
    {
        const Standin::PaylineGameData game = Standin::IrrikOzorBackendData();
        const int length = static_cast<int>(game.strips[0].size());
        for (int s = 0; s < length; ++s) {
            for (int t = 0; t < length; ++t) {
                std::vector<int> stops{s, s, t, 0, 0};
                int bonusReels = 0;
                for (std::size_t r = 0; r < stops.size(); ++r) {
                    const auto w = Standin::WindowOf(game.strips[r], stops[r]);
                    bonusReels += std::count(w.begin(), w.end(), game.bonusSymbol) > 0 ? 1 : 0;
                }
                if (bonusReels == 0 && !Standin::ComputeWinLines(game, stops, 0, 1).empty()) return stops;
            }
        }
        return {};
    }

    // The engine goes before the stand-in, so no kept-alive connection holds its stop.
    Standin::RunningStandin standin;
    MachineRig rig;
    // Every frame waits for what is in flight to the stand-in.
    Engine::Testing::SettledFrames settled{rig.engine};
    PaylineDef def = Tarvolim::IrrikOzor::IrrikOzorDef();
    std::unique_ptr<Tarvolim::Shell::NetBackendTransport> transport;
    std::unique_ptr<TarvolimApiController> api;
};

} // namespace

TEST(SlotsMachineStandin, WinningSpinTakesTheStakeAtOnceAndShowsTheWinWhenTheReelsStop)
{
    StandinMachine m;
    // The reels carry the stand-in's strips: block 0's cells in strip order, then block 1's.
    const auto& strips = Standin::IrrikOzorBackendData().strips;
    ASSERT_EQ(m.rig.machine->Columns().size(), strips.size());
    for (std::size_t reel = 0; reel < strips.size(); ++reel) {
        const auto& cells = m.rig.machine->Columns()[reel];
        const std::size_t length = strips[reel].size();
        ASSERT_EQ(cells.size(), 2 * length);
        for (std::size_t k = 0; k < cells.size(); ++k) ASSERT_EQ(cells[k]->number, strips[reel][k % length]) << reel;
    }
    const std::vector<int> stops = m.WinningStops();
    ASSERT_FALSE(stops.empty());
    Standin::ScriptedSpin spin;
    spin.stops = stops;
    m.Script(spin);
    const double balance = m.rig.money.Money();
    const double winBalance = m.rig.money.TotalWinMoney();
    const double stake = m.rig.machine->TotalBet();
    ASSERT_GT(stake, 0.0);
    std::vector<double> earned;
    m.rig.machine->OnSpinDone.Add([&](double e) { earned.push_back(e); });

    ASSERT_TRUE(m.rig.machine->Run(true));
    ASSERT_TRUE(m.RunUntil([&] { return m.rig.machine->LastSpinResult().has_value(); }));
    EXPECT_TRUE(m.rig.machine->IsSpinning);
    EXPECT_DOUBLE_EQ(m.rig.money.Money(), balance - stake) << "the bet outcome is applied on arrival";
    EXPECT_DOUBLE_EQ(m.rig.money.TotalWinMoney(), winBalance) << "the win waits for the reels";

    ASSERT_TRUE(m.RunUntil([&] { return !m.rig.machine->IsSpinning; }));
    AllStopCellsOnTheLine(m.rig, stops);
    ASSERT_EQ(earned.size(), 1u);
    EXPECT_GT(earned[0], 0.0);
    EXPECT_DOUBLE_EQ(m.rig.money.Money(), balance - stake);
    EXPECT_DOUBLE_EQ(m.rig.money.TotalWinMoney(), winBalance + earned[0]);
    const auto lines = Standin::ComputeWinLines(Standin::IrrikOzorBackendData(), stops, 0, 1);
    ASSERT_EQ(PaylineTestAccess::WinItems(*m.rig.machine).size(), lines.size());
    EXPECT_EQ(PaylineTestAccess::WinItems(*m.rig.machine)[0]->lineNumber, lines[0].lineIndex + 1);
    EXPECT_EQ(PaylineTestAccess::WinItems(*m.rig.machine)[0]->Frames().size(), lines[0].icons.size());
}

TEST(SlotsMachineStandin, RefusedBetEndsTheSpinOnALosingResultWithTheBalanceKept)
{
    StandinMachine m;
    Standin::ScriptedSpin refusal;
    refusal.refuse = true;
    m.Script(refusal);
    const double balance = m.rig.money.Money();
    ASSERT_TRUE(m.rig.machine->Run(true));
    ASSERT_TRUE(m.RunUntil([&] { return !m.rig.machine->IsSpinning; }));
    EXPECT_DOUBLE_EQ(m.rig.money.Money(), balance);
    EXPECT_TRUE(PaylineTestAccess::WinItems(*m.rig.machine).empty());
    const auto windows = m.rig.machine->GetNearResultMatrix();
    for (const auto& w : windows) {
        EXPECT_EQ(std::count(w.begin(), w.end(), 10), 0) << "a losing result shows no bonus symbol";
        EXPECT_EQ(std::count(w.begin(), w.end(), 9), 0) << "nor a wild";
    }
}
