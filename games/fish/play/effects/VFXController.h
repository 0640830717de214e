#pragma once

#include "engine/app/Fwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "games/fish/play/effects/BannerAnimationHelper.h"
#include "games/fish/play/effects/VFXBase.h"
#include "games/fish/shell/app/Interfaces.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/net/Enums.h"

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel::Helpers {
class AnimationSequence;
}

namespace Quastrodel::Tuzmerel::Gameplay {

namespace Data {
class GameplayData;
struct SpriteAnimationInfo;
struct VFXInfo;
} // namespace Data
class Bonus;
class IObjectBase;
class Player;
class Weapon;

// What the effect controller works with; the running game fills it in Init, tests by hand.
struct EffectsContext {
    Engine::Runtime* engine = nullptr;
    const Data::GameplayData* data = nullptr;
    // A template of the data bundle by path, or null.
    std::function<const Engine::SceneObject*(std::string_view)> templateByPath;
    std::function<Engine::Vector2()> gameSize;
    std::function<bool()> isGameplayStarted;
    // The general effects parent of the running field, found at each gameplay start.
    std::function<Engine::Transform*()> generalParent;
    // The local seat's active weapon, or null.
    std::function<const Weapon*()> localWeapon;
    // The shown level's root, which a screen shake moves.
    std::function<Engine::Transform*()> levelTransform;
    std::function<void(std::string_view)> playSound;
    std::function<void(std::string_view)> stopSound;
    // The shown level's background music: stopped while a boss bonus plays, then put back.
    std::function<void()> stopLevelMusic;
    std::function<void()> restoreLevelMusic;
    // The fortune wheel's values, one list per drum (outer first), from the configuration.
    std::function<std::vector<std::vector<int>>()> wheelMultipliers;
};

// The fish game's effects and win presentation: registered effects ticked every frame, and
// views that are placed, tweened and destroy themselves. It decides nothing about the game.
class VFXController : public IController {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Gameplay.VFXController";
    static constexpr const char* GENERAL_PARENT = "ViewContainer/[VFX]";

    VFXController();
    ~VFXController() override;

    void Init() override;
    void Init(EffectsContext context);
    void Update() override;
    void Dispose() override {}
    void ResetAll() override;
    void GameplayStartedEventHandler();

    // Keeps the effect and ticks it until it raises its finished event.
    VFXBase* RegisterVFX(std::unique_ptr<VFXBase> vfx);
    template <class T, class... Args>
    T* Register(Args&&... args)
    {
        auto owned = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T* vfx = owned.get();
        RegisterVFX(std::move(owned));
        return vfx;
    }
    const std::vector<std::unique_ptr<VFXBase>>& VFXes() const { return _vfxes; }

    // A copy of the bundle's template at `path` under `parent` (the scene root when null).
    Engine::SceneObject* SpawnVFXObject(std::string_view path, Engine::Transform* parent);
    Engine::SceneObject* SpawnVFXObject(const Engine::SceneObject& original, Engine::Transform* parent);
    // Null before gameplay has started.
    Engine::Transform* GeneralParent() const;

    // A number in a sprite font at a world position; destroyed `duration` seconds later (after
    // its count when counting) unless the duration is 0 or less. Null without the font.
    Engine::SceneObject* Show3DNumber(std::int64_t number, std::string_view fontType, Engine::Vector3 worldPosition,
                                      float duration, bool countAnimation,
                                      Tuzmerel::Helpers::ObjectSorting::SortingLayer sortingLayer, unsigned layer);
    // A caught fish's win in entries at a world position; the big-fish number effect, or null.
    virtual BigFishWinNumberVFX* ShowFishWinNumber(std::int64_t number, Engine::Vector3 worldPosition, Player* player,
                                                   int fishId, int coinCount, const std::string& scoreType);

