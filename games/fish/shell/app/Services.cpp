/*
 * Implements the services behind the game: cashier requests, application states, bundle loading,
 * sounds, input and localisation. They find each other through GameClient::Get, and SoundManager
 * and LocalizationManager subscribe in Init to LoadObjectsManager's loaded event, reading their
 * tables only when it arrives. Requests, sounds and input advance in Update. Callbacks run from
 * there may call back into the same service, so those loops work on lists taken beforehand.
 */
#include "games/fish/shell/app/Services.h"

#include "engine/app/Engine.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/json/Json.h"
#include "engine/net/NetManager.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "games/fish/shell/app/FishGame.h"
#include "games/fish/shell/app/GameplayManager.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/app/UIManager.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/net/Enums.h"
#include "games/shell/LoadObjectsController.h"
#include "games/shell/SoundController.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Quastrodel::Tuzmerel {

using State = Common::Enumerators::AppState;
using Common::Enumerators::LoggingLevelType;
using Gameplay::Test::TestHelper;

namespace {
// The data bundle's localisation table.
struct LocalizationDataInfo {
    // The key is stored after ReplaceLineBreaks, and GetUITranslation treats the wanted key the
    // same way; the value is kept as read.
    std::string key, value;
    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("key", key);
        f("value", value);
    }
};
struct LocalizationLanguageData {
    // Has to match both a Language name and a row of SYSTEM_LANGUAGES to become selectable in
    // LoadLocalizationData.
    std::string language;
    std::vector<LocalizationDataInfo> localizedTexts;
    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("language", language);
        f("localizedTexts", localizedTexts);
    }
};
struct LocalizationData {
    std::vector<LocalizationLanguageData> languages;
    std::string defaultLanguage;
    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("languages", languages);
        f("defaultLanguage", defaultLanguage);
    }
};

} // namespace

// ---- NetworkManager ----

struct NetworkManager::Pending {
    Engine::WebRequest request;
    // May be empty; Update checks before calling it.
    RequestCallback callback;
};

NetworkManager::NetworkManager(const ServiceContext& context) : _context(context) {}

NetworkManager::~NetworkManager() = default;

void NetworkManager::Init()
{
    // Init has to run before the first request, since the token, user id and domain that
    // SendRequest uses are filled here.
    OndrithConnectionTool::GetAuthData(_token, _userId);
    OndrithConnectionTool::GetBalanceData(_balance, _winBalance);
    const FishEnvironment* environment = _context.engine ? _context.engine->Modules().Find<FishEnvironment>() : nullptr;
    if (environment) {
        // Only this exact value selects the second domain; any other, a missing one included, gets
        // cashierDomain. Without a FishEnvironment module _domain is left untouched.
        _domain = OndrithConnectionTool::GetBackendType() == "ZORLITH_NUBREL" ? environment->cashierNubrelDomain
                                                                              : environment->cashierDomain;
    }
}

void NetworkManager::Update()
{
    // A callback may send again: take the finished ones out first.
    std::vector<Pending> done;
    // erase already returns the next entry, so the iterator advances only when nothing was taken
    // out.
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->request.IsDone()) {
            done.push_back(std::move(*it));
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : done) {
        const bool failed = p.request.IsNetworkError() || p.request.IsHttpError();
        // The text is copied into its own string because the request is disposed before the
        // callback runs.
        const std::string answer(failed ? std::string_view(p.request.Error()) : p.request.Text());
        p.request.Dispose();
        if (p.callback) p.callback(!failed, answer);
    }
}

// Requests still under way are dropped without their callbacks being called.
void NetworkManager::Dispose() { _pending.clear(); }

void NetworkManager::SendRequest(APIRequest api, std::string_view method, std::string requestJson,
                                 RequestCallback callback)
{
    // The GetUserInfo route ends in a slash and needs the id behind it: user "42" gives
    // "users/find/42". Other requests get nothing appended.
    SendRequest(api, api == APIRequest::GetUserInfo ? std::string_view(_userId) : std::string_view(), method,
                std::move(requestJson), std::move(callback));
}

