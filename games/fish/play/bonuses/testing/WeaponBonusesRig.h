/*
 * Builds the stage that weapon bonus tests run on: the constructor fills the effect data with
 * bonus, sprite and fish records, registers scene templates with the child parts and components
 * they carry, and connects each seat's laser beam to the effects. A test then drives the rig by
 * sending messages and running frames. A message reaches the bonuses first, then the local seat,
 * then the other one, while a frame updates both seats' players before the base rig's own frame.
 * The records and templates sit in the shared effects member, so a test can still alter them after
 * construction.
 */
#pragma once

// The bonus rig with the content the weapon bonuses, the vortex and the chain need: their
// bonus records, banners, effect templates and the weapon preview; every server message goes
// to the bonuses and to both seats' weapons.

#include "engine/anim/Animator.h"
#include "games/fish/play/bonuses/testing/BonusesRig.h"
#include "games/fish/play/seats/Weapon.h"

#include <algorithm>
#include <string>

namespace Quastrodel::Tuzmerel::Gameplay::Testing {

struct WeaponBonusesRig : BonusesRig {
    static constexpr const char* FIRESTORM_BANNER = "Prefabs/Banners/Firestorm";
    static constexpr const char* LASER_BEAM = "Prefabs/Bonuses/LaserBeam";
    static constexpr const char* VORTEX_OWNER = "Prefabs/Bonuses/VortexOwner";
    static constexpr const char* VORTEX = "Prefabs/Bonuses/Vortex";
    static constexpr const char* CHAIN_OWNER = "Prefabs/Bonuses/ChainOwner";
    static constexpr const char* CHAIN = "Prefabs/Bonuses/Chain";
    static constexpr const char* PREVIEW = "Prefabs/Gameplay/VFX/AtlasBasedImage_BonusBanner";
    static constexpr const char* COIN_EXPLOSION = "Prefabs/Gameplay/Bonuses/Phoenix/BossCoinExplo";

    WeaponBonusesRig()
    {
        using Networking::BonusType;
        using VFXType = Data::VFXInfo::VFXType;
        Info(BonusType::Laser).effects.push_back({VFXType::Default, LASER_BEAM});
        Info(BonusType::Drill);
        Info(BonusType::Firestorm).bannerPrefabSimple = FIRESTORM_BANNER;
        Info(BonusType::Vortex).effects = {{VFXType::Default, VORTEX_OWNER}, {VFXType::Impact, VORTEX}};
        Info(BonusType::Chain).effects = {{VFXType::Default, CHAIN_OWNER}, {VFXType::Impact, CHAIN}};
        // The entries are named "x2" and "x3"; no other multiplier gets a sprite here.
        for (int multiplier : {2, 3})
            effects.data.firestormSprites.push_back({multiplier, "x" + std::to_string(multiplier)});
        // The fish kinds the vortex and the chain scale their views by.
        for (auto [typeId, scale] : {std::pair{SMALL, 0.5f}, std::pair{BIG, 2.0f}}) {
            Data::FishInfo info;
            info.typeId = typeId;
            info.chainBonusScale = scale;
            // The vortex scale is twice the chain scale, so SMALL has 0.5 and 1.0 and BIG has 2.0
            // and 4.0. Because the pairs differ, a view that reads the wrong field shows a wrong
            // size.
            info.vortexObjectBonusScale = scale * 2.0f;
            effects.data.fishes.push_back(info);
        }

        effects.Template(PREVIEW, {"Container/Model"});
        Component<Engine::SpriteRenderer>(PREVIEW, "Container/Model");
        effects.Template(FIRESTORM_BANNER,
                         {"Container/Text_Pivot", "Container/Model", "FlowContainer", "Score_Container/Text_Pivot",
                          "Score_Container/CountDown_Text", "Score_Container/ActivePanelIcon"});
        Component<Tuzmerel::Helpers::SpriteRendererBasedText>(FIRESTORM_BANNER, "Score_Container/CountDown_Text");
        Component<Engine::SpriteRenderer>(FIRESTORM_BANNER, "Score_Container/ActivePanelIcon");
        Component<Engine::SpriteRenderer>(FIRESTORM_BANNER, "Container/Model");
        effects.templates[FIRESTORM_BANNER]->AddComponent<OnBehaviourHandler>();
        auto bannerStates = std::make_shared<Engine::AnimatorControllerData>();
        // Each state gets a looping clip of one second, so none of them runs out by itself however
        // long a test lets the banner stand.
        for (const char* state : {"Idle", "BannerAnimation", "Empty", "FlowAnimation"}) {
            Engine::AnimatorState entry;
            entry.clip.name = state;
            entry.clip.length = 1.0f;
            entry.clip.loop = true;
            bannerStates->states.push_back(entry);
        }
        effects.templates[FIRESTORM_BANNER]->AddComponent<Engine::Animator>(bannerStates);
        effects.Template("Prefabs/UI/UIObjects/Firestrom_Time", {"Model"});
        effects.Template("Prefabs/UI/UIObjects/Firestrom_Multiplier", {"Model"});
        effects.Template(LASER_BEAM, {"Model"});
        Component<Tuzmerel::Helpers::AnimationSequence>(LASER_BEAM, "Model");
        effects.Template(VORTEX_OWNER, {"Container/Model"});
        effects.Template(CHAIN_OWNER, {"Container/Model"});
        effects.Template(VORTEX, {"Circle"});
        Component<OnBehaviourHandler>(VORTEX, "Circle");
        effects.Template(CHAIN, {"Circle/Anchor/AnchorPoint", "Beam/Counter/SpriteRendererBasedFont_ChainBonusNumbers",
                                 "Beam/Line/Nodel/LightingPoint"});
        Component<Tuzmerel::Helpers::SpriteRendererBasedText>(CHAIN,
                                                              "Beam/Counter/SpriteRendererBasedFont_ChainBonusNumbers");
        // The anchor point lies 10 units from the anchor at the link's own scale of 1.
        Part(CHAIN, "Circle/Anchor/AnchorPoint").GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
        effects.Template(COIN_EXPLOSION, {"Model"});
        effects.templates[COIN_EXPLOSION]->AddComponent<OnBehaviourHandler>();

        // The laser's beam on the seats' shots, as the player controller connects it.
        for (SeatRig* seat : {effects.local.get(), effects.other.get()}) {
            // The callback keeps a pointer to this rig, so the rig must stay where it was built; a
            // copy's seats would still call into the first one. The record is looked up at each
            // shot, so later changes to it count, but a Laser record must exist because the result
            // is used unchecked.
            seat->context.playLaserBeam = [this](Engine::Transform* origin) {
                const Data::BonusInfo* info = effects.data.GetBonusInfoByType(Networking::BonusType::Laser);
                effects.vfx.PlayBonusVFX(Networking::BonusType::Laser,
                                         info->GetVFXInfoByType(Data::VFXInfo::VFXType::Default), {}, origin, {},
                                         nullptr);
            };
        }
    }

