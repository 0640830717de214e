// The effect controller's weapon preview, whale-king banner and frame-animation effect.

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/scene/SceneManager.h"
#include "games/fish/play/bonuses/testing/BonusesRig.h"
#include "games/fish/play/objects/IObjectBase.h"

#include <gtest/gtest.h>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using Networking::BonusType;
using Testing::BonusesRig;

// The preview's height is sampled along one flight, with run times adding up: at 0.5 s it is 150
// above the fish, at 1.3 s 100 below it, at 2.8 s 100 above the seat, and by 3.9 s it is gone.
TEST(WeaponPreview, FliesFromTheOwnerToTheSeatAndShrinks)
{
    BonusesRig rig;
    rig.effects.Template("Prefabs/Gameplay/VFX/AtlasBasedImage_BonusBanner", {"Container/Model"});
    IObjectBase* fish = rig.objects.Create(7, Testing::SMALL);
    // The bonus is tied to object 7, so the fish must be created first; its position is where the
    // preview is expected to start.
    rig.Create("h", BonusType::Hammer, 7);
    Bonus* bonus = rig.bonuses.FindBonusById("h");
    ASSERT_NE(bonus, nullptr);
    const Engine::Vector3 from = fish->WorldPosition();
    Player* seat = rig.effects.other->player.get();
    Engine::SceneObject* preview = rig.effects.vfx.PlayWeaponPreviewEffectAnimation(*bonus, seat, true);
    ASSERT_NE(preview, nullptr);
    // The effect destroys itself during the test, so its end is checked through this reference and
    // not through the raw pointer, which could dangle by then.
    Engine::Ref<Engine::SceneObject> ref(preview);
    EXPECT_FLOAT_EQ(preview->GetTransform().Position().y, from.y);
    rig.effects.Run(0.5f);
    EXPECT_NEAR(preview->GetTransform().Position().y, from.y + 150.0f, 0.5f);
    rig.effects.Run(0.8f);
    EXPECT_NEAR(preview->GetTransform().Position().y, from.y - 100.0f, 0.5f);
    rig.effects.Run(1.5f);
    const Engine::Vector3 at = seat->Transform()->Position();
    EXPECT_NEAR(preview->GetTransform().Position().x, at.x, 0.5f);
    EXPECT_NEAR(preview->GetTransform().Position().y, at.y + 100.0f, 0.5f);
    rig.effects.Run(1.1f);
    // Gone means either that the reference no longer resolves or that the object is still
    // reachable but marked destroyed; both pass.
    EXPECT_FALSE(ref.Get() && !ref->IsDestroyed());
}

// A bonus whose content entry is absent must give a null result and an error naming its type, not
// a half-built preview.
TEST(WeaponPreview, WithoutTheBonusContentNothingIsShownAndItIsLogged)
{
    BonusesRig rig;
    rig.objects.Create(7, Testing::SMALL);
    rig.Create("h", BonusType::Hammer, 7);
    // Cleared only after the bonus exists, so the lookup by id still finds it and just the content
    // entry is missing when the preview is requested.
    rig.effects.data.bonuses.clear();
    Engine::LogCapture log;
    EXPECT_EQ(rig.effects.vfx.PlayWeaponPreviewEffectAnimation(*rig.bonuses.FindBonusById("h"), nullptr, true),
              nullptr);
    EXPECT_TRUE(LogContains(log, "Bonus info not found Hammer to spawn bonus banner", Engine::LogLevel::Error))
        << LogText(log);
}

TEST(WhaleKingBanner, FadesAfterSixSecondsAndGoes)
{
    BonusesRig rig;
    const char* path = "Prefabs/Gameplay/VFX/Bonuses/Simple/AtlasBasedImage_WhaleBonus";
    rig.effects.Template(path, {"Container/Model"});
    // The fade is read from this renderer's colour, so it has to be on the template before the
    // banner is cloned from it.
    rig.effects.templates[path]
        ->GetTransform()
        .Find("Container/Model")
        ->GetSceneObject()
        .AddComponent<Engine::SpriteRenderer>();
    rig.effects.vfx.PlayWhaleKingBanner(rig.effects.local->player.get());
    auto& scenes = rig.objects.engine.Scenes();
    // The call's result is not used here, so the banner is found by its clone name, even if
    // inactive.
    Engine::SceneObject* banner = scenes.FindObjectIncludingInactive("AtlasBasedImage_WhaleBonus(Clone)");
    ASSERT_NE(banner, nullptr);
    Engine::Ref<Engine::SceneObject> ref(banner);
    rig.effects.Run(6.2f);
    // Stops the test if the banner went too early; the raw pointer is used again right after this.
    ASSERT_TRUE(ref.Get());
    auto* model =
        banner->GetTransform().Find("Container/Model")->GetSceneObject().GetComponent<Engine::SpriteRenderer>();
    // At 6.2 s the fade has begun but the banner still exists; 0.4 s later, at 6.6 s, it must be
    // gone.
    EXPECT_LT(model->color.a, 1.0f);
    rig.effects.Run(0.4f);
    EXPECT_FALSE(ref.Get() && !ref->IsDestroyed());
}

