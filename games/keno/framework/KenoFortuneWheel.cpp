/*
 * Runs the wheel bonus from its banner to the closing of the safe, with a phase that decides which
 * clicks, server answers and frame updates count. A spin sends a request, the frame update keeps
 * the wheel turning until the answer has become a stop angle, and the stop leads to a result,
 * another spin at a higher multiplier, or the vault, where two picks make a second request. The
 * staging is a chain of delayed actions timed to the door, wall and zoom movements. Results and
 * failures both end in CloseSafe, which readies the wheel for its next showing.
 */
#include "games/keno/framework/KenoFortuneWheel.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "games/keno/framework/GamePlayController.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/NetworkManager.h"
#include "games/shell/PlayerMoney.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Tarvolim::Keno {

namespace {

constexpr const char* WHEEL_PANEL = "Panel_FortuneWheel";
constexpr const char* WHEEL = "Panel_FortuneWheel/Image_Wheel";
constexpr const char* SEGMENTS = "Panel_FortuneWheel/Image_Wheel/Segments";
constexpr const char* SPIN_BUTTON = "Panel_FortuneWheel/Button_SpinWheel";
constexpr const char* ITEMS = "Panel_Items";
constexpr const char* ITEMS_CONTENT = "Panel_Items/Content";
constexpr const char* FRAME = "Panel_FortuneWheel/Image_Wheel/Image_WinFrame";
constexpr const char* MULTIPLIER_LABEL = "Panel_FortuneWheel/Image_Wheel/WhellElement";
constexpr const char* SAFE = "Panel_Safe";
constexpr const char* RIGHT_WALL = "Panel_Safe/Image_Right";
constexpr const char* LEFT_WALL = "Panel_Safe/Image_Left";
constexpr const char* DOOR_PANEL = "Panel_VaultDoor";
constexpr const char* DOOR = "Panel_VaultDoor/Image_Door";
constexpr const char* DOOR_BG = "Panel_VaultDoor/BG";

constexpr Engine::Color Rgb(int r, int g, int b)
{
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

// std::fmod keeps the sign of its first argument, so a negative angle is lifted by one turn: 395
// becomes 35 and -10 becomes 350. The comparisons in Update and MovePointer count on this range.
float Wrap360(float angle)
{
    angle = std::fmod(angle, 360.0f);
    return angle < 0.0f ? angle + 360.0f : angle;
}

} // namespace

// The first colour is the outline and the second the fill, the order in which MovePointer unpacks
// them. The values 0 and 1 are not amounts but mark the spin-again and catch segments. MovePointer
// passes -1 for a segment outside the list and so gets the white pair.
std::pair<Engine::Color, Engine::Color> FortuneWhellPopup::FrameColors(int value)
{
    switch (value) {
    case 100: return {Rgb(66, 106, 255), Rgb(255, 228, 223)};
    case 200: return {Rgb(66, 106, 255), Rgb(215, 217, 255)};
    case 500: return {Rgb(0, 186, 255), Rgb(233, 245, 255)};
    case 1000: return {Rgb(4, 183, 17), Rgb(215, 255, 223)};
    case 2000: return {Rgb(255, 64, 53), Rgb(255, 228, 223)};
    case 5000: return {Rgb(230, 91, 255), Rgb(255, 228, 223)};
    case 10000: return {Rgb(253, 217, 84), Rgb(255, 253, 225)};
    case 100000: return {Rgb(0, 186, 255), Rgb(233, 245, 255)};
    case 0: return {Rgb(0, 186, 255), Rgb(233, 245, 255)};
    case 1: return {Rgb(66, 106, 255), Rgb(215, 217, 255)};
    default: return {Engine::Color::White(), Engine::Color::White()};
    }
}

int FortuneWhellPopup::SegmentAtPointerStep(int step)
{
    // Steps 7 down to 0 point at segments 3, 4, 5, 6, 7, 0, 1, 2.
    return (10 - step) % 8;
}

// ---- OrderedPopup and the small popups ----

void OrderedPopup::SetOrder(int order) const
{
    // Does nothing without a scene object and its canvas, so Init sets the order only after
    // KenoView::Init has succeeded.
    if (auto* canvas = Self() ? Self()->GetComponent<Engine::Canvas>() : nullptr) {
        canvas->overrideSorting = true;
        canvas->sortingOrder = order;
    }
}

bool OrderedPopup::Init()
{
    if (!KenoView::Init()) return false;
    SetOrder(1001);
    return true;
}

void OrderedPopup::Show()
{
    // The order goes up before the popup starts to appear; Hide lowers it only after its own
    // hiding call.
    SetOrder(_shownOrder);
    if (_fades) {
        FadeIn(0.5f);
    } else {
        KenoView::Show();
    }
}

void OrderedPopup::Hide()
{
    KenoView::Hide();
    SetOrder(1001);
}

void ConnectionLostPopup::Bind()
{
    OnClick("Panel2/Button_Close", [this] {
        Hide();
        // Raised after Hide, so the message has been told to go before FortuneWhellPopup answers
        // by closing the safe.
        OnClosedEvent.Raise();
    });
}

void FortuneWeelMultiplierPopup::Bind()
{
    OnClick("Panel2/Button_Close", [this] { Hide(); });
}

void FortuneWeelMultiplierPopup::Show(const PopupData& data)
{
    // With any other number of values the text keeps what it showed before.
    if (data.size() == 1) SetText("Panel2/Text_Value", "x" + std::to_string(data.front()));
    S().sound->Play("WinMultiplier");
    OrderedPopup::Show();
}

// Fades in over 1 s, starts to fade out at 1.5 s and, when that 3 s fade is over at 4.5 s, hides
// itself and draws the wheel. The inner delay equals the fade's length, so the two have to change
// together.
void WheelTriggerBonusPopup::Show()
{
    FadeIn(1.0f);
    S().sound->Stop(S().def->sounds.background.name);
    S().sound->Play("BreakTheBank");
    S().DoActionDelayed(
        [this] {
            S().sound->Play("StartBonus");
            S().ui->HidePopup<MaximumWinPopup>();
            FadeTo(0.0f, 3.0f);
            S().DoActionDelayed(
                [this] {
                    Hide();
                    S().ui->DrawPopup<FortuneWhellPopup>();
                },
                3.0f);
        },
        1.5f);
}

// ---- FortuneWhellPopup ----

FortuneWhellPopup::FortuneWhellPopup(const KenoServices& services)
    : OrderedPopup(services, "Prefabs/UI/Popups/FortuneWhellPopup", 1002, false)
{}

FortuneWhellPopup::~FortuneWhellPopup() = default;

void FortuneWhellPopup::Bind()
{
    NetworkManager& network = *S().network;
    // The scoped connections are members, so the handlers, which capture this, are dropped with
    // the popup. They stay connected between bonuses, which is why each handler checks the phase
    // before it does anything.
    _networkConnections.push_back(network.OnFortuneBonusSuccefulResponceEvent.Connect(
        [this](std::int64_t reward, bool isBonus) { OnWheelAnswer(reward, isBonus); }));
    _networkConnections.push_back(network.OnFortuneBonusFailedEvent.Connect([this] { OnWheelFailed(); }));
    _networkConnections.push_back(network.OnVaultMiniGamePayoutSuccefulResponceEvent.Connect(
        [this](std::int64_t reward) { OnVaultAnswer(reward); }));
    _networkConnections.push_back(network.OnVaultMiniGamePayoutFailedEvent.Connect([this] { OnVaultFailed(); }));
    OnClick(SPIN_BUTTON, [this] { OnSpin(); });
    SetChildActive(ITEMS, false);
    // The walls and the door wait out of sight; the pointer frame is on.
    MoveWalls(false, 0.0f);
    if (Engine::Transform* panel = Part(WHEEL_PANEL)) {
        Engine::Vector3 at = panel->LocalPosition();
        panel->SetLocalPosition({5.0f, at.y, at.z});
    }
    if (auto* frame = Find<Engine::Image>(FRAME)) frame->SetEnabled(true);
}

// Null when the template has no such object; the callers test for it and go on without the part.
Engine::Transform* FortuneWhellPopup::Part(std::string_view path) const
{
    auto* object = Find<Engine::SceneObject>(path);
    return object ? &object->GetTransform() : nullptr;
}

void FortuneWhellPopup::MoveDoor(bool close) const
{
    if (auto* door = Find<Engine::Animator>(DOOR)) door->Play(close ? "VaultDoorAnimation" : "Reverse");
    S().sound->Play("VaultOpenClose");
}

void FortuneWhellPopup::MoveWalls(bool in, float duration) const
{
    // Only x changes. The right wall, the door and its background leave to the right and the left
    // wall to the left.
    const std::pair<const char*, float> places[] = {
        {RIGHT_WALL, in ? 0.0f : 1200.0f},
        {LEFT_WALL, in ? -150.0f : -1200.0f},
        {DOOR, in ? 0.0f : 1200.0f},
        {DOOR_BG, in ? 30.0f : 1200.0f},
    };
    for (const auto& [path, x] : places) {
        Engine::Transform* wall = Part(path);
        if (!wall) continue;
        // A zero duration places the parts at once, as Bind needs for the hidden start. The same
        // happens when there is no tween manager to slide them.
        if (duration <= 0.0f || !S().tweens) {
            const Engine::Vector3 at = wall->LocalPosition();
            wall->SetLocalPosition({x, at.y, at.z});
        } else {
            S().tweens->DOLocalMoveX(*wall, x, duration);
        }
    }
}

// Starts both scalings together, 2 s each, and hands back only the safe's tween, to which
// OnVaultAnswer ties the closing of the door.
Engine::Tween FortuneWhellPopup::Zoom(float scale) const
{
    Engine::Tween safe;
    if (Engine::Transform* part = Part(SAFE)) safe = S().tweens->DOScale(*part, scale, 2.0f);
    if (Engine::Transform* part = Part(DOOR_PANEL)) S().tweens->DOScale(*part, scale, 2.0f);
    return safe;
}

void FortuneWhellPopup::MovePointer()
{
    // The frame steps one segment on each time the wheel has turned past it, so that it stays
    // under the fixed pointer, and takes the colours of the segment it now frames.
    if (_counter >= 0 && _angle < static_cast<float>(_counter) * 45.0f + 22.5f) {
        if (Engine::Transform* frame = Part(FRAME)) {
            Engine::Vector3 euler = frame->LocalEulerAngles();
            euler.z += 45.0f;
            frame->SetLocalEulerAngles(euler);
            const std::size_t segment = static_cast<std::size_t>(SegmentAtPointerStep(_counter));
            const auto [outline, fill] = FrameColors(segment < _segments.size() ? _segments[segment] : -1);
            if (auto* image = frame->GetSceneObject().GetComponent<Engine::Image>()) image->color = fill;
            if (Engine::Transform* edge = frame->Find("Image")) {
                if (auto* image = edge->GetSceneObject().GetComponent<Engine::Image>()) image->color = outline;
            }
        }
        S().sound->Play("WheelSectorSpin");
        --_counter;
    }
    // After step 0 the counter rests at -1 until the angle wraps round to the top. Resetting it
    // sooner would make the frame run on, since an angle of 20 lies below every threshold.
    if (_angle > 350.0f && _counter < 0) _counter = 7;
}

void FortuneWhellPopup::ClearLabels()
{
    for (auto& label : _labels) {
        // The reference is asked first, because the object behind it may already be gone.
        if (Engine::SceneObject* object = label.Get()) Engine::Destroy(*object);
    }
    _labels.clear();
}

void FortuneWhellPopup::SetChildActive(std::string_view path, bool active) const
{
    if (auto* object = Find<Engine::SceneObject>(path)) object->SetActive(active);
}

void FortuneWhellPopup::Show()
{
    SetChildActive(MULTIPLIER_LABEL, false);
    OrderedPopup::Show();
    S().sound->Stop(S().def->sounds.background.name);
    SetChildActive(WHEEL_PANEL, false);
    if (!FillWheel()) {
        // Without the server's segments there is nothing to turn.
        Engine::Log::Error("{}: the wheel payout list has not arrived; the bonus ends", S().def->identity.gameName);
        ConnectionLostExit();
        return;
    }
    BuildVault();
    _phase = Phase::Opening;
    MoveWalls(true, 1.0f);
    S().sound->Play("VaultWallsMoving");
    // The door closes at 2 s and opens on the wheel 3 s later.
    S().DoActionDelayed(
        [this] {
            MoveDoor(true);
            S().DoActionDelayed(
                [this] {
                    SetChildActive(WHEEL_PANEL, true);
                    SetChildActive(SPIN_BUTTON, true);
                    S().sound->Play("WeelBg", true, 0.5f);
                    MoveDoor(false);
                    // Until this moment, 5 s after the start, OnSpin refuses a click.
                    _phase = Phase::Ready;
                },
                3.0f);
        },
        2.0f);
}

bool FortuneWhellPopup::FillWheel()
{
    const auto& list = S().network->GetAvailableFortuneWhellBonuses();
    // The last wheel's data goes before the list is checked, so a missing list leaves no old
    // segments behind. Show treats the false result as a lost connection.
    _segments.clear();
    _anglesByValue.clear();
    if (!list || list->empty()) return false;
    _segments = *list;
    const int n = static_cast<int>(_segments.size());
    // Whole degrees per segment: eight segments give 45, the step in which MovePointer counts, so
    // frame and wheel agree for a list of eight.
    const int step = 360 / n;
    auto* slots = Find<Engine::SceneObject>(SEGMENTS);
    for (int i = 0; i < n; ++i) {
        const int v = _segments[static_cast<std::size_t>(i)];
        // Several segments may show the same value, so each value keeps a list of angles. Segment
        // 0 gets 360, segment 1 gets 315 and segment 3 gets 225.
        _anglesByValue[v].push_back(static_cast<float>(360 - step * i));
        Engine::SceneObject* slot = slots ? slots->Child(static_cast<std::size_t>(i)) : nullptr;
        if (!slot) continue;
        // The slot's children are told apart by name: 500 shows Segment_5 and 100000 shows
        // Segment_1000, while 0 and 1 have art of their own. Children with another name are
        // switched off.
        const std::string shown = v == 0   ? "Segment_spin"
                                  : v == 1 ? "Segment_catch"
                                           : "Segment_" + std::to_string(v / 100);
        for (std::size_t c = 0; c < slot->ChildCount(); ++c) {
            Engine::SceneObject* art = slot->Child(c);
            art->SetActive(art->Name() == shown);
        }
    }
    // One label per segment, for the first eight, turned to its segment; they show no text.
    ClearLabels();
    SetChildActive(WHEEL_PANEL, true);
    Engine::Transform* wheel = Part(WHEEL);
    for (int i = 0; i < std::min(n, 8) && wheel; ++i) {
        Engine::SceneObject* label = S().Instantiate("Prefabs/UI/WhellElement", wheel);
        if (!label) break;
        const float turn = static_cast<float>(360 / n * i);
        const float radians = turn * 3.14159265f / 180.0f;
        const float x = 420.0f, y = -20.0f;
        // Rotates the point (420, -20) about the wheel's centre by the segment's turn; at 90
        // degrees it lands on (20, 420). The label's own angle is 260 more than the turn, so the
        // label at 135 gets 395, wrapped to 35.
        label->GetTransform().SetLocalPosition(
            {x * std::cos(radians) - y * std::sin(radians), x * std::sin(radians) + y * std::cos(radians), 0.0f});
        label->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, Wrap360(260.0f + turn)});
        if (auto* text = label->GetComponentInChildren<Engine::Text>(true)) {
            text->outlineWidth = 0.4f;
            text->text.clear();
        }
        _labels.emplace_back(label);
    }
    SetChildActive(WHEEL_PANEL, false);
    _angle = 0.0f;
    if (wheel) wheel->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    return true;
}

