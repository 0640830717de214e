/*
 * Runs the spin cycle of a payline slot machine, from building the reels to settling a result.
 * SetSlotMachineMatrix must succeed before there are reels to spin. Run then locks the HUD, starts
 * the reels and sends the bet, and the answer comes in through HandleBetResponse or is replaced by
 * a losing result made here. Update is the clock: it moves the reels, begins stopping them once a
 * result is in and the minimum time has passed, and hands over to CheckResult when all rest. The
 * flags IsSpinning, _gotEndMatrix, _finishedSpins and endedSpining mark the stage reached, and the
 * feature strategy is asked at most steps.
 */
#include "games/slots/payline/SlotsMachineController.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/shell/GameTweens.h"
#include "games/shell/LoadObjectsController.h"
#include "games/slots/payline/PunchEffect.h"
#include "games/slots/payline/MachineStrategies.h"
#include "games/slots/payline/ServerFreeSpins.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>
#include <fmt/format.h>

namespace Tarvolim::Slots {

using Ondrith::Common::DataType;
using Ondrith::Common::EventType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::GameInfoType;
using Ondrith::Common::Payload;
using Ondrith::Common::ReadElement;

namespace {
constexpr std::string_view ITEM_TEMPLATE = "prefabs/gameplay/item_slot";
constexpr std::string_view ICONS_ATLAS = "images/icons/icons";
// Used when the machine's own bet timeout is zero or negative, so that a spin without an answer
// still comes to an end.
constexpr float WATCHDOG_SECONDS_FALLBACK = 30.0f;
// Multiplied by the reel index in a quick stop: reel 0 stops at once, reel 3 after 0.3 seconds.
constexpr float QUICK_STOP_REEL_GAP = 0.1f;
constexpr float SPIN_SOUND_START = 0.3f;
// CheckResult waits this long after the coins begin to turn, which also holds back the win display
// and the new balance.
constexpr float COIN_FLIP_SECONDS = 2.0f;

// Formats a Unix time in the time zone of the process; used for the log line at the start of a
// spin.
std::string LocalDateTime(std::int64_t unixMilliseconds)
{
    // Integer division drops the milliseconds: 1999 becomes 1 second, not 2.
    const std::time_t seconds = static_cast<std::time_t>(unixMilliseconds / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

const char* Bool(bool b) { return b ? "True" : "False"; }

} // namespace

// Wraps the loader in callbacks. They hold it by reference, so the loader must outlive the
// returned assets and each controller that uses them.
SlotsMachineAssets SlotsMachineAssets::From(Shell::LoadObjectsController& loader)
{
    SlotsMachineAssets assets;
    assets.templateByPath = [&loader](std::string_view path) { return loader.GetTemplateByPath(path); };
    assets.atlasSprite = [&loader](std::string_view atlasPath, std::string_view name) -> Engine::SpritePtr {
        // A missing atlas and an atlas without a picture both give null, so callers see one kind
        // of failure.
        const auto* atlas = loader.GetObjectByPath<Engine::SpriteAtlasAsset>(atlasPath);
        return atlas && atlas->Atlas() ? atlas->Atlas()->GetSprite(name) : nullptr;
    };
    assets.spritesByPath = [&loader](std::string_view path) {
        std::vector<Engine::SpritePtr> out;
        // Null entries are skipped here because Init sorts the list by name and dereferences each
        // sprite without a check.
        for (const auto* sprite : loader.GetObjectsByPath<Engine::SpriteAsset>(path)) {
            if (sprite && sprite->GetSprite()) out.push_back(sprite->GetSprite());
        }
        return out;
    };
    assets.textByPath = [&loader](std::string_view path) { return loader.GetTextByPath(path); };
    return assets;
}

// The other members are initialised from _context, not from the parameter, which has been moved
// from by then. This needs _context to be declared ahead of them, as members are built in
// declaration order. The engine pointer must not be null.
SlotsMachineController::SlotsMachineController(SlotsMachineContext context)
    : _context(std::move(context)), _scaleController(_context.def),
      _machineTweens(Shell::NewGameTweenGroup(*_context.engine)),
      _spinTweens(std::make_unique<Engine::TweenGroup>(*_machineTweens))
{
    _fieldGiven = _context.slotMachine != nullptr;
    _slotMachineRef = Engine::Ref(_context.slotMachine);
    maxLine = _context.def.lineCount;
    currentLines = _context.def.lineCount;
    // Each strategy the definition leaves unset falls back to a default. The feature gets this
    // controller while it is still being constructed, before the other strategies exist, so work
    // that needs the machine belongs in the feature's Init, called from Init below.
    const PaylineStrategies& strategies = _context.def.strategies;
    _feature = strategies.featureModule ? strategies.featureModule(*this) : std::make_unique<ClientRespinFeature>(*this);
    _winFrameStyle = strategies.winFrameStyle ? strategies.winFrameStyle() : std::make_unique<BorderFrameStyle>();
    _infoPopupReaction = strategies.infoPopupReaction ? strategies.infoPopupReaction()
                                                      : std::make_unique<HideMachineUnderInfoPopup>();
    _betLevels = strategies.betLevelPolicy ? strategies.betLevelPolicy() : std::make_unique<IndexPlusOneLevels>(9);
    _reelStop = strategies.reelStopStyle ? strategies.reelStopStyle()
                                         : std::make_unique<CopyZeroBounceStop>(ReelPunch{}, ReelPunch{-0.25f, 2.0f});
    _bonusGames = std::make_unique<BonusGameHost>(*this, _context.def.bonusPages);
    SetImages();
    Init();
}

// Cuts the ties that could call back into a controller that is gone: the bet, the bounces on the
// scene objects, and the timers.
SlotsMachineController::~SlotsMachineController()
{
    // A bet still out belongs to no spin now; the reels' bounces report to no one.
    if (IsSpinning && _context.betAbandoned) _context.betAbandoned();
    for (auto& column : _columnItems) {
        if (Engine::Transform* container = column->Transform()) {
            for (PunchEffect* punch : container->GetSceneObject().GetComponents<PunchEffect>()) punch->DropCallbacks();
        }
    }
    // The spin group was made on top of the machine group, so it is let go before that group is
    // killed.
    _spinTweens.reset();
    _machineTweens->Kill();
    frameItems.clear();
}

Engine::TweenManager& SlotsMachineController::Tweens() const { return _context.engine->Tweens(); }

float SlotsMachineController::DeltaTime() const { return _context.engine->GetTime().DeltaTime(); }

// Works without a machine object too: only the win-frame parent and the decorations are then left
// out. The feature is initialised after these, so it can rely on them.
void SlotsMachineController::Init()
{
    if (Engine::SceneObject* machine = _context.slotMachine) {
        Engine::SceneObject& frames = machine->CreateChild("[WinnerFrames]");
        frames.GetTransform().SetLocalPosition({});
        frames.GetTransform().SetLocalScale(Engine::Vector3::One());
        _parentOfWinnerItems = Engine::Ref(&frames);
        // Names that are not in the scene are passed over silently, so the result may be shorter
        // than the list in the definition.
        const auto find = [machine](const std::vector<std::string>& names) {
            std::vector<Engine::Ref<Engine::SceneObject>> found;
            for (const std::string& name : names) {
                if (Engine::Transform* t = machine->GetTransform().Find(name)) found.emplace_back(&t->GetSceneObject());
            }
            return found;
        };
        _roundDecorations = find(_context.def.freeSpinDecorations.duringRound);
        _baseDecorations = find(_context.def.freeSpinDecorations.outsideRound);
        ShowFreeSpinDecorations(false);
    }
    _feature->Init();
    _actionsWhenSpinEnds.clear();
    // Stop index 0 stands in for each reel until the first result arrives; GetNearResultMatrix
    // reads these values in the meantime. A negative reel count is taken as zero.
    _centralItems.assign(static_cast<std::size_t>(std::max(0, _context.def.reelCount)), 0);
    if (_context.assets.textByPath) {
        // A missing text is accepted without a message, while a text that cannot be read is
        // logged. In both cases _layersData keeps the value it had.
        if (auto text = _context.assets.textByPath("data/layersdata")) {
            if (auto layers = ReadLayersData(*text)) {
                _layersData = std::move(layers).Value();
            } else {
                Engine::Log::Error("{}: data/layersdata: {}", _context.def.identity.gameName, layers.ErrorMessage());
            }
        }
    }
    currentBetIndex = 0;
    // Frame-by-frame sprites of the win frames, by layer index 1..symbolCount.
    if (_context.assets.spritesByPath) {
        for (int k = 1; k <= _context.def.symbolCount; ++k) {
            auto set = _context.assets.spritesByPath(fmt::format("images/animations/gameplay/winnerframe/layer{}/", k));
            if (set.empty()) continue;
            // Shorter names come first, so "frame2" is placed before "frame10"; sorting by text
            // alone would put "frame10" first and play the animation out of order. Equal names
            // keep the loader's order.
            std::stable_sort(set.begin(), set.end(), [](const Engine::SpritePtr& a, const Engine::SpritePtr& b) {
                if (a->Name().size() != b->Name().size()) return a->Name().size() < b->Name().size();
                return a->Name() < b->Name();
            });
            AnimationFrames[k] = std::move(set);
        }
    }
    _winPopupsInfo.clear();
    _winTiers = DefaultWinTiers();
    OnGameInfoPopupShown.Add(this, &SlotsMachineController::OnGameInfoPopupShownHandler);
    if (_context.def.sounds.backgroundMusic) PlayBackgroundMusic();
}

// Fills one entry per symbol id, so that the position in the list equals the id. A missing picture
// still takes its place with a null sprite; skipping it would shift the pictures of all later
// symbols. Atlas names count from 1: id 0 uses "Layer1".
void SlotsMachineController::SetImages()
{
    sprites.clear();
    for (int id = 0; id < _context.def.symbolCount; ++id) {
        Engine::SpritePtr sprite;
        if (_context.assets.atlasSprite) sprite = _context.assets.atlasSprite(ICONS_ATLAS, fmt::format("Layer{}", id + 1));
        sprites.emplace_back(id, sprite);
    }
}

// ---- Start-up

void SlotsMachineController::SetSlotMachineMatrix(const std::vector<std::vector<int>>& matrix)
{
    // Builds the reels once. The strips, scene nodes and item template are checked before the
    // first reel object is made, so a refused matrix leaves the machine with no reels instead of
    // some of them.
    if (!_columnItems.empty()) {
        Engine::Log::Warning("{}: the reels are already built", _context.def.identity.gameName);
        return;
    }
    Engine::SceneObject* machine = _context.slotMachine;
    if (!machine) {
        Engine::Log::Error("{}: no slot machine object; the reels cannot be built", _context.def.identity.gameName);
        return;
    }
    if (static_cast<int>(matrix.size()) != _context.def.reelCount) {
        Engine::Log::Error("{}: {} reel strips for {} reels; the reels cannot be built", _context.def.identity.gameName,
                           matrix.size(), _context.def.reelCount);
        return;
    }
    // A reel shows three cells, the stop position and its two neighbours, so a shorter strip could
    // not fill the window.
    for (std::size_t i = 0; i < matrix.size(); ++i) {
        if (matrix[i].size() < 3) {
            Engine::Log::Error("{}: reel {} has fewer than three cells", _context.def.identity.gameName, i);
            return;
        }
        // Symbol ids are used below as indices into the sprite list without another check.
        for (int id : matrix[i]) {
            if (id < 0 || id >= _context.def.symbolCount) {
                Engine::Log::Error("{}: reel {} holds the unknown symbol {}", _context.def.identity.gameName, i, id);
                return;
            }
        }
        // This check covers the lookup in the building loop, which dereferences the column's
        // transform without testing it.
        if (!machine->GetTransform().Find(fmt::format("SlotsColumn_{}/Slots", i))) {
            Engine::Log::Error("{}: no SlotsColumn_{}/Slots; the reels cannot be built", _context.def.identity.gameName, i);
            return;
        }
    }
    const Engine::SceneObject* itemTemplate = _context.assets.Template(ITEM_TEMPLATE);
    if (!itemTemplate) {
        Engine::Log::Error("{}: no {}; the reels cannot be built", _context.def.identity.gameName, ITEM_TEMPLATE);
        return;
    }
    _slotMachineMatrix = matrix;
    for (std::size_t i = 0; i < matrix.size(); ++i) {
        const int index = static_cast<int>(i);
        Engine::Transform& column = *machine->GetTransform().Find(fmt::format("SlotsColumn_{}", i));
        auto columnItem = std::make_unique<ColumnItem>(column.GetSceneObject(), index, *this);
        Engine::Transform& slots = *columnItem->Transform();
        _columnItems.push_back(std::move(columnItem));
        std::vector<std::unique_ptr<BlockOfSlots>> blocks;
        std::vector<std::unique_ptr<SlotsItem>> cells;
        const int length = static_cast<int>(matrix[i].size());
        // The strip is repeated blockCount times, and the cells of all copies go into one flat
        // list, copy after copy. CalculateDeltaY relies on this order: with 20 cells per strip,
        // cell 45 belongs to copy 2 at position 5.
        for (int copy = 0; copy < _context.def.blockCount; ++copy) {
            auto block = std::make_unique<BlockOfSlots>(*this, slots, copy, length, index);
            // Only the copies picked by the stop style report the end of their move. ReelStoped
            // then bounces the whole column, so each further reporting copy would add a bounce.
            if (_reelStop->CopyBounces(copy)) {
                block->OnMoveEndedEvent.Add([this](int reel) { ReelStoped(reel); });
            }
            for (int p = 0; p < length; ++p) {
                const int id = matrix[i][static_cast<std::size_t>(p)];
                cells.push_back(std::make_unique<SlotsItem>(itemTemplate, block->SelfTransform(),
                                                            sprites[static_cast<std::size_t>(id)].second, id, p,
                                                            _scaleController.GetScale(id), _context.def.cellHeight,
                                                            _context.def.bonusSymbol, *_machineTweens, Tweens()));
                if (_context.def.coinChance > 0.0f) {
                    // Each copy of a strip position draws its own coin.
                    const bool drawn = _context.engine->Random().Range(0.0f, 1.0f) < _context.def.coinChance;
                    const auto& coinless = _context.def.coinlessSymbols;
                    // The random draw is made before the symbol is looked at, so coinless symbols
                    // use up a draw as well. With a coin chance of 0.25, a draw of 0.2 gives a
                    // coin and 0.3 does not.
                    cells.back()->SetCoin(drawn && std::find(coinless.begin(), coinless.end(), id) == coinless.end());
                }
            }
            blocks.push_back(std::move(block));
        }
        _blockOfSlots.push_back(std::move(blocks));
        _columns.push_back(std::move(cells));
    }
    SetRandomFirstPosition();
    SetLines();
    KillSequence(_linesHideSequence);
    // Runs in the machine's tween group, not the spin's, so starting a spin does not cancel it.
    _linesHideSequence = DoActionDelayed(_context.def.timings.linesHideDelay, [this] { DisableAllLines(); });
    // Raised after the reels stand in place, so a listener that reacts at once finds a complete
    // machine.
    GameHolderTool::ThrowGameActionEvent(EventType::GameLoaded, Payload{});
    if (_context.def.resetsContainerScale && _context.slotMachine) {
        // The container is looked up as a sibling of the machine, under the same parent; if either
        // is absent, nothing is scaled.
        Engine::Transform* parent = _context.slotMachine->GetTransform().Parent();
        if (Engine::Transform* container = parent ? parent->Find("UIContainer") : nullptr)
            container->SetLocalScale(Engine::Vector3::One());
    }
}

// Gives each reel its own random offset before the first spin. All copies of one reel share the
// offset, because separate ones would break the strip where two copies meet.
void SlotsMachineController::SetRandomFirstPosition()
{
    for (std::size_t i = 0; i < _blockOfSlots.size(); ++i) {
        const int length = static_cast<int>(_slotMachineMatrix[i].size());
        const int c = _context.engine->Random().Range(1, length);
        for (auto& block : _blockOfSlots[i]) block->SetPosition(static_cast<float>(c));
    }
}

// ---- Reels

void SlotsMachineController::SpinColumnContinuously(int column)
{
    if (column < 0 || static_cast<std::size_t>(column) >= _blockOfSlots.size()) return;
    for (auto& block : _blockOfSlots[static_cast<std::size_t>(column)]) block->MoveUp(column);
}

// Moves the spinning reels one frame. The step shrinks from reel to reel: dt/88 for the first,
// dt/98 for the second, dt/108 for the third. A held reel does not widen the divisor, so if the
// second is held, the third moves with dt/98.
void SlotsMachineController::MoveItems()
{
    float divisor = 88.0f;
    const float dt = DeltaTime();
    for (std::size_t i = 0; i < _columnItems.size(); ++i) {
        const float acceleration = dt / divisor;
        // EndMove covers free spinning as well as stopping: StartSpinImmediately sets it as soon
        // as a reel starts, and EndColumnsSpin sets it again when the stop is given.
        if (_columnItems[i]->currentState == ColumnState::EndMove) {
            for (auto& block : _blockOfSlots[i]) block->Move(acceleration);
        }
        if (!_feature->ReelHeld(static_cast<int>(i))) divisor += 10.0f;
    }
}

void SlotsMachineController::StopColumnMovement(int column)
{
    for (auto& block : _blockOfSlots[static_cast<std::size_t>(column)]) block->SetMoveImmediately(false);
}

// Finds how far a reel must travel to bring its result position to rest. Each strip copy holds the
// target once, and ReelGeometry::DeltaToStop picks among these candidates, given the block size.
// The column must be a valid reel index.
float SlotsMachineController::CalculateDeltaY(int column) const
{
    const std::size_t reel = static_cast<std::size_t>(column);
    const int target = _centralItems[reel];
    const auto& blocks = _blockOfSlots[reel];
    const std::size_t length = _slotMachineMatrix[reel].size();
    std::vector<float> candidates;
    const auto& cells = _columns[reel];
    for (std::size_t k = 0; k < cells.size(); ++k) {
        // Compares the strip position, not the symbol id, since the same symbol may occur several
        // times on a strip.
        if (cells[k]->posNum != target) continue;
        const BlockOfSlots& block = *blocks[k / length];
        Engine::Transform* cell = cells[k]->selfTransform();
        if (!cell) continue;
        // The cell's position is relative to its block, so the block's own position is added: a
        // cell at 60 in a block at -200 lies at -140 in the column.
        candidates.push_back(cell->LocalPosition().y + block.SelfTransform().LocalPosition().y);
    }
    return ReelGeometry::DeltaToStop(candidates, blocks.front()->Size());
}

// Hands the measured distance to all copies of the reel. The stop flag is read as each reel is
// stopped, so a press between two reels still speeds up the ones that follow.
void SlotsMachineController::StopColumnMove(int column, float delta)
{
    for (auto& block : _blockOfSlots[static_cast<std::size_t>(column)]) {
        if (_needStopSpin) {
            block->StopFastWithDelay(delta);
        } else {
            block->StopMove(delta, false);
        }
    }
}

// Called when a reporting copy has ended its move. The column then bounces, and only the end of
// the bounce tells the column item that the block is done.
void SlotsMachineController::ReelStoped(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= _columnItems.size()) return;
    Engine::Transform* container = _columnItems[static_cast<std::size_t>(index)]->Transform();
    const ReelPunch bounce = _reelStop->Bounce(_needStopSpin, _feature->IsRespin());
    const Engine::Vector3 direction{0.0f, bounce.directionY, 0.0f};
    const float time = bounce.time;
    // The bounce may end after the machine object has gone, so the field is tested again when the
    // callback runs.
    auto done = [this, index] {
        if (FieldLive()) OnBlockItemMoveEndedEventHandler(index);
    };
    // Without a container no bounce could ever finish, so the reel is reported done at once.
    if (!container) {
        done();
        return;
    }
    TransformEffectsExtensions::DoPunch(*container, direction, time, done, {});
}

bool SlotsMachineController::Gliding() const { return _reelStop->GlidesInRespin() && _feature->IsRespin(); }

void SlotsMachineController::OnBlockItemMoveEndedEventHandler(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= _columnItems.size()) return;
    _columnItems[static_cast<std::size_t>(index)]->UpdateCountOfBlocks();
}

// Returns the symbols each reel shows, or will show, at its stop. The stop comes from the last
// result, else from _centralItems, else it is 0. StartSpin does not clear the last result, so
// until the new one arrives this still describes the previous spin.
std::vector<std::vector<int>> SlotsMachineController::GetNearResultMatrix() const
{
    std::vector<std::vector<int>> out;
    for (std::size_t i = 0; i < _slotMachineMatrix.size(); ++i) {
        int stop = i < _centralItems.size() ? _centralItems[i] : 0;
        if (_lastSpinResult && i < _lastSpinResult->resultMatrix.size()) stop = _lastSpinResult->resultMatrix[i];
        auto window = ReelGeometry::Window(_slotMachineMatrix[i], stop);
        // A reel without a window adds an empty list rather than none, so that the index into the
        // result stays the reel number.
        out.push_back(window ? std::vector<int>(window->begin(), window->end()) : std::vector<int>{});
    }
    return out;
}

// ---- Spin cycle

BetRequestState SlotsMachineController::CurrentBetState() const
{
    BetRequestState state;
    state.betIndex = currentBetIndex;
    state.linesCount = currentLines;
    state.multiplier = _multiplier;
    // The feature may change the bet index, lines and multiplier set above. The free-spin flag and
    // jackpot status are written after it, so the controller's values for these stand.
    _feature->FillBetState(state);
    state.freeSpin = freeSpin;
    state.jackpotStatus = _jackpotStatus;
    return state;
}

// Starts a spin asked for from outside. True means that a spin is running, not that this call
// began it: a call during a spin also returns true. False means the reels did not start.
bool SlotsMachineController::Run(bool isAllColumns)
{
    if (IsSpinning) {
        Engine::Log::Warning("{}: a spin is already running", _context.def.identity.gameName);
        return true;
    }
    if (!_feature->SpinMayStart()) {
        Engine::Log::Info("{}: the feature holds the next spin back", _context.def.identity.gameName);
        return false;
    }
    // Without the bet levels the HUD shows no bet, and a bet request would stake the server's
    // first level: nothing the player chose.
    if (bets.empty()) {
        Engine::Log::Error("{}: no bet list; the spin is not started", _context.def.identity.gameName);
        return false;
    }
    return StartSpin(isAllColumns);
}

// Starts a spin on all reels without asking SpinMayStart and without requiring a bet list, unlike
// Run.
bool SlotsMachineController::RunFeatureSpin()
{
    if (IsSpinning) {
        Engine::Log::Warning("{}: a spin is already running", _context.def.identity.gameName);
        return true;
    }
    return StartSpin(true);
}

// Resets what belongs to one spin, checks the stake, then starts the reels and, if it may, sends
// the bet. False is returned only when the player cannot pay, and then IsSpinning is still false
// and no watchdog runs.
bool SlotsMachineController::StartSpin(bool isAllColumns)
{
    Engine::Log::Info("RUN! Time = {}, bonus: {}, free spins: {}",
                      LocalDateTime(_context.engine->WallClock().NowUnixMilliseconds()),
                      Bool(_feature->BonusFeatureOn()), _freeSpinsLeft);
    // The buttons are locked here for the length of the spin; if the stake turns out too high,
    // NotEnoughMoneyToBet unlocks them.
    Hud([](ISlotMachineHud& h) {
        h.ResetWinAmount();
        h.SetGeneralButtonsInteractablity(false);
    });
    // Read before the feature counts this spin, so the event below reports the free spins as they
    // stood beforehand.
    const int remembered = _freeSpinsLeft;
    _betSentThisSpin = false;
    _gotEndMatrix = false;
    _needStopSpin = false;
    _bonusSoundCounter = 0;
    _anticipating = false;
    _featureSoundCounts.assign(_context.def.featureStopSounds.size(), 0);
    isJackpotResultOpen = false;
    _jackpotPopupClosed = false;
    _isStartingFreeSpins = false;
    _finishedSpins = false;
    needToShowWinnerPopup = false;
    _timeElapsedFromLastSpin = 0.0f;
    // A round with no spins left (the spin after a re-spin won on its last free spin) still adds up.
    if (!IsFreeSeries() && !_feature->BonusFeatureOn()) _accumulatedMoney = 0.0;
    OnFreeSpinsUpdated.Raise(remembered);
    ResetStopSounds();
    // Timers of the previous spin must go before the reels start, or a late one would stop a reel
    // of the new spin.
    KillSpinTimers();
    _winSoundCounter = 1;
    _winSoundLineId = 0;
    _winSoundLayerIndex = 0;
    _feature->OnSpinStarting();
    // If the stake is too high, lower bets are tried first. With bets of 10, 20 and 50, all levels
    // allowed, no fee, the third selected and 25 in hand, the bet drops to 20 and the spin goes
    // on. Only if no lower bet fits is the spin refused.
    if (!HasPlayerEnoughMoneyToBet() && !SetLowerBet()) {
        NotEnoughMoneyToBet();
        return false;
    }
    // Comes after the money check, so a refused spin uses up no free spin.
    _feature->CountFreeSpin();
    IsSpinning = true;
    GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{true});
    // Without this, only reels that already are in the Active state will start.
    if (isAllColumns) SetAllColumntActiveState();
    StartSpinImmediately();
    connectionStatus = true;
    if (IsFreeSeries() && !_context.def.messageFreeGames.empty()) {
        std::string text = _context.def.messageFreeGames;
        // Replaces the first occurrence of a placeholder. The free spin has been counted by now:
        // with a length of 10 and 7 left, "FREE GAME {0} OF {1}" becomes "FREE GAME 3 OF 10".
        const auto replace = [&text](std::string_view key, int value) {
            if (auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), std::to_string(value));
        };
        replace("{0}", _currentMaxFreeSpins - _freeSpinsLeft);
        replace("{1}", _currentMaxFreeSpins);
        GameHolderTool::SetDataByType(DataType::GameInfoPopup,
                                      Payload{std::int32_t{static_cast<std::int32_t>(GameInfoType::FreeSpin)}, text});
    }
    // Without a readable status the connection is taken as up, as set above.
    if (auto connected = ReadElement<bool>(GameHolderTool::GetDataByType(DataType::ConnectStatus), 0, "ConnectStatus")) {
        connectionStatus = *connected;
    }
    // Every spin has a watchdog, also one that starts while the lobby is disconnected.
    StartWatchdog();
    // The reels spin although no bet has left. Either OnReconectedHandler sends it later, or the
    // watchdog ends the spin with a losing result.
    if (!connectionStatus) return true;
    if (_feature->SendsBetAtStart()) SendBetRequest();
    return true;
}