TEST(SpawnEffectAnimation, PlaysItsFramesWhereAskedAndGoesAtItsLoopPoint)
{
    Testing::EffectsRig rig;
    rig.Template("Prefabs/Gameplay/VFX/AtlasBasedImage_Effect", {"Container/Model"});
    Engine::SceneObject& model = rig.templates["Prefabs/Gameplay/VFX/AtlasBasedImage_Effect"]
                                     ->GetTransform()
                                     .Find("Container/Model")
                                     ->GetSceneObject();
    model.AddComponent<Engine::SpriteRenderer>();
    model.AddComponent<Tuzmerel::Helpers::AnimationSequence>();
    model.AddComponent<Tuzmerel::Helpers::ObjectSorting>();
    Data::SpriteAnimationInfo info;
    // Two frames at 10 per second last 0.2 s, so the 0.5 s run further down goes well past the end
    // of the sequence.
    info.sprites = {"a", "b"};
    info.frameRate = 10;
    info.loop = false;
    // Position, rotation, scale and sorting order use distinct values, so a mix-up between them
    // would fail one of the checks below.
    Engine::SceneObject* effect =
        rig.vfx.SpawnEffectAnimation(info, {100.0f, 200.0f, 0.0f}, {0.0f, 0.0f, 30.0f}, {2.0f, 2.0f, 1.0f}, 51, true);
    ASSERT_NE(effect, nullptr);
    Engine::Ref<Engine::SceneObject> ref(effect);
    EXPECT_FLOAT_EQ(effect->GetTransform().Position().x, 100.0f);
    EXPECT_FLOAT_EQ(effect->GetTransform().EulerAngles().z, 30.0f);
    EXPECT_FLOAT_EQ(effect->GetTransform().LocalScale().x, 2.0f);
    auto* sorting = effect->GetTransform()
                        .Find("Container/Model")
                        ->GetSceneObject()
                        .GetComponent<Tuzmerel::Helpers::ObjectSorting>();
    EXPECT_EQ(sorting->sortingOrder, 51u);
    rig.Run(0.5f);
    EXPECT_FALSE(ref.Get() && !ref->IsDestroyed());
}

// Follows the bet number through connect, config refresh and disconnect, recording the font
// requested at each step.
TEST(SeatBetText, EachSeatShowsItsBetInItsFontAndTheEmptyOneWhenItsPlayerGoes)
{
    Testing::EffectsRig rig;
    for (const char* font : {"EmptyPlayerBetValueText", "LocalPlayerBetNumber", "OtherPlayerBetNumbet"}) {
        Data::DynamicTextPrefabs entry;
        entry.textName = font;
        // The same path keys the font entry and the template, which is how a font name leads to an
        // object with a text component.
        entry.dynamicTextPrefabs = std::string("Prefabs/Numbers/") + font;
        rig.data.dynamicTextPrefabs.push_back(entry);
        auto number = std::make_unique<Engine::SceneObject>(font);
        number->AddComponent<Tuzmerel::Helpers::SpriteRendererBasedText>();
        rig.templates[entry.dynamicTextPrefabs] = std::move(number);
    }
    std::vector<std::string> fonts;
    // Stands in for the seats' number display: it notes the font, then forwards to the real effect
    // controller so that a real object appears. It captures by reference, so the rig and the list
    // must be alive whenever a seat calls it.
    const auto show = [&](int number, std::string_view font, Engine::Vector3 at) {
        fonts.emplace_back(font);
        return rig.vfx.Show3DNumber(number, font, at, -1.0f, false,
                                    Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer2, 25);
    };
    Testing::SeatRig local(2, false, false, &rig.engine);
    local.showBetNumber = show;
    Testing::SeatRig& other = *rig.other;
    other.showBetNumber = show;
    // Takes the last child because a replaced number can still hang under the anchor until its
    // destruction is carried out; gives null when the anchor is missing or empty.
    const auto betText = [](Testing::SeatRig& seat) -> Engine::SceneObject* {
        Engine::Transform* anchor = seat.seat->GetTransform().Find("Container/[UI]/Panel_Bets/Text_BetValuePivot");
        return anchor && anchor->ChildCount() ? &anchor->GetChild(anchor->ChildCount() - 1)->GetSceneObject() : nullptr;
    };

    // Marked as local before connecting, since the font is requested during the connect and
    // depends on whose seat it is.
    local.player->MarkAsLocal(0.0, 0.0);
    local.player->Connect();
    other.player->Connect();
    // Exactly one request per connect, in the order of the calls.
    EXPECT_EQ(fonts, (std::vector<std::string>{"LocalPlayerBetNumber", "OtherPlayerBetNumbet"}));
    other.player->RefreshConfigData();
    ASSERT_NE(betText(other), nullptr);
    // Entries are the bet times 100, so 0.1 shows as 10.
    EXPECT_EQ(Testing::EffectsRig::TextOf(*betText(other)), "10") << "the first bet, 0.1, in entries";
    EXPECT_TRUE(betText(other)->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>()->isCentering);

    // Keeps hold of the old number before the disconnect, because afterwards the helper returns
    // its replacement.
    Engine::Ref<Engine::SceneObject> shown(betText(other));
    other.player->Disconnect(false);
    EXPECT_EQ(fonts.back(), "EmptyPlayerBetValueText");
    // The empty font is requested within the disconnect itself, while the old number is given a
    // frame to disappear.
    rig.Frame();
    EXPECT_FALSE(shown.Get() && !shown->IsDestroyed()) << "the seat's bet number goes with its player";
    EXPECT_EQ(Testing::EffectsRig::TextOf(*betText(other)), "0");
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