void FortuneWhellPopup::BuildVault()
{
    _vault.clear();
    _picks.clear();
    // The bags belong to the template and are used again in the next bonus. A connection left over
    // from the last one would report each click twice.
    _itemConnections.clear();
    _vaultList = S().network->GetVaultMiniGamePayouts();
    // The pool is a copy that is used up as the bags take their values. _vaultList keeps the
    // server's order, because OnVaultPick sends positions in it.
    std::vector<int> pool = _vaultList;
    auto* content = Find<Engine::SceneObject>(ITEMS_CONTENT);
    const std::size_t count = content ? content->ChildCount() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        VaultItem item;
        item.id = static_cast<int>(i);
        item.self = Engine::Ref<Engine::SceneObject>(content->Child(i));
        // When there are more bags than values, the bags left over keep the value 0.
        if (!pool.empty()) {
            // A fresh shuffle for each item: each takes a value left in the list.
            for (std::size_t k = pool.size(); k >= 2; --k) {
                // j has to run from 0 to k - 1, so this counts on Range leaving out its upper
                // bound. An entry may be swapped with itself and stay where it is.
                const auto j = static_cast<std::size_t>(S().engine->Random().Range(0, static_cast<int>(k)));
                std::swap(pool[j], pool[k - 1]);
            }
            item.value = pool.front();
            pool.erase(pool.begin());
        }
        Engine::SceneObject* object = content->Child(i);
        if (Engine::Transform* text = object->GetTransform().Find("Panel_Info")) {
            if (auto* label = text->GetSceneObject().GetComponentInChildren<Engine::Text>(true)) {
                label->text = std::to_string(item.value);
            }
            text->GetSceneObject().SetActive(false);
        }
        for (const char* look : {"Image_Shining", "Image_Disabled"}) {
            if (Engine::Transform* part = object->GetTransform().Find(look)) part->GetSceneObject().SetActive(false);
        }
        if (Engine::Transform* avatar = object->GetTransform().Find("Image_Avatar")) {
            if (auto* image = avatar->GetSceneObject().GetComponent<Engine::Image>())
                image->color = Engine::Color::White();
        }
        if (auto* button = object->GetComponent<Engine::Button>()) {
            button->SetInteractable(true);
            const int id = item.id;
            _itemConnections.push_back(button->onClick.Connect([this, id] { OnVaultPick(id); }));
        }
        _vault.push_back(item);
    }
}