void NetworkManager::SendRequest(APIRequest api, std::string_view additionalAPIRoute, std::string_view method,
                                 std::string requestJson, RequestCallback callback)
{
    static constexpr std::pair<APIRequest, const char*> ROUTES[] = {{APIRequest::SignIn, "login"},
                                                                    {APIRequest::SignOut, "logout"},
                                                                    {APIRequest::Access, "access"},
                                                                    {APIRequest::GetUserInfo, "users/find/"}};
    const auto route =
        std::find_if(std::begin(ROUTES), std::end(ROUTES), [&](const auto& r) { return r.first == api; });
    // The verb may be passed on as given, so it is limited to capital letters: "POST" passes,
    // while "post", an empty verb or one with a space or line break is refused.
    const bool plainVerb =
        !method.empty() && std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // A refusal calls back at once, inside SendRequest, whereas the answer to a sent request
    // arrives later from Update. Callers must cope with both.
    if (route == std::end(ROUTES) || !plainVerb || !_context.engine) {
        // Not a request of the cashier's API: nothing is sent.
        if (callback) callback(false, "no such request");
        return;
    }
    Engine::HttpRequest request;
    request.url = _domain + API_END_POINT + route->second + std::string(additionalAPIRoute);
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", _token}};
    if (method == "POST" || method == "PUT" || method == "UPDATE") {
        request.method = method == "PUT" ? Engine::HttpMethod::Put : Engine::HttpMethod::Post;
        request.body = std::move(requestJson);
    } else if (method == "HEAD") {
        request.method = Engine::HttpMethod::Head;
    }
    // A verb outside these four travels as customMethod. "UPDATE" is built as a Post so that it
    // carries the body, then named here; "DELETE" keeps the request's default method, and its
    // requestJson is not sent.
    if (method != "GET" && method != "POST" && method != "PUT" && method != "HEAD") request.customMethod = method;
    _pending.push_back({_context.engine->Net().Send(std::move(request)), std::move(callback)});
}

// ---- AppStateManager ----

void AppStateManager::ChangeAppState(Common::Enumerators::AppState stateTo)
{
    // Asking for the current state again must not restart gameplay or set the page anew.
    if (stateTo == _appState) return;
    // Stored before the page and gameplay calls, so code they run that asks for the same state
    // returns at once instead of recursing.
    _appState = stateTo;
    auto& ui = GameClient::Get<UIManager>();
    switch (stateTo) {
    case State::AppStart: ui.SetPage<LoadingPage>(false); break;
    case State::Main:
        // Play stops before the main page replaces the game page. Entering Game goes the other
        // way: the page is set first, then play starts.
        GameClient::Get<GameplayManager>().StopGameplay();
        ui.SetPage<MainPage>(false);
        break;
    case State::Game:
        ui.SetPage<GamePage>(false);
        GameClient::Get<GameplayManager>().StartGameplay();
        break;
    case State::Unknown: break;
    }
}

// ---- LoadObjectsManager ----

LoadObjectsManager::LoadObjectsManager(const ServiceContext& context)
    : _loader(std::make_unique<Tarvolim::Shell::LoadObjectsController>(
          context.game->DataBundlePath(), context.engine->Net(), context.engine->Bundles(), &context.engine->Render()))
{}

LoadObjectsManager::~LoadObjectsManager() = default;

void LoadObjectsManager::Init()
{
    // All three forwarders are connected before the loader's Init, which already reports progress;
    // connected later, they would miss that first report.
    _subscriptions.push_back(_loader->BundlesDataLoadedEvent.Connect([this] { BundlesDataLoadedEvent.Raise(); }));
    _subscriptions.push_back(
        _loader->BundlesDataLoadedFailedEvent.Connect([this] { BundlesDataLoadFailedEvent.Raise(); }));
    _subscriptions.push_back(
        _loader->BundlesDataLoadingEvent.Connect([this](float p) { BundlesDataLoadingEvent.Raise(p); }));
    // The shared loader reports 0 when the download starts, to the lobby and to the page.
    _loader->Init();
}

