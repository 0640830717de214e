/*
 * Checks the YiltromGilvoz definition in two ways. The popup and early-notice tests work on a
 * GameSession, which needs the register function and the bundle folder. The remaining tests hand
 * the definition to a shared helper and compare what it returns.
 */
#include "games/slots/payline/tests/GameViews.h"
#include "games/slots/yiltromgilvoz/YiltromGilvozDef.h"
#include "games/slots/payline/GamePopups.h"
#include "games/slots/payline/tests/RespinGameChecks.h"

#include <gtest/gtest.h>

using namespace RespinGameChecks;
using Tarvolim::YiltromGilvoz::RegisterYiltromGilvoz;
using Tarvolim::YiltromGilvoz::YiltromGilvozDef;

TEST(YiltromGilvoz, StartsWithoutAMiniGameTableAndKeepsOnlyItsThreePopups)
{
    GameSession s("three_popups", SessionOf(YiltromGilvozDef(), &RegisterYiltromGilvoz, "yiltrom_gilvoz", [](const fs::path& data) {
                      // The mini-game table is deleted from the session's data, so a game that
                      // still needed it could not start as expected below.
                      ASSERT_TRUE(fs::remove(data / "data/minigamesdata.json"));
                  }));
    ASSERT_TRUE(s.StartGame()) << s.error;
    Tarvolim::Slots::GameController& game = s.Game();
    // Without a table both mini games must still have an entry, and it must read false.
    EXPECT_FALSE(game.miniGameStates().at(MiniGameType::BONUS_GAME));
    EXPECT_FALSE(game.miniGameStates().at(MiniGameType::DOUBLE_MONEY));
    using namespace Tarvolim::Slots;
    EXPECT_NE(game.GetPopup<WinnerPopup>(), nullptr);
    EXPECT_NE(game.GetPopup<BetPopup>(), nullptr);
    EXPECT_NE(game.GetPopup<GameInfoPopup>(), nullptr);
    // No other popup: neither another kind nor one held hidden by its name.
    EXPECT_EQ(game.GetPopup<HiddenPopup>(), nullptr);
    EXPECT_EQ(game.GetPopup<AnimatedWinnerPopup>(), nullptr);
    EXPECT_EQ(game.GetPopup<BonusWinPopup>(), nullptr);
    EXPECT_EQ(game.GetPopup<TierWinPopup>(), nullptr);
    for (const char* view : {"JackpotPopup", "DisconnectionPopup", "UltraWinPopup", "FullScreenPopup", "ShopPopup",
                             "PurchaseTimePopup"}) {
        SCOPED_TRACE(view);
        Engine::Transform* found = FrontCanvasOf(game)->GetTransform().Find(view);
        // A view missing from the canvas fails here and does not pass as a hidden one.
        ASSERT_NE(found, nullptr);
        EXPECT_FALSE(found->GetSceneObject().ActiveSelf());
    }
    EXPECT_EQ(s.host.ReportsOf(EventType::GameLoaded).size(), 1u);
}

TEST(YiltromGilvoz, LobbyNoticesBeforeTheFieldIsBuiltAreDroppedButForceDisposeIsNot)
{
    GameSession s("early_notices", SessionOf(YiltromGilvozDef(), &RegisterYiltromGilvoz, "yiltrom_gilvoz"));
    EXPECT_EQ(UserInfosAfterNoticesBeforeTheField(s), 1);
}

TEST(YiltromGilvoz, SymbolsThreeToSixAreDrawnLargestAndSevenAndEightLarger)
{
    EXPECT_EQ(CellScales(YiltromGilvozDef()), ThreeTierScales());
}

TEST(YiltromGilvoz, PayTablePagingLeavesThePageIndicatorToTheOpening)
{
    EXPECT_EQ(PayTablePaging(YiltromGilvozDef()), IndicatorSetOnlyByOpening());
}

TEST(YiltromGilvoz, TheSpinAfterARoundOrAReSpinEndedByABigWinPopupIsPaidAtMultiplierOne)
{
    // The two bets follow different endings, a whole round and a single re-spin, and both must be
    // ordinary paid bets with no multiplier carried over.
    for (const BetRequestState& bet : {BetAfterARoundEndsOnAPopup(YiltromGilvozDef()),
                                       BetAfterARespinEndsOnAPopup(YiltromGilvozDef())}) {
        EXPECT_FALSE(bet.freeSpin);
        EXPECT_EQ(bet.multiplier, 1);
    }
}