void FortuneWhellPopup::OnSpin()
{
    // A second click while the wheel turns, or one during the door's movement, sends nothing.
    if (_phase != Phase::Ready) return;
    SetChildActive(SPIN_BUTTON, false);
    const int betIndex = S().controller ? S().controller->CurrentBetIndex() : 0;
    // The pointer frame is drawn over the segments.
    if (Engine::Transform* frame = Part(FRAME)) frame->SetAsLastSibling();
    // Phase and answer state are set before the request goes out, because OnWheelAnswer drops
    // whatever arrives outside Spinning. The angle and the pointer step are kept, so a spin-again
    // goes on from where the wheel stopped.
    _phase = Phase::Spinning;
    _isResponceRecieved = false;
    _stopAngle = -1.0f;
    _rotationSpeed = START_SPEED;
    _currentMoveTimer = 0.0f;
    S().network->GetFortuneWheelWinValue(_fortuneWheelMultiplier, betIndex);
}

void FortuneWhellPopup::OnWheelAnswer(std::int64_t reward, bool isBonus)
{
    if (_phase != Phase::Spinning) return;
    _isBonusgame = isBonus;
    _currentWin = reward;
    // The reward includes the multiplier, which is divided out to find the segment: 1000 at x2
    // looks for 500. A reward of zero looks for the catch segment when isBonus is set and for the
    // spin-again segment otherwise.
    const std::int64_t value = reward != 0 ? reward / std::max(1, _fortuneWheelMultiplier) : (isBonus ? 1 : 0);
    // This must come before the cast to int below, which could turn a larger number into the value
    // of some other segment.
    if (value > std::numeric_limits<int>::max()) {
        // No segment can show it: the spin ends as one without an answer.
        Engine::Log::Error("{}: the wheel's answer {} is past any segment's value", S().def->identity.gameName, reward);
        ConnectionLostExit();
        return;
    }
    auto found = _anglesByValue.find(static_cast<int>(value));
    if (found == _anglesByValue.end() || found->second.empty()) {
        // The server has credited a value the wheel does not show: the wheel stops where it
        // is and the credited result is shown.
        Engine::Log::Error("{}: the wheel's answer {} is on no segment", S().def->identity.gameName, reward);
        _stopAngle = _angle;
    } else {
        const auto& angles = found->second;
        const float chosen =
            angles[static_cast<std::size_t>(S().engine->Random().Range(0, static_cast<int>(angles.size())))];
        // Converts the segment's angle to the wheel's rotation under the pointer. Segment 3 has
        // 225 and stops at 315, which lies between the thresholds 337.5 and 292.5, where
        // MovePointer has the frame on segment 3 as well. Segment 0 has 360 and stops at 90.
        _stopAngle = Wrap360(chosen + 90.0f);
    }
    _isResponceRecieved = true;
}

