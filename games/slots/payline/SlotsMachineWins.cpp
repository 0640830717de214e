/*
 * Turns a spin's result into frames around the winning cells and one panel per winning line, then
 * blinks the panels in a looping tween and opens the win popups in turn. Panels refer to frames by
 * index, so lines that cross in a cell share its frame. The frames and panels live until
 * ResetLineSequence, which must stop the tweens before it drops them, because the blink callbacks
 * hold plain panel pointers. After the blink or the last popup, control goes on to autospin, a
 * total popup or the decisions after the spin.
 */
#include "games/slots/payline/SlotsMachineController.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/slots/payline/AnimationSequence.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <fmt/format.h>

namespace Tarvolim::Slots {

using Ondrith::Common::DataType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;
using Ondrith::Common::WinPopupType;

namespace {
constexpr std::string_view FRAME_TEMPLATE = "prefabs/gameplay/framewinner";

// Parts of a view are optional: a null root, an unknown path and a missing component all give
// null, so callers test each part before using it.
template <class T>
T* ComponentAt(Engine::SceneObject* root, std::string_view path)
{
    if (!root) return nullptr;
    Engine::Transform* t = root->GetTransform().Find(path);
    return t ? t->GetSceneObject().GetComponent<T>() : nullptr;
}

Engine::SceneObject* ObjectAt(Engine::SceneObject* root, std::string_view path)
{
    if (!root) return nullptr;
    Engine::Transform* t = root->GetTransform().Find(path);
    return t ? &t->GetSceneObject() : nullptr;
}

std::string Whole(double amount) { return std::to_string(WholeWinAmount(amount)); }
} // namespace

// ---- DotItem, WinPanelItem

DotItem::DotItem(Engine::SceneObject* obj, int number)
{
    if (auto* text = ComponentAt<Engine::TextMesh>(obj, "Text")) text->text = std::to_string(number);
    _glow = ComponentAt<Engine::SpriteRenderer>(obj, "Glow");
    ChangeGlowState(false);
}

void DotItem::ChangeGlowState(bool state)
{
    if (_glow) _glow->SetEnabled(state);
}

bool DotItem::GlowState() const { return _glow && _glow->Enabled(); }

void WinPanelItem::ChangeState(bool state)
{
    Engine::SceneObject* lineObject = _lineObject.Get();
    // Line and dot switch together or not at all. The bonus panel is given neither, so for it this
    // call does nothing.
    if (!lineObject || !_dot) return;
    lineObject->SetActive(state);
    _dot->ChangeGlowState(state);
}

// ---- WinnerFrameItem

WinnerFrameItem::WinnerFrameItem(SlotsMachineController& machine, const Setup& setup)
    : index(setup.index), column(setup.column), posNum(setup.posNum), number(setup.number),
      layerIndex(setup.layerIndex), _tweens(&machine.MachineTweens()), _style(setup.style), _covered(setup.covered)
{
    // One shared fallback that lives until the program ends, so _style is never null and the
    // methods below call it without a test.
    static const BorderFrameStyle borderOnly;
    if (!_style) _style = &borderOnly;
    Engine::SceneObject* parent = setup.parent ? &setup.parent->GetSceneObject() : nullptr;
    Engine::SceneObject* object = nullptr;
    if (setup.viewTemplate && parent && parent->GetSceneManager()) {
        object = &parent->GetSceneManager()->Instantiate(*setup.viewTemplate, parent);
    } else if (parent) {
        // Without a template the frame is an empty child, and its part lookups come back null.
        // Without a parent there is no object at all, but the index and the other numbers are
        // already set, so a panel can still refer to the frame.
        object = &parent->CreateChild("WinFrame");
    }
    if (!object) return;
    _object = Engine::Ref(object);
    object->GetTransform().SetPosition(setup.position);
    if (_style->NamesFrames()) object->SetName(fmt::format("WinFrame_{}", index));
    _border = ComponentAt<Engine::SpriteRenderer>(object, "Frame");
    _icon = ComponentAt<Engine::SpriteRenderer>(object, "MaskIcon/Icon");
    _startIcon = ComponentAt<Engine::SpriteRenderer>(object, "MaskIcon/IconAnim");
    _back = ComponentAt<Engine::SpriteRenderer>(object, "Back");
    _backBonusGame = ComponentAt<Engine::SpriteRenderer>(object, "BackBonusGame");
    _glow = ComponentAt<Engine::SpriteRenderer>(object, "MaskIcon/GlowMask/Glow");
    _maskIcon = ObjectAt(object, "MaskIcon");
    _mask = ObjectAt(object, "Mask");
    _textAmount = ComponentAt<Engine::TextMesh>(object, "Text_Amount");
    _animationType = setup.animationType;
    if (_icon) _icon->SetSprite(setup.iconSprite);
    if (_startIcon) _startIcon->SetSprite(setup.iconSprite);
    if (auto* mask = ComponentAt<Engine::SpriteMask>(object, "MaskIcon/Mask")) mask->SetSprite(setup.iconSprite);
    if (_border) _border->color = setup.borderColor;
    if (auto* animator = object->GetComponent<Engine::Animator>()) {
        animator->SetFloat("LayerIndex", static_cast<float>(layerIndex));
        animator->SetEnabled(false);
    }
    _animation = _startIcon ? _startIcon->GetSceneObject().GetComponent<AnimationSequence>() : nullptr;
    if (_animation) _animation->LoadFrames(setup.animationSprites);
    if (_textAmount) _textAmount->text = std::to_string(setup.amount);
    if (_backBonusGame) _backBonusGame->SetEnabled(setup.bonusGame);
    IsActive = false;
    if (setup.iconScale) {
        if (_icon) _icon->GetTransform().SetLocalScale(*setup.iconScale);
        if (_startIcon) _startIcon->GetTransform().SetLocalScale(*setup.iconScale);
    }
    // Must follow the block above: the animated icon first takes the general icon scale, and this
    // more specific one then replaces it.
    if (setup.animatedIconScale && _startIcon) _startIcon->GetTransform().SetLocalScale(*setup.animatedIconScale);
    // Comes last, so the style finds the parts, sprites and scales already in place.
    _style->OnCreated(*this, setup.bonusGame);
}

WinnerFrameItem::~WinnerFrameItem() { Dispose(); }

void WinnerFrameItem::SetElementState(bool state)
{
    // Its parts go with its object.
    if (!_object.Get()) return;
    // A bonus frame keeps its border and masks off whatever is asked for; isBonusElement therefore
    // has to be set before this is called.
    state = state && !isBonusElement;
    if (_border) _border->GetSceneObject().SetActive(state);
    if (_maskIcon) _maskIcon->SetActive(state);
    if (_mask) _mask->SetActive(state);
}

void WinnerFrameItem::ChangeBorderState(bool state, Engine::Color color, int frame, bool restartAnimation)
{
    Engine::SceneObject* object = _object.Get();
    if (!object) return;
    // The object is switched on even when state is false; what is then visible is up to the style.
    object->SetActive(true);
    _style->ChangeBorderState(*this, state, color, frame, restartAnimation);
}

void WinnerFrameItem::ChangeState(bool state)
{
    if (!state) IsActive = false;
    _style->ChangeState(*this, state);
}

int WinnerFrameItem::CurrentAnimationFrame() const { return _object.Get() && _animation ? _animation->CurrentFrame() : 0; }

void WinnerFrameItem::SetWinTextAmount(double amount)
{
    if (_object.Get() && _textAmount) _textAmount->text = Whole(amount);
}

void WinnerFrameItem::UpdateAnimation(bool state)
{
    // Completing the old animation takes the text to the sequence's end, scale 0, where a plain
    // kill would leave it standing half-grown when state is false.
    _textAnimationSequence.Kill(Engine::KillMode::Complete);
    if (state) StartTextAnimation();
}

// Grows the amount from 0 to 0.9, holds it, bounces it to 1.3, holds again and shrinks it to 0.
// The steps add up to 0.8 + 0.8 + 0.8 + 0.8 + 0.6 = 3.8 seconds.
void WinnerFrameItem::StartTextAnimation()
{
    _textAnimationSequence.Kill();
    if (!_object.Get() || !_textAmount) return;
    Engine::Transform& text = _textAmount->GetTransform();
    text.SetLocalScale(Engine::Vector3{0.0f, 0.0f, 0.0f});
    Engine::Tween sequence = _tweens->Sequence();
    sequence.Append(_tweens->DOScale(text, 0.9f, 0.8f).SetEase(Engine::Ease::OutBounce));
    sequence.AppendInterval(0.8f);
    sequence.Append(_tweens->DOScale(text, 1.3f, 0.8f).SetEase(Engine::Ease::OutBounce));
    sequence.AppendInterval(0.8f);
    sequence.Append(_tweens->DOScale(text, 0.0f, 0.6f).SetEase(Engine::Ease::Linear));
    _textAnimationSequence = sequence;
}

// Can be called repeatedly: the reference is emptied at the end, so the destructor after
// ResetLineSequence returns at the first test and the style hears of the disposal once. The text
// tween is killed before the object goes, because it works on that object's transform.
void WinnerFrameItem::Dispose()
{
    Engine::SceneObject* object = _object.Get();
    if (!object) return;
    _textAnimationSequence.Kill();
    _textAnimationSequence = {};
    if (Engine::SceneManager* scenes = object->GetSceneManager()) {
        scenes->Destroy(*object);
    } else {
        object->SetActive(false);
    }
    _object.Reset();
    _style->OnDisposed(*this);
}

// ---- The machine's presentation

void SlotsMachineController::SetLines()
{
    // The lists are sized to maxLine even where the scene lacks a line, so index i means the same
    // payline in line, _lineObjects and dots. Without a machine object dots stays empty, which is
    // why ShowCertainLines checks its size.
    line.assign(static_cast<std::size_t>(maxLine), nullptr);
    dots.clear();
    _lineObjects.assign(static_cast<std::size_t>(maxLine), {});
    Engine::SceneObject* machine = _context.slotMachine;
    if (!machine) return;
    if (Engine::Transform* dotsRoot = machine->GetTransform().Find("Lines/Dots")) {
        for (std::size_t k = 0; k < dotsRoot->ChildCount(); ++k) {
            Engine::Transform* child = dotsRoot->GetChild(k);
            Engine::Vector3 p = child->Position();
            // Each dot is moved a little further in depth than the one before, the sixth by 0.005,
            // so that overlapping dots do not share one depth.
            p.z -= 0.001f * static_cast<float>(k);
            child->SetPosition(p);
        }
    }
    for (int i = 0; i < maxLine; ++i) {
        Engine::SceneObject* lineObject = ObjectAt(machine, fmt::format("Lines/Lines_{}", i));
        _lineObjects[static_cast<std::size_t>(i)] = Engine::Ref(lineObject);
        line[static_cast<std::size_t>(i)] = lineObject ? lineObject->GetComponent<Engine::LineRenderer>() : nullptr;
        // Lines are named from 0 but dots from 1: payline 0 goes with "dot_1" and shows the number
        // 1.
        dots.push_back(std::make_unique<DotItem>(ObjectAt(machine, fmt::format("Lines/Dots/dot_{}", i + 1)), i + 1));
    }
}

void SlotsMachineController::DisableAllLines()
{
    for (auto& lineObject : _lineObjects) {
        if (Engine::SceneObject* o = lineObject.Get()) o->SetActive(false);
    }
    for (auto& panel : _winItems) panel->ChangeState(false);
    // Starting from 1 keeps PlayWinFrameSound silent for three blink steps; the fourth call finds
    // 4, which divides by four, and voices a line.
    _winSoundCounter = 1;
}

void SlotsMachineController::ResetLineSequence()
{
    // The blink sequences go first, since their callbacks point at the panels cleared further
    // down.
    KillSequence(_certainLinesSequence);
    KillSequence(_linesSequence);
    KillSequence(_autoSpinsSequence);
    // A running spin keeps its watchdog and its pending reel stop.
    if (!IsSpinning) KillSpinTimers();
    // The feature is told while the frames and panels still exist.
    _feature->OnPresentationReset();
    for (Engine::Tween& t : _currentSequences) KillSequence(t);
    _currentSequences.clear();
    for (auto& frame : frameItems) frame->Dispose();
    // Line objects and dots belong to the machine and outlive the panels, so they have to be
    // switched off before the panels are dropped.
    for (auto& panel : _winItems) panel->ChangeState(false);
    _winItems.clear();
    frameItems.clear();
    _currentIndexFrame = 0;
}

// Several cells of a reel can carry the same position number, so the one whose world y is closest
// to 0 is taken: of cells at 3.0 and -1.5, the second wins. On a tie the first found stays. The
// result is null for a column out of range or when no matching cell has a transform.
SlotsItem* SlotsMachineController::GetNearestSlotItemById(int column, int id) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= _columns.size()) return nullptr;
    SlotsItem* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& cell : _columns[static_cast<std::size_t>(column)]) {
        if (cell->posNum != id) continue;
        Engine::Transform* t = cell->selfTransform();
        if (!t) continue;
        const float distance = std::fabs(t->Position().y);
        if (!best || distance < bestDistance) {
            best = cell.get();
            bestDistance = distance;
        }
    }
    return best;
}

