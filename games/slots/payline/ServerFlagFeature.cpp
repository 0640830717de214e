// The server-trigger family's free spins: the result's bonus flag grants the round, the
// announcement shows the bonus symbols animated, the round plays itself at the family's
// multiplier and ends with the total popup.
#include "games/slots/payline/AnimationSequence.h"
#include "games/slots/payline/FeatureModule.h"
#include "games/slots/payline/ServerFreeSpins.h"
#include "games/slots/payline/SlotsMachineController.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace Tarvolim::Slots {

using Ondrith::Common::DataType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;

namespace {
constexpr std::string_view SHELL_TEMPLATE = "prefabs/ui/shellview";
constexpr float SHELL_FRAMES_PER_SECOND = 6.0f;
} // namespace

ServerFlagFeature::ServerFlagFeature(SlotsMachineController& machine) : _m(machine), _shells(machine) {}

ServerFlagFeature::~ServerFlagFeature() { _bonusGameSequence.Kill(); }

// The round's last spin (0 left) plays as outside the round.
bool ServerFlagFeature::InFreeSpinRound() const { return _m.FreeSpinsLeft() >= 1; }

// True between the grant and the start of the round: StartRound raises _bonusGameOn, which ends
// the wait.
bool ServerFlagFeature::FreeSpinRoundPending() const { return _serverFlag && !_bonusGameOn && _m.FreeSpinsLeft() > 0; }

// Spins outside a round are not counted, so the spin that wins the round uses up none of it. The
// count stops at 0, which OnSpinEvaluated takes as the end.
void ServerFlagFeature::CountFreeSpin()
{
    if (!_m.freeSpin) return;
    if (_m._freeSpinsLeft > 0) --_m._freeSpinsLeft;
    _m.OnFreeSpinsUpdated.Raise(_m._freeSpinsLeft);
}

void ServerFlagFeature::OnResult(const SpinResultData& data)
{
    if (data.isBonusGame != 1) return;
    // A second result for the same spin replaces the first; its spins are not added twice.
    if (_serverFlagCounted) return;
    _serverFlagCounted = true;
    const FreeSpinRound before{_m._freeSpinsLeft, _m._currentMaxFreeSpins, _m._multiplier, _serverFlag};
    const FreeSpinRound after = ApplyServerBonusFlag(_m.Def(), before, static_cast<int>(data.shellInfo.size()));
    if (!after.isBonusGame) return;
    _m._freeSpinsLeft = after.freeSpinsLeft;
    _m._currentMaxFreeSpins = after.currentMaxFreeSpins;
    _m._multiplier = after.multiplier;
    _serverFlag = true;
    _m.autoSpin = false;
    // Also lowered when the grant comes in a running round: CheckOnBonusGame then announces the
    // added spins instead of going on through autospin.
    _bonusGameOn = false;
}

void ServerFlagFeature::OnPresentationReset() { _m.KillSequence(_bonusGameSequence); }

// CheckOnBonusGame goes first because it raises autoSpin when free spins are left, and the steps
// below depend on it.
void ServerFlagFeature::AfterSpin(bool checkAndstartAutospin)
{
    if (_serverFlag) CheckOnBonusGame();
    // The announcement keeps the buttons off until the round's first free spin starts.
    if (!FreeSpinRoundPending()) _m.Hud([](ISlotMachineHud& h) { h.SetAllButtonsInteractablity(true); });
    if (checkAndstartAutospin) {
        _m.AddAutospinToSequence();
        if (!_m.autoSpin) return;
    }
    if (_m.autoSpin) _m.Hud([](ISlotMachineHud& h) { h.SetGeneralButtonsInteractablity(false); });
}

void ServerFlagFeature::CheckOnBonusGame()
{
    if (_m._freeSpinsLeft < 1) return;
    _m.autoSpin = true;
    // A running round goes on through autospin.
    if (_bonusGameOn) return;
    _bonusGameSequence = Announce(_m, _shells, _bonusGameSequence, [this] {
        _bonusGameSequence = {};
        RunBonusGame();
    });
}

// Kills the wait held in pending and returns the new one. The caller must store the returned
// tween, or no later KillSequence can stop the callback.
Engine::Tween ServerFlagFeature::Announce(SlotsMachineController& m, BonusSymbolOverlays& shells,
                                          Engine::Tween& pending, std::function<void()> then, bool showShells)
{
    GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{true});
    m._isStartingFreeSpins = true;
    m.PlaySound("HotFreeSpins_Voice");
    if (showShells) {
        // Show adds to the lists of copies and covered cells, so those of the last announcement
        // are taken down first; otherwise a cell could get a second copy.
        shells.Reset();
        shells.Show();
    }
    m.Hud([](ISlotMachineHud& h) {
        h.SetAllButtonsInteractablity(false);
        h.SetAutospinInteractability();
    });
    m.KillSequence(pending);
    return m.DoActionDelayed(m.Def().freeSpinAnnouncementDelay, std::move(then));
}

void ServerFlagFeature::RunBonusGame() { StartRound(_m, _bonusGameOn); }