void FortuneWhellPopup::OnWheelFailed()
{
    if (_phase != Phase::Spinning) return;
    ConnectionLostExit();
}

void FortuneWhellPopup::Update()
{
    if (_phase != Phase::Spinning || !S().engine) return;
    const float dt = S().engine->GetTime().DeltaTime();
    // Counts the frame in steps of 0.02 s, so the speed does not depend on the frame rate: a frame
    // of 0.04 s is two steps, or 10 degrees at START_SPEED.
    const float steps = dt / PHYSICS_STEP;
    _currentMoveTimer += dt;
    if (_currentMoveTimer >= MINIMAL_MOVE_TIME) {
        // Each step keeps 99.5 percent of the speed, so falling from 5 to 1.2 takes about 285
        // steps, some 5.7 s after the 6 s at full speed. The clamp lands exactly on
        // MIN_ROTATIONSPEED, which the test below waits for, and lifts a slower easing speed back
        // to it before that is worked out again.
        _rotationSpeed =
            std::clamp(_rotationSpeed * std::pow(1.0f - 1.0f / 200.0f, steps), MIN_ROTATIONSPEED, START_SPEED);
    }
    // Slowed down: once the answer is in, the wheel eases onto its stop angle; until then it
    // keeps turning at the slowest speed.
    if (_rotationSpeed <= MIN_ROTATIONSPEED && _isResponceRecieved) {
        // How far the wheel still has to turn, as its angle falls: from 30 to a stop at 350 this
        // is 40, not -320.
        const float ahead = Wrap360(_angle - _stopAngle);
        // One degree to either side counts as arrived. Above 359 the wheel has just passed its
        // stop and would otherwise go round once more.
        if (ahead < 1.0f || ahead > 359.0f) {
            _angle = _stopAngle;
            Stop();
            return;
        }
        // Over the last half turn the speed follows the distance: 1.15 at 180 degrees, 0.65 at 90.
        // The added 0.15 keeps the wheel from creeping ever more slowly towards the end.
        if (ahead <= 180.0f) _rotationSpeed = ahead / 180.0f + 0.15f;
        // A long frame moves no further than the distance left, so it cannot overshoot.
        const float move = std::min(_rotationSpeed * steps, ahead);
        _angle = Wrap360(_angle - move);
    } else {
        _angle = Wrap360(_angle - _rotationSpeed * steps);
    }
    if (auto* wheel = Find<Engine::SceneObject>(WHEEL)) wheel->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, _angle});
    MovePointer();
}