// Starts the wait for an answer anew, dropping a wait already under way. HandleSpinResult cancels
// it when it accepts a result.
void SlotsMachineController::StartWatchdog()
{
    KillSequence(_movementTimeoutSequence);
    const float seconds = _context.def.timeoutBetResponse > 0.0f ? _context.def.timeoutBetResponse
                                                                  : WATCHDOG_SECONDS_FALLBACK;
    _movementTimeoutSequence = DoSpinActionDelayed(seconds, [this] { OnDisconnectedHandler(); });
}

void SlotsMachineController::SetAllColumntActiveState()
{
    for (std::size_t i = 0; i < _columnItems.size(); ++i) {
        // Held reels keep their state, so StartSpinImmediately passes them by and they do not
        // spin.
        if (!_feature->ReelHeld(static_cast<int>(i))) _columnItems[i]->currentState = ColumnState::Active;
    }
}

void SlotsMachineController::StartSpinImmediately()
{
    _gotEndMatrix = false;
    DisableAllLines();
    ResetLineSequence();
    // Lets Update move the reels and watch for their stop; CheckResult sets it back.
    endedSpining = false;
    OnSpinRunEvent.Raise();
    std::size_t started = 0;
    for (std::size_t i = 0; i < _columnItems.size(); ++i) {
        // Only reels marked Active are started, so the count below equals the number of reels only
        // when none stayed put.
        if (_columnItems[i]->currentState != ColumnState::Active) continue;
        _columnItems[i]->currentState = ColumnState::EndMove;
        SpinColumnContinuously(static_cast<int>(i));
        ++started;
    }
    _feature->OnReelsStarted();
    const MachineSounds& sounds = _context.def.sounds;
    if (sounds.stopWinSoundAtSpinStart) StopSound("Win");
    // When some reels stand still, as with held reels, no spin sound is started here.
    if (started == _columnItems.size()) {
        if (!_feature->FreeSpinLookOn()) {
            PlaySound("Spin", {true, sounds.spinVolume, SPIN_SOUND_START});
        } else if (!sounds.freeSpinSpinSound.empty()) {
            PlaySound(sounds.freeSpinSpinSound, {false, 1.0f, SPIN_SOUND_START});
        }
    }
}

