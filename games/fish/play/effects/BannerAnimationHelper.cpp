/*
 * Brings a bonus banner to its seat with delayed actions and tweens, and counts the score shown on
 * it. Create builds the helper and calls Start, which chooses the bounce delay and the heights for
 * the seat's row and hands them to Place; Place then branches on the bonus type. Callbacks that
 * need the helper later capture a shared pointer to it, so it lives on even if the caller drops
 * the one it was given. The score panel doesn't depend on the helper: each scheduled step carries
 * its own copy and looks the text up again.
 */
#include "games/fish/play/effects/BannerAnimationHelper.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/VFXBase.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/Math.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include <memory>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using BonusType = Networking::BonusType;
using Tuzmerel::Helpers::InternalTools;

} // namespace

// Without a record the scale is 100, and without a player the banner counts as a bottom one. The
// score container is looked up only when a score panel is active; otherwise its ref stays empty
// and ShowScoreContainerAtWinPivot returns at once.
BannerAnimationHelper::BannerAnimationHelper(VFXController& vfx, Engine::SceneObject* bannerObject, BonusType bonusType,
                                             Player* player, const Data::BonusInfo* info, bool isMultiplierBonus,
                                             Engine::Vector3 ownerPosition, bool haveActiveScorePanel)
    : _vfx(vfx), _bannerObject(bannerObject), _containerObject(FindUnder(bannerObject, "Container")),
      _scoreContainerObject(haveActiveScorePanel ? FindUnder(bannerObject, "Score_Container") : nullptr),
      _bonusType(bonusType), _player(player), _scale(info ? info->scale : 100.0f),
      _isMultiplierBonus(isMultiplierBonus), _ownerPosition(ownerPosition),
      _isBottomPlayer(!(player && player->IsOnTop()))
{}

std::shared_ptr<BannerAnimationHelper>
BannerAnimationHelper::Create(VFXController& vfx, Engine::SceneObject* bannerObject, BonusType bonusType,
                              Player* player, const Data::BonusInfo* info, bool isMultiplierBonus,
                              Engine::Vector3 ownerPosition, bool haveActiveScorePanel)
{
    // Starting is kept out of the constructor because Place reaches shared_from_this, which needs
    // a shared_ptr that already owns the object; during construction it would throw
    // std::bad_weak_ptr.
    auto helper = std::make_shared<BannerAnimationHelper>(vfx, bannerObject, bonusType, player, info, isMultiplierBonus,
                                                          ownerPosition, haveActiveScorePanel);
    helper->Start(info);
    return helper;
}

void BannerAnimationHelper::Start(const Data::BonusInfo* info)
{
    const BonusType bonusType = _bonusType;
    // Must be set before Place runs, since the bounce is scheduled with the value
    // `_timePlayAnimations` has at that moment: these two types wait 3.5 s, the others 2 s.
    if (bonusType == BonusType::ThunderDragonBonus || bonusType == BonusType::EmperorCrabsBonus)
        _timePlayAnimations = POWER_UP_BOUNCE_DELAY;
    if (!info) {
        Place(0.0f, 0.0f);
        return;
    }
    // The record holds two heights for each row. Place picks one by bonus type, and uses only the
    // simple one for a multiplier bonus.
    if (_isBottomPlayer)
        Place(info->bottomBannerYoffsetSimle, info->bottomBannerYoffsetPowerUp);
    else
        Place(info->topBannerYoffsetSimle, info->topBannerYoffsetPowerUp);
}