void FortuneWhellPopup::Stop()
{
    if (auto* wheel = Find<Engine::SceneObject>(WHEEL)) wheel->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, _angle});
    _currentMoveTimer = 0.0f;
    // Each branch leaves Spinning, which ends the turning in Update. The bonus flag is tested
    // first, so a catch opens the vault whatever the reward was.
    if (_isBonusgame) {
        _phase = Phase::Vault;
        S().sound->Play("BreakTheBank");
        S().DoActionDelayed([this] { EnterVault(); }, 2.0f);
    } else if (_currentWin != 0) {
        _phase = Phase::Result;
        const std::int64_t win = _currentWin;
        S().DoActionDelayed(
            [this, win] {
                if (auto* canvas = Self() ? Self()->GetComponent<Engine::Canvas>() : nullptr)
                    canvas->sortingOrder = 1001;
                MoveDoor(true);
                S().DoActionDelayed([this, win] { ShowResult(win, false); }, 3.0f);
            },
            2.0f);
    } else {
        // The next request carries the raised multiplier. It grows by one with each spin-again
        // until CloseSafe puts it back to 1.
        ++_fortuneWheelMultiplier;
        SetChildActive(MULTIPLIER_LABEL, true);
        if (auto* label = Find<Engine::Text>(MULTIPLIER_LABEL))
            label->text = "x" + std::to_string(_fortuneWheelMultiplier);
        S().ui->DrawPopup<FortuneWeelMultiplierPopup>(PopupData{_fortuneWheelMultiplier});
        SetChildActive(SPIN_BUTTON, true);
        _phase = Phase::Ready;
    }
    _isResponceRecieved = false;
}