void SlotsMachineController::SendBetRequest()
{
    _feature->BeforeBetSent();
    SendBet();
}

void SlotsMachineController::SendBet()
{
    // Set even if there is no bet callback, so that a reconnection does not try again; the
    // watchdog then ends the spin.
    _betSentThisSpin = true;
    if (!_context.bet) return;
    // The backend drops the answer of a bet whose machine has gone (see betAbandoned).
    _context.bet(static_cast<double>(_totalBet), [this](bool ok) {
        // A successful answer needs nothing here, because the result itself arrives through
        // HandleBetResponse. A failure stops the reels on a losing result.
        if (ok || !FieldLive()) return;
        ConectionError();
        SetLosingBetResponse();
    });
}

// Takes the server's result for the running spin. A result with bad stops is refused without
// touching the watchdog, so the spin then ends by timeout on a losing result.
void SlotsMachineController::HandleBetResponse(const SpinResultData& data)
{
    if (_context.def.logHandleBetResponse) Engine::Log::Info("HandleBetResponse");
    if (!IsSpinning) {
        Engine::Log::Warning("{}: a spin result arrived while no spin runs; it is dropped",
                             _context.def.identity.gameName);
        return;
    }
    // The balances of an accepted result reach the HUD when the reels have stopped.
    if (!HandleSpinResult(data)) return;
    // Copied, because the action runs when the reels have stopped and the reference may no longer
    // be valid by then.
    const double balance = data.currentBalance;
    const double winBalance = data.currentWinBalance;
    DoActionWhenSpinEnd([this, balance, winBalance] {
        if (_context.money) _context.money->ChangeMoney(balance, winBalance);
    });
}