void LoadObjectsManager::Update() { _loader->Update(); }

void LoadObjectsManager::Dispose()
{
    // The forwarders go first, so nothing the loader might raise while being disposed is passed
    // on.
    _subscriptions.clear();
    _loader->Dispose();
}

const Engine::SceneObject* LoadObjectsManager::GetTemplateByPath(std::string_view path)
{
    // Paths are looked up in lower case, so "Data/SoundData" is searched as "data/sounddata" and
    // callers may use any ASCII capitals.
    return _loader->GetTemplateByPath(Engine::ToLowerAscii(path));
}

const Engine::SceneObject* LoadObjectsManager::GetTemplateByExactPath(std::string_view path)
{
    const std::string lower = Engine::ToLowerAscii(path);
    const Engine::SceneObject* exact = _loader->GetTemplateByExactPath(lower);
    // If no template has the exact path, the ordinary lookup decides with the same lower-case
    // path; the result is null only when both find nothing.
    return exact ? exact : _loader->GetTemplateByPath(lower);
}

std::optional<std::string> LoadObjectsManager::GetTextByPath(std::string_view path)
{
    return _loader->GetTextByPath(Engine::ToLowerAscii(path));
}

std::string LoadObjectsManager::ParsePath(std::string_view path)
{
    std::string out(path);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Capitalises the first character of each path segment and leaves the rest:
        // "prefabs/ui/item" becomes "Prefabs/Ui/Item". The cast to unsigned char is needed because
        // toupper is undefined for negative values.
        if (i == 0 || out[i - 1] == '/') out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
    }
    return out;
}

// ---- SoundManager ----

void SoundManager::Init()
{
    // Sounds are placed under this object, which itself hangs under the application object.
    auto& container =
        _context.engine->Scenes().Place(std::make_unique<Engine::SceneObject>("[SoundContainer]"), _context.appObject);
    _soundContainer = &container;
    _subscriptions.push_back(
        GameClient::Get<LoadObjectsManager>().BundlesDataLoadedEvent.Connect([this] { OnBundlesDataLoaded(); }));
}

void SoundManager::OnBundlesDataLoaded()
{
    // Sound and music both start from the lobby's single volume. It is set before the table is
    // read, so it holds even when the table is missing or broken.
    SoundVolume = MusicVolume = OndrithConnectionTool::GetSoundVolume();
    auto text = GameClient::Get<LoadObjectsManager>().GetTextByPath("Data/SoundData");
    if (!text) return;
    // On a parse error the earlier _soundData stays; PlaySound silently ignores a type it cannot
    // find there.
    auto data = Engine::Json::Read<SoundData>(*text);
    if (!data) {
        TestHelper::Log("SoundData: " + data.ErrorMessage(), LoggingLevelType::Error);
        return;
    }
    _soundData = std::move(data).Value();
}

void SoundManager::PlaySound(std::string_view type)
{
    if (type == "Unknown" || !_soundContainer.Get()) return;
    const auto info = std::find_if(_soundData.sounds.begin(), _soundData.sounds.end(),
                                   [&](const SoundInfo& s) { return s.type == type; });
    if (info == _soundData.sounds.end()) return;
    // Effects may overlap with themselves, but music is limited to one source per type.
    if (!info->sfx) {
        for (const SoundSource& s : _soundSources) {
            if (s.info.type == type) return; // music playing or fading is not restarted
        }
    }
    auto& loader = GameClient::Get<LoadObjectsManager>().Loader();
    Engine::AudioClipPtr clip = Tarvolim::Shell::SoundController::ClipsOf(loader)(Engine::ToLowerAscii(info->clip));
    auto& object = _context.engine->Scenes().Place(
        std::make_unique<Engine::SceneObject>("[Sound] - " + std::string(type) + " - " +
                                              std::to_string(_context.engine->GetTime().TimeSinceStart())),
        _soundContainer.Get());
    auto& source = object.AddComponent<Engine::AudioSource>();
    source.SetClip(clip);
    source.SetLoop(info->loop);
    SoundSource s;
    s.object = &object;
    s.source = &source;
    s.info = *info;
    // With SoundVolume 0.5 and a table volume of 0.8 an effect plays at 0.4. A cross-fading sound
    // is left out here because UpdateSource sets its volume and starts the fade.
    if (!info->crossFade) source.SetVolume((info->sfx ? SoundVolume : MusicVolume) * info->volume);
    source.Play();
    _soundSources.push_back(std::move(s));
}

