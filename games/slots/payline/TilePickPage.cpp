/*
 * Runs a bonus page on which the player opens tiles to win free games and multipliers over one or
 * more stages. Open finds the art, resets the round and deals the first stage. PickTile passes
 * each pick to the PickBonus of the current stage, adds a finished stage to the running totals and
 * deals the next. After the last stage control passes by timers from Decide to HandOver, which
 * reports the totals, and on to Finish, which ends the page. All timers and animations belong to
 * one tween group, which Close kills before it resets the tiles.
 */
#include "games/slots/payline/TilePickPage.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/shell/GameTweens.h"
#include "games/slots/payline/OnBehaviourHandler.h"
#include "games/slots/payline/PageArt.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/SlotsMachineHooks.h"
#include "games/slots/payline/ViewLookup.h"

#include <algorithm>
#include <string>

namespace Tarvolim::Slots {

namespace {

constexpr const char* OWNER = "BonusGame";
// Three places hold a label such as "12x"; of a longer one only the first three characters are
// drawn.
constexpr int DIGIT_IMAGES = 3;

// The reference is looked up at each use, and nothing happens when the object is gone or was not
// found.
void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active)
{
    if (Engine::SceneObject* o = object.Get()) o->SetActive(active);
}

void SetButton(const Engine::Ref<Engine::Button>& button, bool on)
{
    if (Engine::Button* b = button.Get()) b->SetInteractable(on);
}

// The number a tile's label and picture show: its multiplier for a multiplier, else its games.
int PrizeNumber(const PickPrize& prize)
{
    return prize.kind == static_cast<int>(TilePrizeKind::MULTIPLIER) ? prize.multiplier : prize.count;
}

} // namespace

// The part a prize does not have is 0, so the default rule adds nothing for it: FreeGamesPrize(10)
// adds 10 games and leaves the multiplier as it was.
PickPrize FreeGamesPrize(int count) { return {static_cast<int>(TilePrizeKind::FREE_SPINS), count, 0}; }
PickPrize MultiplierPrize(int multiplier) { return {static_cast<int>(TilePrizeKind::MULTIPLIER), 0, multiplier}; }
PickPrize BothPrize(int count, int multiplier) { return {static_cast<int>(TilePrizeKind::BOTH), count, multiplier}; }

TilePickSetup NineSymbolTilePick(std::vector<PickBonus::Setup> stages, float handOverDelay)
{
    TilePickSetup pick;
    pick.stages = std::move(stages);
    pick.handOverDelay = handOverDelay;
    // This delay and the next are counted from the hand-over, not from the last pick. With a
    // handOverDelay of 2 seconds, the tiles begin to fade 5.5 seconds after the pick is decided
    // and the page finishes at 7.
    pick.itemsFadeAfterHandOver = 3.5f;
    pick.finishAfterHandOver = 5.0f;
    pick.openedFace = "Image_Animation";
    pick.offeredFace = "Image_Coin_Enabled";
    pick.cover = "Image_Coin";
    pick.infoJump = true;
    return pick;
}

TilePickPage::TilePickPage(TilePickSetup setup) : _setup(std::move(setup))
{
    // Without a rule of its own, a setup gets plain addition: starting from 8 games and a
    // multiplier of 2, a win of 5 games and 1 gives 13 and 3.
    if (!_setup.apply) {
        _setup.apply = [](const PickPrize& won, int& spins, int& multiplier) {
            spins += won.count;
            multiplier += won.multiplier;
        };
    }
    // Built in the order of the setups, which stay in _setup, so one index serves both lists.
    for (const PickBonus::Setup& stage : _setup.stages) _stages.emplace_back(stage);
}

TilePickPage::~TilePickPage() = default;

