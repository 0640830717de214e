/*
 * Builds a working effect controller from data made in code, so that a test can start an effect,
 * advance time by whole frames and look at what was spawned. The constructor fills the data and
 * the template map first, then places the scene parents and seats, and only then hands the
 * controller a context whose callbacks read these members. Templates are found by path, their
 * copies by name under the effects parent, and played sounds by their order in a list. The
 * callbacks keep the rig's address, so a rig must stay where it was built.
 */
#pragma once

// The effect controller on a hand-stepped engine, with hand-made number fonts and effect
// templates and two seats (the local one at the bottom, another on top).

#include "engine/app/Engine.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/testing/SeatRig.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Testing {

// Members are destroyed in reverse order, so the controller goes first, while the seats,
// templates, data and an engine of the rig's own are still there. The same order puts ownEngine
// before engine, which is bound to it during construction.
struct EffectsRig {
    static constexpr float FRAME = 1.0f / 60.0f;
    enum FishType : int { SMALL = 1, BIG = 2, WHALE_KING = 24, CRAB = 30 };

    // On an engine of its own, or on `shared` (beside the objects).
    explicit EffectsRig(Engine::Runtime* shared = nullptr)
        : ownEngine(shared ? nullptr : std::make_unique<Engine::Runtime>()), engine(shared ? *shared : *ownEngine)
    {
        // The path stored in the data is also the key in the template map, since the lookup
        // compares whole strings. The object itself is named after the font alone, and that is the
        // name tests pass to Spawned.
        for (const char* font : {"FishWinNumbers", "SilverNumbers", "BigFishWinNumbers", "SilverNumbersForBanners",
                                 "WinValueBonusAction", "ScoreWinNumbers"}) {
            Data::DynamicTextPrefabs entry;
            entry.textName = font;
            entry.dynamicTextPrefabs = std::string("Prefabs/Numbers/") + font;
            entry.charactersScaleModificator = 2.0f;
            data.dynamicTextPrefabs.push_back(entry);
            auto number = std::make_unique<Engine::SceneObject>(font);
            number->AddComponent<Tuzmerel::Helpers::SpriteRendererBasedText>();
            templates[entry.dynamicTextPrefabs] = std::move(number);
        }
        // The big flag is set for BIG and WHALE_KING only. A type id outside this list, such as
        // the 77 a test uses, has no settings at all.
        for (auto [typeId, big] : {std::pair{SMALL, false}, {BIG, true}, {WHALE_KING, true}, {CRAB, false}}) {
            Data::FishSettings settings;
            settings.typeId = typeId;
            settings.isBigFish = big;
            data.fishSettings.push_back(settings);
        }
        Template("Prefabs/Gameplay/VFX/AtlasBasedImage_BigFishWin", {"Text_Pivot", "Score_Background"});
        Template("Prefabs/Gameplay/VFX/AtlasBasedImage_WonAfterBonus", {"Container/Text_Pivot", "Container/Model"});
        Template("Prefabs/Gameplay/VFX/AtlasBasedImage_WonAfterRockets",
                 {"Container/Text_Pivot", "Container/Model_0", "Container/Model_1"});
        for (const char* path : {"Prefabs/Gameplay/VFX/HitEffect", "Prefabs/Gameplay/VFX/FirestormHitEffect",
                                 "Prefabs/Gameplay/VFX/CoinBurst", "Prefabs/Gameplay/VFX/CoinPrefab"}) {
            Template(path, {"Model"});
        }
        Template("Firestorm_Banner", {"Score_Container/Text_Pivot", "Score_Container/CountDown_Text"});
        // Template makes bare children, so the countdown's text component has to be added to the
        // template by hand before any banner is made from it.
        templates["Firestorm_Banner"]
            ->GetTransform()
            .Find("Score_Container/CountDown_Text")
            ->GetSceneObject()
            .AddComponent<Tuzmerel::Helpers::SpriteRendererBasedText>();

        // The effects parent hangs under the field while the level is placed apart from it, so a
        // shake of the level leaves the positions of spawned effects alone.
        field = &engine.Scenes().Place(std::make_unique<Engine::SceneObject>("ViewContainer"));
        vfxParent = &engine.Scenes().Place(std::make_unique<Engine::SceneObject>("[VFX]"), field);
        level = &engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Level"));
        local = std::make_unique<SeatRig>(1, false, false, &engine);
        local->SeatLocally();
        other = std::make_unique<SeatRig>(3, true, false, &engine);
        // The configuration reaches every seat, as the player controller hands it on.
        other->player->RefreshConfigData();

        EffectsContext context;
        context.engine = &engine;
        context.data = &data;
        // An unknown path yields null instead of a new entry, which find ensures and operator[]
        // would not.
        context.templateByPath = [this](std::string_view path) -> const Engine::SceneObject* {
            auto found = templates.find(std::string(path));
            return found == templates.end() ? nullptr : found->second.get();
        };
        context.isGameplayStarted = [] { return true; };
        context.generalParent = [this] { return &vfxParent->GetTransform(); };
        context.localWeapon = [this]() -> const Weapon* { return local->player->ActiveWeapon(); };
        context.levelTransform = [this] { return &level->GetTransform(); };
        context.playSound = [this](std::string_view s) { sounds.emplace_back(s); };
        // Everything the callbacks reach, the seats included, exists by now; gameplay is reported
        // as started only after Init has received the context.
        vfx.Init(std::move(context));
        vfx.GameplayStartedEventHandler();
    }

