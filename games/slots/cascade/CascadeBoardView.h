#pragma once

#include "engine/anim/Fwd.h"
#include "engine/app/Fwd.h"
#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "games/slots/cascade/CascadeDef.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Shell {
class LoadObjectsController;
}

namespace Tarvolim::Cascade {

class SlotsMachineController;
struct SlotsItem;

// What the board view takes from the data bundle.
struct CascadeBoardAssets {
    std::function<const Engine::SceneObject*(std::string_view path)> templateByPath;
    std::function<Engine::SpritePtr(std::string_view atlas, std::string_view name)> atlasSprite;
    std::function<Engine::SpritePtr(std::string_view path)> spriteByPath;
    // Every sprite whose path contains `path`, shortest name first, then by name.
    std::function<std::vector<Engine::SpritePtr>(std::string_view path)> spritesByPath;

    static CascadeBoardAssets From(Shell::LoadObjectsController& loader);
};

// The cascade board as scene objects: under each "SlotsColumn_<k>/Slots" (k = 6: the top reel)
// two strip blocks ("Block_0", "Block_1"; the top reel one) holding a cell ("Item_Slot_<p>_(<id>)",
// the background on its own renderer, the symbol on "Icon") for every start symbol, and above
// them the cells of the current result. It follows the machine: the blocks wind up and fall
// while a column moves, jump onto their stop and bounce when the machine stops the column, the
// top reel slides away and back in, winning cells become blow-up frames under "[WinnerFrames]",
// survivors slide down into the gaps and price-drop coins fly from a frame under "[Coins]".
// What happens and when is the machine's; the view only places and animates.
class CascadeBoardView {
public:
    CascadeBoardView(Engine::Runtime& engine, const CascadeDef& def, SlotsMachineController& machine,
                     Engine::SceneObject& slotMachine, CascadeBoardAssets assets, Engine::Animator* shaker);
    ~CascadeBoardView();
    CascadeBoardView(const CascadeBoardView&) = delete;
    CascadeBoardView& operator=(const CascadeBoardView&) = delete;

    // Once per frame, after the machine's update: builds the board once the machine has it and
    // moves the falling blocks and the blow-up frames.
    void Update();

    bool IsBuilt() const { return _built; }

private:
    struct Block {
        Engine::Ref<Engine::SceneObject> object;
        float size = 0.0f;
        float defaultSize = 0.0f;
        float speed = 0.0f;
        bool moving = false;
        bool windingUp = false;
        bool stopped = false;
        Engine::Tween motion;
    };
    struct Column {
        Engine::Transform* slots = nullptr;
        std::array<Block, 2> blocks;
        int startSize = 0;
        int startCount = 0;
        // Where the column's container rests; it punches off it while the column stops.
        Engine::Vector3 rest;
        bool punching = false;
    };
    struct Cell {
        Engine::Ref<Engine::SceneObject> object;
        int column = 0;
        int block = 0;
    };
    struct Frame {
        Engine::Ref<Engine::SceneObject> object;
        Engine::SpriteRenderer* icon = nullptr;
        Engine::SpriteRenderer* back = nullptr;
        std::vector<Engine::SpritePtr> iconFrames;
        std::vector<Engine::SpritePtr> backFrames;
        // The size of the column the blown cell stood in.
        int cellSize = 0;
        bool wild = false;
        bool blowing = false;
        // A highlight loops its icon frames at its own rate.
        bool loops = false;
        float rate = 0.0f;
        float elapsed = 0.0f;
    };

    void Build();
    Engine::SceneObject& MakeCell(Engine::SceneObject& block, int symbol, int position, int size, float coordinate,
                                  bool horizontal, bool appended);
    Engine::SpritePtr Background(int symbol, int size) const;
    Engine::SpritePtr SymbolSprite(int symbol) const;
    float AppendedY(std::size_t column, std::size_t index) const;
    static float AppendedX(const CascadeDef& def, std::size_t index);
    float ColumnBlockSizes(const Column& column) const;
    Engine::SceneObject* CellObject(std::uint64_t serial) const;

    void OnSpinRun();
    void OnTopReelAway();
    void OnOldItemsDisposed();
    void OnItemsAppended();
    void OnColumnStopping(int column);
    void OnResultShown();
    void OnItemBlown(const SlotsItem& item);
    void OnBlowSound(bool wild);
    void OnCoinLaunched(std::size_t frame);
    void OnStepSlide();
    void OnCascadeEnded();
    void OnBonusSymbolsHighlighted();
    void ShowMasks();
    void SetUpLines();
    void HideLines();
    Engine::SceneObject& MakeFrame(const std::string& templatePath, const Engine::SceneObject& cell, Frame& frame);
    void ResetBlocks();
    void ResetShells();
    void StepFrames(float dt);
    void DisposeFrames();

    Engine::Runtime* _engine;
    const CascadeDef* _def;
    SlotsMachineController* _machine;
    Engine::Ref<Engine::SceneObject> _slotMachine;
    CascadeBoardAssets _assets;
    Engine::Animator* _shaker;
    std::unique_ptr<Engine::TweenGroup> _tweens;
    Engine::SeededRandom _random;
    Engine::Ref<Engine::SceneObject> _framesParent;
    Engine::Ref<Engine::SceneObject> _coinsParent;
    // "LinesMask" and "LinesMaskFreeGame" under the field, shown as the machine says.
    Engine::Ref<Engine::SceneObject> _linesMask;
    Engine::Ref<Engine::SceneObject> _freeGameMask;
    const Engine::SceneObject* _itemTemplate = nullptr;
    std::map<int, std::array<Engine::SpritePtr, 3>> _backgrounds;

    bool _built = false;
    bool _firstSpin = true;
    std::vector<Column> _columns;
    Engine::Transform* _topSlots = nullptr;
    Block _top;
    std::vector<Engine::Ref<Engine::SceneObject>> _topBase;
    std::map<std::uint64_t, Cell> _cells;
    std::map<std::uint64_t, Engine::Ref<Engine::SceneObject>> _topCells;
    std::vector<Frame> _frames;
    std::vector<Frame> _highlights;
    Engine::Tween _hideLines;
    std::vector<Engine::ScopedConnection> _connections;
};

} // namespace Tarvolim::Cascade