// roundOn is the caller's own flag, read before it is raised: only a round that is not yet on
// switches the spin buttons and starts the music.
void ServerFlagFeature::StartRound(SlotsMachineController& m, bool& roundOn)
{
    m.Hud([](ISlotMachineHud& h) {
        h.SetAllButtonsInteractablity(true);
        h.SetGeneralButtonsInteractablity(false);
        h.SetAutospinInteractability();
    });
    Engine::Log::Warning("RunBonusGame");
    Engine::Log::Warning("{}", roundOn ? "True" : "False");
    if (!roundOn) {
        m.Hud([](ISlotMachineHud& h) {
            h.ChangeSpinButtonsState(true);
            h.SetAutospinInteractability();
        });
        if (m.Def().sounds.freeGameMusic)
            m.PlaySound("FreeGameBackground", {true, m.Def().sounds.freeGameMusicVolume, 0.0f});
    }
    roundOn = true;
    m.ShowFreeSpinDecorations(m._freeSpinsLeft > 0);
    m.OnFreeSpinsUpdated.Raise(m._freeSpinsLeft);
    m.autoSpin = true;
    m.freeSpin = true;
    m.RunFeatureSpin();
}

void ServerFlagFeature::OnSpinEvaluated()
{
    // With 2 spins granted the count is 1 for the first and 0 for the second, so the round ends
    // once the second has been evaluated.
    if (_m.freeSpin && _m._freeSpinsLeft < 1) EndFreeSpins();
}

void ServerFlagFeature::EndFreeSpins()
{
    _serverFlag = false;
    EndRound(_m, _bonusGameOn, false);
}

// Either way the multiplier ends at 1. multiplierAfterUpdate decides what the HUD and the
// OnFreeSpinsUpdated listeners find meanwhile: true keeps the round's multiplier until they have
// run, false resets it first.
void ServerFlagFeature::EndRound(SlotsMachineController& m, bool& roundOn, bool multiplierAfterUpdate)
{
    GameHolderTool::SetDataByType(DataType::CloseGameInfoPopup);
    m.needToShowWinnerPopup = true;
    if (!multiplierAfterUpdate) m._multiplier = 1;
    m._freeSpinsLeft = -1;
    m.freeSpin = false;
    m.autoSpin = false;
    roundOn = false;
    m.ShowFreeSpinDecorations(false);
    m.StopSound("FreeGameBackground");
    m.Hud([](ISlotMachineHud& h) { h.SetAfterFreeSpinsState(); });
    m.OnFreeSpinsUpdated.Raise(-1);
    m._multiplier = 1;
    const auto& last = m.LastSpinResult();
    // With winning lines on the last spin the popup is not opened here; needToShowWinnerPopup has
    // been raised in both cases.
    if (!last || last->winLines.empty()) m.ShowRoundEndWinnerPopup();
}

void BonusSymbolOverlays::Show() { ShowOn(-1, 2); }

void BonusSymbolOverlays::ShowOn(int reel, std::size_t minShells) { ShowMatching(reel, minShells, false); }

void BonusSymbolOverlays::ShowColumn(int column) { ShowMatching(column, 2, true); }

// A reel below 0 matches every reel. minShells is compared with the whole result, before the reel
// filter: ShowOn(3, 2) still covers a single symbol on reel 3 if another one lies elsewhere.
// framedOnly leaves out symbols without frames of their own, and shows nothing when the template
// is absent.
void BonusSymbolOverlays::ShowMatching(int reel, std::size_t minShells, bool framedOnly)
{
    const Engine::SceneObject* view = _m._context.assets.Template(SHELL_TEMPLATE);
    const auto& last = _m.LastSpinResult();
    if ((framedOnly && !view) || !last || last->shellInfo.size() < minShells) return;
    for (const SpinResultWinItem& shell : last->shellInfo) {
        if (reel >= 0 && shell.col != reel) continue;
        // AnimationFrames is keyed one above the symbol number: symbol 9 is looked up under 10.
        if (framedOnly && _m.AnimationFrames.count(shell.num + 1) == 0) continue;
        Cover(shell, view);
    }
}

// Nothing is hidden unless the cell is found. The copy becomes a child of the cell and the cell's
// own sprite goes off; both are recorded so that Reset can undo them.
void BonusSymbolOverlays::Cover(const SpinResultWinItem& shell, const Engine::SceneObject* view)
{
    SlotsItem* item = _m.GetNearestSlotItemById(shell.col, shell.pos);
    Engine::SceneObject* cell = item ? item->selfObject.Get() : nullptr;
    if (!cell) return;
    if (view) {
        Engine::SceneObject& copy = _m.GetEngine().Scenes().Instantiate(*view, cell);
        if (auto* animation = copy.GetComponent<AnimationSequence>()) {
            if (auto it = _m.AnimationFrames.find(shell.num + 1); it != _m.AnimationFrames.end()) {
                animation->LoadFrames(it->second);
            }
            animation->Play(SHELL_FRAMES_PER_SECOND, true, 0);
        }
        _views.emplace_back(&copy);
    }
    if (Engine::SpriteRenderer* sprite = item->spriteRenderer()) sprite->SetEnabled(false);
    _covered.emplace_back(cell);
}

// Copies and cells may have gone since Cover stored them, so each handle is checked first.
// Clearing both lists makes a second call do nothing.
void BonusSymbolOverlays::Reset()
{
    for (auto& view : _views) {
        if (Engine::SceneObject* o = view.Get()) _m.GetEngine().Scenes().DestroyImmediate(*o);
    }
    _views.clear();
    for (auto& cell : _covered) {
        if (Engine::SceneObject* o = cell.Get()) {
            if (auto* sprite = o->GetComponent<Engine::SpriteRenderer>()) sprite->SetEnabled(true);
        }
    }
    _covered.clear();
}

} // namespace Tarvolim::Slots