void TilePickPage::Open(const BonusPageContext& context)
{
    _context = context;
    // The group is made anew at each opening, and everything below that animates or waits relies
    // on it.
    _tweens = Shell::NewGameTweenGroup(*context.engine);
    if (Engine::SceneObject* page = FindPageArt(context.view, PAGE, OWNER)) FindArt(*page);
    _stage = 0;
    _decided = false;
    // Sized only after FindArt, because TileCount depends on the tiles found in the art and on
    // _stage being back at 0.
    _opened.assign(static_cast<std::size_t>(std::max(TileCount(), 0)), false);
    _lastWon.reset();
    _spins = _setup.startSpins;
    _multiplier = _setup.startMultiplier;
    ShowCounters(_spins, _multiplier);
    SetGroupAlpha(_itemsGroup, 1.0f);
    if (Engine::Image* image = _chooseImage.Get()) image->color = Engine::Color::White();
    Deal();
    // Without art the tiles cannot wait for a show animation.
    _shown = !_page.Get() || !_animator.Get();
    if (Engine::SceneObject* page = _page.Get()) {
        // Switched on again here because the end of the last show animation switched it off.
        if (Engine::Animator* animator = _animator.Get()) animator->SetEnabled(true);
        page->SetActive(true);
    }
    if (_shown) EnableButtons();
    if (_context.sound) {
        // The background sound stops for as long as the page is open; Close starts it again.
        _context.sound->StopSound("Background");
        _context.sound->PlaySound(SOUND, {true, 1.0f, 0.0f});
    }
}

void TilePickPage::FindArt(Engine::SceneObject& page)
{
    _page = Engine::Ref(&page);
    _animator = Engine::Ref(page.GetComponent<Engine::Animator>());
    if (auto* handler = page.GetComponent<OnBehaviourHandler>()) {
        _animationEvent = handler->OnAnimationStringEvent.Connect([this](const std::string& name) {
            // ShowEnd releases the page: the animator is switched off before GrowIn starts to move
            // the tiles, and only then can they be clicked. Other event names are ignored.
            if (name != "ShowEnd") return;
            if (Engine::Animator* animator = _animator.Get()) animator->SetEnabled(false);
            _shown = true;
            GrowIn();
            EnableButtons();
        });
    }
    _chooseImage = FindInView<Engine::Image>(page, "Image_ChoseACoin", OWNER);
    _spinsText = FindInView<Engine::Text>(page, "Panel_Spinleft/Text_Value", OWNER);
    _multiplierText = FindInView<Engine::Text>(page, "Panel_Multiplier/Text_Value", OWNER);
    _itemsGroup = FindInView<Engine::CanvasGroup>(page, "Panel_Items", OWNER);
    Engine::Ref<Engine::SceneObject> items = FindInView<Engine::SceneObject>(page, "Panel_Items", OWNER);
    Engine::SceneObject* panel = items.Get();
    // Without the panel there are no tiles, and TileCount falls back on the number of prizes.
    if (!panel) return;
    // The tiles in their order at the first opening: a picked tile is drawn last afterwards.
    const auto faces = [this](Tile& tile, Engine::SceneObject& object) {
        tile.openedFace = FindInView<Engine::Image>(object, _setup.openedFace, OWNER);
        if (!_setup.offeredFace.empty())
            tile.offeredFace = FindInView<Engine::Image>(object, _setup.offeredFace, OWNER);
        tile.cover = FindInView<Engine::Image>(object, _setup.cover, OWNER);
        if (_setup.prizePicture) tile.picture = FindInView<Engine::Image>(object, "Image_pot", OWNER);
        tile.freeSpinsCaption = FindInView<Engine::Image>(object, "Panel_Info/Image_FreeSpins", OWNER);
        tile.multiplierCaption = FindInView<Engine::Image>(object, "Panel_Info/Image_SuperRound", OWNER);
        // An image that is not found still takes its place in the list, so position d keeps
        // standing for Image_d.
        for (int d = 0; d < DIGIT_IMAGES; ++d) {
            tile.digits.push_back(
                FindInView<Engine::Image>(object, "Panel_Info/Panel_TextValue/Image_" + std::to_string(d), OWNER));
        }
        tile.info = FindInView<Engine::SceneObject>(object, "Panel_Info", OWNER);
        tile.infoGroup = FindInView<Engine::CanvasGroup>(object, "Panel_Info", OWNER);
    };
    BuildPageTiles(*panel, _tiles, _startPositions, faces, [this](int index) { PickTile(index); });
}