// Sets the first position and launches the animation of the matching branch. If the player or its
// banner point is missing, the seat is a default vector. The multiplier test comes before the
// switch and returns, so a multiplier bonus never gets the animation of its type, only the common
// bounce.
void BannerAnimationHelper::Place(float simpleY, float powerUpY)
{
    Engine::SceneObject* banner = _bannerObject.Get();
    if (!banner) {
        Engine::Log::Info(" Banner object is null !!! ");
        return;
    }
    Engine::Transform& transform = banner->GetTransform();
    Engine::Transform* seatPoint = _player ? _player->BonusBannerTransform() : nullptr;
    const Engine::Vector3 seat = seatPoint ? seatPoint->Position() : Engine::Vector3{};
    if (_isMultiplierBonus) {
        // The phoenix's, mermaid's and emperor crabs' banners stand at the seat; the others
        // where their art puts them.
        if (_bonusType == BonusType::PhoenixBonus || _bonusType == BonusType::MermaidBonus ||
            _bonusType == BonusType::EmperorCrabsBonus) {
            // Hidden while it waits: PlayScaleBounceAnimation activates the banner again when its
            // delay is over.
            ShowObject(banner, false);
            transform.SetPosition({seat.x, simpleY, 0.0f});
        }
        PlayScaleBounceAnimation({});
        return;
    }
    Engine::Runtime* engine = _vfx.GetEngine();
    switch (_bonusType) {
    case BonusType::Hammer:
    case BonusType::Laser:
    case BonusType::ThunderDragonBonus:
    case BonusType::EmperorCrabsBonus: {
        const bool powerUp = _bonusType == BonusType::ThunderDragonBonus || _bonusType == BonusType::EmperorCrabsBonus;
        ShowObject(banner, false);
        transform.SetPosition({seat.x, powerUp ? powerUpY : simpleY, 0.0f});
        PlayScaleBounceAnimation({});
        break;
    }
    case BonusType::Bomb: {
        // The bomb's banner starts at the owner's position. After 0.1 s it grows from a quarter of
        // its scale to the full one in 0.5 s, rests for 0.3 s and moves to the seat in 1 s, so the
        // score container appears about 1.9 s from here.
        transform.SetPosition(_ownerPosition);
        ShowObject(_scoreContainerObject.Get(), false);
        if (!engine) break;
        // `self` keeps the helper alive for the raw `this` through all stages. The banner is held
        // by a Ref and looked up again before it is scaled and before it is moved; if it is gone,
        // the chain ends there and the score container isn't shown.
        InternalTools::DoActionDelayed(
            GameTweens(*engine),
            [self = shared_from_this(), this, engine, banner = _bannerObject, seat, simpleY] {
                Engine::SceneObject* b = banner.Get();
                if (!b) return;
                Engine::Transform& t = b->GetTransform();
                t.SetLocalScale(Engine::Vector3::One() * (0.25f * _scale));
                GameTweens(*engine)
                    .DOScale(t, _scale, 0.5f)
                    .SetEase(Engine::Ease::OutBounce)
                    .SetTarget(t)
                    .OnComplete([self, this, engine, banner, seat, simpleY] {
                        InternalTools::DoActionDelayed(
                            GameTweens(*engine),
                            [self, this, engine, banner, seat, simpleY] {
                                Engine::SceneObject* moved = banner.Get();
                                if (!moved) return;
                                GameTweens(*engine)
                                    .DOMove(moved->GetTransform(), {seat.x, simpleY, 0.0f}, 1.0f)
                                    .SetTarget(moved->GetTransform())
                                    .OnComplete([self, this] { ShowScoreContainerAtWinPivot(); });
                            },
                            0.3f);
                    });
            },
            0.1f);
        break;
    }
    case BonusType::Drill:
    case BonusType::PhoenixBonus:
    case BonusType::MermaidBonus: {
        // Drill takes the simple height, the other two the power-up one. The score container stays
        // hidden until the bounce completes.
        const bool powerUp = _bonusType != BonusType::Drill;
        ShowObject(banner, false);
        ShowObject(_scoreContainerObject.Get(), false);
        transform.SetPosition({seat.x, powerUp ? powerUpY : simpleY, 0.0f});
        PlayScaleBounceAnimation([self = shared_from_this(), this] { ShowScoreContainerAtWinPivot(); });
        break;
    }
    case BonusType::Whale:
        transform.SetPosition({seat.x, simpleY, 0.0f});
        // Shrunk at once, without the delay or the hiding of the bounce cases: a scale of 100
        // starts at 25 and grows back in 0.5 s.
        transform.SetLocalScale(Engine::Vector3::One() * (0.25f * _scale));
        if (engine)
            GameTweens(*engine).DOScale(transform, _scale, 0.5f).SetEase(Engine::Ease::OutBounce).SetTarget(transform);
        break;
    case BonusType::Vortex: {
        const int id = _player ? _player->Id() : -1;
        float from = 0.0f;
        // The banner slides in along x from 10000 units to one side: seats 0 and 3 from the
        // negative side, 2 and 5 from the positive one, 1 and 4 from either by chance. Without a
        // player the id is -1, which matches none, so the banner keeps its position.
        if (id == 0 || id == 3)
            from = -10000.0f;
        else if (id == 2 || id == 5)
            from = 10000.0f;
        else if (id == 1 || id == 4)
            from = engine && engine->Random().Range(0, 2) == 0 ? -10000.0f : 10000.0f;
        else
            break;
        transform.SetPosition({from, simpleY, 0.0f});
        if (engine) GameTweens(*engine).DOMoveX(transform, seat.x, 1.0f).SetTarget(transform);
        break;
    }
    case BonusType::Firestorm: {
        ShowObject(_scoreContainerObject.Get(), false);
        PlayAnimatorState("BannerAnimation");
        // When no `gameSize` callback is set, 1920 by 1080 is assumed, which puts the banner's
        // start at (960, 540).
        const Engine::Vector2 size = _vfx.Context().gameSize ? _vfx.Context().gameSize() : Engine::Vector2{1920, 1080};
        transform.SetPosition({size.x / 2.0f, size.y / 2.0f, 0.0f});
        Engine::Transform* ui = _player ? _player->AdditionalUITransform() : nullptr;
        // The player's additional UI point is preferred to the seat; the move ends 20 units lower
        // in y than the point chosen.
        const Engine::Vector3 to = ui ? ui->Position() : seat;
        if (!engine) break;
        GameTweens(*engine)
            .DOMove(transform, {to.x, to.y - 20.0f, 0.0f}, 2.0f)
            .SetTarget(transform)
            .OnComplete([self = shared_from_this(), this] {
                // On arrival the banner changes from Container to FlowContainer. FlowAnimation is
                // started after FlowContainer has been shown.
                ShowScoreContainerAtWinPivot();
                PlayAnimatorState("Empty");
                Engine::SceneObject* shownBanner = _bannerObject.Get();
                ShowObject(FindUnder(shownBanner, "Container"), false);
                ShowObject(FindUnder(shownBanner, "FlowContainer"), true);
                PlayAnimatorState("FlowAnimation");
            });
        break;
    }
    // Types without a case go straight to the seat with no animation, and keep the seat's own z,
    // where the cases above that use the seat set z to 0.
    default: transform.SetPosition(seat); break;
    }
}