WinnerFrameItem* SlotsMachineController::GetFrame(int column, int posNum) const
{
    for (const auto& frame : frameItems) {
        if (frame->column == column && frame->posNum == posNum) return frame.get();
    }
    return nullptr;
}

const LayerDataInfo* SlotsMachineController::GetLayerDataById(int id) const { return _layersData.Find(id); }

void SlotsMachineController::ShowCertainLines(int lineIndex, const SpinResultWinInfoItem& numsWin)
{
    if (lineIndex < 0 || lineIndex >= maxLine || static_cast<std::size_t>(lineIndex) >= _lineObjects.size()) {
        Engine::Log::Error("{}: win line {} is not a payline; it is not shown", _context.def.identity.gameName, lineIndex);
        return;
    }
    const std::size_t li = static_cast<std::size_t>(lineIndex);
    const Engine::Color colour = line[li] ? line[li]->endColor : Engine::Color::White();
    const Engine::SceneObject* frameTemplate = _context.assets.Template(FRAME_TEMPLATE);
    std::vector<int> indexes;
    for (const SpinResultWinItem& icon : numsWin.winnersIcons) {
        SlotsItem* item = GetNearestSlotItemById(icon.col, icon.pos);
        if (!item) {
            Engine::Log::Error("{}: no cell {} on reel {}", _context.def.identity.gameName, icon.pos, icon.col);
            // One missing cell costs the line one frame; the rest of the line is still shown.
            continue;
        }
        // A cell already framed by an earlier line is reused and its index listed in this panel
        // too. A second frame would lie on top of the first.
        if (WinnerFrameItem* frame = GetFrame(icon.col, item->posNum)) {
            indexes.push_back(frame->index);
            continue;
        }
        WinnerFrameItem::Setup setup =
            NextFrameSetup(*item, icon.num, colour, WholeWinAmount(numsWin.winValue), frameTemplate);
        setup.column = icon.col;
        // Replaces the value NextFrameSetup asked for with false; line frames ask the feature with
        // true.
        setup.bonusGame = _feature->FrameBonusBackground(true);
        indexes.push_back(setup.index);
        frameItems.push_back(std::make_unique<WinnerFrameItem>(*this, setup));
    }
    auto panel = std::make_unique<WinPanelItem>();
    panel->lineNumber = lineIndex + 1;
    panel->winValue = numsWin.winValue;
    panel->_lineColor = colour;
    panel->_dot = li < dots.size() ? dots[li].get() : nullptr;
    panel->_lineObject = _lineObjects[li];
    panel->_frames = std::move(indexes);
    panel->ChangeState(false);
    _winItems.push_back(std::move(panel));
}

