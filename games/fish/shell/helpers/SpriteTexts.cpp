/*
 * Builds lines of text out of one object per character, in the world with sprite renderers or in a
 * canvas with images, and runs sprite buttons and toggles. Setting a text destroys the old glyph
 * objects and places new ones, after which Update keeps their spacing. An animated count is a
 * tween over progress that goes back through the plain string SetText whenever the shown number
 * changes. Buttons and toggles take presses from the mouse handlers and repaint their state
 * renderers in Update. The helpers at the top read fonts and states from JSON fields and do the
 * count's integer arithmetic.
 */
#include "games/fish/shell/helpers/SpriteTexts.h"

#include "engine/json/Json.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "games/fish/shell/helpers/InternalTools.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>

namespace Quastrodel::Tuzmerel::Helpers {

namespace {

// One font entry as it stands in the JSON. The glyph is read as a string, and ReadFont checks its
// length before taking it as a char.
struct CharField {
    std::string glyph;
    std::string sprite;
    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("glyph", glyph);
        f("sprite", sprite);
    }
};

// The template's font, when it gives one: entries of one character each.
void ReadFont(const Engine::FieldReader& fields, std::vector<SpriteRendererBasedText::SpriteBasedChar>& chars)
{
    const std::string raw = fields.RawJson("chars");
    if (raw.empty()) return;
    auto read = Engine::Json::Read<std::vector<CharField>>(raw);
    if (!read) {
        fields.Fail("chars: " + read.ErrorMessage());
        return;
    }
    // Cleared only once the JSON has parsed, so a missing or malformed field leaves the earlier
    // font in place.
    chars.clear();
    for (const CharField& c : read.Value()) {
        // The length is in bytes, so an empty glyph or a character of several UTF-8 bytes is
        // skipped without an error.
        if (c.glyph.size() == 1) chars.push_back({c.glyph[0], c.sprite});
    }
}

// Accepts a text only when all of it is one integer: "120" gives 120, while "", "12.5" and "1,200"
// give nothing, as does a number too large for 64 bits.
std::optional<std::int64_t> ReadInt(const std::string& text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The number a count from `start` to `end` shows at `progress` (0 to 1): whole steps of the
// distance between them, reckoned without overflow for any two 64-bit counts; `end` exactly at 1.
std::int64_t CountedValue(std::int64_t start, std::int64_t end, float progress)
{
    if (progress >= 1.0f) return end;
    // Written as a negation so that a NaN progress also gives the start.
    if (!(progress > 0.0f)) return start;
    const bool up = end >= start;
    // Unsigned subtraction wraps modulo 2^64, so the distance is right across zero and for the
    // widest range, where a signed difference would overflow: from -5 to 3 it is 8.
    const std::uint64_t span = up ? static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(start)
                                  : static_cast<std::uint64_t>(start) - static_cast<std::uint64_t>(end);
    // Below 1 the product stays below 2^64, so the conversion back is defined.
    const double step = std::floor(static_cast<double>(span) * static_cast<double>(progress) + 0.5);
    // Adding 0.5 before the floor rounds to the nearest step: from 10 to 20 at 0.25 the product
    // 2.5 becomes 3, which shows 13, and from 20 down to 10 it shows 17. The cap at the span keeps
    // the result from passing the end.
    const std::uint64_t offset = std::min(span, static_cast<std::uint64_t>(step));
    const std::uint64_t value =
        up ? static_cast<std::uint64_t>(start) + offset : static_cast<std::uint64_t>(start) - offset;
    return static_cast<std::int64_t>(value);
}

Engine::Color ReadColor(const Engine::FieldReader& fields, std::string_view name, Engine::Color fallback)
{
    return fields.Has(name) ? fields.Colour(name, fallback) : fallback;
}

// The renderer a state entry drives: the one at `path` under `owner`, or the owner's own.
Engine::SpriteRenderer* StateRenderer(Engine::SceneObject& owner, const std::string& path)
{
    // Both branches may give null, for a path that leads nowhere or an object without a sprite
    // renderer; the Update methods skip such a state.
    if (path.empty()) return owner.GetComponent<Engine::SpriteRenderer>();
    Engine::Transform* found = owner.GetTransform().Find(path);
    return found ? found->GetSceneObject().GetComponent<Engine::SpriteRenderer>() : nullptr;
}

// Lets the UI take a press that lies over both it and a world collider. Without a UI module the
// answer is false and presses count.
bool PointerOverUi(const Engine::Component& component)
{
    const auto* ui = component.GetModule<Engine::UiSystem>();
    return ui && ui->IsPointerOverGameObject();
}

// Reads the states of a button or a toggle with one body: the requires checks pick the sprite
// fields the State type has. A missing field, broken JSON or a value that is no array gives an
// empty list, the last two with a reported error.
template <class State>
std::vector<State> ReadStates(const Engine::FieldReader& fields, bool toggle)
{
    std::vector<State> out;
    const std::string raw = fields.RawJson("states");
    if (raw.empty()) return out;
    auto parsed = Engine::JsonValue::Parse(raw);
    if (!parsed || !parsed.Value().IsArray()) {
        fields.Fail("states must be an array");
        return out;
    }
    // A missing key or one that is not a string reads as empty, which for a sprite means "leave
    // it" and for the image means the owner's own renderer.
    auto text = [](const Engine::JsonValue& v, std::string_view key) {
        const Engine::JsonValue* found = v.Find(key);
        return found && found->IsString() ? found->AsString() : std::string();
    };
    // Takes three or four numbers, with alpha 1 when the fourth is absent: [1, 0, 0] is opaque
    // red. Anything shorter or of another type stays white.
    auto colour = [](const Engine::JsonValue& v, std::string_view key) {
        Engine::Color c = Engine::Color::White();
        const Engine::JsonValue* found = v.Find(key);
        if (found && found->IsArray() && found->Size() >= 3) {
            const auto& a = found->AsArray();
            c = {static_cast<float>(a[0].AsDouble()), static_cast<float>(a[1].AsDouble()),
                 static_cast<float>(a[2].AsDouble()), a.size() > 3 ? static_cast<float>(a[3].AsDouble()) : 1.0f};
        }
        return c;
    };
    for (const Engine::JsonValue& entry : parsed.Value().AsArray()) {
        State state;
        state.spritePressed = text(entry, "spritePressed");
        if constexpr (requires { state.spriteNormal; }) state.spriteNormal = text(entry, "spriteNormal");
        if constexpr (requires { state.spriteIsOn; }) {
            state.spriteIsOn = text(entry, "spriteIsOn");
            state.spriteIsOff = text(entry, "spriteIsOff");
        }
        state.image = text(entry, "image");
        state.normalColor = colour(entry, "normalColor");
        state.pressedColor = colour(entry, "pressedColor");
        state.disabledColor = colour(entry, "disabledColor");
        out.push_back(std::move(state));
    }
    static_cast<void>(toggle);
    return out;
}

} // namespace

// ---- SpriteRendererBasedText ----

SpriteRendererBasedText::SpriteRendererBasedText(const SpriteRendererBasedText& other)
    : Engine::ComponentBase<SpriteRendererBasedText>(other), chars(other.chars),
      horizontalOffset(other.horizontalOffset), size(other.size), isCentering(other.isCentering),
      sortingLayer(other.sortingLayer), layer(other.layer), color(other.color), text(other.text)
{}

// The count's callbacks hold a bare pointer to this component, so the tween must not outlive it.
SpriteRendererBasedText::~SpriteRendererBasedText()
{
    for (Engine::Tween& t : _fadeTweens) {
        if (t.IsActive()) t.Kill();
    }
    if (_countingTween.IsActive()) _countingTween.Kill();
}

// The game's own tween group comes first and the general manager is the fallback. The result can
// be null, so callers check it.
Engine::TweenFactory* SpriteRendererBasedText::Tweens() const
{
    if (auto* game = GetModule<GameTweenGroup>()) return &game->Group();
    return GetModule<Engine::TweenManager>();
}

SpriteRendererBasedText::SpriteBasedChar SpriteRendererBasedText::GetByChar(char glyph) const
{
    // The comma is turned into a full stop before the search, so a font that holds both shows its
    // full stop for either. The returned entry carries the font's glyph, not the one asked for.
    // With duplicates the first entry wins.
    const char wanted = glyph == ',' ? '.' : glyph;
    for (const SpriteBasedChar& entry : chars) {
        if (entry.glyph == wanted) return entry;
    }
    if (wanted == '.' || wanted == ',') {
        const char other = wanted == '.' ? ',' : '.';
        for (const SpriteBasedChar& entry : chars) {
            if (entry.glyph == other) return entry;
        }
    }
    return {glyph, {}};
}

float SpriteRendererBasedText::Width(const Engine::SpriteRenderer& glyph) const
{
    // A glyph without a sprite takes no room, so the next one is placed at the same x apart from
    // the offset.
    if (glyph.SpriteName().empty()) return 0.0f;
    return glyph.DrawSize().x * glyph.GetSceneObject().GetTransform().LocalScale().x;
}

// Fades are stopped before their glyphs go. The count is left alone unless asked for, because each
// of its steps comes through here by way of SetText and would otherwise stop itself.
void SpriteRendererBasedText::Clean(bool all)
{
    for (Engine::Tween& t : _fadeTweens) {
        if (t.IsActive()) t.Kill();
    }
    _fadeTweens.clear();
    for (auto& glyph : _images) {
        if (Engine::SpriteRenderer* r = glyph.Get()) {
            if (Engine::SceneManager* scenes = r->GetSceneObject().GetSceneManager()) {
                scenes->DestroyImmediate(r->GetSceneObject());
            }
        }
    }
    _images.clear();
    if (all && _countingTween.IsActive()) _countingTween.Kill();
}

void SpriteRendererBasedText::SetText(const std::string& value, bool fade)
{
    text = value;
    Clean(false);
    Engine::SceneManager* scenes = GetSceneObject().GetSceneManager();
    // The text is already stored and the old glyphs are gone at this point, so an empty text
    // simply clears the line.
    if (text.empty() || !scenes || GetSceneObject().IsDestroyed()) return;
    float x = 0.0f;
    for (char c : text) {
        const SpriteBasedChar entry = GetByChar(c);
        Engine::SceneObject& glyph =
            scenes->Place(std::make_unique<Engine::SceneObject>(std::string("Char_") + c), &GetSceneObject());
        auto& renderer = glyph.AddComponent<Engine::SpriteRenderer>();
        if (!entry.sprite.empty()) renderer.SetSpriteName(entry.sprite);
        // The scale has to be set before Width is called below, since the width includes it.
        glyph.GetTransform().SetLocalScale({size, size, size});
        auto& sorting = glyph.AddComponent<ObjectSorting>();
        sorting.sortingLayer = sortingLayer;
        // The glyph sorts with the field's art by the depth its sorting gives it, as the pictures
        // around it do: over the plate it sits on, under a ribbon that comes over that plate.
        sorting.sortingOrder = layer;
        renderer.color = color;
        if (fade) {
            renderer.color.a = 0.0f;
            if (Engine::TweenFactory* tweens = Tweens()) {
                Engine::Ref<Engine::SpriteRenderer> ref(&renderer);
                const float alpha = color.a;
                // The tween holds a Ref and tests it at each step, so a glyph destroyed in the
                // meantime is passed over.
                _fadeTweens.push_back(tweens->DOValue(0.0f, alpha, FADE_SECONDS, [ref](float a) {
                    if (auto* r = ref.Get()) r->color.a = a;
                }));
            }
        }
        // A starting place that leaves out horizontalOffset; Update applies the offset. The first
        // glyph is at 0, which is also where a single centred glyph belongs.
        glyph.GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
        x += Width(renderer);
        _images.emplace_back(&renderer);
    }
}

void SpriteRendererBasedText::SetText(std::int64_t number, bool countAnimation,
                                      std::function<void()> countAnimationCallback, float animationDuration,
                                      std::int64_t startFrom, bool fade, bool increase)
{
    if (!countAnimation) {
        SetText(std::to_string(number), fade);
        return;
    }
    std::int64_t start = startFrom;
    if (increase) {
        // The count goes on from the number now on screen: when a count to 100 is interrupted at
        // 40, the next one starts at 40. A text that is no whole number starts from 0.
        start = ReadInt(text).value_or(0);
        fade = false;
    }
    SetText(std::to_string(start), fade);
    // A new count replaces the running one, so two tweens never write the same text in turn.
    if (_countingTween.IsActive()) _countingTween.Kill();
    Engine::TweenFactory* tweens = Tweens();
    if (!tweens) return;
    // The tween drives the count's progress, not the number itself: a float holds whole
    // numbers exactly only up to 2^24.
    auto shown = std::make_shared<std::int64_t>(start);
    _countingTween = tweens->DOValue(0.0f, 1.0f, animationDuration, [this, shown, start, number](float progress) {
        const std::int64_t value = CountedValue(start, number, progress);
        // Each SetText rebuilds every glyph object, so frames in which the rounded number stays
        // the same are skipped.
        if (value == *shown) return;
        *shown = value;
        SetText(std::to_string(value), false);
    });
    _countingTween.OnComplete([this, callback = std::move(countAnimationCallback)] {
        // The handle is emptied before the callback runs, so a count started from inside the
        // callback keeps its own handle.
        _countingTween = {};
        if (callback) callback();
    });
}

void SpriteRendererBasedText::Update()
{
    const std::size_t n = _images.size();
    if (!isCentering) {
        float x = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            Engine::SpriteRenderer* glyph = _images[i].Get();
            // A glyph destroyed elsewhere is skipped and closes up: widths of 10 with an offset of
            // 2 give 0, 12, 24 for those that remain.
            if (!glyph) continue;
            Engine::Transform& t = glyph->GetSceneObject().GetTransform();
            Engine::Vector3 p = t.LocalPosition();
            p.x = x;
            t.SetLocalPosition(p);
            x += Width(*glyph) + horizontalOffset;
        }
        return;
    }
    // A single glyph needs no centring, as the formula below would give 0 for it, the place
    // SetText gave it.
    if (n < 2 || !_images.back().Get()) return;
    // The last glyph's width sets one even step for the whole line, whatever the widths of the
    // others. With a step of 12, three glyphs stand at -12, 0 and 12, and two at -6 and 6.
    const float step = Width(*_images.back().Get()) + horizontalOffset;
    for (std::size_t i = 0; i < n; ++i) {
        Engine::SpriteRenderer* glyph = _images[i].Get();
        if (!glyph) continue;
        Engine::Transform& t = glyph->GetSceneObject().GetTransform();
        Engine::Vector3 p = t.LocalPosition();
        p.x = step * (static_cast<float>(i) + 0.5f - static_cast<float>(n) / 2.0f);
        t.SetLocalPosition(p);
    }
}