int TilePickPage::TileCount() const
{
    if (!_tiles.empty()) return static_cast<int>(_tiles.size());
    // Without tiles in the art the pick still has a place per prize, so that the round is not lost.
    if (_stages.empty()) return 0;
    // The stage is held within the list because _stage is one past the end once the last stage is
    // done. With two stages, a _stage of 2 reads the second.
    const std::size_t stage = std::min(static_cast<std::size_t>(std::max(_stage, 0)), _stages.size() - 1);
    return static_cast<int>(_setup.stages[stage].prizes.size());
}

// Gives the current stage its prizes and prepares the tiles that are still closed. Once all stages
// are done there is nothing to deal.
void TilePickPage::Deal()
{
    if (static_cast<std::size_t>(_stage) >= _stages.size()) return;
    PickBonus& pick = _stages[static_cast<std::size_t>(_stage)];
    pick.Deal(TileCount(), _context.engine->Random());
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
        // A tile opened at an earlier stage keeps its face and label.
        if (TileOpen(static_cast<int>(i))) continue;
        DealTile(i, pick.TilePrize(static_cast<int>(i)));
    }
}

// Sets up a closed tile in advance: the label and picture are filled in now, but the label stays
// transparent and the button off. Uncover shows the prize later and EnableButtons makes the tile
// clickable.
void TilePickPage::DealTile(std::size_t index, const std::optional<PickPrize>& prize)
{
    Tile& tile = *_tiles[index];
    if (Engine::RectTransform* rect = tile.rect.Get()) rect->SetAnchoredPosition(_startPositions[index]);
    SetGroupAlpha(tile.infoGroup, 0.0f);
    tile.labelImages = 0;
    SetButton(tile.button, false);
    // A tile without a prize stops here and has no label.
    if (!prize) return;
    const auto kind = static_cast<TilePrizeKind>(prize->kind);
    // The picture is looked up by the prize number, so a prize of 10 games asks for
    // "images/items/10". If nothing is found, the picture gets a null sprite.
    if (tile.picture.Get() && _context.machine) {
        const auto sprites =
            _context.machine->_context.assets.spritesByPath
                ? _context.machine->_context.assets.spritesByPath("images/items/" + std::to_string(PrizeNumber(*prize)))
                : std::vector<Engine::SpritePtr>{};
        tile.picture.Get()->SetSprite(sprites.empty() ? nullptr : sprites.front());
    }
    // A prize of both shows its combination in the art itself.
    if (kind != TilePrizeKind::FREE_SPINS && kind != TilePrizeKind::MULTIPLIER) return;
    ShowImage(tile.freeSpinsCaption, kind == TilePrizeKind::FREE_SPINS);
    ShowImage(tile.multiplierCaption, kind == TilePrizeKind::MULTIPLIER);
    std::string label = std::to_string(PrizeNumber(*prize));
    if (kind == TilePrizeKind::MULTIPLIER) label += 'x';
    const auto& atlasSprite = _context.machine ? _context.machine->_context.assets.atlasSprite : nullptr;
    // One sprite per character: a multiplier of 5 becomes "5x", which uses digital_5 and digital_x
    // and leaves labelImages at 2. Uncover relies on that number to hide the third image.
    for (std::size_t d = 0; d < label.size() && d < tile.digits.size(); ++d) {
        Engine::Image* image = tile.digits[d].Get();
        if (!image) continue;
        const std::string name = std::string("digital_") + label[d];
        image->SetSprite(atlasSprite ? atlasSprite(DIGITS_ATLAS, name) : nullptr);
        tile.labelImages = static_cast<int>(d) + 1;
    }
}

// An index outside the list counts as not open, so callers need no range check of their own.
bool TilePickPage::TileOpen(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < _opened.size() && _opened[static_cast<std::size_t>(index)];
}