// Fills in what line, bonus and feature frames have in common; the caller still sets column. The
// item must have a transform, which holds for items from GetNearestSlotItemById. Layer and
// animation follow the item's own number plus one, while scales and animation type follow the
// number passed in, and the two can differ.
WinnerFrameItem::Setup SlotsMachineController::NextFrameSetup(const SlotsItem& item, int number, Engine::Color border,
                                                              int amount, const Engine::SceneObject* frameTemplate)
{
    WinnerFrameItem::Setup setup;
    setup.parent = _parentOfWinnerItems ? &_parentOfWinnerItems->GetTransform() : nullptr;
    // The counter is raised before use, so the first frame after a reset has index 1.
    setup.index = ++_currentIndexFrame;
    setup.number = number;
    setup.posNum = item.posNum;
    setup.iconSprite = item.InitialSprite;
    setup.position = item.selfTransform()->Position();
    setup.borderColor = border;
    setup.layerIndex = item.number + 1;
    setup.viewTemplate = frameTemplate;
    if (auto it = AnimationFrames.find(item.number + 1); it != AnimationFrames.end()) setup.animationSprites = it->second;
    setup.bonusGame = _feature->FrameBonusBackground(false);
    if (const LayerDataInfo* layer = GetLayerDataById(number)) setup.animationType = layer->animationType;
    setup.amount = amount;
    if (_winFrameStyle->ScalesIcons()) setup.iconScale = _scaleController.GetScale(number);
    if (auto it = _context.def.frameAnimatedIconScales.find(number); it != _context.def.frameAnimatedIconScales.end())
        setup.animatedIconScale = Engine::Vector3(it->second, it->second, 1.0f);
    setup.style = _winFrameStyle.get();
    if (Engine::Transform* self = item.selfTransform()) setup.covered = Engine::Ref(&self->GetSceneObject());
    return setup;
}