// Ends the spin on a losing result when the answer could not be used. It does nothing if a result
// is already in place, so an accepted one is not overwritten.
void SlotsMachineController::SpinResultRefused()
{
    if (!IsSpinning || _gotEndMatrix || !FieldLive()) return;
    // Told as a bet that failed: no balance comes of it, the backend client asks for them.
    ConectionError();
    SetLosingBetResponse();
}

// Checks the stops against the strips, then makes the result current. Nothing is changed before
// the last check has passed. More stops than reels are accepted, fewer are not.
bool SlotsMachineController::HandleSpinResult(const SpinResultData& data)
{
    if (data.resultMatrix.empty()) {
        Engine::Log::Error("HandleBetResponce: data.resultMatrix is null or its Length = 0");
        return false;
    }
    if (data.resultMatrix.size() < _slotMachineMatrix.size()) {
        Engine::Log::Error("HandleBetResponce: {} stop indices for {} reels", data.resultMatrix.size(),
                           _slotMachineMatrix.size());
        return false;
    }
    for (std::size_t i = 0; i < _slotMachineMatrix.size(); ++i) {
        const int stop = data.resultMatrix[i];
        // A stop is a position on the strip: with 20 cells, 0 to 19 are valid.
        if (stop < 0 || static_cast<std::size_t>(stop) >= _slotMachineMatrix[i].size()) {
            Engine::Log::Error("HandleBetResponce: stop index {} is outside reel {}", stop, i);
            return false;
        }
    }
    _lastSpinResult = data;
    KillSequence(_movementTimeoutSequence);
    // CalculateDeltaY aims at these stops, so they must be set before _gotEndMatrix lets Update
    // begin to stop the reels.
    _centralItems.assign(data.resultMatrix.begin(), data.resultMatrix.end());
    _feature->OnResult(data);
    _gotEndMatrix = true;
    return true;
}