void SpriteRendererBasedText::ReadFields(const Engine::FieldReader& fields)
{
    horizontalOffset = fields.Float("horizontalOffset", horizontalOffset);
    size = fields.Float("size", size);
    isCentering = fields.Bool("isCentering", isCentering);
    // Clamped before the cast, since a negative number would turn into a huge unsigned order.
    layer = static_cast<unsigned>(std::max(0, fields.Int("layer", static_cast<int>(layer))));
    color = ReadColor(fields, "color", color);
    // Only stored here; glyph objects are made by SetText. A later count with increase starts from
    // this text when it is a whole number.
    text = fields.String("text", text);
    static constexpr std::pair<const char*, ObjectSorting::SortingLayer> LAYERS[] = {
        {"Layer1", ObjectSorting::SortingLayer::Layer1}, {"Layer2", ObjectSorting::SortingLayer::Layer2},
        {"Layer3", ObjectSorting::SortingLayer::Layer3}, {"Layer4", ObjectSorting::SortingLayer::Layer4},
        {"Layer5", ObjectSorting::SortingLayer::Layer5}, {"Layer6", ObjectSorting::SortingLayer::Layer6},
        {"Layer7", ObjectSorting::SortingLayer::Layer7}, {"Layer8", ObjectSorting::SortingLayer::Layer8},
        {"Layer9", ObjectSorting::SortingLayer::Layer9},
    };
    Engine::ReadEnumField(fields, "sortingLayer", LAYERS, sortingLayer);
    ReadFont(fields, chars);
}