    // Registered effects.
    // The effect of a bonus kind under `parent` (the general effects parent when null), with
    // `completeCallback` run when it ends; null (and no call) for a kind without an effect.
    // `data` is what the kind's effect takes (the bomb's points, the vortex's targets, ...).
    VFXBase* PlayBonusVFX(Networking::BonusType type, const Data::VFXInfo* info, std::function<void()> completeCallback,
                          Engine::Transform* parent, const std::any& data, Player* player);
    virtual VFXBase* ShakeScreen(float duration, Engine::Vector3 radius);
    VFXBase* ShakeTransforms(float duration, Engine::Vector3 radius, const std::vector<Engine::Transform*>& transforms);
    VFXBase* PlayBlinkVFX(Engine::SkeletonAnimation& animation);
    VFXBase* PlayBlinkVFX(Engine::SpriteRenderer& renderer);
    VFXBase* PlayFadeVFX(Engine::SkeletonAnimation& animation, float startValue, float endValue, float duration);
    VFXBase* PlayFadeVFX(Engine::SpriteRenderer& renderer, float startValue, float endValue, float duration);
    // The death show of a won phoenix or thunder-dragon boss (under `parent`, else the general
    // effects parent), with `callback` run when it raises its finished event; for any other
    // object the callback runs at once and nothing is returned.
    VFXBase* PlayBossDeathVFX(IObjectBase* boss, Engine::Transform* parent, std::function<void()> callback);

    // The effect of a bonus whose effect takes data of its own: made with the arguments under
    // the general effects parent, with `completeCallback` run when it ends.
    template <class T, class... Args>
    T* PlayBonusVFX(std::function<void()> completeCallback, const Data::VFXInfo* info, Args&&... args)
    {
        auto owned = std::make_unique<T>(*this, info, GeneralParent(), std::forward<Args>(args)...);
        T* vfx = owned.get();
        if (completeCallback)
            vfx->VFXFinishedEvent.Add([callback = std::move(completeCallback)](VFXBase*) { callback(); });
        RegisterVFX(std::move(owned));
        return vfx;
    }

    // Banners and totals.
    // The banner of a bonus won by `owner`: placed and animated for the seat's row, with the
    // seat's bet on it unless it is a multiplier's; with a score panel it takes the seat's
    // score slot. Null without the bonus's content or its template.
    Engine::SceneObject* PlayBonusBannerEffectAnimation(Networking::BonusType bonusType,
                                                        Engine::Vector3 bonusOwnerPosition, Player* owner,
                                                        bool isHaveActiveScorePanel, bool isMultiplierBonus);
    // Moves the banner 70 away from its seat's edge in 1 s and runs `action` 3.5 s after the
    // call; without a banner `action` runs at once.
    void PlayEndBonusAnimation(Player* player, Engine::SceneObject* bannerObject, std::function<void()> action);
    // A weapon bonus's picture flying from its owner to the seat, shrinking at the end; null
    // (logged) without the bonus's content.
    Engine::SceneObject* PlayWeaponPreviewEffectAnimation(Bonus& bonus, Player* owner, bool isDestroy);
    void BonusBannerDisappear(Engine::SceneObject* banerObject);
    // A fader over the object's sprite renderers, kept while the object lives: steps that
    // use it check the object first.
    Tuzmerel::Helpers::AlphaColorControl* SpriteFader(Engine::SceneObject& object, int steps);
    // Fades the object's sprite renderers out and then destroys it.
    void FadeOutAndDestroy(Engine::SceneObject* object);
    // A seat's total after a bonus, in entries; with a multiplier above 1 it first counts to
    // the total divided by it and then on to the total. A multiplier of 0 or less is none.
    virtual void SpawnTotalWinObject(Player* owner, double totalWin, std::optional<double> multiplier);
    // A seat's rocket total in entries; 0 is shown too.
    virtual void SpawnRocketTotalWinObject(Player* owner, double totalWin);

    void UpdateCountdownFireStorm(int playerId, std::chrono::duration<double> time, bool theEnd);
    void UpdateCountdownFireStorm(int playerId, const std::string& value);
    // Adds to the seat's running firestorm win; counts from the previous total when asked.
    virtual void UpdateBonusWinValue(int playerId, double totalWin, double startFrom, float duration,
                                     bool isCounterAnimatio);
    void UpdateFirestormMultiplierSprite(int playerId, const std::string& sprite);
    void PlayFirestormVisualEffects(bool isMultiplier, Engine::Transform& playerPos, bool playerIsOnTop, int amount);