void FortuneWhellPopup::EnterVault()
{
    MoveDoor(true);
    S().DoActionDelayed(
        [this] {
            // The wheel is swapped for the bags 3 s after the door began to close, and only then
            // does the door open again.
            SetChildActive(WHEEL_PANEL, false);
            S().sound->Stop("WeelBg");
            SetChildActive(ITEMS, true);
            MoveDoor(false);
            // Inside the vault the safe comes closer.
            S().DoActionDelayed(
                [this] {
                    // Bags can be picked before this moment, so the answer or a failure may
                    // already have moved the phase on. Zooming in then would work against the way
                    // out.
                    if (_phase != Phase::Vault && _phase != Phase::VaultPicked) return;
                    Zoom(3.0f);
                    S().sound->Play("VaultMinigame", true, 1.0f);
                },
                3.0f);
        },
        3.0f);
}

void FortuneWhellPopup::OnVaultPick(int id)
{
    if (_phase != Phase::Vault || id < 0 || id >= static_cast<int>(_vault.size())) return;
    VaultItem& item = _vault[static_cast<std::size_t>(id)];
    if (item.picked) return;
    item.picked = true;
    if (Engine::SceneObject* self = item.self.Get()) {
        if (auto* button = self->GetComponent<Engine::Button>()) button->SetInteractable(false);
        for (const char* shown : {"Image_Shining", "Panel_Info"}) {
            if (Engine::Transform* part = self->GetTransform().Find(shown)) part->GetSceneObject().SetActive(true);
        }
        if (auto* animator = self->GetComponent<Engine::Animator>()) animator->Play("BagAnimation");
    }
    _picks.push_back(id);
    // The first pick only waits for the second; the request needs both.
    if (_picks.size() < 2) return;
    // Each pick names its own entry of the payout list, also when two show the same value.
    std::vector<int> selection;
    // Sends positions, not values. With the list 100, 200, 100 and two bags showing 100, the first
    // pick takes position 0 and the second position 2, because used bars position 0 from being
    // taken twice.
    std::vector<bool> used(_vaultList.size(), false);
    for (int pick : _picks) {
        const int value = _vault[static_cast<std::size_t>(pick)].value;
        for (std::size_t i = 0; i < _vaultList.size(); ++i) {
            if (!used[i] && _vaultList[i] == value) {
                used[i] = true;
                selection.push_back(static_cast<int>(i));
                break;
            }
        }
    }
    _picks.clear();
    _itemConnections.clear();
    // The bags left unpicked are drawn as disabled and keep their values hidden.
    for (VaultItem& each : _vault) {
        if (Engine::SceneObject* self = each.self.Get()) {
            if (auto* button = self->GetComponent<Engine::Button>()) button->SetInteractable(false);
            if (Engine::Transform* disabled = self->GetTransform().Find("Image_Disabled")) {
                disabled->GetSceneObject().SetActive(!each.picked);
            }
        }
    }
    // Set before the request, since OnVaultAnswer and OnVaultFailed listen only in this phase.
    _phase = Phase::VaultPicked;
    S().network->SendMiniGameWinValuesList(selection, S().controller ? S().controller->CurrentBetIndex() : 0);
}

