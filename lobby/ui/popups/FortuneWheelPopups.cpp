/*
 * Runs the fortune wheel: its lobby button, its sector labels, the turning disc and the small
 * popup with the won amount. Show fills the labels and stores, per sector, the disc angle that
 * brings it to the winning spot; a press then requests a result and starts the disc. The answer
 * only stores target angles, which Update compares with the disc's angle call by call: forward
 * past the winner, then back onto it. Flags carry the turn from phase to phase, and delayed
 * actions make the timed switches. Build must run before Show, and Hide resets the turn so that
 * the next one starts with the disc at 0.
 */
#include "lobby/ui/popups/FortuneWheelPopups.h"

#include "lobby/core/Constants.h"
#include "lobby/core/helpers/InternalTools.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/core/services/ISoundManager.h"
#include "lobby/ui/UIManager.h"
#include "lobby/ui/pages/SceneLobbyPage.h"
#include "lobby/ui/popups/GeneralPopups.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace Tarvolim::Ondrith {

namespace {

constexpr int WHEEL_SOUND_PRIORITY = 128;
constexpr float WHEEL_SOUND_VOLUME = 0.6f;
constexpr float WHEEL_MUSIC_VOLUME = 0.4f;
constexpr float WHEEL_CLICK_DELAY = 0.6f;
constexpr float START_DELAY = 0.5f;
constexpr float SHOWING_DELAY = 2.0f;
constexpr float TURN_BACK_DELAY = 0.5f;
constexpr float WIN_DISPLAY_TIME = 2.0f;
// Degrees either side of the braking point. The window is 10 wide, as wide as one forward step at
// full speed.
constexpr float SLOWDOWN_WINDOW = 5.0f;
// Degrees either side of a resting point. The disc nears it at a floor speed of 0.4 or 0.1 a step,
// too little to jump a window 1 degree wide.
constexpr float STOP_WINDOW = 0.5f;
// Degrees a step. The shrinking steps alone add up to about 270, so a disc that began braking 5
// degrees early would creep up to a point short of its target and never arrive; the floor carries
// it there.
constexpr float FORWARD_FLOOR_SPEED = 0.4f;
constexpr float BACKWARD_FLOOR_SPEED = 0.1f;
constexpr const char* LABEL_TEMPLATE = "Prefabs/UI/Elements/WheelFortuneValue";

// 0 <= angle < 360.
float WrapDegrees(float degrees)
{
    // fmod keeps the sign, so -30 stays -30 and needs the added turn to become 330. A tiny
    // negative such as -0.000001 plus 360 rounds to 360 in a float, which the last line turns into
    // 0.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// The default flags suit one-shot effects; the looping music started by Show and Take sets both.
void PlayWheelSound(SoundType type, float volume, bool loop = false, bool dropBackground = false)
{
    GameClient::Get<ISoundManager>().PlaySound(type, WHEEL_SOUND_PRIORITY, volume, nullptr,
                                               {.isLoop = loop, .dropOldBackgroundMusic = dropBackground});
}

Engine::TweenFactory& Tweens(UIManager& manager)
{
    return manager.GetEngine().Tweens();
}

} // namespace

// ---- animation components ----

void AnimateWinValue::Awake()
{
    _animation = GetComponent<Engine::Animation>();
}

void AnimateWinValue::PlayAnimation()
{
    // Awake leaves the pointer null on an object without an animation, and playing then does
    // nothing. The two components below follow the same rule.
    if (_animation) _animation->Play();
}

void AnimateOutherWhell::Awake()
{
    _animation = GetComponent<Engine::Animation>();
}

void AnimateOutherWhell::PlayAnimation(std::string_view name)
{
    if (_animation) _animation->Play(name);
}

void AnimateOutherWhell::StopAnimation()
{
    if (_animation) _animation->Stop();
}

void AnimateWheelIncomming::Awake()
{
    _animation = GetComponent<Engine::Animation>();
}

void AnimateWheelIncomming::PlayAnimation()
{
    Engine::Log::Info("Play WIN Animation");
    if (_animation) _animation->Play();
}

// ---- texts ----

namespace WheelTexts {

std::string LeftTime(std::chrono::milliseconds left)
{
    // The cast cuts towards zero, so 1999 ms counts as 1 s. 90061 s is a day, an hour, a minute
    // and a second and gives "01:01:01"; -5 s gives "00:00:05".
    const long long totalSeconds = std::llabs(std::chrono::duration_cast<std::chrono::seconds>(left).count());
    return fmt::format("{:02}:{:02}:{:02}", (totalSeconds / 3600) % 24, (totalSeconds / 60) % 60, totalSeconds % 60);
}

Engine::Color SectorColor(int position)
{
    // "#7F0701", "#018D00", "#E56E00", "#8D0059", "#01687F", "#0D136A"
    static constexpr std::array<unsigned, 6> RGB{0x7F0701, 0x018D00, 0xE56E00, 0x8D0059, 0x01687F, 0x0D136A};
    if (position < 1 || position > FortuneWhellPopup::WHEEL_SECTIONS) {
        return Engine::Color::White();
    }
    // The six colours repeat four times round the 24 sectors, so neighbours differ, also across 24
    // and 1. Position 8 gives index 7 % 6 = 1, the second colour.
    const unsigned rgb = RGB[static_cast<std::size_t>((position - 1) % 6)];
    // Each byte becomes a share of 255: the red byte 0x7F of position 1 is 127 / 255, about 0.5.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

} // namespace WheelTexts

// ---- FortuneWheelPanel ----

FortuneWheelPanel::FortuneWheelPanel(Engine::Transform& panel)
    : _selfObject(&panel.GetSceneObject()),
      _spinWheelButton(_selfObject->GetComponent<Engine::Button>()),
      _animateSpinButton(&ViewChildComponent<AnimateWinValue>(*_selfObject, "Image_Mask/Image_Wheel")),
      _animateParticles(&ViewChildComponent<AnimateWinValue>(*_selfObject, "Image_Mask/ParticleSystem_ButtonAnimation")),
      _particleSystem(
          &ViewChildComponent<Engine::ParticleSystem>(*_selfObject, "Image_Mask/ParticleSystem_ButtonAnimation")),
      _daylyEntryObject(&ViewChild(*_selfObject, "Text_DailyEntry")),
      _leftTimeObject(&ViewChild(*_selfObject, "Image_DigitLine")),
      _leftTimeText(&ViewChildComponent<Engine::Text>(*_selfObject, "Image_DigitLine/Text_Value"))
{
    Engine::Expect(_spinWheelButton != nullptr, "The wheel button {} is not a button", _selfObject->Name());
    // The handler keeps this panel's address, so the panel must stay in place for as long as the
    // button can be clicked.
    _spinWheelButton->onClick.Add([this] { OnSpinWheelButtonClickedEvent.Raise(); });
}

void FortuneWheelPanel::UpdateButtonVisibility(bool visible)
{
    _selfObject->SetActive(visible);
}

void FortuneWheelPanel::UpdateButtonState(bool available)
{
    // Kept because UpdateLeftTime checks it: the time text changes only while the button is
    // unavailable. On the change to unavailable, call this before UpdateLeftTime, or that time is
    // dropped.
    _isActive = available;
    _spinWheelButton->SetInteractable(available);
    _daylyEntryObject->SetActive(available);
    _leftTimeObject->SetActive(!available);
}

void FortuneWheelPanel::UpdateLeftTime(std::chrono::milliseconds left)
{
    if (_isActive) {
        return;
    }
    _leftTimeText->text = WheelTexts::LeftTime(left);
}

void FortuneWheelPanel::PlayAnimations()
{
    _particleSystem->Play();
    _animateSpinButton->PlayAnimation();
    _animateParticles->PlayAnimation();
}

// ---- WheelElement ----

WheelElement::WheelElement(UIManager& manager, const Engine::SceneObject& labelTemplate, Engine::Transform& parent)
    : _selfObject(&manager.GetEngine().Scenes().Instantiate(labelTemplate, &parent.GetSceneObject())),
      _currentValueText(_selfObject->GetComponent<Engine::Text>())
{
    Engine::Expect(_currentValueText != nullptr, "The wheel label {} has no text", _selfObject->Name());
    // Relative to the fixed ring, the first parent. BuildLabels moves the label to the disc
    // afterwards.
    _selfObject->GetTransform().SetLocalPosition(WIN_SPOT);
    _currentValueText->outlineWidth = OUTLINE_WIDTH;
}

void WheelElement::UpdateInfo(const std::string& text, Engine::Color outline)
{
    _currentValueText->text = text;
    _currentValueText->outlineColor = outline;
}

Engine::Transform& WheelElement::Transform() const
{
    return _selfObject->GetTransform();
}

const std::string& WheelElement::Amount() const
{
    return _currentValueText->text;
}

// ---- FortuneWhellPopup ----

void FortuneWhellPopup::Init()
{
    // The handlers use view objects that Build looks up, so each is wrapped in WhenBuilt.
    IBalanceManager& balance = GameClient::Get<IBalanceManager>();
    balance.OnWheelResultReceivedEvent().Add(WhenBuilt([this](int position) { OnWheelResultReceived(position); }));
    balance.OnWheelResultReceivedFailedEvent().Add(WhenBuilt([this] { OnWheelResultReceivedFailed(); }));
    GameClient::Get<IPlayerManager>().PersonalDataReceivedEvent().Add(WhenBuilt([this] { OnPersonalDataReceived(); }));
}

void FortuneWhellPopup::Build()
{
    // Labels are found by position - 1. Without the clear a second Build would append 24 more, and
    // the index would still reach the old ones.
    _wheelElements.clear();
    CreateView("Prefabs/UI/Popups/FortuneWhellPopup", _manager.CanvasPopupsFront());
    _outherWheel = &Child("Image_Outher");
    _animateOutherWhell = &ChildComponent<AnimateOutherWhell>("Image_Outher");
    _wheel = &Child("Image_Outher/Image_Wheel");
    _glowImage = &Child("Image_Outher/Image_Glow");
    _particalSystem = &Child("Image_Outher/ParticleSystem_WinAnim");
    _particalSystemComponent = &ChildComponent<Engine::ParticleSystem>("Image_Outher/ParticleSystem_WinAnim");
    _animateWinValue = &ChildComponent<AnimateWinValue>("Image_Outher/ParticleSystem_WinAnim");
    _particleSystemGem = &Child("SpriteMask/ParticleSystem_Gem");
    _particleSystemCoin = &Child("SpriteMask/ParticleSystem_Coin");
    _particleSystemParticle = &Child("SpriteMask/ParticleSystem_Particle");
    _moneyText = &ChildComponent<Engine::Text>("Panel_Bottom/Text_TotalWinValue");
    _entriesText = &ChildComponent<Engine::Text>("Panel_Bottom/Text_EntriesValue");
    _buttonSpinWheel = &ChildButton("Button_Center");
    _buttonBack = &ChildButton("Button_Back");
    _buttonTake = &ChildButton("Button_Take");

    _buttonSpinWheel->onClick.Add([this] { OnSpinButton(); });
    _buttonBack->onClick.Add([this] { Back(); });
    _buttonTake->onClick.Add([this] { Take(); });
    _winnersValuesByWheelRotation.clear();

    BuildLabels();
    // Comes last because Hide uses the buttons, particles and disc looked up above.
    Hide();
}

void FortuneWhellPopup::BuildLabels()
{
    const Engine::SceneObject& labelTemplate = ViewTemplate(_manager, LABEL_TEMPLATE);
    Engine::Transform& disc = _wheel->GetTransform();
    Engine::Vector3 rotation{0.0f, 0.0f, 0.0f};
    // An integer division, exact because 24 divides 360: 15 degrees a sector. A count of 25 would
    // give 14 and leave a gap.
    const float sectorAngle = static_cast<float>(360 / _wheelSections);
    for (int i = 0; i < _wheelSections; ++i) {
        // The disc is turned, not the label: each label is made at the same winning spot and then
        // handed to a disc standing at i * 15. The label must keep its place on screen in that
        // move. Turning the disc back to i * 15 later brings label i to the winning spot again,
        // the angle UpdateLabels stores.
        disc.SetLocalEulerAngles(rotation);
        auto element = std::make_unique<WheelElement>(_manager, labelTemplate, _outherWheel->GetTransform());
        element->Transform().SetParent(&disc, true);
        _wheelElements.push_back(std::move(element));
        rotation.z += sectorAngle;
    }
    disc.SetLocalEulerAngles(rotation);
}

void FortuneWhellPopup::Show(const std::any&)
{
    Show();
}

void FortuneWhellPopup::Show()
{
    _manager.HidePage<SceneLobbyPage>();
    View().SetActive(true);
    _animateOutherWhell->PlayAnimation("WheelIncommingAnim");
    // A second Show restarts the wait instead of leaving two pending.
    _showingSequence.Kill();
    _showingSequence = Helpers::InternalTools::DoActionDelayed(
        Tweens(_manager),
        [this] {
            _particleSystemGem->SetActive(true);
            _particleSystemCoin->SetActive(true);
            _particleSystemParticle->SetActive(true);
            // Hide switched this button's object off, so the wheel can't be pressed until the
            // showing delay has passed.
            _buttonSpinWheel->GetSceneObject().SetActive(true);
        },
        SHOWING_DELAY);
    UpdateLabels();
    _buttonBack->SetInteractable(true);
    // OnSpinButton disables both buttons and nothing in the turn enables them again; each Show
    // does.
    _buttonSpinWheel->SetInteractable(true);
    _buttonBack->GetSceneObject().SetActive(true);
    _buttonTake->GetSceneObject().SetActive(false);
    _moneyText->text = LobbyTexts::WinBalance(GameClient::Get<IPlayerManager>().LocalPlayer().winBalance);
    GameClient::Get<ISoundManager>().StopPlaying(SoundType::BACKGROUND, 0);
    PlayWheelSound(SoundType::WHEELOPEN, WHEEL_SOUND_VOLUME);
    PlayWheelSound(SoundType::WHEELBACKGROUND, WHEEL_MUSIC_VOLUME, true, true);
}

void FortuneWhellPopup::UpdateLabels()
{
    _winnersValuesByWheelRotation.clear();
    const float sectorAngle = static_cast<float>(360 / _wheelSections);
    for (const WheelInfo& info : GameClient::Get<IPlayerManager>().GetWheel().wheelInfos) {
        // The position comes from the wheel data and indexes the labels below: 0 would give index
        // -1, 25 one past the end. A skipped sector gets no angle, so it can't be won or turned at
        // either.
        if (info.position < 1 || info.position > static_cast<int>(_wheelElements.size())) {
            Engine::Log::Warning("wheel: sector {} is not on the wheel; skipped", info.position);
            continue;
        }
        _wheelElements[static_cast<std::size_t>(info.position - 1)]->UpdateInfo(
            std::to_string(info.value), WheelTexts::SectorColor(info.position));
        // The disc angle that puts this sector on the winning spot: position 9 gives 8 * 15 = 120.
        // Of two entries for one position the later wins, for label and angle alike.
        _winnersValuesByWheelRotation[info.position] = WrapDegrees(static_cast<float>(info.position - 1) * sectorAngle);
    }
}

void FortuneWhellPopup::OnPersonalDataReceived()
{
    _entriesText->text = LobbyTexts::Entries(GameClient::Get<IPlayerManager>().LocalPlayer().balance);
}

void FortuneWhellPopup::OnSpinButton()
{
    // The tween isn't kept, so Hide doesn't cancel this sound. It captures nothing and needs no
    // popup when it fires.
    Helpers::InternalTools::DoActionDelayed(
        Tweens(_manager), [] { PlayWheelSound(SoundType::WHEELCLICK, WHEEL_SOUND_VOLUME); }, WHEEL_CLICK_DELAY);
    PlayKeySound(SoundType::CLICK);
    if (_isSpinning) {
        return;
    }
    _buttonBack->SetInteractable(false);
    // Blocks a second press during the start delay, when _isSpinning is still false.
    _buttonSpinWheel->SetInteractable(false);
    _animateOutherWhell->PlayAnimation("StartSpin");
    _startingSequence.Kill();
    _startingSequence = Helpers::InternalTools::DoActionDelayed(
        Tweens(_manager),
        [this] {
            _glowImage->SetActive(false);
            // Update moves the disc only from here on, so the minimum time counts from the first
            // movement, not from the press. An answer that arrives during the delay just waits in
            // the fields.
            _isSpinning = true;
            _rotationSpeed = _startSpeed;
        },
        START_DELAY);
    // Set first: an answer may come back at once.
    _awaitingResult = true;
    _currentMoveTimer = 0.0f;
    GameClient::Get<IBalanceManager>().GetWheelResult();
}

void FortuneWhellPopup::OnWheelResultReceived(int position)
{
    if (!_awaitingResult) {
        Engine::Log::Warning("wheel: a reward answer that no turn waits for; ignored");
        return;
    }
    _awaitingResult = false;
    // The sector where the disc turns round, eight past the winner. Position 20 gives 28, wrapped
    // to 4. One subtraction is enough, as a position up to 24 gives at most 32.
    int turningPosition = position + _additionalPosition;
    if (turningPosition > _wheelSections) turningPosition -= _wheelSections;
    const auto win = _winnersValuesByWheelRotation.find(position);
    const auto turn = _winnersValuesByWheelRotation.find(turningPosition);
    // Also catches a position outside 1 to 24 and a sector the wheel data left out, since only
    // shown sectors are in the map.
    if (win == _winnersValuesByWheelRotation.end() || turn == _winnersValuesByWheelRotation.end()) {
        // The wheel cannot come to rest on a sector it does not show.
        Engine::Log::Error("wheel: the reward sector {} (turning at {}) is not among the wheel's sectors", position,
                           turningPosition);
        // The failure handler ignores calls when no answer is awaited, so the flag cleared above
        // is raised again for it.
        _awaitingResult = true;
        OnWheelResultReceivedFailed();
        return;
    }
    _resposeReceived = true;
    _speedSlowdown = false;
    _winPosition = position;
    _winValue = win->second;
    _endZPosition = turn->second;
    // Braking starts 270 degrees before the turning point. For position 20 the winner is at 285
    // and the turning point at 45, so braking starts at 360 - (270 - 45) = 135. For position 1
    // these are 0, 120 and 210.
    _stoppedZPosition = _endZPosition - _moveDelta > 0.0f ? _endZPosition - _moveDelta
                                                           : 360.0f - (_moveDelta - _endZPosition);
    // A turning point of 270 gives 360, an angle the disc never has, as it goes from 350 to 0. The
    // comparison doesn't wrap, so the disc would never start to brake.
    if (_stoppedZPosition == 360.0f) _stoppedZPosition = 0.0f;
}

void FortuneWhellPopup::OnWheelResultReceivedFailed()
{
    if (!_awaitingResult) {
        Engine::Log::Warning("wheel: a failed reward answer that no turn waits for; ignored");
        return;
    }
    _awaitingResult = false;
    _manager.DrawPopup<InfoPopup>(InformationPopupData{Constants::DISCONNECTED_MESSAGE, "OK", {}});
    GameClient::Get<ISoundManager>().StopPlaying(SoundType::WHEELBACKGROUND, 0);
    _manager.SetPage<SceneLobbyPage>(false);
    // Kills the pending start as well, so a failure during the start delay can't set a hidden disc
    // turning.
    Hide();
}

float FortuneWhellPopup::WheelAngle() const
{
    return _wheel->GetTransform().LocalEulerAngles().z;
}

void FortuneWhellPopup::TurnWheel(float degrees)
{
    Engine::Transform& disc = _wheel->GetTransform();
    Engine::Vector3 angles = disc.LocalEulerAngles();
    // Wrapping keeps the angle in the range of the stored targets, which are compared by plain
    // subtraction.
    angles.z = WrapDegrees(angles.z + degrees);
    disc.SetLocalEulerAngles(angles);
}

void FortuneWhellPopup::Update()
{
    if (!_isSpinning) {
        return;
    }
    if (!_spinsLeftEnd) {
        ForwardStep(_manager.GetEngine().GetTime().DeltaTime());
    } else {
        BackwardStep();
    }
}

void FortuneWhellPopup::ForwardStep(float deltaTime)
{
    _spinsLeftEnd = false;
    _currentMoveTimer += deltaTime;
    // Without an answer the disc goes on at full speed, however long that takes; an early answer
    // still waits for the minimum time. The time step feeds this timer only, while the turning is
    // a fixed angle per call.
    if (_resposeReceived && _currentMoveTimer >= _minimalMoveTime) {
        const float z = WheelAngle();
        if (!_speedSlowdown) {
            if (std::fabs(_stoppedZPosition - z) <= SLOWDOWN_WINDOW) {
                _speedSlowdown = true;
            }
        } else {
            // Takes 1/27 off the speed at each call (270 / 10 = 27): 10, 9.63, 9.27 and so on. The
            // steps add up to roughly the 270 degrees between braking and turning point.
            _rotationSpeed = std::clamp(_rotationSpeed - _rotationSpeed / (_moveDelta / _startSpeed),
                                        FORWARD_FLOOR_SPEED, _startSpeed);
            if (std::fabs(_endZPosition - z) <= STOP_WINDOW) {
                // Shuts this branch, so the pause below is started once. The disc keeps creeping
                // forward at its last speed until the pause ends, and so turns back from slightly
                // beyond the turning point.
                _resposeReceived = false;
                _animateOutherWhell->PlayAnimation("StartSpin");
                _motionSequence.Kill();
                _motionSequence = Helpers::InternalTools::DoActionDelayed(
                    Tweens(_manager),
                    [this] {
                        _spinsLeftEnd = true;
                        _rotationSpeed = _speedToRight;
                    },
                    TURN_BACK_DELAY);
            }
        }
    }
    TurnWheel(_rotationSpeed);
}

void FortuneWhellPopup::BackwardStep()
{
    TurnWheel(-_rotationSpeed);
    // 8 * -15 / 2 = -60, so the speed loses 1/60 at each call. From 2 degrees a call the steps add
    // up to nearly 120, the eight sectors back to the winner; the floor speed covers the rest,
    // including the creep during the pause.
    const float divisor = static_cast<float>(_additionalPosition) * -15.0f / _speedToRight;
    _rotationSpeed = std::clamp(_rotationSpeed + _rotationSpeed / divisor, BACKWARD_FLOOR_SPEED, _startSpeed);
    if (std::fabs(_winValue - WheelAngle()) <= STOP_WINDOW) {
        // Ends the motion before the win is shown; the disc rests within half a degree of the
        // winner's angle.
        _isSpinning = false;
        _spinsLeftEnd = false;
        _glowImage->SetActive(true);
        ShowWin();
    }
}

void FortuneWhellPopup::ShowWin()
{
    GameClient::Get<IPlayerManager>().UpdateWalletData();
    _particalSystem->SetActive(true);
    _particalSystemComponent->Play();
    _animateWinValue->PlayAnimation();
    // The amount is read back from the winning label, so the popup shows just what the wheel
    // shows. The index is valid because only positions that have a label get into the map checked
    // on arrival.
    _manager.DrawPopup<FortunaWheelWinPopup>(_wheelElements[static_cast<std::size_t>(_winPosition - 1)]->Amount());
    PlayWheelSound(SoundType::WHEELWIN, WHEEL_SOUND_VOLUME);
    _motionSequence.Kill();
    _motionSequence = Helpers::InternalTools::DoActionDelayed(
        Tweens(_manager),
        [this] {
            // Back has been disabled since the press; Take replaces it as the way out after a win.
            _buttonBack->GetSceneObject().SetActive(false);
            _buttonTake->GetSceneObject().SetActive(true);
            _particalSystemComponent->Stop();
            _manager.HidePopup<FortunaWheelWinPopup>();
        },
        WIN_DISPLAY_TIME);
}

void FortuneWhellPopup::Take()
{
    // Show stopped the lobby's music, so Take starts it again once the wheel's own has ended.
    PlayKeySound(SoundType::CLICK);
    GameClient::Get<ISoundManager>().StopPlaying(SoundType::WHEELBACKGROUND, 0);
    PlayWheelSound(SoundType::BACKGROUND, WHEEL_MUSIC_VOLUME, true, true);
    _manager.SetPage<SceneLobbyPage>(false);
    _manager.HidePopup<FortuneWhellPopup>();
}

void FortuneWhellPopup::Back()
{
    PlayKeySound(SoundType::CLICK);
    GameClient::Get<ISoundManager>().StopPlaying(SoundType::WHEELBACKGROUND, 0);
    _manager.SetPage<SceneLobbyPage>(false);
    _manager.HidePopup<FortuneWhellPopup>();
}

void FortuneWhellPopup::KillSequences()
{
    // The delayed actions capture this popup and would switch on buttons and particles, or start
    // the disc, after it has been hidden.
    _showingSequence.Kill();
    _showingSequence = {};
    _startingSequence.Kill();
    _startingSequence = {};
    _motionSequence.Kill();
    _motionSequence = {};
}

void FortuneWhellPopup::Hide()
{
    // Its music goes with it, however it closes (Take and Back have stopped it already).
    const bool shown = View().ActiveSelf();
    View().SetActive(false);
    if (shown) GameClient::Get<ISoundManager>().StopPlaying(SoundType::WHEELBACKGROUND, 0);
    _buttonSpinWheel->GetSceneObject().SetActive(false);
    _particleSystemGem->SetActive(false);
    _particleSystemCoin->SetActive(false);
    _particleSystemParticle->SetActive(false);
    KillSequences();
    _animateOutherWhell->StopAnimation();
    _resposeReceived = false;
    // An answer that arrives after closing is then logged and ignored, instead of setting targets
    // for a later turn.
    _awaitingResult = false;
    _speedSlowdown = false;
    _isSpinning = false;
    _spinsLeftEnd = false;
    _wheel->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
}

void FortuneWhellPopup::SetMainPriority()
{
    View().GetTransform().SetAsLastSibling();
}

// ---- FortunaWheelWinPopup ----

void FortunaWheelWinPopup::Build()
{
    CreateView("Prefabs/UI/Popups/FortunaWheelWinPopup", _manager.CanvasPopupsFront());
    _amountText = &ChildComponent<Engine::Text>("Container/Text_Value");
    Hide();
}

void FortunaWheelWinPopup::Show(const std::any& data)
{
    // The pointer form of any_cast gives null for empty data or another type, even a plain
    // character pointer; the text then stays as it was and the popup still opens.
    if (const auto* text = std::any_cast<std::string>(&data)) {
        _amountText->text = *text;
    }
    Show();
}

void FortunaWheelWinPopup::Show()
{
    View().SetActive(true);
}

void FortunaWheelWinPopup::Hide()
{
    View().SetActive(false);
}

} // namespace Tarvolim::Ondrith