void SlotsMachineController::AddBonusesAsWinFrames()
{
    if (_context.def.featureFrames == PaylineDef::FeatureFrames::PendingFeatureSymbols) {
        AddPendingFeatureFrames();
        return;
    }
    // At least one shell is required even if the setting is 0, because front() below needs an
    // element.
    if (!_lastSpinResult ||
        static_cast<int>(_lastSpinResult->shellInfo.size()) < std::max(1, _context.def.bonusPanelMinShells)) {
        return;
    }
    double lineSum = 0.0;
    for (const auto& l : _lastSpinResult->winLines) lineSum += l.winValue;
    // The bonus prize is what the lines do not account for: a total reward of 50 with lines of 10
    // and 15 leaves 25.
    const int amount = WholeWinAmount(_lastSpinResult->totalReward - lineSum);
    const SpinResultWinItem& shell = _lastSpinResult->shellInfo.front();
    SlotsItem* item = GetNearestSlotItemById(shell.col, shell.pos);
    if (!item) {
        Engine::Log::Error("{}: no bonus cell {} on reel {}", _context.def.identity.gameName, shell.pos, shell.col);
        return;
    }
    WinnerFrameItem::Setup setup = NextFrameSetup(
        *item, _context.def.bonusSymbol, !line.empty() && line[0] ? line[0]->endColor : Engine::Color::White(), amount,
        _context.assets.Template(FRAME_TEMPLATE));
    // No reel has column -1, so GetFrame does not hand this frame to a line that crosses the same
    // cell.
    setup.column = -1;
    auto frame = std::make_unique<WinnerFrameItem>(*this, setup);
    frame->isBonusElement = true;
    frame->SetElementState(false);
    if (Engine::SceneObject* o = frame->Object()) o->SetName("BONUS_WIN_FRAME");
    frameItems.push_back(std::move(frame));
    auto panel = std::make_unique<WinPanelItem>();
    panel->winValue = amount;
    // NextFrameSetup has just raised the counter, so it still equals this frame's index. That
    // holds only as long as no other setup is made in between.
    panel->_frames = {_currentIndexFrame};
    panel->_lineColor = Engine::Color::White();
    panel->lineNumber = -1;
    _winItems.push_back(std::move(panel));
}