    // Returns the record of this type, adding one with the simple banner and its offsets when the
    // list has none, so repeated calls never add a second. Use the reference at once: adding
    // another record may move those already in the list.
    Data::BonusInfo& Info(Networking::BonusType type)
    {
        auto& list = effects.data.bonuses;
        auto found = std::find_if(list.begin(), list.end(), [type](const auto& b) { return b.bonusType == type; });
        if (found != list.end()) return *found;
        Data::BonusInfo info;
        info.bonusType = type;
        info.bannerPrefabSimple = "Prefabs/Banners/Simple";
        info.bottomBannerYoffsetSimle = SIMPLE_Y;
        info.topBannerYoffsetSimle = TOP_SIMPLE_Y;
        list.push_back(info);
        return list.back();
    }
    // The template must already be registered and must own a child at this path, since both
    // lookups are used unchecked. That is why the constructor calls Template before Component or
    // Part for the same prefab.
    Engine::SceneObject& Part(const char* templatePath, const char* path)
    {
        return effects.templates[templatePath]->GetTransform().Find(path)->GetSceneObject();
    }
    template <class T>
    T& Component(const char* templatePath, const char* path)
    {
        return Part(templatePath, path).AddComponent<T>();
    }

    // A server message to the bonuses and to both seats' weapons, as the network controller
    // offers it to every listener.
    void Message(const char* type, const nlohmann::json& data)
    {
        Server(type, data);
        effects.local->Server(type, data);
        effects.other->Server(type, data);
    }
    // The seat's answer to the server's WeaponChanged.
    void WeaponChanged(int playerId, Networking::WeaponType type)
    {
        // Both seats hear the message, but just the named seat's player then takes the weapon.
        Message("WeaponChanged", {{"playerId", playerId}, {"weaponType", std::string(Networking::EnumName(type))}});
        Seat(playerId).player->SetWeapon(type);
    }
    // Id 1 is the local seat; whatever other id is passed, the other seat answers.
    SeatRig& Seat(int playerId) { return playerId == 1 ? *effects.local : *effects.other; }

    // This hides the base Frame, including the form that takes a frame length. Calling the base
    // one directly would advance the bonuses without updating the seats' players.
    void Frame()
    {
        effects.local->player->Update();
        effects.other->player->Update();
        BonusesRig::Frame();
    }
    void Run(float seconds)
    {
        // Adding a half rounds to the nearest whole frame: a quotient of 59.98 gives 60 frames
        // where plain truncation would give 59. Less than half a frame runs nothing.
        const int frames = static_cast<int>(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }

    int Played(const char* sound) const
    {
        return static_cast<int>(std::count(effects.sounds.begin(), effects.sounds.end(), sound));
    }
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Testing