// Drives the cycle each frame. The feature and the bonus games run first, then the reels move, and
// only then is it decided whether to evaluate the spin or to begin stopping.
void SlotsMachineController::Update()
{
    if (!FieldLive()) return;
    const float dt = DeltaTime();
    _feature->Update(dt);
    _bonusGames->Update(dt);
    if (!endedSpining) {
        MoveItems();
        // An empty reel list is excluded because all_of is true for an empty range, which would
        // evaluate a spin on a machine without reels.
        const bool allStopped = !_columnItems.empty() &&
                                std::all_of(_columnItems.begin(), _columnItems.end(), [](const auto& c) {
                                    return c->currentState == ColumnState::Stopped;
                                });
        // While the coins turn, the reels still count as stopped in each frame; the wait flag
        // keeps this from running again.
        if (allStopped && !_coinFlipWait) OnAllReelsStopped();
    }
    if (IsSpinning) {
        _timeElapsedFromLastSpin += dt;
        // Time alone is not enough: without a result the reels keep spinning. _finishedSpins makes
        // sure that EndSpin runs once per spin.
        if (_timeElapsedFromLastSpin >= _context.def.timings.minSpinDuration && !_finishedSpins && _gotEndMatrix) {
            _finishedSpins = true;
            EndSpin(_needStopSpin);
        }
    }
}

void SlotsMachineController::OnAllReelsStopped()
{
    bool turning = false;
    if (_coinsExists) {
        // UpdateCoinItemsState chose these items while the reels were still moving, so the nearest
        // copy may be a different one now.
        for (const auto& [reel, item] : _coinsSlotItems) {
            // Only the copy that came to rest in view turns.
            if (GetNearestSlotItemById(reel, item->posNum) != item) continue;
            item->PlayCoinAnimation();
            turning = true;
        }
    }
    if (!turning) {
        CheckResult();
        return;
    }
    // IsSpinning stays true during the wait, so Run starts no new spin that would kill the timer
    // below. CheckResult clears the flag.
    _coinFlipWait = true;
    PlaySound("CoinFlip", {false, 1.0f, 0.0f});
    DoSpinActionDelayed(COIN_FLIP_SECONDS, [this] { CheckResult(); });
}