void SoundManager::PlaySoundDelayed(std::string_view type, float delay)
{
    if (type == "Unknown") return;
    // A negative delay becomes 0 and plays at once; a longer one than 999 s is cut to that.
    delay = std::clamp(delay, 0.0f, 999.0f);
    if (delay == 0.0f) {
        PlaySound(type);
        return;
    }
    _soundPlayQueue.emplace_back(delay, std::string(type));
}

void SoundManager::Stop(SoundSource& s)
{
    Engine::AudioSource* source = s.source.Get();
    if (!source) return;
    // Looping has to end here, since Update's sweep does not remove a source that still loops.
    source->SetLoop(false);
    if (!s.info.crossFade) {
        source->Stop();
        return;
    }
    // Marks this fade as final: UpdateSource stops the source once it reaches silence. The fade at
    // a clip's natural end lacks this mark and leaves the source playing.
    s.prepareToEnd = true;
    s.fadingOut = true;
    s.fadingIn = false;
    // The step is the volume taken off per update. From 0.8 with a 2 s fade and frames of 0.02 s
    // it is 0.008, about 100 updates. The floor of 0.001 prevents a division by zero when the fade
    // time is 0.
    s.step = source->Volume() / std::max(_soundData.crossFadeOutTime, 0.001f) * _context.engine->GetTime().DeltaTime();
}

void SoundManager::StopSound(std::string_view type)
{
    for (SoundSource& s : _soundSources) {
        if (s.info.type == type) Stop(s);
    }
}

void SoundManager::StopAllSounds()
{
    for (SoundSource& s : _soundSources) Stop(s);
}

void SoundManager::UpdateSource(SoundSource& s, float dt)
{
    Engine::AudioSource* source = s.source.Get();
    if (!source) return;
    // Worked out anew on each update, so a changed SoundVolume or MusicVolume reaches sounds
    // already playing as soon as they are not fading.
    const float target = s.info.volume * (s.info.sfx ? SoundVolume : MusicVolume);
    if (s.fadingOut) {
        const float volume = source->Volume() - s.step;
        if (volume <= 0.0f) {
            source->SetVolume(0.0f);
            s.fadingOut = false;
            if (s.prepareToEnd) source->Stop();
        } else {
            source->SetVolume(volume);
        }
    } else if (s.fadingIn) {
        const float volume = source->Volume() + s.step;
        if (volume >= target) {
            source->SetVolume(target);
            s.fadingIn = false;
            s.fadedIn = true;
        } else {
            source->SetVolume(volume);
        }
    } else {
        source->SetVolume(target);
    }
    if (!s.info.crossFade || !source->IsPlaying() || !source->Clip()) return;
    const float length = source->Clip()->Length();
    // The later of two moments starts the fade, so it takes at most the last tenth of the clip.
    // For 30 s and a fade of 2 s that is max(27, 28) = 28 s; with a fade of 5 s it is max(27, 25)
    // = 27 s.
    if (!s.fadingOut && source->Time() >= std::max(0.9f * length, length - _soundData.crossFadeOutTime)) {
        s.fadingOut = true;
        s.step = source->Volume() / std::max(_soundData.crossFadeOutTime, 0.001f) * dt;
        // Lets a looping clip fade in again after it has wrapped round to its beginning.
        s.fadedIn = false;
    }
    // The fade-in starts only near the beginning of the clip: within 2 s for a 30 s clip and a
    // fade of 2 s, but within 1 s for a 10 s clip. fadedIn keeps it from starting twice in one
    // pass.
    if (!s.fadingIn && !s.fadedIn && !s.fadingOut &&
        source->Time() < std::min(0.1f * length, _soundData.crossFadeInTime)) {
        source->SetVolume(0.0f);
        s.fadingIn = true;
        s.step = target / std::max(_soundData.crossFadeInTime, 0.001f) * dt;
    }
}