void FortuneWhellPopup::OnVaultAnswer(std::int64_t reward)
{
    if (_phase != Phase::VaultPicked) return;
    _phase = Phase::Result;
    // Counted from the answer, the zoom out starts at 3 s and ends at 5 s, the door then closes,
    // the bags go at 8 s as it opens again, and the result comes at 11 s. The 5 s wait covers the
    // 2 s zoom and 3 s for the door.
    S().DoActionDelayed(
        [this, reward] {
            // Out of the vault: the door closes once the safe is back to its size.
            Zoom(1.0f).OnComplete([this] { MoveDoor(true); });
            S().DoActionDelayed(
                [this, reward] {
                    SetChildActive(ITEMS, false);
                    MoveDoor(false);
                    S().DoActionDelayed([this, reward] { ShowResult(reward, true); }, 3.0f);
                },
                5.0f);
        },
        3.0f);
}

void FortuneWhellPopup::OnVaultFailed()
{
    if (_phase != Phase::VaultPicked) return;
    ConnectionLostExit();
}

void FortuneWhellPopup::ShowResult(std::int64_t reward, bool fromVault)
{
    SetChildActive(WHEEL_PANEL, false);
    // On the way out of the vault, OnVaultAnswer has already opened the door.
    if (!fromVault) MoveDoor(false);
    // The result popup comes over the closing safe.
    if (auto* canvas = Self() ? Self()->GetComponent<Engine::Canvas>() : nullptr) canvas->sortingOrder = 1001;
    S().ui->DrawPopup<MaximumWinPopup>(PopupData{reward});
    if (GamePage* page = S().ui->GetPage<GamePage>()) page->UpdateTotalWin();
    _currentWin = 0;
    // After the vault the safe starts to close at once, while a win straight from the wheel leaves
    // the result up for 3 s first.
    if (fromVault) {
        CloseSafe();
    } else if (_phase == Phase::Result) {
        S().DoActionDelayed([this] { CloseSafe(); }, 3.0f);
    }
}