// ---- ImageBasedText ----

ImageBasedText::ImageBasedText(const ImageBasedText& other)
    : Engine::ComponentBase<ImageBasedText>(other), chars(other.chars), horizontalOffset(other.horizontalOffset),
      size(other.size)
{}

// Looked up once. When the object has no layout group, Update does nothing and horizontalOffset
// has no effect.
void ImageBasedText::Awake() { _layoutGroup = GetComponent<Engine::HorizontalLayoutGroup>(); }

// An exact match only: here a comma and a full stop do not stand in for each other.
ImageBasedText::SpriteBasedChar ImageBasedText::GetByChar(char glyph) const
{
    for (const SpriteBasedChar& entry : chars) {
        if (entry.glyph == glyph) return entry;
    }
    return {glyph, {}};
}

void ImageBasedText::SetText(const std::string& text)
{
    for (auto& glyph : _images) {
        if (Engine::Image* image = glyph.Get()) {
            if (Engine::SceneManager* scenes = image->GetSceneObject().GetSceneManager()) {
                scenes->DestroyImmediate(image->GetSceneObject());
            }
        }
    }
    _images.clear();
    Engine::SceneManager* scenes = GetSceneObject().GetSceneManager();
    if (text.empty() || !scenes || GetSceneObject().IsDestroyed()) return;
    for (char c : text) {
        const SpriteBasedChar entry = GetByChar(c);
        Engine::SceneObject& glyph = scenes->Place(std::make_unique<Engine::SceneObject>(std::string("Char_") + c));
        glyph.GetTransform().SetParent(&GetSceneObject().GetTransform(), true);
        auto& rect = glyph.AddComponent<Engine::RectTransform>();
        rect.SetSizeDelta(size);
        auto& element = glyph.AddComponent<Engine::LayoutElement>();
        // Minimum and preferred size are the same, so the layout is asked for one fixed cell per
        // character. A character the font lacks still gets its cell and leaves a gap, unlike in
        // the sprite renderer text.
        element.preferredWidth = element.minWidth = size.x;
        element.preferredHeight = element.minHeight = size.y;
        auto& image = glyph.AddComponent<Engine::Image>();
        image.preserveAspect = true;
        image.SetSpriteName(entry.sprite);
        _images.emplace_back(&image);
    }
}

