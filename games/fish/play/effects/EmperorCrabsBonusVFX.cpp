/*
 * Steps the crabs' show through a chain of delays, tweens and animation events. After START_DELAY,
 * Action plays the glow; the end of its frames calls Gathering, which moves the icon and the text
 * to the middle and then calls CrabsArrive. From there CrabEvent drives everything, with
 * _currentHitCount holding the attacks still to come and _currentCrabIndex the crab whose turn it
 * is. SetMultiplier comes from outside this chain and changes the number shown and the hit sound,
 * not the step.
 */
#include "games/fish/play/effects/EmperorCrabsBonusVFX.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

constexpr const char* TEXT = "SpriteRendererBasedFont_Count";
constexpr const char* ICON = "Container/Model_Icon";
constexpr const char* LIGHTNING = "Container/Model_Lighting";
constexpr const char* GLOW = "Container/Model_GlowEffect";
constexpr const char* CRABS[] = {"Container/Model_Crab_Right", "Container/Model_Crab_Left"};

Tuzmerel::Helpers::AnimationSequence* Frames(Engine::SceneObject* object)
{
    return object ? object->GetComponent<Tuzmerel::Helpers::AnimationSequence>() : nullptr;
}

} // namespace

// ---- one crab

EmperorCrabsBonusVFX::CrabEffectItem::CrabEffectItem(Engine::SceneObject* object, int index)
    : _selfObject(object), _index(index)
{
    if (!object) return;
    _defaultScale = object->GetTransform().LocalScale();
    if (auto* animator = object->GetComponent<Engine::Animator>())
        animator->SetFloat("Index", static_cast<float>(index));
    // The handler captures this item's address, so an item must stay where it was built; the owner
    // creates each one in place with emplace.
    if (auto* relay = object->GetComponent<OnBehaviourHandler>())
        _connection = relay->OnAnimationStringEvent.Connect([this](const std::string& name) { NamedEvent(name); });
}

void EmperorCrabsBonusVFX::CrabEffectItem::Trigger(const char* name) const
{
    Engine::SceneObject* self = _selfObject.Get();
    if (auto* animator = self ? self->GetComponent<Engine::Animator>() : nullptr) animator->SetTrigger(name);
}

// Both scales come from the stored default, so repeated attacks do not add up: a crab of scale 2
// goes to 2.8 and back to 2. Each name is then passed on, including the two handled here.
void EmperorCrabsBonusVFX::CrabEffectItem::NamedEvent(const std::string& name)
{
    if (Engine::SceneObject* self = _selfObject.Get()) {
        if (name == "AttackStart") self->GetTransform().SetLocalScale(_defaultScale * 1.4f);
        if (name == "AttackEnd") self->GetTransform().SetLocalScale(_defaultScale);
    }
    if (OnAnimationEvent) OnAnimationEvent(_index, name);
}

// ---- the show

EmperorCrabsBonusVFX::EmperorCrabsBonusVFX(VFXController& controller, const Data::VFXInfo* info,
                                           Engine::Transform* parent, Player* player, int hitCount,
                                           Engine::Vector3 bossPosition)
    : BossBonusVFXBase(controller, info, parent), _ownerPlayer(player), _hitCount(hitCount < 1 ? 1 : hitCount),
      _currentHitCount(_hitCount)
{
    if (Engine::SceneObject* text = Part(TEXT)) {
        if (auto* font = text->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>()) {
            font->size = 300.0f;
            font->sortingLayer = Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer9;
            font->isCentering = true;
        }
        // Stays hidden until CrabsArrive, although its place and its value are set below.
        text->SetActive(false);
    }
    if (auto* lightning = Frames(Part(LIGHTNING))) {
        // Clears the sprite when the frames run out, so the last one does not stay on screen
        // between attacks.
        Keep(lightning->LoopPointReachedEvent.Connect([this] {
            Engine::SceneObject* part = Part(LIGHTNING);
            if (auto* renderer = part ? part->GetComponent<Engine::SpriteRenderer>() : nullptr)
                renderer->SetSprite(nullptr);
        }));
    }
    // One shot: the connection is dropped on the first end of the frames, so a later replay of the
    // glow would not gather again.
    if (auto* glow = Frames(Part(GLOW))) _gatheringConnection = glow->LoopPointReachedEvent.Connect([this] {
        _gatheringConnection.Disconnect();
        Gathering();
    });
    for (int i = 0; i < 2; ++i) {
        _crabEffectItems[static_cast<std::size_t>(i)].emplace(Part(CRABS[i]), i);
        _crabEffectItems[static_cast<std::size_t>(i)]->OnAnimationEvent = [this](int index, const std::string& name) {
            CrabEvent(index, name);
        };
    }
    const Engine::Vector2 size = GameSize();
    // The root goes to the middle before the parts are put at the boss. In the other order moving
    // the root would carry them off the boss, and Gathering relies on local zero being the middle.
    if (Engine::Transform* self = _Transform()) self->SetPosition({size.x / 2.0f, size.y / 2.0f, 0.0f});
    for (const char* path : {ICON, GLOW, TEXT}) {
        if (Engine::SceneObject* part = Part(path)) part->GetTransform().SetPosition(bossPosition);
    }
    ShowText();
    _movementSequece = Later(START_DELAY, [this] { Action(); });
    OnNamedEvent("", [this](const std::string& name) {
        if (name == "HalfBurst") PlayHitSound();
    });
}

// Until the first SetMultiplier the text reads "x1", the initial value of _currentHitValue.
void EmperorCrabsBonusVFX::ShowText() const
{
    Engine::SceneObject* text = Part(TEXT);
    if (auto* font = text ? text->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>() : nullptr)
        font->SetText("x" + std::to_string(_currentHitValue));
}