void SlotsMachineController::AddPendingFeatureFrames()
{
    const std::vector<int> symbols = _feature->PendingFeatureSymbols();
    if (symbols.empty()) return;
    const Engine::SceneObject* frameTemplate = _context.assets.Template(FRAME_TEMPLATE);
    const Engine::Color colour = !line.empty() && line[0] ? line[0]->endColor : Engine::Color::White();
    for (std::size_t reel = 0; reel < _columns.size() && reel < _centralItems.size(); ++reel) {
        const int length = static_cast<int>(_slotMachineMatrix[reel].size());
        const int stop = _centralItems[reel];
        // Centre, the row above, the row below.
        for (int pos : {stop, stop + 1, stop - 1}) {
            // Wraps around the reel strip in both directions. On a strip of 20, stop 0 gives -1
            // for the row below, which becomes 19, and stop 19 gives 20 for the row above, which
            // becomes 0. Adding the length is needed because % keeps the sign of a negative
            // number.
            SlotsItem* item = GetNearestSlotItemById(static_cast<int>(reel), (pos % length + length) % length);
            if (!item || std::find(symbols.begin(), symbols.end(), item->number) == symbols.end()) continue;
            WinnerFrameItem::Setup setup = NextFrameSetup(*item, item->number, colour, 0, frameTemplate);
            // Frame 1: it blinks with the first line's first frame, and stays on without lines.
            setup.column = setup.index;
            // The counter's value has to be copied to column before this; in the other order
            // column would be 1 for all these frames.
            setup.index = 1;
            auto frame = std::make_unique<WinnerFrameItem>(*this, setup);
            frame->ChangeBorderState(true, Engine::Color{0.0f, 0.0f, 0.0f, 0.0f}, 0, true);
            frameItems.push_back(std::move(frame));
        }
    }
}

