/*
 * Sets up one keno game: a table of settings, the list of pages and popups, and an intro page of
 * its own, which RegisterKenoVamriThessik hands to the shared keno framework. The intro is driven
 * from two sides. Tweens started in Show move the car and the scenery, while Update moves the road
 * and later the street by frame time. When the car's drive ends, ChangeScene switches the motion
 * from road to street; Update then watches the distance and calls Park, which leads through Hide
 * to the Game state. Bind has to fill the marks and road tiles before any of this has something to
 * work with.
 */
#include "games/keno/kenovamrithessik/KenoVamriThessikDef.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "games/keno/framework/BallAnimationContorller.h"
#include "games/keno/framework/KenoFortuneWheel.h"
#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/KenoPopups.h"

#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarvolim::KenoVamriThessik {

namespace {

using Keno::KenoServices;

// The intro: the car drives along the road past its marks while the road scrolls, the
// street takes over and slides in, slowing as the bank comes near, and the game page follows
// 1.5 s after the car has stopped.
class IntroPage final : public Keno::MainPage {
public:
    using MainPage::MainPage;

    void Show() override
    {
        KenoView::Show();
        // Without the car or the tween manager nothing would ever reach ChangeScene, so the intro
        // is skipped and the Game state is requested at once.
        Engine::Transform* car = Object("BackGround_Limo");
        if (!car || !S().tweens) {
            S().changeAppState(Keno::AppState::Game);
            return;
        }
        car->SetLocalPosition(_startLimo);
        // The legs run one after another, 1.5 + 3 + 4 = 8.5 s in all, and the callback comes last.
        // It captures this, so the page must outlive the sequence.
        Engine::Tween drive = S().tweens->Sequence();
        drive.Append(S().tweens->DOLocalMove(*car, _firstCheck, 1.5f));
        drive.Append(S().tweens->DOLocalMove(*car, _secondCheck, 3.0f));
        drive.Append(S().tweens->DOLocalMove(*car, _finishLimo, 4.0f));
        drive.AppendCallback([this] { ChangeScene(); });
        // The scenery drifts left beside the drive for 7 s, ending before the car does. Clouds
        // cover 50 units where buildings and water cover 200, which makes them look farther away.
        // Targets are relative to each layer's current position.
        for (const auto& [path, distance] :
             {std::pair{"FirstScene/BackGround_Buildings", 200.0f}, std::pair{"FirstScene/BackGround_Water", 200.0f},
              std::pair{"FirstScene/BackGround_Cloud", 50.0f}}) {
            if (Engine::Transform* layer = Object(path)) {
                S().tweens->DOLocalMoveX(*layer, layer->LocalPosition().x - distance, 7.0f);
            }
        }
    }

    // The intro ends: the game follows.
    void Hide() override
    {
        KenoView::Hide();
        S().changeAppState(Keno::AppState::Game);
    }