// Collects the coins that lie in the three visible positions of each reel at its result stop and
// reports whether there are any. On the early return the list keeps old items, but the false
// result keeps _coinsExists off, and the list is read only when that is set.
bool SlotsMachineController::UpdateCoinItemsState()
{
    if (_context.def.coinChance <= 0.0f || !_feature->ShowsCoins()) return false;
    _coinsSlotItems.clear();
    for (std::size_t reel = 0; reel < _columns.size() && reel < _centralItems.size(); ++reel) {
        const int length = static_cast<int>(_slotMachineMatrix[reel].size());
        const int stop = _centralItems[reel];
        for (int pos : {stop - 1, stop, stop + 1}) {
            // The strip wraps round: with length 20 and stop 0, the upper expression gives -1,
            // then 19, then 19; with stop 19, position 20 becomes 0. Adding the length is needed
            // because -1 % 20 is -1 in C++.
            SlotsItem* item = GetNearestSlotItemById(static_cast<int>(reel), (pos % length + length) % length);
            if (!item || !item->isCoin) continue;
            item->SetCoinAnimationState(true);
            _coinsSlotItems.emplace_back(static_cast<int>(reel), item);
        }
    }
    return !_coinsSlotItems.empty();
}

// Begins the stop in one of three ways: all reels together if the feature asks for it, in quick
// steps after the stop button, or else the first reel alone, with SignalColumnEnded starting each
// next one.
void SlotsMachineController::EndSpin(bool stopAll)
{
    std::vector<ColumnItem*> moving;
    for (auto& c : _columnItems) {
        if (c->currentState != ColumnState::Stopped) moving.push_back(c.get());
    }
    if (moving.empty()) return;
    // Coins matter only for a winning result, and they are picked before the reels receive their
    // stop.
    _coinsExists = _lastSpinResult && _lastSpinResult->totalReward > 0.0 && UpdateCoinItemsState();
    if (_feature->StopsReelsTogether()) {
        for (ColumnItem* c : moving) EndColumnsSpin(*c);
        return;
    }
    if (stopAll) {
        ClearStopColumnSequences();
        for (ColumnItem* c : moving) {
            const int index = c->Index();
            // The delay follows the reel index, not the place in the list: if reel 1 is held,
            // reels 0 and 2 stop after 0 and 0.2 seconds.
            _stopColumnsSequences.push_back(DoSpinActionDelayed(static_cast<float>(index) * QUICK_STOP_REEL_GAP, [this, index] {
                EndColumnsSpin(*_columnItems[static_cast<std::size_t>(index)]);
            }));
        }
        return;
    }
    EndColumnsSpin(*moving.front());
}

// Gives a spinning reel its stop, or marks it as stopped, depending on its state. A reel already
// stopped is left alone, so a repeated call does not signal it twice.
void SlotsMachineController::EndColumnsSpin(ColumnItem& columnItem)
{
    if (columnItem.currentState == ColumnState::Stopped) return;
    KillSequence(_startMovementSequence);
    const int index = columnItem.Index();
    if (columnItem.currentState == ColumnState::Active || columnItem.currentState == ColumnState::EndMove) {
        // The blocks are halted before the distance is measured, so that it is taken from the
        // place where the stop move begins.
        StopColumnMovement(index);
        const float delta = CalculateDeltaY(index);
        columnItem.currentState = ColumnState::EndMove;
        StopColumnMove(index, delta);
        return;
    }
    // Set before the signal, because SignalColumnEnded looks for the first reel not yet stopped
    // and would otherwise find this one again.
    columnItem.currentState = ColumnState::Stopped;
    SignalColumnEnded(columnItem);
}

// Announces a stopped reel and schedules the next. The sound and the feature come first, then
// anticipation is judged with this reel among the stopped ones, and its outcome sets the gap to
// the next stop.
void SlotsMachineController::SignalColumnEnded(ColumnItem& columnItem)
{
    OnReelStopped.Raise(columnItem.Index());
    PlayStopSpinSound(columnItem.Index());
    _feature->OnReelSettled(columnItem.Index());
    ColumnItem* next = nullptr;
    // Reels are searched in order, so those already at rest, such as held ones, are skipped.
    for (auto& c : _columnItems) {
        if (c->currentState != ColumnState::Stopped) {
            next = c.get();
            break;
        }
    }
    const PaylineDef& def = _context.def;
    const PaylineDef::AnticipationLook look = def.anticipationLook;
    const auto shade = [&def](ColumnItem& c, bool on) {
        if (def.anticipationShadeFades) {
            c.FadeShadowState(on);
        } else {
            c.SetShadowState(on);
        }
    };
    if (!next) {
        // After an anticipated last stop (its stopped reels shaded) the look is undone.
        const bool anticipated = _anticipating;
        _anticipating = false;
        if (look != PaylineDef::AnticipationLook::None && anticipated) {
            for (auto& c : _columnItems) shade(*c, false);
            StopSound(def.anticipationSound);
            // A background loop still playing goes on.
            if (!def.backgroundAfterLastStop) PlaySound("Background", {true, 1.0f, 0.0f, false});
        }
        if (def.backgroundAfterLastStop) {
            if (_feature->HoldsBackgroundMusic()) {
                StopSound("Background");
            } else {
                PlaySound("Background", {true, 1.0f, 0.0f, false});
            }
        }
        return;
    }
    const bool anticipation = AnticipationOn(columnItem.Index());
    const float delay = ReelStopGap(def, anticipation, _context.engine->Random());
    // Kept before the flag is overwritten, so that the sound can be stopped when anticipation has
    // just ended.
    const bool wasOn = _anticipating;
    // With the look None, no shade, fire or sound appears, yet the gap computed above is still the
    // anticipated one.
    _anticipating = anticipation && look != PaylineDef::AnticipationLook::None;
    if (_anticipating) {
        for (auto& c : _columnItems) {
            if (c->currentState == ColumnState::Stopped)
                shade(*c, true);
            else if (look == PaylineDef::AnticipationLook::FireOnMovingReels || c.get() == next)
                c->UpdateFireBorderState(true);
        }
        StopSound("Background");
        // A fire sound already playing goes on.
        PlaySound(def.anticipationSound, {false, 1.0f, 0.0f, false});
    } else if (wasOn) {
        // Anticipation can end before the last reel: under the ExactlyTwoFeatureReels rule, a
        // third feature reel raises the count from two to three.
        StopSound(def.anticipationSound);
    }
    KillSequence(_startMovementSequence);
    const int index = next->Index();
    // If the spin's timers are killed, the chain ends here, as no other reel is scheduled at this
    // point.
    _startMovementSequence = DoSpinActionDelayed(delay, [this, index] {
        EndColumnsSpin(*_columnItems[static_cast<std::size_t>(index)]);
    });
}

