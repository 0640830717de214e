/*
 * Shows the four jackpots with the opt-in keys and the community prize's countdown, and announces
 * a jackpot the player has won. Events of the player and games managers, subscribed in Init,
 * refresh the values, lock the keys during a spin and close the popup with its game. Showings
 * bring either a countdown or the start of a count-up, which Update then carries on while the view
 * is active. The result popup stands apart: it plays a looping sound until it is hidden, and its
 * key tells the game that it was closed.
 */
#include "lobby/ui/popups/JackpotPopups.h"

#include "lobby/core/helpers/InternalTools.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/core/services/ISoundManager.h"
#include "lobby/ui/UIManager.h"
#include "lobby/ui/helpers/OnBehaviourHandler.h"

#include "bridge/GameHolderTool.h"
#include "bridge/Money.h"
#include "bridge/Payload.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace Tarvolim::Ondrith {

namespace {

constexpr int JACKPOT_SOUND_PRIORITY = 128;
constexpr float JACKPOT_SOUND_VOLUME = 1.0f;

// Whole seconds, rounded up, within 0 .. INT_MAX.
int CeilSeconds(double seconds)
{
    // Rounded up so that 0 appears only when the time is over: 0.2 s left still reads 1.
    const double up = std::ceil(seconds);
    // Written as a negation so that NaN, which fails every comparison, gives 0 as well as zero and
    // negative times.
    if (!(up > 0.0)) return 0;
    // Converting a double beyond the int range is undefined behaviour, so large values are capped
    // before the cast.
    if (up >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(up);
}

} // namespace

std::string JackpotValueText(double value) { return Common::TwoDecimalMoneyText(value); }

// ---- JackpotPopup ----

void JackpotPopup::Init()
{
    GameClient::Get<IGamesManager>().OnGameEndedEvent().Add([this] { _manager.HidePopup<JackpotPopup>(); });
    IPlayerManager& player = GameClient::Get<IPlayerManager>();
    // These three handlers write to widgets that only exist after Build, hence the WhenBuilt
    // around each.
    player.JackpotsDataReceivedEvent().Add(WhenBuilt([this] { JackpotsDataReceivedEventHandler(); }));
    player.PlayerLogoutedEvent().Add(WhenBuilt([this] { PlayerLogoutedEventHandler(); }));
    player.GameSpinStatusUpdated().Add(
        WhenBuilt([this](bool spinning) { GameSpinStatusUpdatedEventHandler(spinning); }));
}

void JackpotPopup::Build()
{
    Engine::SceneObject& view = CreateView("Prefabs/UI/Popups/JackpotPopup", _manager.CanvasPopupsBack());
    _leftTopMask = &Child("Container/Image_LeftMask/Image_Top");
    _leftBottomMask = &Child("Container/Image_LeftMask/Image_Bottom");
    // This path has a space where the left mask's has an underscore. Each must match the prefab's
    // object names exactly.
    _rightTopMask = &Child("Container/Image RightMask/Image_Top");
    _rightBottomMask = &Child("Container/Image RightMask/Image_Bottom");
    _winnerText = &ChildComponent<Engine::Text>("Container/Text_Winner");
    _luckyWinnerText = &ChildComponent<Engine::Text>("Container/Text_LuckyWinner");
    _commPrizeText = &ChildComponent<Engine::Text>("Container/Text_CommPrize");
    _grandCommPrizeText = &ChildComponent<Engine::Text>("Container/Text_GrandCommPrize");
    _commPrizeButton = &ChildButton("Container/Button_CommPrize");
    _timerText = &ChildComponent<Engine::Text>("Container/Button_CommPrize/Text_Timer");
    _commPrizeGreenStateImage = &ChildComponent<Engine::Image>("Container/Button_CommPrize/Image_GreenState");
    _activateInfoButton = &ChildButton("Container/Button_ActivateInfo");
    _globalFeeText = &ChildComponent<Engine::Text>("Container/Button_ActivateInfo/Text_Value");

    // Lets the view's animation close the popup: its string event "Hide" arrives here, and other
    // names are ignored. A view without the relay lacks only this way of closing.
    if (auto* relay = view.GetComponent<OnBehaviourHandler>()) {
        relay->OnAnimationStringEvent.Add([this](const std::string& name) {
            if (name == "Hide") _manager.HidePopup<JackpotPopup>();
        });
    }
    // Each key turns the state it stands for around: the community prize key is seen while the
    // player is opted in and opts out, the other one opts in.
    _commPrizeButton->onClick.Add([this] { SetOptedIn(false); });
    _activateInfoButton->onClick.Add([this] { SetOptedIn(true); });

    _currentJackpots.fill(0.0);
    // The order is that of the jackpot levels, so level 1 is index 0 and level 4 is index 3. The
    // data handler relies on it.
    _currentJackpotTexts = {_winnerText, _luckyWinnerText, _commPrizeText, _grandCommPrizeText};
    Hide();
}

// The type of the data chooses the work. A payload of seconds and total bet starts a countdown; a
// bool, whatever its value, shows the opted-in key and starts the count-up from zero; anything
// else just shows the popup.
void JackpotPopup::Show(const std::any& data)
{
    if (const auto* countdown = std::any_cast<Common::Payload>(&data)) {
        const Common::OptionalPayload payload = *countdown;
        const auto seconds = Common::ReadElement<double>(payload, 0, "JackpotPopup");
        const auto totalBet = Common::ReadElement<std::int32_t>(payload, 1, "JackpotPopup");
        // An infinite or NaN time would never count down sensibly, so such a payload is logged and
        // a countdown already running goes on.
        if (seconds && totalBet && std::isfinite(*seconds)) {
            _isUpdateTimer = true;
            _cooldownTime = *seconds;
            _totalBet = *totalBet;
            // The remaining time and the clock reading form one anchor, and UpdateTimer derives
            // every later value from the pair, so they must be set together.
            _lastUpdateCooldownTime = _cooldownTime;
            _localLastUpdateTime = Helpers::InternalTools::Now(_manager.GetEngine().WallClock());
        } else {
            Engine::Log::Warning("JackpotPopup: countdown {} ignored", Common::ToString(payload));
        }
    } else if (std::any_cast<bool>(&data)) {
        _commPrizeButton->GetSceneObject().SetActive(true);
        _activateInfoButton->GetSceneObject().SetActive(false);
        _currentJackpots.fill(0.0);
        _jackpotsValueCounter = true;
        _countFinished = 0;
    }
    Show();
}

void JackpotPopup::Show()
{
    View().SetActive(true);
    UpdateCommPrizeButtonState(_cooldownTime > 0.0);
}

void JackpotPopup::Hide()
{
    // The end of a game asks for this even when the popup is not open. A hidden popup then keeps
    // its timer text and time as they are.
    if (!View().ActiveSelf()) {
        return;
    }
    _timerText->text = "0";
    _cooldownTime = 0.0;
    View().SetActive(false);
}

// Lights the community prize and opens the masks by the total bet. While active, the left pair
// opens at any bet, the upper right one from 60 and the lower right one from 90: a bet of 75
// leaves just the lower right mask on. When inactive, all four cover.
void JackpotPopup::UpdateCommPrizeButtonState(bool active)
{
    _commPrizeGreenStateImage->SetEnabled(active);
    _rightBottomMask->SetActive(!(active && _totalBet > 89));
    _rightTopMask->SetActive(!(active && _totalBet > 59));
    _leftTopMask->SetActive(!active);
    _leftBottomMask->SetActive(!active);
}

void JackpotPopup::Update()
{
    if (!View().ActiveInHierarchy()) {
        return;
    }
    // A clock reading of zero means that no anchor has been set yet.
    if (_isUpdateTimer && _localLastUpdateTime.count() != 0) {
        UpdateTimer();
    }
    if (_jackpotsValueCounter) {
        UpdateCounter();
    }
}

// Measures from the anchor instead of adding up frame times, so slow or skipped frames cause no
// drift. Anchored at 12.4 s, a call 3 s later leaves 9.4 and shows 10.
void JackpotPopup::UpdateTimer()
{
    using Seconds = std::chrono::duration<double>;
    const std::chrono::milliseconds now = Helpers::InternalTools::Now(_manager.GetEngine().WallClock());
    _currentDeltaTime = now - _localLastUpdateTime;
    // The absolute value catches a wall clock set back as well as one that leapt ahead. The
    // countdown is then anchored anew at the time last computed, so the jump itself is not
    // counted.
    if (std::fabs(static_cast<float>(Seconds(_currentDeltaTime).count())) > MAX_ANCHOR_SECONDS) {
        _lastUpdateCooldownTime = _cooldownTime;
        _localLastUpdateTime = now;
        _currentDeltaTime = now - _localLastUpdateTime;
    }
    _cooldownTime = _lastUpdateCooldownTime - Seconds(_currentDeltaTime).count();
    _leftTime = CeilSeconds(_cooldownTime);
    _timerText->text = std::to_string(_leftTime);
    if (_leftTime == 0) {
        _isUpdateTimer = false;
        UpdateCommPrizeButtonState(false);
    } else if (!_commPrizeGreenStateImage->Enabled()) {
        UpdateCommPrizeButtonState(true);
    }
}

void JackpotPopup::UpdateCounter()
{
    const std::vector<Jackpot>& jackpots = GameClient::Get<IPlayerManager>().GetJackpotData().jackpots;
    // A shorter list leaves the values it lacks as they are; a longer one shows its first four.
    const std::size_t count = std::min(jackpots.size(), _currentJackpots.size());
    const float deltaTime = _manager.GetEngine().GetTime().DeltaTime();
    for (std::size_t i = 0; i < count; ++i) {
        const double target = jackpots[i].value;
        // Adds the frame's share of the target, so large and small jackpots climb in the same
        // time. If a frame lasts a hundredth of TimeForWinCounter, a target of 500 gains 5.
        _currentJackpots[i] += target / static_cast<double>(TimeForWinCounter / deltaTime);
        _currentJackpotTexts[i]->text = JackpotValueText(_currentJackpots[i]);
        if (_currentJackpots[i] >= target) {
            ++_countFinished;
        }
    }
    if (_countFinished >= static_cast<int>(count)) {
        // Steps seldom land exactly on the target, so the values are set to it here and the
        // overshoot does not stay on screen.
        for (std::size_t i = 0; i < count; ++i) {
            _currentJackpots[i] = jackpots[i].value;
            _currentJackpotTexts[i]->text = JackpotValueText(_currentJackpots[i]);
        }
        _jackpotsValueCounter = false;
    }
}

void JackpotPopup::JackpotsDataReceivedEventHandler()
{
    const JackpotData& data = GameClient::Get<IPlayerManager>().GetJackpotData();
    for (const Jackpot& jackpot : data.jackpots) {
        // The level is an index into four texts, so one outside 1 to 4 is skipped rather than
        // written out of bounds.
        if (jackpot.level >= 1 && jackpot.level <= 4) {
            _currentJackpotTexts[static_cast<std::size_t>(jackpot.level - 1)]->text = JackpotValueText(jackpot.value);
        }
    }
    _globalFeeText->text = JackpotValueText(data.globalFee);
}

// Ends the countdown for good by clearing its running flag. With the time alone at zero, the next
// Update would compute it again from the anchor.
void JackpotPopup::PlayerLogoutedEventHandler()
{
    _timerText->text = "0";
    _cooldownTime = 0.0;
    _isUpdateTimer = false;
    UpdateCommPrizeButtonState(false);
}

// Both keys are locked while the reels spin, so the opt-in cannot change in the middle of a game
// round.
void JackpotPopup::GameSpinStatusUpdatedEventHandler(bool spinning)
{
    _commPrizeButton->SetEnabled(!spinning);
    _activateInfoButton->SetEnabled(!spinning);
}

// Exactly one of the two keys is active afterwards. They are swapped at once, before the player
// manager is told, without waiting for an answer.
void JackpotPopup::SetOptedIn(bool optedIn)
{
    _commPrizeButton->GetSceneObject().SetActive(optedIn);
    _activateInfoButton->GetSceneObject().SetActive(!optedIn);
    PlayKeySound(SoundType::TAP);
    GameClient::Get<IPlayerManager>().UpdateJackpotStatus(optedIn);
}

// ---- JackpotResultPopup ----

std::string JackpotResultPopup::TitleText(int level)
{
    const char* name = "winner";
    switch (level) {
    case 2: name = "lucky winner"; break;
    case 3: name = "community prize"; break;
    case 4: name = "grand community prize"; break;
    // Level 1 and any unknown level keep "winner", so the title never lacks a name.
    default: break;
    }
    return std::string("You won\n") + name + "\njackpot";
}

void JackpotResultPopup::Build()
{
    CreateView("Prefabs/UI/Popups/JackpotResultPopup", _manager.CanvasPopupsFront());
    _titleText = &ChildComponent<Engine::Text>("Container/Text_Title");
    _amountText = &ChildComponent<Engine::Text>("Container/Text_Amount");
    ChildButton("Container/Button_Ok").onClick.Add([this] { OkButtonOnClickHandler(); });
    Hide();
}

void JackpotResultPopup::Show(const std::any& data)
{
    if (data.has_value()) {
        const auto* won = std::any_cast<Common::Payload>(&data);
        // Data of another type becomes an absent payload, so it ends in the same check as a
        // payload with wrong elements.
        const Common::OptionalPayload payload = won ? Common::OptionalPayload(*won) : std::nullopt;
        const auto level = Common::ReadElement<std::int32_t>(payload, 0, "JackpotResultPopup");
        const auto amount = Common::ReadElement<double>(payload, 1, "JackpotResultPopup");
        // Both values are needed before anything is touched: bad data changes no text, starts no
        // sound and leaves the popup as it was.
        if (!level || !amount) {
            Engine::Log::Error("JackpotResultPopup: the data is not [int level, double amount]; not shown");
            return;
        }
        _titleText->text = TitleText(*level);
        _amountText->text = JackpotValueText(*amount);
        // Looped, so it plays until Hide stops it. A showing without data keeps the last texts and
        // starts no sound.
        GameClient::Get<ISoundManager>().PlaySound(SoundType::JACKPOT, JACKPOT_SOUND_PRIORITY, JACKPOT_SOUND_VOLUME,
                                                   nullptr, {.isLoop = true});
    }
    Show();
}

void JackpotResultPopup::Show()
{
    View().SetActive(true);
}

void JackpotResultPopup::Hide()
{
    View().SetActive(false);
    // Build hides the popup as well, so this is also called when the sound has never been started.
    GameClient::Get<ISoundManager>().StopPlaying(SoundType::JACKPOT, 0);
}

void JackpotResultPopup::OkButtonOnClickHandler()
{
    _manager.HidePopup<JackpotResultPopup>();
    PlayKeySound(SoundType::CLICK);
    // Sent last, so the popup has been asked to hide before the game is told that it is closed.
    Common::GameHolderTool::SetGameAction(Common::EventType::JackpotPopupClosed);
}

} // namespace Tarvolim::Ondrith