void TilePickPage::GrowIn()
{
    if (!_setup.growIn) return;
    for (auto& tile : _tiles) {
        Engine::SceneObject* object = tile->object.Get();
        if (!object) continue;
        Engine::Transform& t = object->GetTransform();
        // Both sequences share one random delay, so a tile grows and turns in step while the tiles
        // start at different moments. Each movement takes 1.6 seconds after a delay of at most
        // half a second.
        const float delay = _context.engine->Random().Range(0.0f, 0.5f);
        _tweens->Sequence()
            .AppendInterval(delay)
            .Append(_tweens->DOScale(t, 1.2f, 1.0f))
            .Append(_tweens->DOScale(t, 1.0f, 0.6f));
        _tweens->Sequence()
            .AppendInterval(delay)
            .Append(_tweens->DOLocalRotate(t, {0.0f, 0.0f, 25.0f}, 1.0f))
            .Append(_tweens->DOLocalRotate(t, {0.0f, 0.0f, 0.0f}, 0.6f));
    }
}

// Makes clickable just the tiles that are still closed and that the current stage allows, and
// switches the others off. After the decision it leaves the buttons alone.
void TilePickPage::EnableButtons()
{
    if (_decided || static_cast<std::size_t>(_stage) >= _stages.size()) return;
    const PickBonus& pick = _stages[static_cast<std::size_t>(_stage)];
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
        SetButton(_tiles[i]->button, !TileOpen(static_cast<int>(i)) && pick.CanPick(static_cast<int>(i)));
    }
}

// Returns true if the pick counted, whether or not it finished the stage. The index need not
// belong to a tile in the art, so a round can be played without one.
bool TilePickPage::PickTile(int index)
{
    // A tile may be picked before the show animation has ended; a tile opened earlier may not.
    if (_decided || static_cast<std::size_t>(_stage) >= _stages.size() || TileOpen(index)) return false;
    PickBonus& pick = _stages[static_cast<std::size_t>(_stage)];
    if (!pick.Pick(index)) return false;
    // Marked before the next stage is dealt, because Deal skips opened tiles. A delayed Uncover
    // therefore still finds the label and picture this tile was picked with. The mark also
    // outlasts the stage and keeps the tile from being picked again.
    if (static_cast<std::size_t>(index) < _opened.size()) _opened[static_cast<std::size_t>(index)] = true;
    if (static_cast<std::size_t>(index) < _tiles.size()) {
        Tile& tile = *_tiles[static_cast<std::size_t>(index)];
        SetButton(tile.button, false);
        if (Engine::SceneObject* object = tile.object.Get(); object && _setup.wobble) {
            Engine::Transform& t = object->GetTransform();
            _tweens->Sequence()
                .Append(_tweens->DOLocalRotate(t, {0.0f, 0.0f, 25.0f}, 0.5f))
                .Append(_tweens->DOLocalRotate(t, {0.0f, 0.0f, -25.0f}, 0.5f))
                .Append(_tweens->DOLocalRotate(t, {0.0f, 0.0f, 0.0f}, 0.5f));
        }
        if (Engine::SceneObject* info = tile.info.Get(); info && _setup.infoJump) {
            Engine::Transform& t = info->GetTransform();
            // The label grows while it rises and shrinks while it falls, 1.4 seconds in all,
            // ending at its normal size and at height 0.
            _tweens->Sequence()
                .Append(_tweens->DOScale(t, 1.3f, 0.7f))
                .Join(_tweens->DOLocalMoveY(t, 50.0f, 0.7f))
                .Append(_tweens->DOScale(t, 1.0f, 0.7f))
                .Join(_tweens->DOLocalMoveY(t, 0.0f, 0.7f));
        }
        if (_setup.uncoverDelay > 0.0f) {
            // The callback holds a reference to the tile, so the tile has to outlive the wait;
            // Close cancels the timer.
            _tweens->Sequence().AppendInterval(_setup.uncoverDelay).AppendCallback([this, &tile] { Uncover(tile); });
        } else {
            Uncover(tile);
        }
    }
    if (_context.sound && !_setup.pickSound.empty())
        _context.sound->PlaySound(_setup.pickSound, MachineSoundParameters{});
    // Some stages need several picks; until the stage reports itself finished, nothing is won and
    // no totals change.
    if (!pick.Finished()) return true;
    _lastWon = pick.Won();
    _setup.apply(*_lastWon, _spins, _multiplier);
    // Moved on before Deal and EnableButtons, which both work on the stage _stage points to.
    ++_stage;
    if (static_cast<std::size_t>(_stage) < _stages.size()) {
        if (_setup.countersAtEveryStage) ShowCounters(_spins, _multiplier);
        Deal();
        // While the show animation is still running the buttons stay off, and its end event
        // enables them.
        if (_shown) EnableButtons();
        return true;
    }
    Decide();
    return true;
}