void ImageBasedText::Update()
{
    // Written every frame, so a change to horizontalOffset shows without setting the text again.
    if (Engine::HorizontalLayoutGroup* group = _layoutGroup.Get()) group->spacing = horizontalOffset;
}

void ImageBasedText::ReadFields(const Engine::FieldReader& fields)
{
    horizontalOffset = fields.Float("horizontalOffset", horizontalOffset);
    // Read through the three-part vector reader; the z is dropped.
    const Engine::Vector3 given = fields.Vec3("size", {size.x, size.y, 0.0f});
    size = {given.x, given.y};
    ReadFont(fields, chars);
}

// ---- SpriteRendererButton ----

SpriteRendererButton::SpriteRendererButton(const SpriteRendererButton& other)
    : Engine::ComponentBase<SpriteRendererButton>(other), states(other.states), interactable(other.interactable)
{}

void SpriteRendererButton::OnMouseDown()
{
    if (interactable && !PointerOverUi(*this)) pressed = true;
}

void SpriteRendererButton::OnMouseUp()
{
    // A release counts only after a press this button accepted, and only if it is still
    // interactable.
    if (!interactable || !pressed) return;
    // Reset before the event, so listeners already see the button as released.
    pressed = false;
    ClickEvent.Raise();
}

// Colour and sprite are chosen apart: being disabled outranks being pressed for the colour, while
// the sprite depends on pressed alone. Renderers are looked up by path on each call, so none is
// held between frames.
void SpriteRendererButton::Update()
{
    for (const ButtonStateSprite& state : states) {
        Engine::SpriteRenderer* renderer = StateRenderer(GetSceneObject(), state.image);
        if (!renderer) continue;
        renderer->color = !interactable ? state.disabledColor : pressed ? state.pressedColor : state.normalColor;
        // A state without a sprite leaves the renderer's sprite as it is.
        const std::string& sprite = pressed ? state.spritePressed : state.spriteNormal;
        if (!sprite.empty()) renderer->SetSpriteName(sprite);
    }
}