// Decides whether the reels still turning should be awaited with tension, from the result and the
// reels now at rest. Without a result the answer is no.
bool SlotsMachineController::AnticipationOn(int justStopped) const
{
    // The feature may keep this spin's bonus symbols from raising anticipation.
    if (!_lastSpinResult || !_feature->AnticipatesReels()) return false;
    std::vector<int> stopped;
    for (auto& c : _columnItems) {
        if (c->currentState == ColumnState::Stopped) stopped.push_back(c->Index());
    }
    std::vector<int> shellReels;
    // One entry per shell, so a reel with two shells is listed twice.
    for (const SpinResultWinItem& shell : _lastSpinResult->shellInfo) shellReels.push_back(shell.col);
    if (_context.def.anticipationRule == PaylineDef::AnticipationRule::ExactlyTwoFeatureReels) {
        // The reels whose window of the result shows the bonus symbol.
        std::vector<int> bonusWindows;
        const auto windows = GetNearResultMatrix();
        for (std::size_t reel = 0; reel < windows.size(); ++reel) {
            const auto& window = windows[reel];
            if (std::find(window.begin(), window.end(), _context.def.bonusSymbol) != window.end())
                bonusWindows.push_back(static_cast<int>(reel));
        }
        return ExactlyTwoFeatureReels(stopped, justStopped, shellReels, bonusWindows);
    }
    // Stopped reels that show a bonus symbol of the result.
    int bonusReels = 0;
    // Counts reels, not shells. With a requirement of 2 and shells on reels 0, 0 and 2, the count
    // is 1 after reel 0 and reaches 2 only when reel 2 stops.
    for (int reel : stopped) {
        if (std::find(shellReels.begin(), shellReels.end(), reel) != shellReels.end()) ++bonusReels;
    }
    // A requirement of zero turns the rule off; without the first test, 0 >= 0 would raise
    // anticipation in each spin with a result.
    return _context.def.anticipationBonusReels > 0 && bonusReels >= _context.def.anticipationBonusReels;
}

void SlotsMachineController::ClearStopColumnSequences()
{
    for (Engine::Tween& t : _stopColumnsSequences) KillSequence(t);
    _stopColumnsSequences.clear();
}

// Settles the spin: it runs the postponed actions, shows the wins, adds up the money, ends a free
// series that has run out and informs listeners. The order matters, as later steps use the balance
// and flags left by earlier ones.
void SlotsMachineController::CheckResult()
{
    _coinFlipWait = false;
    IsSpinning = false;
    GameHolderTool::SetDataByType(DataType::SpinStatus, Payload{false});
    for (auto& column : _columns) {
        for (auto& cell : column) cell->SetBonusGameAnimationState(false);
    }
    std::vector<std::function<void()>> actions;
    // The list is emptied before it runs, so an action that postpones another does not alter the
    // list being walked; the new one waits for the next settlement.
    actions.swap(_actionsWhenSpinEnds);
    for (auto& action : actions) {
        if (action) action();
    }
    _needStopSpin = false;
    endedSpining = true;
    StopSound("Spin");
    if (!_lastSpinResult) {
        Engine::Log::Error("_lastSpinResult is null");
        return;
    }
    // A copy, so the figures stay whole even if something called during the evaluation replaces
    // the last result.
    const SpinResultData result = *_lastSpinResult;
    if (_coinsExists) {
        for (const auto& [reel, item] : _coinsSlotItems) item->SetCoinAnimationState(false);
        _coinsExists = false;
    }
    _settlingSpin = true;
    const double earned = GetEarnForSpin(result);
    _settlingSpin = false;
    if (earned > 0.0) {
        // Caps the win sound: with a factor of 10 and a total bet of 50, a win of 499 plays it and
        // 500 does not. Zero or less means no cap.
        const int below = _context.def.sounds.winSoundBelowTimesBet;
        if (_feature->PlaysWinSound() && (below <= 0 || earned < static_cast<double>(below) * _totalBet)) {
            PlaySound("Win");
        }
        // Must come before freeSpin is cleared below, or the win of the last free spin would be
        // missing from this sum.
        if (freeSpin) _freeSpinsMoney += earned;
        _accumulatedMoney += earned;
    }
    // The popup is held until here so that the sums above already include this spin's win.
    if (_winnerPopupDue) {
        _winnerPopupDue = false;
        Hud([](ISlotMachineHud& h) { h.ShowWinnerPopup(); });
    }
    if (!IsFreeSeries()) {
        _multiplier = 1;
        if (!_feature->BonusFeatureOn()) freeSpin = false;
    }
    OnSpinDone.Raise(earned);
    _feature->OnSpinEvaluated();
    // The new balance is in place by now, since the postponed actions ran first. If it no longer
    // covers the bet, a lower one is chosen before the next spin.
    if (!HasPlayerEnoughMoneyToBet()) SetLowerBet();
}

void SlotsMachineController::DoActionWhenSpinEnd(std::function<void()> action)
{
    // Runs once, in the order added, at the next CheckResult.
    _actionsWhenSpinEnds.push_back(std::move(action));
}

// Shows the winning lines and bonuses, and returns the total reward as the result states it. The
// amount is not summed from the lines, so the display cannot change what is paid.
double SlotsMachineController::GetEarnForSpin(const SpinResultData& data)
{
    ResetLineSequence();
    const bool bonusFirst = _context.def.bonusPanelFirst;
    if (bonusFirst) AddBonusesAsWinFrames();
    for (const SpinResultWinInfoItem& entry : data.winLines) ShowCertainLines(entry.lineIndex, entry);
    if (!bonusFirst) AddBonusesAsWinFrames();
    FinishedSpinHandler();
    return data.totalReward;
}

// Ends a spin that got no usable answer by feeding a losing result through the normal path. It
// calls HandleSpinResult directly, so no balance change is queued, unlike in HandleBetResponse.
void SlotsMachineController::SetLosingBetResponse()
{
    SpinResultData data = GetLosingMatrix();
    if (Def().logLosingResult) {
        std::string indices;
        for (int i : data.resultMatrix) indices += fmt::format("{} ", i);
        Engine::Log::Info("SetLosingBetResponse: {}", indices);
    }
    HandleSpinResult(data);
    Hud([](ISlotMachineHud& h) { h.SetAutospinInteractability(); });
}

SpinResultData SlotsMachineController::GetLosingMatrix() const
{
    Shell::Player player;
    // Without a money source, the losing result is built from a default player.
    if (_context.money) player = Shell::Player{_context.money->Money(), _context.money->TotalWinMoney()};
    return GetLosingSpinData(player, _slotMachineMatrix, _context.def);
}

void SlotsMachineController::ConectionError() { Engine::Log::Info("Connection error"); }

// Runs when the watchdog fires. If no result has come, the bet is given up first and the reels are
// then brought to a losing stop.
void SlotsMachineController::OnDisconnectedHandler()
{
    _movementTimeoutSequence = {};
    if (!IsSpinning || _gotEndMatrix) return;
    if (_context.betAbandoned) _context.betAbandoned();
    SetLosingBetResponse();
}

// Sends the bet of a spin that started while disconnected. A spin started with the connection up
// is left alone, whatever happened to the line since.
void SlotsMachineController::OnReconectedHandler()
{
    if (connectionStatus || !IsSpinning) return;
    // One bet per spin: a second reconnection, or one after the bet left, sends nothing.
    if (_betSentThisSpin || _gotEndMatrix) return;
    if (!_feature->MaySendBetOnReconnect()) return;
    // Started anew so that the answer gets the full waiting time, not what the disconnected period
    // left of it.
    StartWatchdog();
    SendBetRequest();
}