void FortuneWhellPopup::ConnectionLostExit()
{
    // Changed first, so that both answer handlers ignore anything that still arrives for this
    // bonus.
    _phase = Phase::Closing;
    if (auto* lost = S().ui->GetPopup<ConnectionLostPopup>())
        _lostClosed = lost->OnClosedEvent.Connect([this] { OnConnectionLostClosed(); });
    S().ui->DrawPopup<ConnectionLostPopup>();
    SetChildActive(WHEEL_PANEL, false);
    S().sound->Stop("WeelBg");
    MoveDoor(false);
    _lostExit = S().DoActionDelayed(
        [this] {
            // Cleared before CloseSafe, so that closing the message later finds no active wait and
            // does not end the bonus a second time.
            _lostExit = {};
            CloseSafe();
        },
        3.0f);
    // The server may have booked what the client could not read: the balances shown become
    // the ones it holds.
    S().network->UpdateUserInfo();
}

void FortuneWhellPopup::OnConnectionLostClosed()
{
    // Closing the message takes the player back to the board at once.
    if (!_lostExit.IsActive()) return;
    _lostExit.Kill();
    _lostExit = {};
    CloseSafe();
}

void FortuneWhellPopup::CloseSafe()
{
    _phase = Phase::Closing;
    _isBonusgame = false;
    _fortuneWheelMultiplier = 1;
    _counter = 7;
    _rotationSpeed = 0.0f;
    _angle = 0.0f;
    MoveWalls(false, 1.5f);
    if (Engine::Transform* wheel = Part(WHEEL)) wheel->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    if (Engine::Transform* frame = Part(FRAME)) frame->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    if (auto* frame = Find<Engine::Image>(FRAME)) frame->SetEnabled(true);
    ClearLabels();
    _vault.clear();
    _vaultList.clear();
    _itemConnections.clear();
    SetChildActive(WHEEL_PANEL, false);
    SetChildActive(ITEMS, false);
    SetChildActive(SPIN_BUTTON, true);
    S().sound->Stop("WeelBg");
    S().sound->Stop("VaultMinigame");
    // Waits the 1.5 s the walls need to slide out, so the popup is not hidden while they still
    // move. The controller and the page below are told at once, before the phase becomes Closed.
    S().DoActionDelayed(
        [this] {
            Hide();
            _phase = Phase::Closed;
        },
        1.5f);
    S().sound->Play(S().def->sounds.backgroundAfterBonus);
    if (S().controller) S().controller->OnWheelBonusEnded();
    if (GamePage* page = S().ui->GetPage<GamePage>()) {
        page->SetAllButtonsInteractablity(true);
        page->CheckBetLevel();
    }
}

} // namespace Tarvolim::Keno