void SlotsMachineController::FinishedSpinHandler()
{
    _feature->OnPresentationStart();
    for (auto& c : _columnItems) c->OnAllColumnSpinDoneEventHandler();
    // Opens the way for this spin's FinishActionsAfterSpin, so it has to be cleared before any
    // call below can reach it.
    _afterSpinDone = false;
    const bool popups = CheckFor5OfAKind();
    _winPopupsPending = popups;
    // A jackpot popup that already closed while the reels spun holds nothing up.
    _jackpotPopupPending = isJackpotResultOpen && !_jackpotPopupClosed;
    // Manual means that a popup's closing carries the game on, so the line sequence must not start
    // autospin itself. Without popups the decisions run now with false, because the line sequence
    // takes care of autospin.
    const bool manual = popups || _jackpotPopupPending;
    if (!manual) FinishActionsAfterSpin(false);
    // Lines stay still under a five-of-a-kind popup; OnFiveOfAKindPopupClosed starts them. This
    // reads the flag that CheckFor5OfAKind set above.
    if (!is5OfAKindOpen) PlayLineSequence(manual, _context.def.timings.lineSequenceDelay);
}

bool SlotsMachineController::CheckFor5OfAKind()
{
    isWinnerPopupOpen = false;
    _winPopupsInfo.clear();
    if (!_lastSpinResult) {
        is5OfAKindOpen = false;
        return false;
    }
    std::vector<WinLineSummary> lines;
    for (const auto& l : _lastSpinResult->winLines)
        lines.push_back({static_cast<int>(l.winnersIcons.size()), l.winValue});
    _winPopupsInfo = QueueWinPopups(lines, _lastSpinResult->totalReward, static_cast<double>(_totalBet), _winTiers);
    // Only the front entry is tested, since that is the popup which opens first and holds back the
    // lines.
    const bool kind = !_winPopupsInfo.empty() && _winPopupsInfo.front().first == WinPopupType::Kind;
    is5OfAKindOpen = kind;
    if (!_winPopupsInfo.empty()) {
        const float delay = _feature->FirstWinPopupDelay();
        if (delay > 0.0f) {
            DoSpinActionDelayed(delay, [this] { OpenFirstWinPopup(); });
        } else {
            OpenFirstWinPopup();
        }
    }
    // Both tests are needed. A single popup opened at once has already left the list, but
    // isWinnerPopupOpen is set; a delayed one is still in the list while the flag is false.
    return !_winPopupsInfo.empty() || isWinnerPopupOpen;
}

void SlotsMachineController::OpenFirstWinPopup()
{
    if (_winPopupsInfo.empty()) return;
    const auto [type, amount] = _winPopupsInfo.front();
    if (_context.def.ownWinPopups) {
        Hud([type = type, amount = amount](ISlotMachineHud& h) { h.ShowWinPopup(type, amount); });
    } else {
        GameHolderTool::SetDataByType(DataType::GameWinPopup,
                                      Payload{std::int32_t{static_cast<std::int32_t>(type)}, std::int32_t{amount}});
    }
    // Buttons are locked for the first popup of a spin; later ones in the queue find the flag set
    // and leave them alone.
    if (!isWinnerPopupOpen) {
        isWinnerPopupOpen = true;
        Hud([](ISlotMachineHud& h) {
            h.ChangeSpinButtonsState(false);
            h.SetAllButtonsInteractablity(false);
            h.SetAutospinInteractability(false);
        });
    }
    // An entry leaves the list when it opens, not when it closes, so the list holds just the
    // popups still to come.
    _winPopupsInfo.erase(_winPopupsInfo.begin());
}

// Handles the closing of each popup in the queue, not just the first kind. With a five-of-a-kind
// and a big win queued, the first closing starts the counters and lines and opens the second
// popup; the second closing finds the list empty and finishes the spin. Closings with no win popup
// pending are ignored.
void SlotsMachineController::OnFiveOfAKindPopupClosed()
{
    Engine::Log::Info("5 of a kind closed");
    if (!_winPopupsPending) return;
    const bool entriesRemain = !_winPopupsInfo.empty();
    if (is5OfAKindOpen) {
        is5OfAKindOpen = false;
        Hud([](ISlotMachineHud& h) { h.StartCountersManually(); });
        PlayLineSequence(entriesRemain || _jackpotPopupPending);
    }
    if (entriesRemain) {
        OpenFirstWinPopup();
        return;
    }
    _winPopupsPending = false;
    // The jackpot popup is still open, so its closing finishes the spin instead.
    if (_jackpotPopupPending) return;
    // Autospin is held back when the total popup is due, as that opens right after this.
    FinishAfterPopups(true, !needToShowWinnerPopup);
    if (needToShowWinnerPopup) ShowFreeSpinsWinnerPopup();
}