void SpriteRendererButton::ReadFields(const Engine::FieldReader& fields)
{
    interactable = fields.Bool("interactable", interactable);
    // Without the field the present states stay; a field that cannot be read replaces them with an
    // empty list.
    if (fields.Has("states")) states = ReadStates<ButtonStateSprite>(fields, false);
}

// ---- SpriteRendererToggle ----

SpriteRendererToggle::SpriteRendererToggle(const SpriteRendererToggle& other)
    : Engine::ComponentBase<SpriteRendererToggle>(other), states(other.states), interactable(other.interactable),
      isOn(other.isOn), _isOn(other._isOn)
{}

void SpriteRendererToggle::OnMouseDown()
{
    if (interactable && !PointerOverUi(*this)) _pressed = true;
}

void SpriteRendererToggle::OnMouseUp()
{
    if (!interactable || !_pressed) return;
    _pressed = false;
    isOn = !isOn;
    // _isOn is the value last announced. Bringing it level before the event keeps Update from
    // raising the same change again, and lets it notice a listener that writes isOn.
    _isOn = isOn;
    OnValueChangedEvent.Raise(isOn);
}

void SpriteRendererToggle::Update()
{
    // Catches writes to isOn from outside, such as Switch. Two switches between frames cancel out
    // and raise nothing.
    if (isOn != _isOn) {
        _isOn = isOn;
        OnValueChangedEvent.Raise(isOn);
    }
    for (const ToggleStateSprite& state : states) {
        Engine::SpriteRenderer* renderer = StateRenderer(GetSceneObject(), state.image);
        if (!renderer) continue;
        // The sprite follows the value, also while disabled; only an accepted press on an
        // interactable toggle shows the pressed sprite instead.
        const std::string& byValue = isOn ? state.spriteIsOn : state.spriteIsOff;
        const std::string* sprite = &byValue;
        if (!interactable) {
            renderer->color = state.disabledColor;
        } else if (_pressed) {
            renderer->color = state.pressedColor;
            sprite = &state.spritePressed;
        } else {
            renderer->color = state.normalColor;
        }
        // A state without a sprite leaves the renderer's sprite as it is.
        if (!sprite->empty()) renderer->SetSpriteName(*sprite);
    }
}

void SpriteRendererToggle::ReadFields(const Engine::FieldReader& fields)
{
    interactable = fields.Bool("interactable", interactable);
    isOn = fields.Bool("isOn", isOn);
    // The configured value counts as already announced, so loading it raises no event.
    _isOn = isOn;
    if (fields.Has("states")) states = ReadStates<ToggleStateSprite>(fields, true);
}

} // namespace Quastrodel::Tuzmerel::Helpers