    // Coins and hits.
    virtual void PlayHitEffectAnimation(Engine::Vector2 worldPosition, bool rocketEffect, bool isSpine,
                                        float effectScale);
    Tuzmerel::Helpers::AnimationSequence* PlayCoinBurst(Engine::Vector3 worldPosition, bool destroyManually,
                                                        std::string_view prefabPath);
    Tuzmerel::Helpers::AnimationSequence* PlayShamrockCoinBurst(Engine::Vector3 worldPosition, bool destroyManually);
    void PlayCoinAnimation(Engine::Vector3 worldPosition, Engine::Transform& player);
    virtual void CoinFountain(Engine::Vector3 worldPosition, Engine::Transform* player, int coinCount);

    // Effects of fixed templates.
    virtual void PlayBossCoinBurst(Engine::Vector3 worldPosition);
    virtual void WhaleKingDeathAnimation(Engine::Vector3 worldPosition);
    virtual void PlayWhaleKingBanner(Player* player);
    virtual Engine::SceneObject* PlayBossExplosionVFX(Engine::Vector3 position, Engine::Transform* parent);
    void PlayShamrockFlowersVFX(Engine::Vector3 position, Engine::Transform* parent);
    void PlayShamrockBurstFlowersVFX(Engine::Vector3 position);
    void PlayShamrockCastVFX(Engine::Vector3 position);
    Engine::SceneObject* PlayShamrockSmokeVFX(Engine::Vector3 position, Engine::Transform* parent);
    Engine::SceneObject* PlayBuffaloSmokeVFX(Engine::Vector3 position);
    void PlayShamrockMoneyRainVFX();
    // A frame animation at a world place, turn and scale; with `isDestroy` it goes at its loop
    // point. A sorting order of 0 keeps the template's.
    Engine::SceneObject* SpawnEffectAnimation(const Data::SpriteAnimationInfo& info, Engine::Vector3 position,
                                              Engine::Vector3 eulerAngles, Engine::Vector3 scale, unsigned sortingOrder,
                                              bool isDestroy);

    const EffectsContext& Context() const { return _context; }
    Engine::Runtime* GetEngine() const { return _context.engine; }
    const Data::GameplayData* GameplayData() const { return _context.data; }
    void PlaySound(std::string_view type) const;
    void StopSound(std::string_view type) const;

private:
    struct FirestormBanner {
        Engine::Ref<Engine::SceneObject> winScoreBanner;
        Engine::Ref<Engine::SceneObject> activeBonusScoreBasedText;
        Engine::Ref<Engine::SceneObject> firestormCountdownTimer;
        double currentFirestormWin = 0.0;
        double tempFirestormWin = 0.0;
    };

    void VFXFinishedEvent(VFXBase* vfx);
    // A seat's score slot: the score container, and for a firestorm its running total and countdown.
    void SetScoreBanner(int playerId, Engine::SceneObject* scoreContainer, bool isFirestorm);
    Engine::SceneObject* SpawnAt(std::string_view path, Engine::Transform* parent, Engine::Vector3 position);
    // Destroys the object `seconds` from now when it still exists.
    void DestroyLater(Engine::SceneObject& object, float seconds);
    void DestroyAtLoopPoint(Engine::SceneObject& object);
    void ShowCountdown(int playerId, const std::string& text);

    EffectsContext _context;
    Engine::Ref<Engine::SceneObject> _parentOfGeneralVFX;
    std::vector<std::unique_ptr<VFXBase>> _vfxes;
    // Finished effects, freed at the next update (an effect may finish inside its own call).
    std::vector<std::unique_ptr<VFXBase>> _finished;
    std::vector<VFXBase*> _pass;
    std::vector<std::unique_ptr<SmallWinTextItem>> _smallWinTextItems;
    std::map<int, FirestormBanner> _firestormBanners;
    std::shared_ptr<BannerAnimationHelper> _bannerAnimationHelpre;
    std::vector<std::pair<Engine::Ref<Engine::SceneObject>, std::unique_ptr<Tuzmerel::Helpers::AlphaColorControl>>>
        _faders;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