void TilePickPage::Uncover(Tile& tile)
{
    ShowImage(tile.offeredFace, false);
    ShowImage(tile.cover, false);
    ShowImage(tile.openedFace, true);
    ShowImage(tile.picture, true);
    // Only the images that got a character are shown. A prize of both kinds has a labelImages of
    // 0, so all its digits stay hidden.
    for (int d = 0; d < static_cast<int>(tile.digits.size()); ++d) {
        if (Engine::Image* image = tile.digits[static_cast<std::size_t>(d)].Get()) {
            image->GetSceneObject().SetActive(d < tile.labelImages);
        }
    }
    SetActive(tile.info, true);
    SetGroupAlpha(tile.infoGroup, 1.0f);
    Engine::SceneObject* object = tile.object.Get();
    if (!object) return;
    Engine::Transform& t = object->GetTransform();
    // The last sibling is drawn over the others, so the enlarged tile is not covered by its
    // neighbours. This changes the order of the children in the panel.
    if (_setup.pickedTileOnTop) t.SetAsLastSibling();
    if (_setup.wobble)
        _tweens->Sequence().Append(_tweens->DOScale(t, 2.0f, 0.5f)).Append(_tweens->DOScale(t, 1.0f, 0.5f));
}

// Closes the picking for good and starts the timers for the counters, the show of the winning
// tiles and the hand-over. The three run side by side, each counted from this moment.
void TilePickPage::Decide()
{
    // Set first, so PickTile and EnableButtons refuse from here on and the totals can no longer
    // change.
    _decided = true;
    for (auto& tile : _tiles) SetButton(tile->button, false);
    const int spins = _spins;
    const int multiplier = _multiplier;
    if (_setup.countersAtEveryStage || _setup.countersDelay <= 0.0f) {
        ShowCounters(spins, multiplier);
    } else {
        _tweens->Sequence().AppendInterval(_setup.countersDelay).AppendCallback([this, spins, multiplier] {
            ShowCounters(spins, multiplier);
        });
    }
    // A negative delay switches this show off.
    if (_setup.tileResultDelay >= 0.0f && _lastWon) {
        const PickPrize won = *_lastWon;
        // _stage already points past the end here, so the last stage is addressed by its own
        // index.
        const std::size_t last = _stages.size() - 1;
        _tweens->Sequence().AppendInterval(_setup.tileResultDelay).AppendCallback([this, won, last] {
            for (std::size_t i = 0; i < _tiles.size(); ++i) {
                Engine::SceneObject* object = _tiles[i]->object.Get();
                if (!object) continue;
                Engine::Transform& t = object->GetTransform();
                // The comparison is by prize and not by tile, so every tile holding the prize that
                // was won pulses, for 2.5 seconds. The others shrink away in 1.5 seconds, among
                // them tiles without a prize.
                if (_stages[last].TilePrize(static_cast<int>(i)) == won) {
                    _tweens->Sequence()
                        .Append(_tweens->DOScale(t, 0.8f, 0.5f))
                        .Append(_tweens->DOScale(t, 1.2f, 0.5f))
                        .Append(_tweens->DOScale(t, 0.8f, 0.5f))
                        .Append(_tweens->DOScale(t, 1.2f, 0.5f))
                        .Append(_tweens->DOScale(t, 1.0f, 0.5f));
                } else {
                    _tweens->DOScale(t, 0.0f, 1.5f);
                }
            }
        });
    }
    _tweens->Sequence().AppendInterval(_setup.handOverDelay).AppendCallback([this] { HandOver(); });
}

