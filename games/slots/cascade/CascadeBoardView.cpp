/*
 * Draws a cascade slot machine's board by following the machine's events: the machine decides what
 * lands, blows up and slides, and the view moves scene objects to match. Each column is two
 * stacked blocks that fall and wrap over each other; result cells join the upper block and are
 * found again by item serial. A spin goes from OnSpinRun through OnItemsAppended and
 * OnColumnStopping to OnResultShown, after which blown cells become frames until OnStepSlide
 * clears them. Update does the falling, the stop punch and the frame animation.
 */
#include "games/slots/cascade/CascadeBoardView.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/assets/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "engine/scene/FindChild.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/shell/GameTweens.h"
#include "games/shell/LoadObjectsController.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "games/slots/common/AnimationSequence.h"

#include <algorithm>
#include <fmt/format.h>

namespace Tarvolim::Cascade {

namespace {

constexpr std::size_t COLUMNS = 6;
constexpr std::size_t TOP_CELLS = 4;
constexpr const char* ITEM_TEMPLATE = "prefabs/gameplay/item_slot";
constexpr const char* FRAME_TEMPLATE = "prefabs/gameplay/finalwinnerframe_";
constexpr const char* COIN_TEMPLATE = "prefabs/gameplay/item_coin";
constexpr const char* ICONS_ATLAS = "images/icons/icons";
constexpr const char* CELL_BACKGROUNDS = "images/itembackground/";
// How far below its own length a falling block goes before it re-enters above its partner.
constexpr float WRAP_MARGIN = 4.96f;
constexpr float ONE_CELL_DURATION = 0.035f;
constexpr float FALL_SPEED_FACTOR = 0.85f;
constexpr float WIND_UP_DISTANCE = 1.0f;
constexpr float WIND_UP_DURATION = 0.4f;
constexpr float TOP_NUDGE = 0.5f;
constexpr float TOP_NUDGE_DURATION = 0.4f;
constexpr int SORT_BACKGROUND = 5;
constexpr int SORT_ICON = 6;
// Result cells sort above start cells because the two can overlap: once ResetBlocks has put a
// block of start cells at the origin, the result cells of the block below still stand in the same
// rows until they are disposed.
constexpr int SORT_APPENDED_BACKGROUND = 10;
constexpr int SORT_APPENDED_ICON = 15;
constexpr int SORT_TOP_BACKGROUND = 18;
constexpr int SORT_TOP_ICON = 19;
const Engine::Vector3 COIN_TARGET{-4.537556f, -2.478f, 1.0f};
constexpr float COIN_FRAME_RATE = 10.0f;
constexpr int LINE_COUNT = 20;
constexpr int LINE_SORTING_ORDER = 15;
constexpr float LINES_SHOWN_AFTER_BUILD = 4.5f;
constexpr float DOT_DEPTH_STEP = -0.001f;
constexpr float HIGHLIGHT_SCALE_STEP = 1.0f;

// Gives a cell's offset from the middle of the column, with position 0 at the bottom. For sizes 4
// and 2, h is half a cell: size 4 gives -3h, -h, h, 3h and size 2 gives -h, h. For size 3, h is
// the whole step: -h, 0, h. The formulas are linear, so a start column longer than its size runs
// on upward: position 5 of size 4 is 7h.
float BaseCoordinate(int position, int size, float h)
{
    switch (size) {
    case 4: return static_cast<float>(2 * position - 3) * h;
    case 3: return static_cast<float>(position - 1) * h;
    case 2: return static_cast<float>(2 * position - 1) * h;
    default: return 0.0f;
    }
}

// An empty child name means the object itself. A missing child and a child without a renderer both
// come back as null.
Engine::SpriteRenderer* RendererOf(Engine::SceneObject& object, std::string_view child)
{
    if (child.empty()) return object.GetComponent<Engine::SpriteRenderer>();
    Engine::Transform* t = object.GetTransform().Find(child);
    return t ? t->GetSceneObject().GetComponent<Engine::SpriteRenderer>() : nullptr;
}

// Adds the renderer where the object has none, so callers can set sprites without a null test even
// on a bare object made without a template.
Engine::SpriteRenderer& EnsureRenderer(Engine::SceneObject& object, std::string_view child)
{
    if (Engine::SpriteRenderer* r = RendererOf(object, child)) return *r;
    Engine::SceneObject& holder = child.empty() ? object : object.CreateChild(std::string(child));
    return holder.AddComponent<Engine::SpriteRenderer>();
}

void DestroyObject(const Engine::Ref<Engine::SceneObject>& ref)
{
    if (Engine::SceneObject* object = ref.Get()) Engine::Destroy(*object);
}

// Plays once and then holds the last frame: with 8 frames at rate 10, 0.35 s shows frame 3 and 2 s
// still shows frame 7. Negative time is raised to 0 before the cast, since a negative float may
// not convert to an unsigned index. An empty list gives null, which StepFrames takes as leaving
// the sprite alone.
Engine::SpritePtr FrameAt(const std::vector<Engine::SpritePtr>& frames, float seconds, float rate)
{
    if (frames.empty()) return nullptr;
    const auto index = static_cast<std::size_t>(std::max(0.0f, seconds) * rate);
    return frames[std::min(index, frames.size() - 1)];
}

} // namespace

// The bundle names its assets in lower case; the game's paths carry capitals.
CascadeBoardAssets CascadeBoardAssets::From(Shell::LoadObjectsController& loader)
{
    using Engine::ToLowerAscii;
    // The lambdas keep a reference to the loader, so it has to outlive these assets and the view
    // that holds them.
    CascadeBoardAssets assets;
    assets.templateByPath = [&loader](std::string_view path) { return loader.GetTemplateByPath(ToLowerAscii(path)); };
    assets.atlasSprite = [&loader](std::string_view atlasPath, std::string_view name) -> Engine::SpritePtr {
        const auto* atlas = loader.GetObjectByPath<Engine::SpriteAtlasAsset>(ToLowerAscii(atlasPath));
        return atlas && atlas->Atlas() ? atlas->Atlas()->GetSprite(name) : nullptr;
    };
    assets.spriteByPath = [&loader](std::string_view path) -> Engine::SpritePtr {
        const auto* sprite = loader.GetObjectByPath<Engine::SpriteAsset>(ToLowerAscii(path));
        return sprite ? sprite->GetSprite() : nullptr;
    };
    assets.spritesByPath = [&loader](std::string_view path) {
        std::vector<Engine::SpritePtr> out;
        for (const auto* sprite : loader.GetObjectsByPath<Engine::SpriteAsset>(ToLowerAscii(path))) {
            // Entries without a sprite are left out, so the sort below can dereference each
            // element.
            if (sprite && sprite->GetSprite()) out.push_back(sprite->GetSprite());
        }
        // Shorter names go first, which puts numbered frames in numeric order without parsing
        // them: "2" comes before "10", where a plain text sort would reverse the two. This holds
        // as long as the text around the number has the same length in each name.
        std::stable_sort(out.begin(), out.end(), [](const Engine::SpritePtr& a, const Engine::SpritePtr& b) {
            return a->Name().size() != b->Name().size() ? a->Name().size() < b->Name().size() : a->Name() < b->Name();
        });
        return out;
    };
    return assets;
}

CascadeBoardView::CascadeBoardView(Engine::Runtime& engine, const CascadeDef& def, SlotsMachineController& machine,
                                   Engine::SceneObject& slotMachine, CascadeBoardAssets assets,
                                   Engine::Animator* shaker)
    : _engine(&engine), _def(&def), _machine(&machine), _slotMachine(&slotMachine), _assets(std::move(assets)),
      _shaker(shaker), _tweens(Shell::NewGameTweenGroup(engine))
{
    // Frames and coins hang under these two holders and not under the falling blocks, so moving or
    // restacking a block does not carry them along.
    Engine::SceneObject& frames = slotMachine.CreateChild("[WinnerFrames]");
    frames.GetTransform().SetLocalPosition({});
    frames.GetTransform().SetLocalScale(Engine::Vector3::One());
    _framesParent = Engine::Ref(&frames);
    Engine::SceneObject& coins = slotMachine.CreateChild("[Coins]");
    coins.GetTransform().SetLocalPosition({});
    coins.GetTransform().SetLocalScale(Engine::Vector3::One());
    _coinsParent = Engine::Ref(&coins);
    // A mask that the scene lacks leaves a null Ref, which ShowMasks passes over.
    for (auto [mask, name] : {std::pair{&_linesMask, "LinesMask"}, std::pair{&_freeGameMask, "LinesMaskFreeGame"}}) {
        Engine::Transform* found = slotMachine.GetTransform().Find(name);
        *mask = Engine::Ref(found ? &found->GetSceneObject() : nullptr);
    }
    ShowMasks();
    if (_assets.templateByPath) _itemTemplate = _assets.templateByPath(ITEM_TEMPLATE);
    // Backgrounds by symbol are loaded once, under keys 1 to 10, with index 0 to 2 standing for
    // cell sizes 2 to 4: key 3, index 1 is Symbol3/Block2, for size 3. With cellBackgroundPerSize
    // the map stays empty and Background asks for the sprite by size instead.
    if (!_def->cellBackgroundPerSize && _assets.spriteByPath) {
        for (int key = 1; key <= 10; ++key) {
            std::array<Engine::SpritePtr, 3> sprites;
            for (int b = 0; b < 3; ++b) {
                sprites[static_cast<std::size_t>(b)] =
                    _assets.spriteByPath(fmt::format("{}Symbol{}/Block{}", CELL_BACKGROUNDS, key, b + 1));
            }
            _backgrounds[key] = sprites;
        }
    }

    // The start board is built once in the view's life, so a repeated OnBoardBuilt changes
    // nothing; later results arrive through OnItemsAppended.
    _connections.push_back(machine.OnBoardBuilt.Connect([this] {
        if (!_built) Build();
    }));
    _connections.push_back(machine.OnSpinRunEvent.Connect([this] { OnSpinRun(); }));
    _connections.push_back(machine.OnTopReelAway.Connect([this] { OnTopReelAway(); }));
    _connections.push_back(machine.OnOldItemsDisposed.Connect([this] { OnOldItemsDisposed(); }));
    _connections.push_back(machine.OnItemsAppended.Connect([this] { OnItemsAppended(); }));
    _connections.push_back(machine.OnColumnStopping.Connect([this](int c) { OnColumnStopping(c); }));
    _connections.push_back(machine.OnResultShown.Connect([this] { OnResultShown(); }));
    _connections.push_back(machine.OnItemBlown.Connect([this](const SlotsItem& item) { OnItemBlown(item); }));
    _connections.push_back(machine.OnBlowSound.Connect([this](bool wild) { OnBlowSound(wild); }));
    _connections.push_back(machine.OnCoinLaunched.Connect([this](std::size_t f) { OnCoinLaunched(f); }));
    _connections.push_back(machine.OnStepSlide.Connect([this] { OnStepSlide(); }));
    _connections.push_back(machine.OnCascadeEnded.Connect([this] { OnCascadeEnded(); }));
    _connections.push_back(machine.OnShellsReset.Connect([this] { ResetShells(); }));
    _connections.push_back(machine.OnBonusSymbolsHighlighted.Connect([this] { OnBonusSymbolsHighlighted(); }));
}

CascadeBoardView::~CascadeBoardView()
{
    // The event handlers and the tween callbacks capture this, so both are dropped before the
    // members they use go away. The connections go first, so that no event can start a new tween
    // after the kill.
    _connections.clear();
    _tweens->Kill();
}

Engine::SpritePtr CascadeBoardView::SymbolSprite(int symbol) const
{
    if (!_assets.atlasSprite) return nullptr;
    // Symbol numbers count from 0 and sprite names from 1, so symbol 0 is the prefix followed by
    // 1.
    return _assets.atlasSprite(ICONS_ATLAS, _def->symbolSpritePrefix + std::to_string(symbol + 1));
}

// Picks the art behind a cell, or null for a size outside 2 to 4. Wild and bonus borrow the art of
// key 1 or 4 only when their own key was not loaded: with keys 1 to 10 filled, a wild symbol 10
// looks for key 11, misses and takes key 1, while a wild symbol 8 would use key 9.
Engine::SpritePtr CascadeBoardView::Background(int symbol, int size) const
{
    if (size < 2 || size > 4) return nullptr;
    if (_def->cellBackgroundPerSize) {
        return _assets.spriteByPath ? _assets.spriteByPath(CELL_BACKGROUNDS + std::to_string(size)) : nullptr;
    }
    int key = symbol + 1;
    if (!_backgrounds.count(key)) {
        if (symbol == _def->wildSymbol) {
            key = 1;
        } else if (symbol == _def->bonusSymbol) {
            key = 4;
        } else {
            Engine::Log::Error("ID:{} not found symbol", symbol + 1);
            return nullptr;
        }
    }
    // The borrowed key can be missing too, when no backgrounds were loaded at all, so this lookup
    // is tested again.
    auto found = _backgrounds.find(key);
    return found == _backgrounds.end() ? nullptr : found->second[static_cast<std::size_t>(size - 2)];
}

// Makes one cell under a block, from the item prefab or, without one, from a bare child. The
// coordinate is local to the block and runs along x for the top reel and along y for a column, so
// the cell travels with its block from then on. Top-reel cells take the size-4 background whatever
// size is passed.
Engine::SceneObject& CascadeBoardView::MakeCell(Engine::SceneObject& block, int symbol, int position, int size,
                                                float coordinate, bool horizontal, bool appended)
{
    Engine::SceneObject* object = nullptr;
    if (_itemTemplate && block.GetSceneManager()) {
        object = &block.GetSceneManager()->Instantiate(*_itemTemplate, &block);
    } else {
        object = &block.CreateChild("Item");
    }
    object->SetName(fmt::format("Item_Slot_{}_({})", position, symbol));
    object->GetTransform().SetLocalPosition(horizontal ? Engine::Vector3{coordinate, 0.0f, 0.0f}
                                                       : Engine::Vector3{0.0f, coordinate, 0.0f});
    Engine::SpriteRenderer& back = EnsureRenderer(*object, "");
    Engine::SpriteRenderer& icon = EnsureRenderer(*object, "Icon");
    back.SetSprite(Background(symbol, horizontal ? 4 : size));
    icon.SetSprite(SymbolSprite(symbol));
    // The horizontal case is tested first, so the appended flag makes no difference on the top
    // reel.
    back.sortingOrder = horizontal ? SORT_TOP_BACKGROUND : appended ? SORT_APPENDED_BACKGROUND : SORT_BACKGROUND;
    icon.sortingOrder = horizontal ? SORT_TOP_ICON : appended ? SORT_APPENDED_ICON : SORT_ICON;
    return *object;
}

// Lays out the start screen. While the machine object is gone or the machine has fewer than six
// columns of data, it returns with _built still false, and Update tries again on the next frame.
void CascadeBoardView::Build()
{
    Engine::SceneObject* machineObject = _slotMachine.Get();
    const auto& start = _machine->StartColumns();
    const auto& sizes = _machine->CurrentSizes();
    if (!machineObject || start.size() < COLUMNS || sizes.size() < COLUMNS) return;
    // Set before the scene is searched, so a playing field that lacks a column is logged once and
    // not on every frame.
    _built = true;
    // Sized here and not again: the wind-up callbacks in OnSpinRun hold references to the blocks
    // inside, which a reallocation would leave dangling.
    _columns.assign(COLUMNS, {});
    for (std::size_t c = 0; c < COLUMNS; ++c) {
        Column& column = _columns[c];
        Engine::Transform* slots = machineObject->GetTransform().Find(fmt::format("SlotsColumn_{}/Slots", c));
        if (!slots) {
            Engine::Log::Error("{}: the playing field has no SlotsColumn_{}/Slots; the column is not drawn",
                               _def->identity.gameName, c);
            // The column stays in the list with empty Refs, so the indexes still match the
            // machine's and the handlers pass over it.
            continue;
        }
        column.slots = slots;
        // The stop punch is added to this position, so the container ends each punch exactly where
        // the scene placed it.
        column.rest = slots->LocalPosition();
        column.startSize = sizes[c];
        column.startCount = static_cast<int>(start[c].size());
        const float h = CellHeight(*_def, column.startSize);
        const float blockSize = static_cast<float>(column.startCount) * RowPitch(*_def, column.startSize);
        // Two blocks with the same start cells, one block length apart, let the column fall
        // without a gap. With 8 cells of pitch 2 they stand at 0 and 16, and the one that drops
        // out below re-enters above the other.
        for (int b = 0; b < 2; ++b) {
            Block& block = column.blocks[static_cast<std::size_t>(b)];
            Engine::SceneObject& object = slots->GetSceneObject().CreateChild(fmt::format("Block_{}", b));
            object.GetTransform().SetLocalPosition({0.0f, blockSize * static_cast<float>(b), 0.0f});
            block.object = Engine::Ref(&object);
            // size grows when result cells are appended, while defaultSize keeps the start length
            // that the resets go back to.
            block.size = block.defaultSize = blockSize;
            // The speed stays that of the start screen's size, whatever sizes later results bring.
            block.speed = h / ONE_CELL_DURATION * FALL_SPEED_FACTOR;
            for (int p = 0; p < column.startCount; ++p) {
                MakeCell(object, start[c][static_cast<std::size_t>(p)], p, column.startSize,
                         BaseCoordinate(p, column.startSize, h), false, false);
            }
        }
    }
    // Number 6 in the scene is the horizontal top reel. If it is missing, the six columns above
    // have already been built and go on working.
    _topSlots = machineObject->GetTransform().Find("SlotsColumn_6/Slots");
    if (!_topSlots) {
        Engine::Log::Error("{}: the playing field has no SlotsColumn_6/Slots; the top reel is not drawn",
                           _def->identity.gameName);
        return;
    }
    Engine::SceneObject& object = _topSlots->GetSceneObject().CreateChild("Block_0");
    object.GetTransform().SetLocalPosition({});
    _top.object = Engine::Ref(&object);
    const auto& top = _machine->StartTopReel();
    // topCellWidth is half a cell, like h in a column of size 4, hence the factor 2.
    _top.size = _top.defaultSize = static_cast<float>(top.size()) * _def->topCellWidth * 2.0f;
    // These start cells are kept apart from _topCells, so OnTopReelAway does not destroy them;
    // they stay in the block, and each result is placed to their right.
    for (std::size_t p = 0; p < top.size(); ++p) {
        _topBase.emplace_back(&MakeCell(object, top[p], static_cast<int>(p), 4,
                                        BaseCoordinate(static_cast<int>(p), 4, _def->topCellWidth), true, false));
    }
    SetUpLines();
    // The start screen puts the field's canvas container back to its own size.
    Engine::Transform* parent = machineObject->GetTransform().Parent();
    if (Engine::Transform* container = parent ? parent->Find("UIContainer") : nullptr) {
        container->SetLocalScale(Engine::Vector3::One());
    }
}

// The playing field's pay lines and their number dots stay from the line games' art; nothing
// here shows a line, so they are hidden a while after each board is built and at every spin.
void CascadeBoardView::SetUpLines()
{
    Engine::SceneObject* machineObject = _slotMachine.Get();
    if (!machineObject) return;
    // Lines are named from 0 and dots from 1, so Lines_0 goes with dot_1, whose text reads 1.
    for (int i = 0; i < LINE_COUNT; ++i) {
        if (Engine::Transform* line = machineObject->GetTransform().Find(fmt::format("Lines/Lines_{}", i))) {
            if (auto* renderer = line->GetSceneObject().GetComponent<Engine::LineRenderer>()) {
                renderer->sortingOrder = LINE_SORTING_ORDER;
            }
        }
        if (Engine::Transform* dot = machineObject->GetTransform().Find(fmt::format("Lines/Dots/dot_{}", i + 1))) {
            if (Engine::Transform* text = dot->Find("Text")) {
                if (auto* mesh = text->GetSceneObject().GetComponent<Engine::TextMesh>())
                    mesh->text = std::to_string(i + 1);
            }
            if (Engine::Transform* glow = dot->Find("Glow")) glow->GetSceneObject().SetActive(false);
        }
    }
    if (Engine::Transform* dots = machineObject->GetTransform().Find("Lines/Dots")) {
        for (std::size_t i = 0; i < dots->ChildCount(); ++i) {
            Engine::Transform& dot = *dots->GetChild(i);
            Engine::Vector3 p = dot.LocalPosition();
            p.z += DOT_DEPTH_STEP * static_cast<float>(i);
            dot.SetLocalPosition(p);
        }
    }
    // The earlier timer is killed first, so one left from a previous board cannot hide the lines
    // before this one's time is up.
    _hideLines.Kill();
    _hideLines = _tweens->Sequence().AppendInterval(LINES_SHOWN_AFTER_BUILD).AppendCallback([this] { HideLines(); });
}

void CascadeBoardView::HideLines()
{
    Engine::SceneObject* machineObject = _slotMachine.Get();
    Engine::Transform* lines = machineObject ? machineObject->GetTransform().Find("Lines") : nullptr;
    if (!lines) return;
    for (std::size_t i = 0; i < lines->ChildCount(); ++i) lines->GetChild(i)->GetSceneObject().SetActive(false);
}

void CascadeBoardView::ShowMasks()
{
    for (auto [mask, shown] : {std::pair{&_linesMask, _machine->LinesMaskShown()},
                               std::pair{&_freeGameMask, _machine->FreeGameMaskShown()}}) {
        // This runs on every Update, and comparing with ActiveSelf means SetActive is called only
        // when the machine's answer has changed.
        if (Engine::SceneObject* object = mask->Get(); object && object->ActiveSelf() != shown)
            object->SetActive(shown);
    }
}

void CascadeBoardView::Update()
{
    // Catches a board that was ready before the handlers were connected, and a Build that returned
    // early.
    if (!_built && _machine->IsBoardBuilt()) Build();
    ShowMasks();
    if (!_built) return;
    const float dt = _engine->GetTime().DeltaTime();
    for (std::size_t c = 0; c < _columns.size(); ++c) {
        Column& column = _columns[c];
        // The punch is stepped before the state test below, so it runs on whatever state the
        // column is in. When the machine has no bounce left, the zero offset puts the container
        // exactly at rest and ends the punch.
        if (column.punching && column.slots) {
            const auto offset = _machine->ColumnBounce(static_cast<int>(c));
            column.slots->SetLocalPosition(column.rest + offset.value_or(Engine::Vector3{}));
            column.punching = offset.has_value();
        }
        // The blocks fall only while the machine reports EndMove for their column; in other states
        // this loop leaves them where they are.
        if (_machine->StateOf(static_cast<int>(c)) != ColumnState::EndMove) continue;
        for (Block& block : column.blocks) {
            Engine::SceneObject* object = block.object.Get();
            // During the wind-up the tween owns the block's height, and writing it here as well
            // would fight the tween.
            if (!object || block.windingUp) continue;
            Engine::Vector3 p = object->GetTransform().LocalPosition();
            if (block.moving) p.y -= block.speed * dt;
            // Adding both lengths lifts the block over its partner: with both at 16, a block at
            // -21 goes to 11, right on top of the partner at -5. The sum is needed, and not twice
            // the block's own length, because an appended result makes one block longer than the
            // other.
            if (p.y <= -(block.size + WRAP_MARGIN)) p.y += ColumnBlockSizes(column);
            object->GetTransform().SetLocalPosition(p);
        }
    }
    StepFrames(dt);
}

float CascadeBoardView::ColumnBlockSizes(const Column& column) const
{
    return column.blocks[0].size + column.blocks[1].size;
}

// Looks through the column cells and then the top reel's, so a serial has to be unique across
// both. Null means that the item has no cell or that its object is gone; callers skip such items.
Engine::SceneObject* CascadeBoardView::CellObject(std::uint64_t serial) const
{
    if (auto found = _cells.find(serial); found != _cells.end()) return found->second.object.Get();
    if (auto found = _topCells.find(serial); found != _topCells.end()) return found->second.Get();
    return nullptr;
}

// A result's cell k of a column, counted from the bottom, stands on the last start cell of its
// block: half a start pitch and half a current pitch above it, then a current pitch per cell.
float CascadeBoardView::AppendedY(std::size_t column, std::size_t index) const
{
    const Column& c = _columns[column];
    const int size = _machine->CurrentSizes()[column];
    // With the last start cell at 3 and both pitches 2, index 0 stands at 3 + 1 + 1 = 5 and index
    // 1 at 7. The two sizes are kept apart because a result may bring taller or shorter cells than
    // the start screen had.
    const float last = BaseCoordinate(c.startCount - 1, c.startSize, CellHeight(*_def, c.startSize));
    const float pitch = RowPitch(*_def, size);
    return last + RowPitch(*_def, c.startSize) * 0.5f + pitch * 0.5f + pitch * static_cast<float>(index);
}

float CascadeBoardView::AppendedX(const CascadeDef& def, std::size_t index)
{
    const float w = def.topCellWidth;
    // With a width of w the last start cell is at 3w, so indexes 0 to 3 stand at 5w, 7w, 9w and
    // 11w. OnResultShown leaves the reel at -8w, which brings them to -3w, -w, w and 3w, the four
    // shown places.
    return BaseCoordinate(static_cast<int>(TOP_CELLS) - 1, 4, w) + 2.0f * w * static_cast<float>(index + 1);
}

// Closes the stack up for the next fall. The lower block, holding the landed result, gives up the
// length added for it, and the other goes to the origin, directly on top: with 8 start cells of
// pitch 2 the lower one landed at -16, so the two meet. It needs blocks that have landed; from the
// starting layout of 0 and 16 it would pull the upper block onto the lower.
void CascadeBoardView::ResetBlocks()
{
    for (Column& column : _columns) {
        Engine::SceneObject* a = column.blocks[0].object.Get();
        Engine::SceneObject* b = column.blocks[1].object.Get();
        if (!a || !b) continue;
        const bool firstLower = a->GetTransform().LocalPosition().y <= b->GetTransform().LocalPosition().y;
        Block& lower = column.blocks[firstLower ? 0 : 1];
        Block& other = column.blocks[firstLower ? 1 : 0];
        lower.size = lower.defaultSize;
        other.object->GetTransform().SetLocalPosition({});
    }
}

// Every block of every column back to its start size (the top reel keeps its own).
void CascadeBoardView::ResetShells()
{
    // Only the lengths change, which set when and how far a block wraps; the positions stay,
    // unlike in ResetBlocks.
    for (Column& column : _columns) {
        for (Block& block : column.blocks) block.size = block.defaultSize;
    }
}

void CascadeBoardView::OnSpinRun()
{
    if (!_built) return;
    // Before the first spin the blocks still stand as Build placed them, and a reset would put
    // both at the origin.
    if (!_firstSpin) ResetBlocks();
    _firstSpin = false;
    HideLines();
    for (Column& column : _columns) {
        for (Block& block : column.blocks) {
            Engine::SceneObject* object = block.object.Get();
            if (!object) continue;
            // Clearing stopped lets OnColumnStopping shift the block for this spin. moving is set
            // at once, but Update holds the block back until windingUp clears.
            block.stopped = false;
            block.moving = true;
            block.windingUp = true;
            block.motion.Kill();
            Engine::Transform& t = object->GetTransform();
            // The block first rises by WIND_UP_DISTANCE, and the callback then hands it over to
            // Update, which lets it fall from there.
            block.motion =
                _tweens->DOLocalMoveY(t, t.LocalPosition().y + WIND_UP_DISTANCE, WIND_UP_DURATION).OnComplete([&block] {
                    block.windingUp = false;
                });
        }
    }
}

void CascadeBoardView::OnTopReelAway()
{
    Engine::SceneObject* object = _top.object.Get();
    if (!object) return;
    // Far enough to carry the whole result out on the left: with a width of w and 4 items the
    // offset is 16w, which takes cells at 5w to 11w to -11w to -5w, past the shown places' left
    // edge at -4w.
    const float offset = static_cast<float>(TOP_CELLS + _machine->TopReelItems().size()) * _def->topCellWidth * 2.0f;
    std::vector<Engine::Ref<Engine::SceneObject>> old;
    // The leaving cells move to a list of their own and are destroyed when the slide ends. They
    // stay visible on the way out, and _topCells is free to take the next result's serials in the
    // meantime.
    for (const auto& [serial, cell] : _topCells) old.push_back(cell);
    _topCells.clear();
    Engine::Transform& t = object->GetTransform();
    _top.motion.Kill();
    _top.motion = _tweens->Sequence()
                      .Append(_tweens->DOLocalMoveX(t, t.LocalPosition().x + TOP_NUDGE, TOP_NUDGE_DURATION))
                      .Insert(TOP_NUDGE_DURATION, _tweens->DOLocalMoveX(t, -offset, TOP_REEL_SLIDE_DURATION))
                      .OnComplete([old] {
                          for (const auto& cell : old) DestroyObject(cell);
                      });
}

void CascadeBoardView::OnOldItemsDisposed()
{
    // Only column results are in _cells. The start cells stay in their blocks, and the top reel's
    // old cells go with OnTopReelAway.
    for (const auto& [serial, cell] : _cells) DestroyObject(cell.object);
    _cells.clear();
}

void CascadeBoardView::OnItemsAppended()
{
    if (!_built) return;
    const auto& items = _machine->ColumnItems();
    const auto& sizes = _machine->CurrentSizes();
    for (std::size_t c = 0; c < _columns.size() && c < items.size(); ++c) {
        Column& column = _columns[c];
        Engine::SceneObject* a = column.blocks[0].object.Get();
        Engine::SceneObject* b = column.blocks[1].object.Get();
        if (!a || !b) continue;
        // The result joins the upper block, so it comes in from above as the column falls. On a
        // tie block 0 is taken. The choice is stored in each Cell, because the blocks may have
        // swapped places by the time OnColumnStopping needs the holder.
        const int upper = a->GetTransform().LocalPosition().y >= b->GetTransform().LocalPosition().y ? 0 : 1;
        Block& block = column.blocks[static_cast<std::size_t>(upper)];
        for (std::size_t i = 0; i < items[c].size(); ++i) {
            const SlotsItem& item = items[c][i];
            Engine::SceneObject& cell =
                MakeCell(*block.object, item.number, item.posNum, item.columnSize, AppendedY(c, i), false, true);
            _cells[item.serial] = Cell{Engine::Ref(&cell), static_cast<int>(c), upper};
        }
        // The added rows lengthen the block, so it wraps only after they too have passed: a length
        // of 16 with 4 rows of pitch 2 becomes 24.
        block.size += static_cast<float>(items[c].size()) * RowPitch(*_def, sizes[c]);
        // The columns fall on from a new random place.
        const float drop =
            static_cast<float>(_random.Range(1, std::max(column.startCount, 2))) * RowPitch(*_def, sizes[c]);
        // Both blocks drop by the same amount, which keeps them stacked. The std::max above keeps
        // the draw's upper bound over 1 for a column with a single start cell.
        for (Block& each : column.blocks) {
            Engine::Transform& t = each.object->GetTransform();
            t.SetLocalPosition(t.LocalPosition() - Engine::Vector3{0.0f, drop, 0.0f});
        }
    }
    if (Engine::SceneObject* top = _top.object.Get()) {
        const auto& topItems = _machine->TopReelItems();
        for (std::size_t i = 0; i < topItems.size(); ++i) {
            const SlotsItem& item = topItems[i];
            Engine::SceneObject& cell = MakeCell(*top, item.number, item.posNum, 4, AppendedX(*_def, i), true, true);
            // Hidden for now, because the previous result may still be sliding away in the same
            // block and at the same places. OnResultShown switches these cells on.
            cell.SetActive(false);
            _topCells[item.serial] = Engine::Ref(&cell);
        }
    }
    SetUpLines();
}

void CascadeBoardView::OnColumnStopping(int index)
{
    if (!_built || index < 0 || static_cast<std::size_t>(index) >= _columns.size()) return;
    const auto c = static_cast<std::size_t>(index);
    Column& column = _columns[c];
    const auto& items = _machine->ColumnItems();
    // Stays 0, so the blocks stop where they are, when the column's result is empty or its first
    // cell was not made.
    float delta = 0.0f;
    if (c < items.size() && !items[c].empty()) {
        auto found = _cells.find(items[c].front().serial);
        if (found != _cells.end() && found->second.object) {
            const int size = _machine->CurrentSizes()[c];
            const float h = CellHeight(*_def, size);
            const Block& holder = column.blocks[static_cast<std::size_t>(found->second.block)];
            // Cell height plus block height is the cell's place in the column, and the last term
            // takes away the bottom row, -3h for size 4 and -h otherwise, as in BaseCoordinate.
            // With h = 1, a cell at 13 in a block at 2 gives 13 + 2 + 3 = 18; the block goes to
            // -16 and the cell lands at -3.
            delta = found->second.object->GetTransform().LocalPosition().y +
                    holder.object->GetTransform().LocalPosition().y + (size == 4 ? 3.0f * h : h);
        }
    }
    // The first cell of the result lands in the bottom row.
    for (Block& block : column.blocks) {
        Engine::SceneObject* object = block.object.Get();
        // A block that has already stopped is skipped, so a repeated stop event does not shift it
        // again.
        if (!object || block.stopped) continue;
        block.stopped = true;
        block.moving = false;
        block.windingUp = false;
        // The stop can come while the wind-up still runs; without the kill the tween would go on
        // pulling the block off its landing place.
        block.motion.Kill();
        Engine::Vector3 p = object->GetTransform().LocalPosition();
        // Both blocks take the same shift, which keeps their spacing. The shift can have either
        // sign and push a block out at either end, so the wrap below works both ways, unlike the
        // one in Update.
        p.y -= delta;
        if (p.y <= -(block.size + WRAP_MARGIN)) {
            p.y += ColumnBlockSizes(column);
        } else if (p.y >= block.size) {
            p.y -= ColumnBlockSizes(column);
        }
        object->GetTransform().SetLocalPosition(p);
    }
    // The container punches as the machine steps the column's stop punch.
    column.punching = true;
}

void CascadeBoardView::OnResultShown()
{
    if (Engine::SceneObject* object = _top.object.Get()) {
        const float span = static_cast<float>(TOP_CELLS) * _def->topCellWidth * 2.0f;
        Engine::Transform& t = object->GetTransform();
        _top.motion.Kill();
        // The reel jumps to the right of the shown places before it glides in. OnTopReelAway left
        // it on the left, and without the jump it would come back from that side.
        t.SetLocalPosition({span, 0.0f, 0.0f});
        _top.motion = _tweens->DOLocalMoveX(t, -span, TOP_REEL_SLIDE_DURATION);
        for (auto& [serial, cell] : _topCells) {
            if (Engine::SceneObject* o = cell.Get()) o->SetActive(true);
        }
    }
    for (Column& column : _columns) {
        // The block above the result is lifted to its own length, which takes its start cells out
        // of the shown rows: 8 cells of pitch 2 put it at 16, with its lowest cell at 13.
        // ResetBlocks later brings it back to the origin. At equal heights block 0 is taken.
        Block& highest = column.blocks[0].object && column.blocks[1].object &&
                                 column.blocks[1].object->GetTransform().LocalPosition().y >
                                     column.blocks[0].object->GetTransform().LocalPosition().y
                             ? column.blocks[1]
                             : column.blocks[0];
        if (Engine::SceneObject* o = highest.object.Get())
            o->GetTransform().SetLocalPosition({0.0f, highest.size, 0.0f});
    }
}

// Swaps the landed cell for a frame object that plays the blow-up. The cell is destroyed only
// after MakeFrame has read its position.
void CascadeBoardView::OnItemBlown(const SlotsItem& item)
{
    Engine::SceneObject* cell = CellObject(item.serial);
    Engine::SceneObject* parent = _framesParent.Get();
    if (!cell || !parent) return;
    const bool wild = item.number == _def->wildSymbol;
    Frame frame;
    frame.wild = wild;
    frame.rate = _def->frameRate;
    MakeFrame(FRAME_TEMPLATE + (wild ? std::string("wild") : std::to_string(item.columnSize)), *cell, frame);
    if (_assets.spritesByPath) {
        // Frame folders count symbols from 1, so symbol 0 plays folder 1. When a folder gives no
        // frames, the still symbol and background are shown instead.
        frame.iconFrames = _assets.spritesByPath(_def->blowFramesPath + std::to_string(item.number + 1) + "/");
        if (!_def->backFramesPath.empty()) {
            frame.backFrames = _assets.spritesByPath(_def->backFramesPath + std::to_string(item.columnSize) + "/");
        }
    }
    frame.back->SetSprite(frame.backFrames.empty() ? Background(wild ? 0 : item.number, item.columnSize)
                                                   : frame.backFrames.front());
    frame.icon->SetSprite(frame.iconFrames.empty() ? SymbolSprite(item.number) : frame.iconFrames.front());
    // A wild grows first with blowing still false, and StepFrames starts its frames once
    // wildGrowDuration has passed. Other symbols blow from the first step.
    if (wild) {
        _tweens->DOScale(frame.icon->GetSceneObject().GetTransform(), _def->wildGrowScale, _def->wildGrowDuration);
    } else {
        frame.blowing = true;
    }
    Engine::Destroy(*cell);
    // The cell is in one of the two maps, and erasing a missing serial from the other does
    // nothing.
    _cells.erase(item.serial);
    _topCells.erase(item.serial);
    frame.cellSize = item.columnSize;
    // OnCoinLaunched picks a frame by its index here, so frames are added in the order they blow
    // and removed only all together.
    _frames.push_back(std::move(frame));
}

// Needs a live _framesParent, which both callers test first. The icon and back pointers lead into
// the object made here, so they hold only while frame.object does; StepFrames tests that before it
// uses them. The cell's world position is copied because the cell's parent is a block, away from
// the frame's parent.
Engine::SceneObject& CascadeBoardView::MakeFrame(const std::string& templatePath, const Engine::SceneObject& cell,
                                                 Frame& frame)
{
    Engine::SceneObject& parent = *_framesParent;
    const Engine::SceneObject* frameTemplate = _assets.templateByPath ? _assets.templateByPath(templatePath) : nullptr;
    Engine::SceneObject& object = frameTemplate && parent.GetSceneManager()
                                      ? parent.GetSceneManager()->Instantiate(*frameTemplate, &parent)
                                      : parent.CreateChild("FinalWinnerFrame");
    object.GetTransform().SetPosition(cell.GetTransform().Position());
    frame.object = Engine::Ref(&object);
    frame.icon = &EnsureRenderer(object, "Icon");
    frame.back = &EnsureRenderer(object, "Frame");
    return object;
}

// Lays a looping frame over each bonus symbol in view; the cells themselves stay underneath and
// show again when the frames go.
void CascadeBoardView::OnBonusSymbolsHighlighted()
{
    if (!_framesParent) return;
    std::vector<std::pair<const SlotsItem*, int>> shown;
    const auto& items = _machine->ColumnItems();
    const auto& sizes = _machine->CurrentSizes();
    for (std::size_t c = 0; c < items.size() && c < sizes.size(); ++c) {
        // Items beyond the column's size lie above the shown rows and are left out; the top reel
        // is cut at its four places below for the same reason.
        for (std::size_t i = 0; i < items[c].size() && i < static_cast<std::size_t>(sizes[c]); ++i) {
            shown.emplace_back(&items[c][i], items[c][i].columnSize);
        }
    }
    const auto& top = _machine->TopReelItems();
    for (std::size_t i = 0; i < top.size() && i < TOP_CELLS; ++i) shown.emplace_back(&top[i], 4);
    for (const auto& [item, size] : shown) {
        Engine::SceneObject* cell = item->number == _def->bonusSymbol ? CellObject(item->serial) : nullptr;
        if (!cell) continue;
        Frame frame;
        frame.loops = true;
        frame.rate = _def->highlightFrameRate;
        Engine::SceneObject& object = MakeFrame(FRAME_TEMPLATE + std::to_string(size), *cell, frame);
        if (_assets.spritesByPath) {
            frame.iconFrames = _assets.spritesByPath(_def->blowFramesPath + std::to_string(item->number + 1) + "/");
        }
        frame.icon->SetSprite(frame.iconFrames.empty() ? SymbolSprite(item->number) : frame.iconFrames.front());
        Engine::Tween scales = _tweens->Sequence();
        // Each scale takes one HIGHLIGHT_SCALE_STEP, so a list of three runs for three seconds.
        for (float scale : _def->highlightScales) {
            scales.Append(_tweens->DOScale(frame.icon->GetSceneObject().GetTransform(), scale, HIGHLIGHT_SCALE_STEP));
        }
        Engine::Ref<Engine::SceneObject> ref(&object);
        // The entry is looked up by its Ref and not by an index, since other highlights may have
        // been added or erased by the time this runs.
        _tweens->Sequence().AppendInterval(_def->highlightDuration).AppendCallback([this, ref] {
            DestroyObject(ref);
            std::erase_if(_highlights, [&](const Frame& f) { return f.object == ref; });
        });
        _highlights.push_back(std::move(frame));
    }
}

void CascadeBoardView::StepFrames(float dt)
{
    for (Frame& frame : _highlights) {
        if (!frame.object || frame.iconFrames.empty()) continue;
        frame.elapsed += dt;
        // Highlights go round by the remainder, where blown frames hold their last image: with 8
        // frames at rate 10, 1.25 s gives 12 % 8, frame 4.
        const auto index = static_cast<std::size_t>(frame.elapsed * frame.rate) % frame.iconFrames.size();
        frame.icon->SetSprite(frame.iconFrames[index]);
    }
    const bool backEnds = !_def->backFramesPath.empty();
    for (Frame& frame : _frames) {
        if (!frame.object) continue;
        const float rate = frame.rate;
        frame.elapsed += dt;
        float t = frame.elapsed;
        if (frame.wild) {
            // While the wild grows, its icon and background stay on their first images, because
            // the sprite changes at the end of the loop are skipped.
            if (t < _def->wildGrowDuration) continue;
            if (!frame.blowing) {
                frame.blowing = true;
                const float s = _def->wildBlowScale;
                frame.icon->GetSceneObject().GetTransform().SetLocalScale({s, s, 0.0f});
                if (Engine::Transform* particles = frame.object->GetTransform().Find("Icon/Particles")) {
                    particles->GetSceneObject().SetActive(false);
                }
            }
            // The frames count from the end of the growth, so they start at their first image:
            // with a growth of 0.5 s, 0.75 s after the blow is 0.25 s into the frames.
            t -= _def->wildGrowDuration;
            // The blast's effect goes when the wild's frames have played.
            if (t * rate >= static_cast<float>(frame.iconFrames.size())) {
                if (Engine::Transform* vfx = frame.object->GetTransform().Find("Vfx")) {
                    Engine::Destroy(vfx->GetSceneObject());
                }
            }
        } else if (backEnds && t >= _def->blowSoundDelay) {
            // The background carries the blow-up on; the icon has gone with the blast.
            frame.icon->GetSceneObject().SetActive(false);
        }
        // Null means there are no frames to play, and the still sprite set in OnItemBlown stays.
        if (auto sprite = FrameAt(frame.iconFrames, t, rate)) frame.icon->SetSprite(sprite);
        if (auto sprite = FrameAt(frame.backFrames, t, rate)) frame.back->SetSprite(sprite);
    }
}

void CascadeBoardView::OnBlowSound(bool wild)
{
    // Only a wild shakes the field, and only where the def asks for it and an animator was given.
    if (wild && _def->wildShakes && _shaker) _shaker->SetTrigger("Shake");
}

void CascadeBoardView::OnCoinLaunched(std::size_t index)
{
    Engine::SceneObject* parent = _coinsParent.Get();
    if (!parent || index >= _frames.size() || !_frames[index].object) return;
    const Engine::SceneObject* coinTemplate = _assets.templateByPath ? _assets.templateByPath(COIN_TEMPLATE) : nullptr;
    Engine::SceneObject& coin = coinTemplate && parent->GetSceneManager()
                                    ? parent->GetSceneManager()->Instantiate(*coinTemplate, parent)
                                    : parent->CreateChild("Item_Coin");
    Engine::Transform& t = coin.GetTransform();
    t.SetPosition(_frames[index].object->GetTransform().Position());
    // At zero scale the coin is invisible until the growth tween brings it up to 1.
    t.SetLocalScale({});
    // The callbacks run later, when the coin may be gone and DisposeFrames may have emptied
    // _frames. That is why they hold a Ref, and why stays is worked out at launch.
    Engine::Ref<Engine::SceneObject> ref(&coin);
    // It grows, then spins on its frames while it flies to the price.
    _tweens->Sequence()
        .Append(_tweens->DOScale(t, 1.0f, COIN_GROW_DURATION))
        .AppendCallback([ref] {
            Engine::SceneObject* object = ref.Get();
            auto* spin = object ? Engine::FindChild<Slots::AnimationSequence>(*object, "Icon") : nullptr;
            if (spin) spin->Play(COIN_FRAME_RATE, true, 0);
        })
        .Append(_tweens->DOMove(t, COIN_TARGET, COIN_FLIGHT_DURATION))
        .OnComplete([ref, stays = !_machine->HasCoinPrice(_frames[index].cellSize)] {
            // A coin without a price for its cell size lowers nothing and stays where it landed.
            if (!stays) DestroyObject(ref);
        });
}

// Emptying the list also restarts the numbering, so the next item to blow is index 0 for its coin.
void CascadeBoardView::DisposeFrames()
{
    for (Frame& frame : _frames) DestroyObject(frame.object);
    _frames.clear();
}

void CascadeBoardView::OnStepSlide()
{
    DisposeFrames();
    // The blown items have to be out of the machine's lists by now, so that each index is the
    // item's new place. If item 0 blew up, item 1 now has index 0 and slides from 7 down to 5 in
    // the numbers given at AppendedY. Only the cells move; their blocks stand still.
    const auto& items = _machine->ColumnItems();
    for (std::size_t c = 0; c < _columns.size() && c < items.size(); ++c) {
        for (std::size_t i = 0; i < items[c].size(); ++i) {
            if (Engine::SceneObject* cell = CellObject(items[c][i].serial)) {
                _tweens->DOLocalMoveY(cell->GetTransform(), AppendedY(c, i), CELL_SLIDE_DURATION);
            }
        }
    }
    const auto& top = _machine->TopReelItems();
    for (std::size_t i = 0; i < top.size(); ++i) {
        if (Engine::SceneObject* cell = CellObject(top[i].serial)) {
            // The same closing of gaps along x: each place freed to the left moves a cell by two
            // topCellWidth.
            _tweens->DOLocalMoveX(cell->GetTransform(), AppendedX(*_def, i), CELL_SLIDE_DURATION);
        }
    }
}

// The result cells stay in the lower block and cover the other block's start cells until they are
// disposed. OnSpinRun resets again, which changes nothing when the blocks are already closed up.
void CascadeBoardView::OnCascadeEnded() { ResetBlocks(); }

} // namespace Tarvolim::Cascade