// Handles the stop button by priority: a waiting winner popup is shown first, then the feature may
// take the press, and only then is the running spin hurried.
void SlotsMachineController::StopSpin(bool)
{
    if (needToShowWinnerPopup) {
        ResetLineSequence();
        ShowFreeSpinsWinnerPopup();
        return;
    }
    if (_feature->OnStopPressed()) return;
    if (!IsSpinning) return;
    _needStopSpin = true;
    // The press adds time instead of stopping at once. With a minimum of 2 seconds and a credit of
    // 1, a press at 0.5 leaves half a second to go. The result must still have arrived.
    _timeElapsedFromLastSpin += _context.def.timings.stopButtonCredit;
}

void SlotsMachineController::ShowFreeSpinDecorations(bool round)
{
    for (auto& o : _roundDecorations) {
        if (Engine::SceneObject* object = o.Get()) object->SetActive(round);
    }
    for (auto& o : _baseDecorations) {
        if (Engine::SceneObject* object = o.Get()) object->SetActive(!round);
    }
}

// Undoes the button lock made at the start of StartSpin and ends autoplay.
void SlotsMachineController::NotEnoughMoneyToBet()
{
    Engine::Log::Info("Not enough money to bet! Free spin: {}", Bool(freeSpin));
    Hud([](ISlotMachineHud& h) {
        h.StopAutospins();
        h.SetAllButtonsInteractablity(true);
    });
}

void SlotsMachineController::OnGameAction(EventType eventType)
{
    switch (eventType) {
    case EventType::GameWinPopupClosed: OnFiveOfAKindPopupClosed(); break;
    case EventType::JackpotPopupClosed: OnJackpotPopupClosed(); break;
    case EventType::Reconnected: OnReconectedHandler(); break;
    case EventType::UpdateBet: OnUpdateBetHandler(); break;
    default: break;
    }
}

// ---- Reel-stop sounds

void SlotsMachineController::ResetStopSounds()
{
    for (auto& c : _columnItems) c->playedStopSound = false;
}

void SlotsMachineController::PlayStopSpinSoundByColumnId(int columndId)
{
    if (columndId >= 0 && static_cast<std::size_t>(columndId) < _columnItems.size()) PlayStopSpinSound(columndId);
}

void SlotsMachineController::PlayStopSpinSound(int columnIndex)
{
    if (columnIndex < 0 || static_cast<std::size_t>(columnIndex) >= _columnItems.size()) return;
    ColumnItem& column = *_columnItems[static_cast<std::size_t>(columnIndex)];
    // One stop sound per reel and spin. If it was already played through
    // PlayStopSpinSoundByColumnId, the later call from SignalColumnEnded stays silent.
    if (column.playedStopSound) return;
    column.playedStopSound = true;
    if (_feature->ReelHeld(columnIndex)) return;
    const auto windows = GetNearResultMatrix();
    const auto& window = windows[static_cast<std::size_t>(columnIndex)];
    if (!_context.def.featureStopSounds.empty()) {
        // The last reel ends the spin sound before its own stop sounds begin.
        if (columnIndex + 1 == static_cast<int>(_columnItems.size())) StopSound("Spin");
        std::vector<std::string> played;
        // Centre first, then the rows above and below.
        if (window.size() == 3) {
            played = FeatureStopSounds(columnIndex, {window[1], window[2], window[0]}, _featureSoundCounts,
                                       _context.def.featureStopSounds);
        }
        for (const std::string& sound : played) PlaySound(sound);
        if (played.empty()) PlayDefaultStopSpinSound();
        return;
    }
    const bool oneBonus = window.size() == 3 &&
                          ReelGeometry::CountsBonus({window[0], window[1], window[2]}, _context.def.bonusSymbol);
    // The counter is tested before it grows, so the first three reels that qualify play "Bonus1"
    // to "Bonus3" and a fourth gets the ordinary sound.
    if (_bonusSoundCounter <= 2 && _feature->PlaysBonusStopSounds() && oneBonus) {
        ++_bonusSoundCounter;
        PlaySound(fmt::format("Bonus{}", _bonusSoundCounter), {false, 0.5f, 0.0f});
        return;
    }
    PlayDefaultStopSpinSound();
    if (_context.def.sounds.backgroundMusic && (_bonusSoundCounter > 2 || _feature->BonusFeatureOn())) {
        PlayBackgroundMusic();
    }
}

void SlotsMachineController::PlayDefaultStopSpinSound() { PlaySound("StopSpin"); }

void SlotsMachineController::PlayBackgroundMusic()
{
    PlaySound("Background", {true, _context.def.sounds.backgroundMusicVolume, 0.0f});
}

// ---- Helpers

Engine::Tween SlotsMachineController::Delayed(Engine::TweenFactory& tweens, float seconds, std::function<void()> action,
                                              const SlotsMachineController& machine)
{
    Engine::Tween sequence = tweens.Sequence();
    sequence.AppendInterval(seconds);
    // Holds the machine by reference. This is sound as long as the tween does not outlive the
    // controller, whose destructor ends both groups.
    sequence.AppendCallback([&machine, action = std::move(action)] {
        if (machine.FieldLive() && action) action();
    });
    return sequence;
}

Engine::Transform* SlotsMachineController::FrontCanvas() const
{
    return _context.frontCanvas ? &_context.frontCanvas->GetTransform() : nullptr;
}

Engine::Tween SlotsMachineController::DoActionDelayed(float seconds, std::function<void()> action)
{
    // For delays that may run on into the next spin.
    return Delayed(*_machineTweens, seconds, std::move(action), *this);
}

Engine::Tween SlotsMachineController::DoSpinActionDelayed(float seconds, std::function<void()> action)
{
    // For delays that belong to one spin; KillSpinTimers ends them when the next begins.
    return Delayed(*_spinTweens, seconds, std::move(action), *this);
}

void SlotsMachineController::KillSpinTimers()
{
    // Killing the group ends the timers themselves; the lines after it only drop the handles, so
    // that no dead timer is referred to later.
    _spinTweens->Kill();
    _stopColumnsSequences.clear();
    _startMovementSequence = {};
    _movementTimeoutSequence = {};
}

void SlotsMachineController::KillSequence(Engine::Tween& sequence)
{
    sequence.Kill();
    sequence = {};
}

void SlotsMachineController::Hud(const std::function<void(ISlotMachineHud&)>& call) const
{
    if (_context.hud) call(*_context.hud);
}

void SlotsMachineController::PlaySound(std::string_view sound, MachineSoundParameters parameters)
{
    if (_context.sound) _context.sound->PlaySound(sound, parameters);
}

void SlotsMachineController::StopSound(std::string_view sound)
{
    if (_context.sound) _context.sound->StopSound(sound);
}

} // namespace Tarvolim::Slots
