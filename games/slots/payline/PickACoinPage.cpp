/*
 * Runs one pick from opening to payout. Open stores the context, makes the tween group, looks up
 * the art and deals; a coin's click goes to PickCoin, which has PickBonus settle the prize and
 * then leaves the rest to timed callbacks: Reveal, ShowResultScreen for free spins, and Finish.
 * The caller gets the same result twice, through revealed and then through done. The page's fades,
 * moves and delays all belong to _tweens, so Close stops them together. Art is held as Refs tested
 * at use, so a missing piece loses its visuals while the pick goes on.
 */
#include "games/slots/payline/PickACoinPage.h"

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
#include "games/slots/payline/AnimationSequence.h"
#include "games/slots/payline/OnBehaviourHandler.h"
#include "games/slots/payline/PageArt.h"
#include "games/slots/payline/SlotsMachineHooks.h"
#include "games/slots/payline/ViewLookup.h"

#include <string>

namespace Tarvolim::Slots {

namespace {

constexpr const char* OWNER = "BonusGame";

// A super round's multiplier by weight out of 100.
const std::vector<WeightedValue> SUPER_ROUND_MULTIPLIERS{{1, 500}, {1, 400}, {5, 300}, {13, 200}, {80, 100}};

} // namespace

PickBonus::Setup PickACoinPrizes()
{
    constexpr int FREE = static_cast<int>(PickACoin::BonusGameRewardType::FREE_SPINS);
    // Being a constant expression, SUPER can be read inside the redraw lambda without a capture.
    constexpr int SUPER = static_cast<int>(PickACoin::BonusGameRewardType::SUPER_ROUND);
    PickBonus::Setup setup;
    // The columns are kind, count and multiplier: {FREE, 10, 5} is ten spins at 5x. The super
    // round's 100 only stands until redraw overwrites it.
    setup.prizes = {{FREE, 5, 5}, {FREE, 10, 5}, {FREE, 15, 2}, {FREE, 50, 2}, {FREE, 100, 2}, {SUPER, 1, 100}};
    setup.shuffle = std::make_shared<UniformPickShuffle>();
    setup.winRule = std::make_shared<FirstPickWins>();
    setup.redraw = [](std::vector<PickPrize>& prizes, Engine::IRandom& random) {
        for (PickPrize& prize : prizes) {
            if (prize.kind != SUPER) continue;
            prize.multiplier = DrawWeighted(SUPER_ROUND_MULTIPLIERS, random);
            // Stops at the first super round, so a second one added to the table would keep its
            // listed multiplier.
            return;
        }
    };
    return setup;
}

PickACoinPage::PickACoinPage() : _pick(PickACoinPrizes()) {}

PickACoinPage::~PickACoinPage() = default;

void PickACoinPage::Open(const BonusPageContext& context)
{
    _context = context;
    // PickCoin and Close use _tweens without a null test, so Open has to run before either of
    // them.
    _tweens = Shell::NewGameTweenGroup(*context.engine);
    // Comes before Deal, which takes the number of tiles from the coins found here.
    if (Engine::SceneObject* page = FindPageArt(context.view, PAGE, OWNER)) FindArt(*page);
    Deal();
    if (Engine::SceneObject* page = _page.Get()) {
        // The page's own show animation plays from here until its "ShowEnd" event.
        if (Engine::Animator* animator = _animator.Get()) animator->SetEnabled(true);
        // Shown only after the deal, so the coins appear at their start places with their prizes
        // already hidden.
        page->SetActive(true);
    }
    if (_context.sound) _context.sound->PlaySound(SOUND, {true, 1.0f, 0.0f});
}

void PickACoinPage::FindArt(Engine::SceneObject& page)
{
    _page = Engine::Ref(&page);
    _animator = Engine::Ref(page.GetComponent<Engine::Animator>());
    if (auto* handler = page.GetComponent<OnBehaviourHandler>()) {
        _animationEvent = handler->OnAnimationStringEvent.Connect([this](const std::string& name) {
            if (name != "ShowEnd") return;
            if (Engine::Animator* animator = _animator.Get()) animator->SetEnabled(false);
        });
    }
    _chooseCoinImage = FindInView<Engine::Image>(page, "Image_ChoseACoin", OWNER);
    _resultScreen = FindInView<Engine::SceneObject>(page, "Panel_WinInfo", OWNER);
    _resultGroup = FindInView<Engine::CanvasGroup>(page, "Panel_WinInfo", OWNER);
    _resultCount = FindInView<Engine::Text>(page, "Panel_WinInfo/Image_WinInfo/Text_Count", OWNER);
    _result2x = FindInView<Engine::Image>(page, "Panel_WinInfo/Image_WinInfo/Text_Count/Image_Multipler2x", OWNER);
    _result5x = FindInView<Engine::Image>(page, "Panel_WinInfo/Image_WinInfo/Text_Count/Image_Multipler5x", OWNER);
    if (Engine::SceneObject* screen = _resultScreen.Get()) screen->SetActive(false);

    Engine::Ref<Engine::SceneObject> items = FindInView<Engine::SceneObject>(page, "Panel_Items", OWNER);
    _itemsGroup = FindInView<Engine::CanvasGroup>(page, "Panel_Items", OWNER);
    Engine::SceneObject* panel = items.Get();
    if (!panel) return;
    // Fills one coin's parts; the paths are relative to that coin's own object, not to the page.
    const auto faces = [](Coin& coin, Engine::SceneObject& object) {
        coin.multiplier2x = FindInView<Engine::Image>(object, "Panel_Info/Image_Multipler2x", OWNER);
        coin.multiplier5x = FindInView<Engine::Image>(object, "Panel_Info/Image_Multipler5x", OWNER);
        coin.freeSpins = FindInView<Engine::Image>(object, "Panel_Info/Image_FreeSpins", OWNER);
        coin.superRound = FindInView<Engine::Image>(object, "Panel_Info/Image_SuperRound", OWNER);
        coin.count = FindInView<Engine::Text>(object, "Panel_Info/Text_Count", OWNER);
        coin.animation = FindInView<AnimationSequence>(object, "Image_Coin", OWNER);
        coin.info = FindInView<Engine::CanvasGroup>(object, "Panel_Info", OWNER);
    };
    // Deal reads _startPositions with the coin's index, so the two vectors must keep the same
    // length and order.
    BuildPageTiles(*panel, _coins, _startPositions, faces, [this](int index) { PickCoin(index); });
}

// Undoes what an earlier pick animated: the faded panel and prompt, the picked coin's move to the
// centre and its double size, and the visible prizes.
void PickACoinPage::Deal()
{
    SetGroupAlpha(_itemsGroup, 1.0f);
    if (Engine::Image* image = _chooseCoinImage.Get()) image->color = Engine::Color::White();
    // Without coins in the art the pick still has six places, so that the round is not lost.
    const int tiles = _coins.empty() ? static_cast<int>(_pick.Prizes().size()) : static_cast<int>(_coins.size());
    _pick.Deal(tiles, _context.engine->Random());
    for (std::size_t i = 0; i < _coins.size(); ++i) {
        Coin& coin = *_coins[i];
        if (Engine::RectTransform* rect = coin.rect.Get()) rect->SetAnchoredPosition(_startPositions[i]);
        if (Engine::SceneObject* object = coin.object.Get())
            object->GetTransform().SetLocalScale(Engine::Vector3::One());
        SetGroupAlpha(coin.info, 0.0f);
        const auto prize = _pick.TilePrize(static_cast<int>(i));
        if (prize) ShowPrize(coin, *prize);
        // Turns the buttons that a pick switched off back on, except on a coin whose tile holds no
        // prize.
        if (Engine::Button* button = coin.button.Get()) button->SetEnabled(prize.has_value());
    }
}

// Sets the face while the coin's info group is still transparent, so revealing it later is only a
// fade. {FREE, 50, 2} gives the free-spins image, the 2x badge and "50"; a super round shows its
// own image with no badge or count.
void PickACoinPage::ShowPrize(Coin& coin, const PickPrize& prize)
{
    const bool super = prize.kind == static_cast<int>(PickACoin::BonusGameRewardType::SUPER_ROUND);
    ShowImage(coin.superRound, super);
    ShowImage(coin.freeSpins, !super);
    ShowImage(coin.multiplier5x, !super && prize.multiplier == 5);
    // The 2x badge stands for every multiplier other than 5, so a new value in the prize table
    // needs its own badge here and in ShowResultScreen.
    ShowImage(coin.multiplier2x, !super && prize.multiplier != 5);
    if (Engine::Text* count = coin.count.Get()) {
        count->SetEnabled(!super);
        count->text = std::to_string(prize.count);
    }
}

bool PickACoinPage::PickCoin(int index)
{
    if (!_pick.Pick(index)) return false;
    // Relies on FirstPickWins: an accepted pick has already decided the prize. A rule that needs
    // several picks would have to test Won() before reading it.
    const PickPrize prize = *_pick.Won();
    // An accepted index can have no coin when the art is missing. Only the coin's animation is
    // skipped then; the reveal below is still scheduled.
    if (index >= 0 && static_cast<std::size_t>(index) < _coins.size()) {
        Coin& coin = *_coins[static_cast<std::size_t>(index)];
        if (Engine::RectTransform* rect = coin.rect.Get()) {
            Engine::Ref<Engine::RectTransform> r = coin.rect;
            // Moves the coin to anchored position (0, 0). The start is captured once, so every
            // step scales the same vector: from (200, -100), k = 0.25 gives (150, -75) and k = 1
            // gives (0, 0).
            _tweens->DOValue(0.0f, 1.0f, 1.0f, [r, from = rect->AnchoredPosition()](float k) {
                if (Engine::RectTransform* live = r.Get())
                    live->SetAnchoredPosition({from.x * (1.0f - k), from.y * (1.0f - k)});
            });
        }
        FadeTo(coin.info, 1.0f, 1.0f);
        if (Engine::SceneObject* object = coin.object.Get()) {
            Engine::Ref<AnimationSequence> animation = coin.animation;
            _tweens->DOScale(object->GetTransform(), 2.0f, 1.0f).OnComplete([animation] {
                if (AnimationSequence* a = animation.Get()) {
                    a->ResetAnimation();
                    a->Stop();
                }
            });
            // Drawn above the other coins.
            object->GetTransform().SetAsLastSibling();
        }
    }
    if (_chooseCoinImage.Get()) {
        Engine::Ref<Engine::Image> ref = _chooseCoinImage;
        // Runs for 1.5 s and so ends half a second after the reveal. The getter falls back to
        // white if the image is gone, and the setter then does nothing.
        _tweens->DOFade([ref] { return ref.Get() ? ref.Get()->color : Engine::Color::White(); },
                        [ref](Engine::Color c) {
                            if (Engine::Image* live = ref.Get()) live->color = c;
                        },
                        0.0f, 1.5f);
    }
    for (auto& coin : _coins) {
        if (Engine::Button* button = coin->button.Get()) button->SetEnabled(false);
    }
    // The prize is captured by value because the callback runs after this method has returned.
    _tweens->Sequence().AppendInterval(PickACoinTimings::REVEAL).AppendCallback([this, prize] { Reveal(prize); });
    return true;
}

void PickACoinPage::Reveal(const PickPrize& prize)
{
    // Reported before the visuals and well before done, so the listener knows the spins and
    // multiplier while the page is still playing.
    if (_context.revealed) _context.revealed(ResultOf(prize));
    for (auto& coin : _coins) {
        FadeTo(coin->info, 1.0f, 1.0f);
        if (Engine::Button* button = coin->button.Get()) button->SetEnabled(false);
        if (AnimationSequence* animation = coin->animation.Get()) {
            animation->ResetAnimation();
            animation->Stop();
        }
    }
    if (prize.kind == static_cast<int>(PickACoin::BonusGameRewardType::SUPER_ROUND)) {
        _tweens->Sequence().AppendInterval(PickACoinTimings::SUPER_ROUND_START).AppendCallback([this, prize] {
            Finish(prize);
        });
        // Without this return the free-spins sequence would run as well and call done a second
        // time.
        return;
    }
    // Each interval starts where the previous step ended. Counted from the reveal, the coins start
    // fading at 1.5 s, the prize screen comes at 3 s and Finish at 6 s.
    _tweens->Sequence()
        .AppendInterval(PickACoinTimings::COINS_FADE_DELAY)
        .AppendCallback([this] { FadeTo(_itemsGroup, 0.0f, PickACoinTimings::COINS_FADE); })
        .AppendInterval(PickACoinTimings::COINS_FADE)
        .AppendCallback([this, prize] { ShowResultScreen(prize); })
        .AppendInterval(PickACoinTimings::RESULT_HOLD)
        .AppendCallback([this, prize] { Finish(prize); });
}

void PickACoinPage::ShowResultScreen(const PickPrize& prize)
{
    Engine::SceneObject* screen = _resultScreen.Get();
    // A missing screen skips only the display; the sequence in Reveal still waits and finishes the
    // pick.
    if (!screen) return;
    screen->SetActive(true);
    ShowImage(_result5x, prize.multiplier == 5);
    ShowImage(_result2x, prize.multiplier != 5);
    if (Engine::Text* count = _resultCount.Get()) count->text = std::to_string(prize.count);
    // FadeTo starts from the current alpha, so without this reset a group left at 1 would show no
    // fade.
    SetGroupAlpha(_resultGroup, 0.0f);
    FadeTo(_resultGroup, 1.0f, 1.5f);
}

// Hands over the result but leaves the page visible; hiding it is Close's work.
void PickACoinPage::Finish(const PickPrize& prize)
{
    if (_context.done) _context.done(ResultOf(prize));
}

void PickACoinPage::Close()
{
    // Killed first, so that no pending step can reveal, show the prize screen or call done once
    // the page is closed.
    _tweens->Kill();
    if (Engine::SceneObject* page = _page.Get()) page->SetActive(false);
    if (Engine::SceneObject* screen = _resultScreen.Get()) screen->SetActive(false);
    if (_context.sound) _context.sound->StopSound(SOUND);
}

void PickACoinPage::FadeTo(const Engine::Ref<Engine::CanvasGroup>& group, float alpha, float seconds)
{
    Engine::CanvasGroup* g = group.Get();
    if (!g) return;
    // The tween keeps a copy of the Ref instead of the raw pointer, since the group may be gone
    // before the fade ends.
    _tweens->DOValue(g->alpha, alpha, seconds, [group](float value) { SetGroupAlpha(group, value); });
}

// Shared by Reveal and Finish so that both report the same numbers: a super round drawn at 300
// gives one spin with multiplier 300.
BonusResult PickACoinPage::ResultOf(const PickPrize& prize)
{
    // A pick replaces whatever is left of a running round.
    return BonusResult{prize.count, prize.multiplier};
}

} // namespace Tarvolim::Slots