void SoundManager::Update()
{
    const float dt = _context.engine->GetTime().DeltaTime();
    for (SoundSource& s : _soundSources) UpdateSource(s, dt);
    // Runs after the volume updates, so a source whose final fade just finished is removed in the
    // same frame. A cross-fading source is kept while it still fades out, even if it no longer
    // plays.
    std::erase_if(_soundSources, [](SoundSource& s) {
        Engine::AudioSource* source = s.source.Get();
        const bool ended = !source || (!source->Loop() && !source->IsPlaying() && (!s.info.crossFade || !s.fadingOut));
        if (ended && s.object.Get()) Engine::Destroy(*s.object.Get());
        return ended;
    });
    // Due names are gathered first and played after the queue has been cleaned, so PlaySound does
    // not run while the queue is being walked.
    std::vector<std::string> due;
    for (auto& [time, type] : _soundPlayQueue) {
        time -= dt;
        if (time <= 0.0f) due.push_back(type);
    }
    // Must use the same limit as the loop above; otherwise a request could be played twice or
    // dropped unheard.
    std::erase_if(_soundPlayQueue, [](const auto& request) { return request.first <= 0.0f; });
    for (const std::string& type : due) PlaySound(type);
}

void SoundManager::Dispose()
{
    _subscriptions.clear();
    for (SoundSource& s : _soundSources) {
        if (Engine::AudioSource* source = s.source.Get()) source->Stop();
        if (s.object.Get()) Engine::Destroy(*s.object.Get());
    }
    _soundSources.clear();
    _soundPlayQueue.clear();
    // The container goes last, after the sounds placed under it.
    if (_soundContainer.Get()) Engine::Destroy(*_soundContainer.Get());
}

// ---- InputManager ----

void InputManager::Init()
{
    CanHandleInput = true;
    _inputHandlers.clear();
}

int InputManager::RegisterInputHandler(InputType type, int inputCode, Callback onInputUp, Callback onInputDown,
                                       Callback onInput, DirectionCallback onInputEndParametrized)
{
    // Handles only count upwards, and Init does not reset the counter, so a handle from before an
    // Init cannot hit a newer handler.
    const int index = _customFreeIndex++;
    _inputHandlers.push_back({index, inputCode, type, std::move(onInputUp), std::move(onInputDown), std::move(onInput),
                              std::move(onInputEndParametrized)});
    return index;
}

void InputManager::UnregisterInputHandler(int index)
{
    auto it = std::find_if(_inputHandlers.begin(), _inputHandlers.end(),
                           [&](const InputEvent& e) { return e.index == index; });
    // An unknown or already removed handle is ignored.
    if (it != _inputHandlers.end()) _inputHandlers.erase(it);
}

InputManager::InputEvent* InputManager::Find(int index)
{
    // The pointer is good only until _inputHandlers changes, which is why Update asks again after
    // each callback.
    for (InputEvent& e : _inputHandlers) {
        if (e.index == index) return &e;
    }
    return nullptr;
}