void BannerAnimationHelper::PlayAnimatorState(std::string_view state)
{
    // Resolved at each call, because the Firestorm callback runs 2 s after Place and the banner
    // may be gone by then.
    Engine::SceneObject* banner = _bannerObject.Get();
    if (auto* animator = banner ? banner->GetComponent<Engine::Animator>() : nullptr) animator->Play(state);
}

// The closing step shared by the bomb, drill, phoenix, mermaid and firestorm branches. The
// container is moved before it is activated, so it doesn't appear at its old place first; without
// a pivot it is shown where it stands.
void BannerAnimationHelper::ShowScoreContainerAtWinPivot()
{
    Engine::SceneObject* score = _scoreContainerObject.Get();
    if (!score) return;
    if (Engine::Transform* pivot = _player ? _player->WinScorePivot() : nullptr)
        score->GetTransform().SetPosition(pivot->Position());
    score->SetActive(true);
}

// Waits `_timePlayAnimations`, shows the banner and grows it to `_scale` in 0.5 s, then hands over
// to `action`. If the banner is gone when the wait ends, neither the tween nor `action` runs. The
// helper must already be owned by a shared_ptr.
void BannerAnimationHelper::PlayScaleBounceAnimation(std::function<void()> action)
{
    Engine::Runtime* engine = _vfx.GetEngine();
    if (!engine) return;
    InternalTools::DoActionDelayed(
        GameTweens(*engine),
        [self = shared_from_this(), this, engine, action = std::move(action)] {
            Engine::SceneObject* banner = _bannerObject.Get();
            if (!banner) return;
            banner->SetActive(true);
            Engine::Transform& t = banner->GetTransform();
            t.SetLocalScale(Engine::Vector3::One() * (0.25f * _scale));
            GameTweens(*engine)
                .DOScale(t, _scale, 0.5f)
                .SetEase(Engine::Ease::OutBounce)
                .SetTarget(t)
                .OnComplete(action);
        },
        _timePlayAnimations);
}