void SlotsMachineController::OnJackpotPopupClosed()
{
    // The popup can close before the reels stop. That is noted here, and FinishedSpinHandler then
    // does not wait for it.
    if (IsSpinning) {
        _jackpotPopupClosed = true;
        return;
    }
    if (!_jackpotPopupPending) return;
    _jackpotPopupPending = false;
    // Whichever closes last, the win popups or the jackpot popup, finishes the spin.
    if (_winPopupsPending) return;
    FinishAfterPopups(true, true);
}

void SlotsMachineController::PlayLineSequence(bool startAutospinManually, float delay)
{
    Engine::Log::Info("PlayLineSequence, winlines = {}", _winItems.size());
    KillSequence(_autoSpinsSequence);
    _autoSpinsSequence =
        DoActionDelayed(delay, [this, startAutospinManually] { StartLineSequence(startAutospinManually); });
}

void SlotsMachineController::StartLineSequence(bool manual)
{
    // With nothing to blink, autospin goes on directly, unless a popup's closing is to do it.
    if (_winItems.empty()) {
        if (!manual) AddAutospinToSequence();
        return;
    }
    KillSequence(_certainLinesSequence);
    Engine::Tween sequence = MachineTweens().Sequence();
    const SpinTimings& timings = _context.def.timings;
    const float gap = _winItems.size() == 1 ? timings.lineSwitchInterval : timings.linePanelGap;
    for (auto& panel : _winItems) {
        AddSingleLineBlink(sequence, panel.get(), manual);
        sequence.AppendInterval(gap);
    }
    // This sits after the last panel, so it runs at the end of a full pass over the lines.
    // EndOfLineBlink can cut the pass short before that.
    if (!manual) {
        sequence.AppendCallback([this] {
            if (FieldLive()) AddAutospinToSequence();
        });
    }
    // Repeats without end; it stops when the sequence is killed, for instance by ResetLineSequence
    // or EndOfLineBlink.
    sequence.SetLoops(-1);
    _certainLinesSequence = sequence;
}

// Adds one panel's steps, with the last one apart because the end check hangs on it. With three
// steps, an interval of 0.3 and a pause, the steps run at 0, 0.3 and 0.6 and the check at 0.9;
// without a pause the check comes with the step at 0.6. The table needs at least one step.
void SlotsMachineController::AddSingleLineBlink(Engine::Tween& sequence, WinPanelItem* panel, bool manual)
{
    const PaylineDef& def = _context.def;
    const float interval = def.lineBlinkInterval;
    const LineBlinkTable& steps = _winFrameStyle->BlinkTable();
    for (std::size_t k = 0; k + 1 < steps.size(); ++k) {
        AppendChangingLineState(sequence, panel, steps[k], manual);
        sequence.AppendInterval(interval);
    }
    // With a pause after the last step, the end of the blink comes after that pause unless the
    // game checks at the step itself.
    const bool pause = def.pauseAfterLastBlinkStep;
    const bool checkAfterPause = pause && !def.lineBlinkCheckBeforePause;
    // Passing true here silences the step's own end check when a later callback makes it, so the
    // end is not handled twice.
    AppendChangingLineState(sequence, panel, steps.back(), manual || checkAfterPause);
    if (!pause) return;
    sequence.AppendInterval(interval);
    if (manual || !checkAfterPause) return;
    sequence.AppendCallback([this] {
        if (FieldLive()) EndOfLineBlink();
    });
}