void InputManager::Swipe(InputEvent& e)
{
    const Engine::Input& input = _context.engine->GetInput();
    const int index = e.index;
    if (input.GetMouseButtonDown(e.code) && !e.started) {
        _startTouchPosition = input.MousePosition();
        e.started = true;
    }
    // A release counts only if this handler saw the press before it.
    if (!input.GetMouseButtonUp(e.code) || !e.started) return;
    e.started = false;
    const auto& screen = _context.engine->GetPlatform().GetScreen();
    // A swipe must cover more than a sixth of the screen along its axis: on 1200 by 600 that is
    // over 200 across or over 100 up or down.
    const float swipeDeltaX = static_cast<float>(screen.Width()) / 6.0f;
    const float swipeDeltaY = static_cast<float>(screen.Height()) / 6.0f;
    const Engine::Vector2 end = input.MousePosition();
    // This is start minus end, so its signs run against the movement. Only the magnitudes are used
    // below; the direction comes from comparing the two points.
    const Engine::Vector2 delta{_startTouchPosition.x - end.x, _startTouchPosition.y - end.y};
    const float length = std::hypot(delta.x, delta.y);
    if (length <= 0.0f || !e.swiped) return;
    using Common::Enumerators::Direction;
    Direction direction = Direction::Unknown;
    // A mostly vertical drag that is too short may still count sideways. On a 600 by 1200 screen,
    // 150 up and 120 across misses the vertical limit of 200 but passes the horizontal one of 100.
    if (std::fabs(delta.y / length) > std::fabs(delta.x / length) && std::fabs(delta.y) > swipeDeltaY) {
        direction = end.y > _startTouchPosition.y ? Direction::Up : Direction::Down;
    } else if (std::fabs(delta.x) > swipeDeltaX) {
        direction = end.x > _startTouchPosition.x ? Direction::Right : Direction::Left;
    }
    if (direction == Direction::Unknown) return;
    // Called through a copy, because the callback may unregister its own handler and destroy the
    // stored function while it runs. The event must not be touched afterwards.
    DirectionCallback callback = e.swiped;
    callback(direction);
    static_cast<void>(index);
}

void InputManager::Update()
{
    if (!CanHandleInput || _inputHandlers.empty()) return;
    Engine::Input& input = _context.engine->GetInput();
    // A callback may add or remove handlers: walk the handles as they stood, skip removed ones.
    std::vector<int> handles;
    for (const InputEvent& e : _inputHandlers) handles.push_back(e.index);
    for (int handle : handles) {
        InputEvent* e = Find(handle);
        if (!e) continue;
        if (e->type == InputType::Swipe) {
            Swipe(*e);
            continue;
        }
        if (e->type != InputType::Mouse && e->type != InputType::Keyboard) continue;
        const bool mouse = e->type == InputType::Mouse;
        const int code = e->code;
        const bool down = mouse ? input.GetMouseButtonDown(code) : input.GetKeyDown(code);
        const bool held = mouse ? input.GetMouseButton(code) : input.GetKey(code);
        const bool up = mouse ? input.GetMouseButtonUp(code) : input.GetKeyUp(code);
        // The temporary Callback keeps the function alive if it unregisters itself. The event is
        // then looked up again before held and up, since a callback may have removed it or moved
        // the list's storage.
        if (down && e->down) Callback(e->down)();
        if (held && (e = Find(handle)) && e->held) Callback(e->held)();
        if (up && (e = Find(handle)) && e->up) Callback(e->up)();
    }
}

// ---- LocalizationManager ----

void LocalizationManager::Init()
{
    // The texts lie in the data bundle, so loading them waits for the event.
    _subscriptions.push_back(
        GameClient::Get<LoadObjectsManager>().BundlesDataLoadedEvent.Connect([this] { OnBundlesDataLoaded(); }));
}

void LocalizationManager::OnBundlesDataLoaded()
{
    auto text = GameClient::Get<LoadObjectsManager>().GetTextByPath("Data/LocalizationData");
    if (!text) return;
    LoadLocalizationData(*text, GameClient::Instance().Context().engine->GetPlatform().Language());
}

