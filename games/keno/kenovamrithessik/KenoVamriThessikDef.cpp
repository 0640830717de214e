#include "games/keno/kenovamrithessik/KenoVamriThessikDef.h"

#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "games/keno/framework/KenoFortuneWheel.h"
#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/KenoPopups.h"

namespace Tarvolim::KenoVamriThessik {

namespace {

using Keno::KenoServices;

// The intro: the car drives along the road to three marks, the street takes over and slides
// in until the bank, and the game page follows.
class IntroPage final : public Keno::MainPage {
public:
    using MainPage::MainPage;

    void Show() override
    {
        KenoView::Show();
        Engine::SceneObject* limo = Find<Engine::SceneObject>("BackGround_Limo");
        if (!limo || !S().tweens) {
            S().changeAppState(Keno::AppState::Game);
            return;
        }
        Engine::Transform& car = limo->GetTransform();
        auto at = [this](const char* mark) {
            auto* object = Find<Engine::SceneObject>(mark);
            return object ? object->GetTransform().LocalPosition() : Engine::Vector3{};
        };
        car.SetLocalPosition(at("StartLimoPosition"));
        Engine::Tween drive = S().tweens->Sequence();
        drive.Append(S().tweens->DOLocalMove(car, at("FirstChekPosition"), 1.5f));
        drive.Append(S().tweens->DOLocalMove(car, at("SecondChekPosition"), 3.0f));
        drive.Append(S().tweens->DOLocalMove(car, at("FinishLimoPosition"), 4.0f));
        drive.AppendCallback([this, &car, at] {
            FadeGroup("FirstScene", 0.0f);
            FadeGroup("SecondScene", 1.0f);
            car.SetLocalPosition(at("StartLimoPosition"));
            S().tweens->DOLocalMove(car, at("SecondChekPosition"), 1.0f);
            S().sound->Play("BonusBall");
            // The street slides in to the bank; the game follows 1.5 s after it stops.
            if (auto* street = Find<Engine::SceneObject>("SecondScene")) {
                S().tweens->DOLocalMoveX(street->GetTransform(), 0.0f, 2.0f);
            }
            S().DoActionDelayed([this] { S().changeAppState(Keno::AppState::Game); }, 2.0f + 1.5f);
        });
    }

protected:
    void Bind() override {}

private:
    void FadeGroup(const char* path, float alpha)
    {
        auto* object = Find<Engine::SceneObject>(path);
        auto* group = object ? object->GetComponent<Engine::CanvasGroup>() : nullptr;
        if (!group) return;
        Engine::Ref<Engine::CanvasGroup> ref(group);
        S().tweens->DOFloat([ref] { return ref.Get() ? ref.Get()->alpha : 0.0f; },
                            [ref](float v) {
                                if (auto* g = ref.Get()) g->alpha = v;
                            },
                            alpha, 1.0f);
    }
};

void AddViews(Keno::UIManager& ui, const KenoServices& services)
{
    using namespace Keno;
    ui.AddPage(std::make_unique<IntroPage>(services));
    ui.AddPage(std::make_unique<GamePage>(services));
    ui.AddPopup(std::make_unique<GameInfoPopup>(services));
    ui.AddPopup(std::make_unique<ExitGamePopup>(services));
    ui.AddPopup(std::make_unique<WheelTriggerBonusPopup>(services));
    ui.AddPopup(std::make_unique<MaximumWinPopup>(services));
    ui.AddPopup(std::make_unique<BigWinPopup>(services));
    ui.AddPopup(std::make_unique<NoMoneyPopup>(services));
    ui.AddPopup(std::make_unique<FortuneWhellPopup>(services));
    ui.AddPopup(std::make_unique<FortuneWeelMultiplierPopup>(services));
    ui.AddPopup(std::make_unique<ConnectionLostPopup>(services));
}

} // namespace

Keno::KenoDef KenoVamriThessikDef()
{
    Keno::KenoDef def = Keno::KenoDefaults();
    def.identity.gameName = "KenoVamriThessik";
    def.identity.gameUniqueCode = "keno-vamri-thessik";
    def.identity.backendRoute = "keno-2";
    def.identity.bundleFolder = "keno_vamri_thessik";
    def.identity.mainAppTypeName = "Tarvolim.KenoVamriThessik.MainApp";
    def.betKeys = {"uuid", "user_id",     "game_id", "game_unique_code", "rtp",         "token",
                   "api",  "requestType", "bet",     "betNumbers",       "multipliers", "multiplier"};
    def.hasWheelAndVault = true;
    def.exitLeadsToStartPage = false;
    def.bonusKind = Keno::BonusKind::FortuneWheel;
    def.failedRoundRule = Keno::FailedRoundRule::NextRoundScheduled;
    // The round ends 2 s after the last ball and gives the buttons back 1 s later; autobet
    // waits 1 s or 5 s more. The balls not kept slide away 1.1 s after the last has landed.
    def.timings.spinEndDelay = 2.0f;
    def.timings.spinEndedEventDelay = 1.0f;
    def.autobetScheduledAtRoundEnd = true;
    def.timings.autobetAfterLoss = 1.0f;
    def.timings.autobetAfterWin = 5.0f;
    def.timings.ballsSlideAwayDelay = 1.1f;
    def.pickChangeClearsBalls = true;
    def.timings.winPopupDrawDelay = 2.0f;
    def.timings.winPopupShowDelay = 1.0f;
    def.timings.markDelay = 1.5f;
    def.ballStyle = Keno::BallStyle::Flown;
    def.ballFirstLegTarget = "Panel_Down/Interactive_Elements/Start_Point";
    def.firstLeg = 0.5f;
    def.secondLeg = 1.0f;
    def.missBallText = "X";
    def.soundRoster = {"Background", "MoreThan5Balls", "BreakTheBank",    "WinMultiplier",
                       "StartBonus", "WeelBg",         "VaultOpenClose",  "VaultMinigame",
                       "BonusBall",  "Check1",         "Check2",          "Check3",
                       "Check4",     "Clear",          "Click",           "ChangeBet",
                       "Hit",        "InfoPopupOpen",  "WheelSectorSpin", "VaultWallsMoving",
                       "MaxWin",     "MenuClose",      "MenuOpen",        "PlankWin",
                       "QuickPicks", "SoundOn",        "BigWin"};
    def.sounds.pick = {"Check"};
    def.sounds.pickRandomSuffixes = 4;
    def.sounds.betUp = def.sounds.betDown = {"ChangeBet"};
    def.sounds.betLimit = {};
    def.sounds.background = {"Background", 0.5f, true};
    def.paths.board = "Panel_Down/Panel_Numbers";
    def.paths.placeholder = "Panel_Down/Image_PlaceholderArea";
    def.paths.ballArea = "Panel_Down/Interactive_Elements";
    def.paths.deck = "Panel_Down/Interactive_Elements/Border3";
    def.paths.spawnPoint = "Panel_Down/Interactive_Elements/Spawn_Point";
    def.paths.avatarPrefix.clear();
    return def;
}

void RegisterKenoVamriThessik(Engine::ComponentRegistry& registry)
{
    Keno::RegisterKenoGame(registry, {KenoVamriThessikDef(), &AddViews});
}

} // namespace Tarvolim::KenoVamriThessik