void EmperorCrabsBonusVFX::Action()
{
    _currentCrabIndex = 0;
    if (auto* glow = Frames(Part(GLOW))) glow->Play(30.0f, false, 0);
}

void EmperorCrabsBonusVFX::Gathering()
{
    ShowPart(GLOW, false);
    SetTrigger("", "Show");
    Engine::TweenFactory* tweens = Tweens();
    Engine::SceneObject* icon = Part(ICON);
    Engine::SceneObject* text = Part(TEXT);
    if (!tweens || !icon || !text) return;
    // The member still holds the start delay's tween; it is ended before the handle is reused.
    _movementSequece.Kill();
    // Both moves take the same two seconds side by side, and the crabs are called once they are
    // over.
    _movementSequece = tweens->Sequence()
                           .Append(tweens->DOLocalMove(icon->GetTransform(), {}, 2.0f))
                           .Join(tweens->DOLocalMove(text->GetTransform(), {}, 2.0f))
                           .AppendCallback([this] { CrabsArrive(); });
}

void EmperorCrabsBonusVFX::CrabsArrive()
{
    StopLevelMusic();
    _vfxController->PlaySound("BossBackgroundStart2");
    _crabEffectItems[static_cast<std::size_t>(_currentCrabIndex)]->Show();
    ShowPart(TEXT, true);
    AttackEffect();
    SetTrigger("", "StartBurst");
    // Prepared here, but Update moves it just while _demonstationIsOn is set, which is after the
    // crabs have hidden.
    if (Engine::SceneObject* text = Part(TEXT)) _demonstrationText.emplace(text->GetTransform(), 40.0f, 170.0f);
}

void EmperorCrabsBonusVFX::AttackEffect()
{
    _vfxController->ShakeScreen(0.5f, {0.0f, 15.0f, 0.0f});
    if (auto* lightning = Frames(Part(LIGHTNING))) lightning->Play(15.0f, false, 0);
}

void EmperorCrabsBonusVFX::EveryCrab(void (CrabEffectItem::*action)() const) const
{
    for (const auto& crab : _crabEffectItems) (*crab.*action)();
}

// The index is ignored, since _currentCrabIndex says whose turn it is. With three hits, crab 0
// attacks (2 left) and hides, crab 1 attacks (1 left) and stays, crab 0 comes back and both strike
// together (0 left).
void EmperorCrabsBonusVFX::CrabEvent(int, const std::string& name)
{
    auto& current = *_crabEffectItems[static_cast<std::size_t>(_currentCrabIndex)];
    if (name == "ShowEnd") {
        if (_currentHitCount == 1) EveryCrab(&CrabEffectItem::Attack);
        current.Attack();
    } else if (name == "AttackEnd") {
        // Both crabs report the end of the shared last attack. The second report finds 0 and stops
        // here, otherwise the count would go negative.
        if (_currentHitCount < 1) return;
        --_currentHitCount;
        if (_currentHitCount == 0) EveryCrab(&CrabEffectItem::Hide);
        // With one attack left the crab stays on the field, so that it can join the other in the
        // final strike.
        if (_currentHitCount != 1) current.Hide();
        _currentCrabIndex = 1 - _currentCrabIndex;
        _crabEffectItems[static_cast<std::size_t>(_currentCrabIndex)]->Show();
    } else if (name == "HideEnd") {
        // Both crabs hide at the end: the text leaves once.
        if (_currentHitCount != 0 || _textLeaving) return;
        // Set before the delay starts, so the second crab's "HideEnd" cannot send the text off
        // again.
        _textLeaving = true;
        _demonstationIsOn = true;
        ShowPart(ICON, false);
        Later(WALK_SECONDS, [this] {
            _demonstationIsOn = false;
            Engine::SceneObject* text = Part(TEXT);
            Engine::TweenFactory* tweens = Tweens();
            // The one way out of the show, whether the text flies or not: it swaps the boss's
            // sounds, gives the level its music back and then disposes of the effect.
            const auto done = [this] {
                _vfxController->StopSound("BossBackgroundStart2");
                _vfxController->PlaySound("BossBackgroundFinish2");
                RestoreLevelMusic();
                Dispose(false);
            };
            if (!text || !tweens || !_ownerPlayer) {
                done();
                return;
            }
            _sequenceMove = FlyTextToSeat(*tweens, *text, *_ownerPlayer, done);
        });
    } else if (name == "Attack") {
        if (_currentHitCount > 0) AttackEffect();
    } else if (name == "Burst") {
        // The burst before the last attack uses the opening trigger again; once no attacks are
        // left, neither this nor the attack's shake is played.
        if (_currentHitCount > 0) SetTrigger("", _currentHitCount == 1 ? "StartBurst" : "Burst");
    }
}

void EmperorCrabsBonusVFX::PlayHitSound()
{
    // With no attacks left the final sound is fixed; before that it follows the current
    // multiplier.
    _vfxController->PlaySound(_currentHitCount == 0 ? "PowerUpBossHits9" : PowerUpBossHitsSound(_currentHitValue));
}

void EmperorCrabsBonusVFX::SetMultiplier(double multiplier)
{
    // Stored first because both the sound and the text read it.
    _currentHitValue = TruncatedMultiplier(multiplier);
    PlayHitSound();
    ShowText();
}

void EmperorCrabsBonusVFX::Update()
{
    if (Ended()) return;
    if (_demonstationIsOn && _demonstrationText) _demonstrationText->Move(FrameTime());
}

void EmperorCrabsBonusVFX::Dispose(bool force) { EndOrTakeDown(force); }

} // namespace Quastrodel::Tuzmerel::Gameplay