void LocalizationManager::LoadLocalizationData(std::string_view text, Engine::SystemLanguage device)
{
    // Parsed completely before anything is cleared, so a broken table leaves the present language
    // working.
    auto data = Engine::Json::Read<LocalizationData>(text);
    if (!data) {
        TestHelper::Log("LocalizationData: " + data.ErrorMessage(), LoggingLevelType::Error);
        return;
    }
    static constexpr std::pair<const char*, Engine::SystemLanguage> SYSTEM_LANGUAGES[] = {
        {"English", Engine::SystemLanguage::English},       {"French", Engine::SystemLanguage::French},
        {"German", Engine::SystemLanguage::German},         {"Italian", Engine::SystemLanguage::Italian},
        {"Portuguese", Engine::SystemLanguage::Portuguese}, {"Russian", Engine::SystemLanguage::Russian},
        {"Spanish", Engine::SystemLanguage::Spanish},       {"Turkish", Engine::SystemLanguage::Turkish},
        {"Ukrainian", Engine::SystemLanguage::Ukrainian},   {"Chinese", Engine::SystemLanguage::Chinese},
        {"Japanese", Engine::SystemLanguage::Japanese},     {"Korean", Engine::SystemLanguage::Korean},
    };
    _languages.clear();
    _supportedLanguages.clear();
    // _current points into _languages and must be reset together with it.
    _current = nullptr;
    _currentLanguage = Language::Unknown;
    _defaultLanguage =
        Gameplay::Networking::EnumFromName<Language>(data.Value().defaultLanguage).value_or(Language::Unknown);
    for (const LocalizationLanguageData& entry : data.Value().languages) {
        const auto language = Gameplay::Networking::EnumFromName<Language>(entry.language);
        Table table{language.value_or(Language::Unknown), {}};
        for (const LocalizationDataInfo& info : entry.localizedTexts) {
            table.texts.emplace_back(Helpers::InternalTools::ReplaceLineBreaks(info.key), info.value);
        }
        // Each table is kept, even one whose name is not recognised, but SetLanguage can choose
        // only languages entered in _supportedLanguages.
        _languages.push_back(std::move(table));
        bool matched = false;
        for (const auto& [name, system] : SYSTEM_LANGUAGES) {
            if (language && entry.language == name) {
                _supportedLanguages[system] = *language;
                matched = true;
            }
        }
        if (!matched) {
            TestHelper::Log("Cannot parse unsupported localziation language: " + entry.language,
                            LoggingLevelType::Error);
        }
    }
    auto device_ = _supportedLanguages.find(device);
    // A device set to French with only English and German tables gets the default language. The
    // update is forced so that listeners are told after every load, even if the language value is
    // the same as before.
    SetLanguage(device_ != _supportedLanguages.end() ? device_->second : _defaultLanguage, true);
}

void LocalizationManager::SetLanguage(Language language, bool forceUpdate)
{
    if (language == _currentLanguage && !forceUpdate) return;
    for (const auto& [system, supported] : _supportedLanguages) {
        if (supported != language) continue;
        for (const Table& table : _languages) {
            if (table.language == language) {
                // Holds the address of an element, so _languages must not grow afterwards;
                // LoadLocalizationData adds all tables before it calls this method.
                _current = &table;
                break;
            }
        }
        _currentLanguage = language;
        break;
    }
    // Also raised when the wanted language is not supported; it then carries the language that
    // stays in force.
    LanguageWasChangedEvent.Raise(_currentLanguage);
}

std::string LocalizationManager::GetUITranslation(const std::string& key) const
{
    // The key itself is the fallback text, both without a current table and when the table has no
    // entry for it.
    if (!_current) return key;
    const std::string wanted = Helpers::InternalTools::ReplaceLineBreaks(key);
    for (const auto& [entryKey, value] : _current->texts) {
        // With duplicate keys the first entry in the table wins.
        if (entryKey == wanted) return value;
    }
    return key;
}

} // namespace Quastrodel::Tuzmerel