void SlotsMachineController::AppendChangingLineState(Engine::Tween& sequence, WinPanelItem* panel,
                                                     const LineBlinkStep& step, bool startAutospinManually)
{
    // The step is captured as a copy but the panel as a plain pointer, so the sequence must be
    // killed before the panels are cleared.
    sequence.AppendCallback([=, this] {
        if (!FieldLive()) return;
        panel->ChangeState(step.enableLine);
        ChangeFrameState(panel, {.disabled = step.enableFrames,
                                 .useDisabledState = true,
                                 .overrideTextAnimationState = step.overrideTextAnimationState,
                                 .textAnimationState = step.textAnimationState,
                                 .disableAnim = step.disableAnim});
        // The last step is recognised by its content: all four flags off. Any other step of the
        // table with the same flags would count as an end too.
        const bool last = !step.enableFrames && !step.enableLine && !step.overrideTextAnimationState &&
                          !step.textAnimationState && !startAutospinManually;
        // Nothing may touch panel after this call: the path to the total popup goes through
        // ResetLineSequence, which destroys the panels.
        if (last) EndOfLineBlink();
    });
}

// Runs after a single line's blink. A total popup that is due comes first. Otherwise autospin
// outside a free-spin round stops the loop here and spins on after the first line, while a round
// with spins left shows all its lines and goes on from the callback at the end of the pass.
void SlotsMachineController::EndOfLineBlink()
{
    if (needToShowWinnerPopup) {
        _feature->BeforeTotalPopupAfterLines();
        ShowFreeSpinsWinnerPopup();
    } else if ((_freeSpinsLeft < 0 || (_context.def.lineBlinkGoesOnWithRoundSpent && _freeSpinsLeft == 0)) &&
               autoSpin) {
        KillSequence(_certainLinesSequence);
        AddAutospinToSequence();
    }
}

void SlotsMachineController::ChangeFrameState(WinPanelItem* winPanel, const FrameStateOptions& options)
{
    // Called once for each blink step, and these steps are what the voice's counter counts.
    if (_context.def.sounds.winVoice) PlayWinFrameSound();
    if (!winPanel || winPanel->Frames().empty()) return;
    const auto inPanel = [winPanel](int index) {
        return std::find(winPanel->Frames().begin(), winPanel->Frames().end(), index) != winPanel->Frames().end();
    };
    WinnerFrameItem* textFrame = nullptr;
    float leftmost = 0.0f;
    for (auto& frame : frameItems) {
        // The amount goes on the panel's leftmost frame; frames without an object cannot be placed
        // and are passed over.
        if (!inPanel(frame->index) || !frame->Object()) continue;
        const float x = frame->Object()->GetTransform().Position().x;
        if (!textFrame || x < leftmost) {
            textFrame = frame.get();
            leftmost = x;
        }
    }
    // Here disabled carries the step's enableFrames, so true means the frames are shown, contrary
    // to the name.
    const bool shown = options.disabled || !options.useDisabledState;
    // A step with disableAnim starts the symbols' animation over; the panel's frames pick it
    // up where the first of them that is on stands.
    const bool restart = options.disableAnim;
    int frameNow = 0;
    for (auto& frame : frameItems) {
        if (inPanel(frame->index) && frame->IsActive) {
            frameNow = frame->CurrentAnimationFrame();
            break;
        }
    }
    for (auto& frame : frameItems) {
        if (inPanel(frame->index)) {
            frame->ChangeBorderState(shown, winPanel->LineColor(), frameNow, restart);
        } else if (options.disabled) {
            // Frames of other lines are switched off only when this panel's are shown; on an off
            // step they stay as they are.
            frame->ChangeBorderState(false, Engine::Color{0.0f, 0.0f, 0.0f, 0.0f}, 0, restart);
        }
    }
    if (textFrame) {
        // A frame shared by crossing lines was created with the first line's amount, so the text
        // is set again for the panel now blinking.
        textFrame->SetWinTextAmount(winPanel->winValue);
        if (options.overrideTextAnimationState) textFrame->UpdateAnimation(options.textAnimationState);
    }
}

void SlotsMachineController::ChangeFrameState(bool state)
{
    for (auto& frame : frameItems) frame->ChangeState(state);
}

void SlotsMachineController::AddAutospinToSequence()
{
    // Lines and dots go off even if no spin follows.
    for (auto& panel : _winItems) panel->ChangeState(false);
    if (_winFrameStyle->PassEndSwitchesFrames()) ChangeFrameState(false);
    // Not while the feature holds spins back (a re-spin armed, a round being announced).
    if (autoSpin && _feature->SpinMayStart()) Run(true);
}

void SlotsMachineController::OnGameInfoPopupShownHandler(bool shown)
{
    if (_context.slotMachine) _infoPopupReaction->OnInfoPopupShown(*_context.slotMachine, frameItems, shown);
}

} // namespace Tarvolim::Slots