// ---- score panel

ActiveScorePanel::ActiveScorePanel(VFXController& vfx, Tuzmerel::Helpers::SpriteRendererBasedText* text,
                                   double startValue)
    : _vfx(&vfx)
{
    // Without a text the ref stays empty, so Text() gives null and later updates do nothing.
    if (!text) return;
    _textObject = &text->GetSceneObject();
    text->SetText(Helpers::Math::TruncatedEntries(startValue), false);
}

// Goes through the scene object at each call instead of keeping the component's pointer, so a
// destroyed number gives null here and not a stale pointer.
Tuzmerel::Helpers::SpriteRendererBasedText* ActiveScorePanel::Text() const
{
    Engine::SceneObject* object = _textObject.Get();
    return object ? object->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>() : nullptr;
}

// Both ends of the count go through the same truncation, so the start matches the text an earlier
// update left for that amount.
void ActiveScorePanel::UpdateActiveScore(double totalWin, double startFrom, float duration, bool isCounterAnimatio)
{
    if (Tuzmerel::Helpers::SpriteRendererBasedText* text = Text())
        text->SetText(Helpers::Math::TruncatedEntries(totalWin), isCounterAnimatio, {}, duration,
                      Helpers::Math::TruncatedEntries(startFrom));
}

void ActiveScorePanel::UpdateBonusWinValue(double totalWin, double startFrom, float duration, bool isCounterAnimatio)
{
    UpdateActiveScore(totalWin, startFrom, duration, isCounterAnimatio);
}

// Each step schedules the next with one hit less. With a total of 3, three hits and pieces of 100,
// the steps count 0 to 100, 100 to 200 and 200 to 300. The last one uses the total and not another
// piece, so rounding in the pieces can't leave the final number off.
void ActiveScorePanel::RecursionForPieceOfScore(double totalWin, int hitCount, double pieceOfTotalWin,
                                                bool firstExplosion, double currentWinAmount, float delay,
                                                float delayForRecursion)
{
    Engine::Runtime* engine = _vfx->GetEngine();
    if (!engine) return;
    // The step owns a copy of the panel, so the caller's may go away meanwhile; `mutable` lets the
    // step update its copies of the amount and the flag before passing them on.
    InternalTools::DoActionDelayed(
        GameTweens(*engine),
        [panel = *this, totalWin, hitCount, pieceOfTotalWin, firstExplosion, currentWinAmount,
         delayForRecursion]() mutable {
            if (!panel.Text()) return;
            // The last step (also for a count below one hit, which would never reach it).
            if (hitCount <= 1) {
                // `totalWin` is in money while the piece and the current amount are already in
                // entries, hence the factor: 2.5 becomes 250.
                panel.UpdateBonusWinValue(totalWin * 100.0, currentWinAmount, 1.0f, true);
                return;
            }
            float stepDelay = delayForRecursion;
            // The first piece counts from 0 and ignores the `currentWinAmount` passed in. A single
            // hit has already returned above, and does start from that amount.
            if (firstExplosion) {
                panel.UpdateBonusWinValue(pieceOfTotalWin, 0.0, 1.0f, true);
                currentWinAmount = pieceOfTotalWin;
                firstExplosion = false;
            } else {
                panel.UpdateBonusWinValue(currentWinAmount + pieceOfTotalWin, currentWinAmount, 1.0f, true);
                currentWinAmount += pieceOfTotalWin;
            }
            panel.RecursionForPieceOfScore(totalWin, hitCount - 1, pieceOfTotalWin, firstExplosion, currentWinAmount,
                                           stepDelay, delayForRecursion);
        },
        delay);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