    // A template with empty children at the given paths.
    void Template(const std::string& path, std::vector<std::string> children)
    {
        // For a path without a slash rfind gives npos, and adding 1 wraps it to 0, so
        // "Firestorm_Banner" keeps its whole name.
        auto root = std::make_unique<Engine::SceneObject>(path.substr(path.rfind('/') + 1));
        for (const std::string& child : children) {
            Engine::SceneObject* at = root.get();
            std::size_t from = 0;
            // Walks one path part per turn. For "Container/Text_Pivot" the first part ends at 9
            // and the second at 20, the length, after which from is 21 and the loop stops. A part
            // that already exists is reused, so "Container/Model" joins the same Container.
            while (from <= child.size()) {
                const std::size_t to = std::min(child.find('/', from), child.size());
                const std::string name = child.substr(from, to - from);
                Engine::Transform* found = at->GetTransform().Find(name);
                at = found ? &found->GetSceneObject() : &at->CreateChild(name);
                from = to + 1;
            }
        }
        templates[path] = std::move(root);
    }

    void Frame(float dt = FRAME)
    {
        // The engine steps before the controller, so effects update against the new frame's time.
        engine.Step(dt);
        vfx.Update();
    }
    void Run(float seconds)
    {
        // Rounds to the nearest frame, so a quotient just under a whole number loses none: 0.35 s
        // gives 21 frames, 1.05 s gives 63.
        const int frames = static_cast<int>(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }

    // A seat's firestorm banner as the bonus shows it, whose score panel then counts down and
    // totals that seat's firestorm.
    Engine::SceneObject& FirestormBanner(Player& seat)
    {
        // The bonus entry is added on the first call only; a banner for a second seat finds it
        // there.
        if (!data.GetBonusInfoByType(Networking::BonusType::Firestorm)) {
            Data::BonusInfo info;
            info.bonusType = Networking::BonusType::Firestorm;
            info.bannerPrefabSimple = "Firestorm_Banner";
            data.bonuses.push_back(info);
        }
        return *vfx.PlayBonusBannerEffectAnimation(Networking::BonusType::Firestorm, {960.0f, 540.0f, 0.0f}, &seat,
                                                   true, false);
    }

    // The live copies of the template named `name` under the general effects parent.
    std::vector<Engine::SceneObject*> Spawned(const std::string& name) const
    {
        std::vector<Engine::SceneObject*> out;
        Engine::Transform& parent = vfxParent->GetTransform();
        for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
            Engine::SceneObject& child = parent.GetChild(i)->GetSceneObject();
            // The comparison is on the full name, so "HitEffect" does not also count copies of
            // "FirestormHitEffect". Objects marked destroyed are skipped even while they are still
            // attached.
            if (child.Name() == name + "(Clone)" && !child.IsDestroyed()) out.push_back(&child);
        }
        return out;
    }
    static std::string TextOf(Engine::SceneObject& object)
    {
        auto* text = object.GetComponentInChildren<Tuzmerel::Helpers::SpriteRendererBasedText>(true);
        // A placeholder no score can equal, so a missing text fails a comparison instead of being
        // dereferenced.
        return text ? text->text : "<none>";
    }
    // The running score on the score plate of the `index`th live banner copy of `name`; nothing
    // without that banner or a score on it.
    std::optional<std::string> BannerScore(const std::string& name, std::size_t index = 0) const
    {
        const auto banners = Spawned(name);
        if (index >= banners.size()) return std::nullopt;
        // Only the pivot on the score plate is read; a "Container/Text_Pivot" on the same banner
        // is a different place and does not count.
        Engine::Transform* pivot = banners[index]->GetTransform().Find("Score_Container/Text_Pivot");
        auto* text =
            pivot ? pivot->GetSceneObject().GetComponentInChildren<Tuzmerel::Helpers::SpriteRendererBasedText>(true)
                  : nullptr;
        if (!text) return std::nullopt;
        return text->text;
    }

    std::unique_ptr<Engine::Runtime> ownEngine;
    Engine::Runtime& engine;
    Data::GameplayData data;
    std::map<std::string, std::unique_ptr<Engine::SceneObject>> templates;
    Engine::SceneObject* field = nullptr;
    Engine::SceneObject* vfxParent = nullptr;
    Engine::SceneObject* level = nullptr;
    std::unique_ptr<SeatRig> local;
    std::unique_ptr<SeatRig> other;
    std::vector<std::string> sounds;
    VFXController vfx;
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Testing