// Tells the page's owner the totals first and the HUD second, then sets up the clearing of the
// page. A negative delay leaves out the tile reset or the fade, while Finish is always scheduled.
void TilePickPage::HandOver()
{
    const BonusResult result{_spins, _multiplier};
    if (_context.revealed) _context.revealed(result);
    if (_context.machine) {
        _context.machine->Hud(
            [&result](ISlotMachineHud& h) { h.ShowBonusWinPopup(result.freeSpins, result.multiplier); });
    }
    for (auto& tile : _tiles) SetButton(tile->button, false);
    if (_setup.tilesResetAfterHandOver >= 0.0f) {
        _tweens->Sequence().AppendInterval(_setup.tilesResetAfterHandOver).AppendCallback([this] {
            for (auto& tile : _tiles) ResetTile(*tile);
        });
    }
    if (_setup.itemsFadeAfterHandOver >= 0.0f && _itemsGroup.Get()) {
        _tweens->Sequence().AppendInterval(_setup.itemsFadeAfterHandOver).AppendCallback([this] {
            // The tween gets its own copy of the reference, so each step looks the group up again
            // and does nothing if it has gone.
            Engine::Ref<Engine::CanvasGroup> group = _itemsGroup;
            if (Engine::CanvasGroup* g = group.Get()) {
                _tweens->DOValue(g->alpha, 0.0f, _setup.itemsFadeTime,
                                 [group](float value) { SetGroupAlpha(group, value); });
            }
        });
    }
    _tweens->Sequence().AppendInterval(_setup.finishAfterHandOver).AppendCallback([this] { Finish(); });
}

void TilePickPage::Finish()
{
    // The totals are the same as at the hand-over, because no pick is accepted after the decision.
    if (_context.done) _context.done(BonusResult{_spins, _multiplier});
}

// Undoes Uncover: the closed faces come back, and the prize, its digits and its label are hidden.
// The button stays off until EnableButtons allows it again.
void TilePickPage::ResetTile(Tile& tile)
{
    SetGroupAlpha(tile.infoGroup, 0.0f);
    for (auto& digit : tile.digits) {
        if (Engine::Image* image = digit.Get()) {
            image->SetSprite(nullptr);
            image->GetSceneObject().SetActive(false);
        }
    }
    ShowImage(tile.openedFace, false);
    ShowImage(tile.picture, false);
    ShowImage(tile.offeredFace, true);
    ShowImage(tile.cover, true);
    SetButton(tile.button, false);
    SetActive(tile.info, false);
    tile.labelImages = 0;
    // Tiles that grow in start from nothing at the next opening.
    if (Engine::SceneObject* object = tile.object.Get())
        object->GetTransform().SetLocalScale(_setup.growIn ? Engine::Vector3::Zero() : Engine::Vector3::One());
}

void TilePickPage::ShowCounters(int spins, int multiplier)
{
    // A counter that was not found in the art is left out.
    if (Engine::Text* text = _spinsText.Get()) text->text = std::to_string(spins);
    if (Engine::Text* text = _multiplierText.Get()) text->text = std::to_string(multiplier);
}

void TilePickPage::Close()
{
    // Every timer of the page goes with it: nothing fires once the page is gone.
    if (_tweens) _tweens->Kill();
    for (auto& tile : _tiles) ResetTile(*tile);
    if (Engine::SceneObject* page = _page.Get()) page->SetActive(false);
    if (_context.sound) {
        _context.sound->StopSound(SOUND);
        _context.sound->PlaySound("Background", {true, 1.0f, 0.0f});
    }
}

} // namespace Tarvolim::Slots
