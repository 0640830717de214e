/*
 * Drives one skeletal graphic through a list of entries that all share it and its track 0.
 * ReadFields builds the list, Awake hands the graphic to each entry and starts the first, and
 * later calls act on the current entry. Each entry keeps its own playing, paused and ended flags,
 * while pausing works through the time scale of the whole graphic.
 */
#include "games/keno/framework/SpineUIAnimationControl.h"

#include "engine/json/JsonValue.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/ComponentRegistry.h"
#include "games/keno/framework/ObjectScaler.h"

namespace Tarvolim::Keno {

// ---- one entry ----

void SpineUIAnimationControl::Animation::Set(Engine::SkeletonAnimation* graphic)
{
    _animationObject = Engine::Ref<Engine::SkeletonAnimation>(graphic);
}

void SpineUIAnimationControl::Animation::Freeze(bool frozen)
{
    if (Engine::SkeletonAnimation* graphic = _animationObject.Get()) graphic->SetTimeScale(frozen ? 0.0f : 1.0f);
}

void SpineUIAnimationControl::Animation::Start()
{
    // Returning early leaves the track alone; setting the animation again would restart it from
    // its beginning.
    if (paused) {
        // Goes on where it stopped.
        Freeze(false);
        paused = false;
        return;
    }
    playing = true;
    ended = false;
    Engine::SkeletonAnimation* graphic = _animationObject.Get();
    // Without a graphic only the flags change, and no end event follows.
    if (!graphic) return;
    if (name == "idle") graphic->GetAnimationState().ClearTrack(0);
    _animationTrackEntry = graphic->GetAnimationState().SetAnimation(0, name, loop);
    Freeze(false);
    // Drops the handler of an earlier start, so none is left when no track entry comes back.
    _completion = {};
    if (_animationTrackEntry) {
        _completion = _animationTrackEntry->complete.Connect([this](Engine::TrackEntry& entry) { OnCompleted(entry); });
    }
}

void SpineUIAnimationControl::Animation::OnCompleted(Engine::TrackEntry& entry)
{
    // A looping entry completes a pass again and again, so it stays playing and raises no end
    // event.
    if (entry.AnimationName() != name || loop) return;
    Stop();
    // The handler goes before the event, which may start another entry.
    _completion = {};
    AnimationEndedEvent.Raise();
}

void SpineUIAnimationControl::Animation::Stop()
{
    // A paused entry still counts as playing, so it can be stopped; a second stop does nothing.
    if (!playing || ended) return;
    paused = false;
    playing = false;
    ended = true;
    Freeze(false);
    timeTick = 0.0f;
}

void SpineUIAnimationControl::Animation::Pause()
{
    if (paused || !playing || ended) return;
    Freeze(true);
    paused = true;
}

// ---- the component ----

SpineUIAnimationControl::SpineUIAnimationControl(const SpineUIAnimationControl& other)
    : ComponentBase(other), _startAnimationAtStart(other._startAnimationAtStart)
{
    // Entries are built anew because a completion handler captures its own entry's address. The
    // copy has no graphic until its Awake, and no current entry.
    for (const auto& entry : other._animations) {
        _animations.push_back(std::make_unique<Animation>(entry->name, entry->loop));
    }
}

void SpineUIAnimationControl::ReadFields(const Engine::FieldReader& fields)
{
    _startAnimationAtStart = fields.Bool("startAnimationAtStart", _startAnimationAtStart);
    if (!fields.Has("animations")) return;
    auto parsed = Engine::JsonValue::Parse(fields.RawJson("animations"));
    if (!parsed || !parsed.Value().IsArray()) {
        fields.Fail("SpineUIAnimationControl: 'animations' must be a list of { name, loop }");
        return;
    }
    // The old list goes only once the new one has parsed as an array. A nameless item ends the
    // reading, and the entries before it stay.
    _animations.clear();
    for (const Engine::JsonValue& item : parsed.Value().AsArray()) {
        const Engine::JsonValue* name = item.Find("name");
        const Engine::JsonValue* loop = item.Find("loop");
        if (!name || !name->IsString()) {
            fields.Fail("SpineUIAnimationControl: every animation needs a name");
            return;
        }
        // A missing or non-boolean loop counts as false.
        _animations.push_back(std::make_unique<Animation>(name->AsString(), loop && loop->IsBool() && loop->AsBool()));
    }
}

void SpineUIAnimationControl::Awake()
{
    auto* graphic = GetSceneObject().GetComponent<Engine::SkeletonAnimation>();
    // The graphic is made ready first, so that its own start does not undo the first entry.
    if (graphic) graphic->Initialize();
    for (auto& entry : _animations) entry->Set(graphic);
    // This overwrites the first entry's loop flag from the template, so a later Play() loops it
    // too.
    if (!_animations.empty()) Play(0, true);
}

void SpineUIAnimationControl::Start()
{
    if (_startAnimationAtStart) Play();
}

void SpineUIAnimationControl::OnEnable()
{
    // Resumes an entry that OnDisable paused; one that had already ended plays again from its
    // beginning.
    if (_currentAnimation) _currentAnimation->Start();
}

void SpineUIAnimationControl::OnDisable() { Pause(); }

SpineUIAnimationControl::Animation* SpineUIAnimationControl::Entry(int index) const
{
    // The negative check comes before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(_animations.size())) return nullptr;
    return _animations[static_cast<std::size_t>(index)].get();
}

void SpineUIAnimationControl::Play()
{
    if (_animations.empty()) return;
    _currentAnimation = _animations.front().get();
    _currentAnimation->Start();
}

void SpineUIAnimationControl::Play(int index, bool loop)
{
    Animation* entry = Entry(index);
    if (!entry) return;
    _currentAnimation = entry;
    // Stored before the start, which passes it to the track, and kept for later plays.
    entry->loop = loop;
    entry->Start();
}

void SpineUIAnimationControl::Stop()
{
    if (!_currentAnimation) return;
    _currentAnimation->Stop();
    // With no current entry, UnPause and OnEnable start nothing until the next Play.
    _currentAnimation = nullptr;
}

void SpineUIAnimationControl::Pause()
{
    if (_currentAnimation) _currentAnimation->Pause();
}

void SpineUIAnimationControl::UnPause()
{
    // On an entry that is not paused, this starts it over.
    if (_currentAnimation) _currentAnimation->Start();
}

void RegisterKenoComponents(Engine::ComponentRegistry& registry, const std::string& gameName)
{
    registry.Register<SpineUIAnimationControl>(SpineUIAnimationControl::TYPE_NAME);
    registry.Register<ObjectScaler>("Tarvolim." + gameName + ".Gameplay.ObjectScaler");
}

} // namespace Tarvolim::Keno
