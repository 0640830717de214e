#pragma once

#include "engine/anim/Fwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Fwd.h"
#include "engine/ui/Fwd.h"
#include "games/slots/common/PickBonus.h"
#include "games/slots/payline/BonusGameHost.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Slots {

// What a tile of a tile-pick page hides (a prize's `kind`): free games (`count`), a multiplier
// (`multiplier`) or both together.
enum class TilePrizeKind { FREE_SPINS = 0, MULTIPLIER = 1, SUPER_ROUND = 2, BOTH = 3 };

PickPrize FreeGamesPrize(int count);
PickPrize MultiplierPrize(int multiplier);
PickPrize BothPrize(int count, int multiplier);

// How one tile-pick game runs: its deals, how the won prizes make the hand-over, its times and
// its tile art.
struct TilePickSetup {
    // One deal per stage: the first at opening, each next one at the pick that ends the stage
    // before it. A tile opened in an earlier stage keeps its face and is out of play.
    std::vector<PickBonus::Setup> stages;
    // The free games and multiplier before any pick, and how a stage's won prize changes them
    // (by default both are added).
    int startSpins = 0;
    int startMultiplier = 0;
    std::function<void(const PickPrize& won, int& spins, int& multiplier)> apply;
    // The counters follow every stage's prize at its pick (else they keep the opening values
    // until `countersDelay` after the last stage's pick).
    bool countersAtEveryStage = true;
    float countersDelay = 0.0f;
    // Seconds from the last stage's pick: the hand-over (the prize to the machine, the
    // bonus-win popup, the tiles closed), then the round's start and the page's end.
    float handOverDelay = 0.5f;
    float finishAfterHandOver = 5.0f;
    // The tiles turn back (faces and prizes hidden) this long after the hand-over, while the
    // page is still up; below 0: only as the page closes.
    float tilesResetAfterHandOver = 2.0f;
    // The tiles fade out from this long after the hand-over, over `itemsFadeTime`; below 0:
    // they do not.
    float itemsFadeAfterHandOver = -1.0f;
    float itemsFadeTime = 1.5f;
    // From the last stage's pick: the tiles of the won prize pulse, the others shrink away;
    // below 0: they stay as they are.
    float tileResultDelay = -1.0f;
    // Seconds from a pick to its tile's face turning up.
    float uncoverDelay = 0.0f;
    // The tile's images: the face a picked tile shows, the face offered for picking (hidden
    // once picked; empty: none) and the cover. With `prizePicture` the face also shows the
    // bundle sprite "images/items/<the prize's number>" on "Image_pot".
    std::string openedFace = "Image_Coin_Enabled";
    std::string offeredFace;
    std::string cover = "Image_Coin";
    bool prizePicture = false;
    // The tiles grow in (and turn to 25 degrees and back) once the show animation has ended,
    // each after up to 0.5 s, and shrink to nothing when the page closes.
    bool growIn = false;
    // A picked tile wobbles (25, -25 and 0 degrees, 0.5 s each) and, when its face turns up,
    // swells to twice its size and back in 1 s.
    bool wobble = false;
    // A picked tile's "Panel_Info" jumps: up by 50 at 1.3 times its size in 0.7 s, and back.
    bool infoJump = false;
    // A picked tile is drawn above the others.
    bool pickedTileOnTop = true;
    // Played at a pick; empty: none.
    std::string pickSound;
};

// The nine-symbol games' picks over `stages`: the counters from 0 and 0 adding every pick at
// once; the hand-over `handOverDelay` after the last pick, the tiles fading out 3.5 s after it
// over 1.5 s and the round 5 s after it; a picked tile shows "Image_Animation" in place of
// "Image_Coin_Enabled" and "Image_Coin" at once, without a sound, and its "Panel_Info" jumps.
TilePickSetup NineSymbolTilePick(std::vector<PickBonus::Setup> stages, float handOverDelay);

// A tile-pick bonus page "BonusGame" under the front canvas, over the reels: covered tiles under
// "Panel_Items" dealt from the stages' tables, picked by the player until the last stage's rule
// decides; then the won free games and multiplier go to the machine and the round starts.
// The art it reads: "Image_ChoseACoin", "Panel_Spinleft/Text_Value", "Panel_Multiplier/Text_Value",
// an animator whose show animation raises "ShowEnd"; per tile a button, the setup's faces, and
// "Panel_Info" with "Image_FreeSpins", "Image_SuperRound" and the digits
// "Panel_TextValue/Image_0" to "Image_2" (sprites "digital_<d>" and "digital_x" of the atlas
// "images/bonusgamenumbers/numbers"). What is missing is logged and left out. Tiles past a
// deal's table hold nothing and cannot be picked; every timer ends with the page.
class TilePickPage final : public IBonusPage {
public:
    static constexpr const char* PAGE = "BonusGame";
    static constexpr const char* SOUND = "BonusGamePopupBackground";
    static constexpr const char* DIGITS_ATLAS = "images/bonusgamenumbers/numbers";

    explicit TilePickPage(TilePickSetup setup);
    ~TilePickPage() override;

    void Open(const BonusPageContext& context) override;
    void Close() override;

    // Picks tile `index` (in child order of "Panel_Items"), as its button does; false when it
    // cannot be picked now.
    bool PickTile(int index);
    int TileCount() const;
    bool TileOpen(int index) const;

private:
    friend struct PaylineTestAccess;

    struct Tile {
        Engine::Ref<Engine::SceneObject> object;
        Engine::Ref<Engine::RectTransform> rect;
        Engine::Ref<Engine::Button> button;
        Engine::Ref<Engine::Image> openedFace, offeredFace, cover, picture;
        Engine::Ref<Engine::Image> freeSpinsCaption, multiplierCaption;
        std::vector<Engine::Ref<Engine::Image>> digits;
        Engine::Ref<Engine::SceneObject> info;
        Engine::Ref<Engine::CanvasGroup> infoGroup;
        int labelImages = 0;
        Engine::ScopedConnection click;
    };

    void FindArt(Engine::SceneObject& page);
    void Deal();
    void DealTile(std::size_t index, const std::optional<PickPrize>& prize);
    void GrowIn();
    void Uncover(Tile& tile);
    void ResetTile(Tile& tile);
    void ShowCounters(int spins, int multiplier);
    void EnableButtons();
    void Decide();
    void HandOver();
    void Finish();

    TilePickSetup _setup;
    std::vector<PickBonus> _stages;
    // Per tile: opened in this opening (in any stage).
    std::vector<bool> _opened;
    int _stage = 0;
    bool _decided = false;
    bool _shown = false;
    int _spins = 0;
    int _multiplier = 0;
    std::optional<PickPrize> _lastWon;
    BonusPageContext _context;
    std::unique_ptr<Engine::TweenGroup> _tweens;
    Engine::Ref<Engine::SceneObject> _page;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::Image> _chooseImage;
    Engine::Ref<Engine::Text> _spinsText, _multiplierText;
    Engine::Ref<Engine::CanvasGroup> _itemsGroup;
    std::vector<std::unique_ptr<Tile>> _tiles;
    std::vector<Engine::Vector2> _startPositions;
    Engine::ScopedConnection _animationEvent;
};

} // namespace Tarvolim::Slots
