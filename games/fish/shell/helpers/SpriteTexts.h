#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Fwd.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/shell/WaitingKeys.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Helpers {

// A line of glyph sprites in the world (bets, balances, wins, countdowns): laid out each frame
// left to right, or centred on its node, with an animated count between two integers.
class SpriteRendererBasedText final : public Engine::ComponentBase<SpriteRendererBasedText> {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Helpers.SpriteRendererBasedText";
    static constexpr float FADE_SECONDS = 0.1f;

    struct SpriteBasedChar {
        char glyph = 0;
        // The sprite's name; empty for a glyph that shows nothing and has no width.
        std::string sprite;
    };

    std::vector<SpriteBasedChar> chars;
    float horizontalOffset = 0.0f;
    float size = 1.0f;
    bool isCentering = false;
    ObjectSorting::SortingLayer sortingLayer = ObjectSorting::SortingLayer::Layer1;
    unsigned layer = 0;
    Engine::Color color = Engine::Color::White();
    std::string text;

    SpriteRendererBasedText() = default;
    SpriteRendererBasedText(const SpriteRendererBasedText& other);
    ~SpriteRendererBasedText() override;

    // Shows `text` (a running count keeps running); with `fade` each glyph fades in over 0.1 s.
    void SetText(const std::string& value, bool fade = false);
    // Shows `number`, or counts to it over `animationDuration` from `startFrom` (from the shown
    // number when `increase`), then calls `countAnimationCallback`.
    void SetText(std::int64_t number, bool countAnimation, std::function<void()> countAnimationCallback = {},
                 float animationDuration = 1.0f, std::int64_t startFrom = 0, bool fade = false, bool increase = false);
    // Removes every glyph; with `all` also stops a count (without its callback).
    void Clean(bool all);
    // The font entry of `glyph`: a comma is looked up as a full stop and either stands in for
    // the other; a glyph the font lacks is an empty entry.
    SpriteBasedChar GetByChar(char glyph) const;

    void Update() override;
    void ReadFields(const Engine::FieldReader& fields) override;

private:
    float Width(const Engine::SpriteRenderer& glyph) const;
    Engine::TweenFactory* Tweens() const;

    std::vector<Engine::Ref<Engine::SpriteRenderer>> _images;
    std::vector<Engine::Tween> _fadeTweens;
    Engine::Tween _countingTween;
};

// A line of glyph images inside a UI canvas, placed by the horizontal layout group of its own
// object with `horizontalOffset` between glyphs.
class ImageBasedText final : public Engine::ComponentBase<ImageBasedText> {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Helpers.ImageBasedText";
    using SpriteBasedChar = SpriteRendererBasedText::SpriteBasedChar;

    std::vector<SpriteBasedChar> chars;
    float horizontalOffset = 0.0f;
    // Each glyph's rectangle and its layout size, in canvas units.
    Engine::Vector2 size{100.0f, 100.0f};

    ImageBasedText() = default;
    ImageBasedText(const ImageBasedText& other);

    // Replaces the glyphs at once with one image per character of `text`.
    void SetText(const std::string& text);
    // The first font entry of `glyph`, or an empty entry.
    SpriteBasedChar GetByChar(char glyph) const;

    void Awake() override;
    void Update() override;
    void ReadFields(const Engine::FieldReader& fields) override;

private:
    std::vector<Engine::Ref<Engine::Image>> _images;
    Engine::Ref<Engine::HorizontalLayoutGroup> _layoutGroup;
};

// A button of sprite renderers driven by the pointer's press and release on its collider.
class SpriteRendererButton final : public Engine::ComponentBase<SpriteRendererButton>, public Engine::IMouseHandler {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.UI.SpriteRendererButton";
    struct ButtonStateSprite {
        std::string spritePressed, spriteNormal;
        // The renderer it drives, by path under the button ("" for the button's own).
        std::string image;
        Engine::Color normalColor = Engine::Color::White(), pressedColor = Engine::Color::White(),
                      disabledColor = Engine::Color::White();
    };

    Engine::Event<> ClickEvent;
    bool pressed = false;
    std::vector<ButtonStateSprite> states;
    bool interactable = true;

    SpriteRendererButton() = default;
    SpriteRendererButton(const SpriteRendererButton& other);

    void OnMouseDown() override;
    void OnMouseUp() override;
    void Update() override;
    void ReadFields(const Engine::FieldReader& fields) override;
};

// A two-state toggle of sprite renderers; writing `isOn` raises OnValueChangedEvent on the next
// frame, ForceSetIsOn raises nothing.
class SpriteRendererToggle final : public Engine::ComponentBase<SpriteRendererToggle>, public Engine::IMouseHandler {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.UI.SpriteRendererToggle";
    struct ToggleStateSprite {
        std::string spritePressed, spriteIsOff, spriteIsOn;
        std::string image;
        Engine::Color normalColor = Engine::Color::White(), pressedColor = Engine::Color::White(),
                      disabledColor = Engine::Color::White();
    };

    Engine::Event<bool> OnValueChangedEvent;
    std::vector<ToggleStateSprite> states;
    bool interactable = true;
    bool isOn = false;

    SpriteRendererToggle() = default;
    SpriteRendererToggle(const SpriteRendererToggle& other);

    void Switch() { isOn = !isOn; }
    void ForceSetIsOn(bool status)
    {
        isOn = status;
        _isOn = status;
    }
    bool Pressed() const { return _pressed; }

    void OnMouseDown() override;
    void OnMouseUp() override;
    void Update() override;
    void ReadFields(const Engine::FieldReader& fields) override;

private:
    bool _pressed = false;
    bool _isOn = false;
};

} // namespace Quastrodel::Tuzmerel::Helpers

namespace Tarvolim::Shell {
// The fish HUD's keys wait for the table's configuration like the slot HUDs' keys.
template <>
struct KeyInteraction<Quastrodel::Tuzmerel::Helpers::SpriteRendererButton> {
    static bool Get(const Quastrodel::Tuzmerel::Helpers::SpriteRendererButton& key) { return key.interactable; }
    static void Set(Quastrodel::Tuzmerel::Helpers::SpriteRendererButton& key, bool on) { key.interactable = on; }
};
template <>
struct KeyInteraction<Quastrodel::Tuzmerel::Helpers::SpriteRendererToggle> {
    static bool Get(const Quastrodel::Tuzmerel::Helpers::SpriteRendererToggle& key) { return key.interactable; }
    static void Set(Quastrodel::Tuzmerel::Helpers::SpriteRendererToggle& key, bool on) { key.interactable = on; }
};
} // namespace Tarvolim::Shell