    // Runs every frame, shown or not: the road scrolls from the moment the game is built.
    void Update() override
    {
        // With no engine the step is zero, so nothing moves, but the distance checks below still
        // run.
        const float dt = S().engine ? S().engine->GetTime().DeltaTime() : 0.0f;
        if (_roadSpeed != 0.0f && !_road.empty()) {
            // The front tile's height and depth are read before the loop and given to every tile,
            // which keeps the strip level even after a tile has been put back at the start
            // position.
            const Engine::Vector3 first = _road.front()->LocalPosition();
            for (Engine::Transform* tile : _road) {
                Engine::Vector3 at = tile->LocalPosition();
                tile->SetLocalPosition({at.x - _roadSpeed * dt, first.y, first.z});
            }
            // A tile close to the exit mark jumps back to the entry mark, which keeps the road
            // endless. The catch zone is 100 units wide along x and a 0.016 s frame at speed 1000
            // moves a tile 16 units, so it lands inside. A higher road speed needs a wider zone.
            for (Engine::Transform* tile : _road) {
                if (Distance(tile->LocalPosition(), _endRoadPosition) < 50.0f)
                    tile->SetLocalPosition(_startRoadPosition);
            }
        }
        Engine::Transform* car = Object("BackGround_Limo");
        // The sound belongs to the end of the second leg, about 4.5 s into the drive. The flag
        // keeps it to one play, as the car stays near this mark for several frames and ChangeScene
        // later sends it here again.
        if (!_isHornPlayed && car && Distance(car->LocalPosition(), _secondCheck) < 10.0f) {
            S().sound->Play("BonusBall");
            _isHornPlayed = true;
        }
        // Everything below belongs to the street phase, which lasts from ChangeScene to Park. Work
        // needed during the road phase has to stay above this return.
        if (!_canDriveToBank) return;
        Engine::Transform* street = Object("SecondScene");
        if (!street) return;
        Engine::Vector3 at = street->LocalPosition();
        street->SetLocalPosition({at.x - _speedInTown * dt, at.y, at.z});
        // The position is read again so that the distance is that of the street after this frame's
        // step. It is measured from the parent's origin and ignores z.
        at = street->LocalPosition();
        const float d = std::sqrt(at.x * at.x + at.y * at.y);
        // Far away the street keeps the speed set by ChangeScene. Within 1800 units the speed
        // follows the distance: 1800 per second at 1700, 700 at 600, and about 450 just before the
        // stop at 350.
        if (d < 350.0f) {
            Park();
        } else if (d > 100.0f && d < 1800.0f) {
            // The street slows as the bank comes near.
            _speedInTown = d + 100.0f;
        }
    }

protected:
    void Bind() override
    {
        // A mark missing from the scene gives a default vector instead of stopping the setup.
        auto local = [this](const char* path) {
            Engine::Transform* mark = Object(path);
            return mark ? mark->LocalPosition() : Engine::Vector3{};
        };
        _startLimo = local("StartLimoPosition");
        _firstCheck = local("FirstChekPosition");
        _secondCheck = local("SecondChekPosition");
        _finishLimo = local("FinishLimoPosition");
        // Emptied first, so binding again does not add the same tiles twice.
        _road.clear();
        for (const char* path : {"FirstScene/BackGround_Road1", "FirstScene/BackGround_Road2",
                                 "FirstScene/BackGround_Road3", "FirstScene/BackGround_Road4"}) {
            if (Engine::Transform* tile = Object(path)) _road.push_back(tile);
        }
        // Tiles move towards lower x, so the first one's place serves as the exit and the last
        // one's as the entry. With fewer than four tiles the list is emptied, and Update then
        // leaves the road alone.
        if (_road.size() == 4) {
            _endRoadPosition = _road.front()->LocalPosition();
            _startRoadPosition = _road.back()->LocalPosition();
        } else {
            _road.clear();
        }
    }

private:
    static float Distance(Engine::Vector3 a, Engine::Vector3 b)
    {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    // Returns null when the path is not found; callers test for that. The pointer is borrowed from
    // the scene object.
    Engine::Transform* Object(std::string_view path) const
    {
        auto* object = Find<Engine::SceneObject>(path);
        return object ? &object->GetTransform() : nullptr;
    }

    // Runs as the last step of the drive sequence, so the tween manager was already checked in
    // Show. Both groups fade over 1 s while the car drives in again from its start mark to the
    // second one.
    void ChangeScene()
    {
        FadeGroup("FirstScene", 0.0f);
        FadeGroup("SecondScene", 1.0f);
        if (Engine::Transform* car = Object("BackGround_Limo")) {
            car->SetLocalPosition(_startLimo);
            S().tweens->DOLocalMove(*car, _secondCheck, 1.0f);
        }
        if (auto* buildings = Find<Engine::SceneObject>("SecondScene/Buildings")) buildings->SetActive(true);
        _canDriveToBank = true;
        // The order matters: the street speed is taken from the road speed, 1000 * 3 = 3000,
        // before that is set to zero. The zero also ends the road scrolling in Update.
        _speedInTown = _roadSpeed * 3.0f;
        _roadSpeed = 0.0f;
    }

    // The car stops in front of the bank: the wheels and the car's own animation stop.
    void Park()
    {
        _speedInTown = 0.0f;
        // Clearing this flag stops Update from coming here again, so Hide is scheduled only once.
        _canDriveToBank = false;
        for (const char* wheel : {"BackGround_Limo/Wheel_Rear", "BackGround_Limo/Wheel_Front"}) {
            auto* object = Find<Engine::SceneObject>(wheel);
            if (auto* animation = object ? object->GetComponent<Engine::Animation>() : nullptr) animation->Stop();
        }
        if (auto* car = Find<Engine::SceneObject>("BackGround_Limo")) {
            if (auto* animator = car->GetComponent<Engine::Animator>()) animator->SetEnabled(false);
        }
        S().DoActionDelayed([this] { Hide(); }, 1.5f);
    }

    // Fades a canvas group to the given alpha over 1 s from its present value. A missing object or
    // group is passed over. The tween's lambdas hold a Ref and test it on each call, so they do
    // not touch a group that is no longer there.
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

    // Borrowed pointers, either four or none after Bind. The tiles must live as long as the page
    // updates.
    std::vector<Engine::Transform*> _road;
    Engine::Vector3 _startLimo;
    Engine::Vector3 _firstCheck;
    Engine::Vector3 _secondCheck;
    Engine::Vector3 _finishLimo;
    Engine::Vector3 _endRoadPosition;
    Engine::Vector3 _startRoadPosition;
    // Units per second. Zero means that the road phase is over.
    float _roadSpeed = 1000.0f;
    float _speedInTown = 0.0f;
    bool _canDriveToBank = false;
    bool _isHornPlayed = false;
};

// Passed by address at registration. Each view receives the same services, and ownership moves to
// the UI manager.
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
    // Starts from the shared defaults, so any setting not assigned below keeps its default value.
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
    def.failedRoundRule = Keno::FailedRoundRule::EndsAsDrawnAndAutobetStops;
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
    def.ballStyle = Keno::BallStyle::Flown;
    def.ballFirstLegTarget = "Panel_Down/Interactive_Elements/Start_Point";
    def.firstLeg = 0.5f;
    def.secondLeg = 1.0f;
    def.missBallText = "X";
    // The sounds named elsewhere here, such as BonusBall in the intro, ChangeBet, MaxWin and
    // BigWin, all appear in this list. A newly used sound should be added to it too.
    def.soundRoster = {"Background", "MoreThan5Balls", "BreakTheBank",    "WinMultiplier",
                       "StartBonus", "WeelBg",         "VaultOpenClose",  "VaultMinigame",
                       "BonusBall",  "Check1",         "Check2",          "Check3",
                       "Check4",     "Clear",          "Click",           "ChangeBet",
                       "Hit",        "InfoPopupOpen",  "WheelSectorSpin", "VaultWallsMoving",
                       "MaxWin",     "MenuClose",      "MenuOpen",        "PlankWin",
                       "QuickPicks", "SoundOn",        "BigWin"};
    // The roster has Check1 to Check4 but no plain Check, so this is a stem and the suffix count
    // of 4 must agree with the roster.
    def.sounds.pick = {"Check"};
    def.sounds.pickRandomSuffixes = 4;
    def.sounds.betUp = def.sounds.betDown = {"ChangeBet"};
    def.sounds.betLimit = {};
    def.sounds.background = {"Background", 0.5f, true};
    def.paths.board = "Panel_Down/Panel_Numbers";
    def.paths.placeholder = "Panel_Down/Image_PlaceholderArea";
    def.paths.ballArea = "Panel_Down/Interactive_Elements";
    def.paths.spawnPoint = "Panel_Down/Interactive_Elements/Spawn_Point";
    def.paths.avatarPrefix.clear();
    def.paths.winPopupAmount = "Panel2/Panel_Win/Text_MaxWinValue";
    def.paths.infoPages = "Panel2/ScrollView_Info/Viewport/Content";
    def.paths.infoTexts = "Panel2/Panel_Info";
    // The win popups sound as they show, not when they are drawn.
    def.sounds.bigWin = {};
    def.sounds.bigWinShown = {{"BigWin"}};
    def.sounds.maximumWinShown = {{"MaxWin"}};
    def.paths.drum = "Panel_Down/Lototron";
    def.paths.drumActive = "Panel_Down/Lototron_Active";
    def.paths.drumInactive = "Panel_Down/Lototron_InActive";
    def.bonusBallMarksOnLanding = true;
    def.playStaysOffDuringAutobet = true;
    def.placeholderStaysDuringAutobet = true;
    def.hitsResolvedAtLaunch = true;
    // A drawn ball shows its win image or "X" when its landing component finds it on its cell.
    def.ballLandingComponent = true;
    def.boardCells.fixedSize = Engine::Vector2{106.0f, 93.0f};
    def.payoutHighlightColor = "black";
    // The numbers are coloured, not the cells: yellow picked, white free, violet a drawn miss.
    def.colors.onText = true;
    // Only the free colour is set here; the picked and missed colours come from the defaults.
    def.colors.free = {1.0f, 1.0f, 1.0f, 1.0f};
    return def;
}

void RegisterKenoVamriThessik(Engine::ComponentRegistry& registry)
{
    Keno::RegisterKenoGame(registry, {KenoVamriThessikDef(), &AddViews});
    // The name is the same text as identity.gameName, so renaming the game means looking at both
    // places.
    Keno::RegisterBallAnimationContorller(registry, "KenoVamriThessik");
}

} // namespace Tarvolim::KenoVamriThessik
