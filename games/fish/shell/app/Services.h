#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Event.h"
#include "engine/core/Text.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "games/fish/shell/app/Enumerators.h"
#include "games/fish/shell/app/GameClient.h"
#include "games/shell/LoadObjectsController.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel {

// The data service; it holds nothing.
class DataManager final : public IService {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.IDataManager";
    void Init() override {}
    void Update() override {}
    void Dispose() override {}
};

// The account the lobby had when the game started: token, user id and the two balances,
// read once in Init; and a REST client for the lobby's cashier API of the edition.
class NetworkManager final : public IService {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.INetworkManager";
    static constexpr const char* API_END_POINT = "/mobile/v1/";
    using APIRequest = Common::Enumerators::APIRequest;
    // (true, answer text) on an answer, (false, error text) on a network error or an error status.
    using RequestCallback = std::function<void(bool, const std::string&)>;

    explicit NetworkManager(const ServiceContext& context = {});
    ~NetworkManager() override;
    void Init() override;
    // Hands finished requests their answers.
    void Update() override;
    // Drops what is still in flight; its callbacks never run.
    void Dispose() override;

    const std::string& Token() const { return _token; }
    const std::string& UserId() const { return _userId; }
    double Balance() const { return _balance; }
    double WinBalance() const { return _winBalance; }
    // The cashier address of the edition: the second cashier for "ZORLITH_NUBREL", the first
    // for any other value.
    const std::string& Domain() const { return _domain; }

    // Sends `method` ("GET", "POST", "PUT", "UPDATE", ...) to the cashier's route of `api`
    // followed by `additionalAPIRoute` (the user id for GetUserInfo in the first form), with
    // the token as "Authorization"; POST, PUT and UPDATE carry `requestJson` as the body.
    void SendRequest(APIRequest api, std::string_view method, std::string requestJson, RequestCallback callback);
    void SendRequest(APIRequest api, std::string_view additionalAPIRoute, std::string_view method,
                     std::string requestJson, RequestCallback callback);

private:
    struct Pending;
    ServiceContext _context;
    std::string _domain;
    std::string _token;
    std::string _userId;
    double _balance = 0.0;
    double _winBalance = 0.0;
    std::vector<Pending> _pending;
};

// The application states: loading page, room choice, play. They run one way.
class AppStateManager final : public IService {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.IAppStateManager";
    void Init() override {}
    void Update() override {}
    void Dispose() override {}

    Common::Enumerators::AppState AppState() const { return _appState; }
    // Nothing for the current state; otherwise the state changes first, then its effect runs.
    void ChangeAppState(Common::Enumerators::AppState stateTo);

private:
    Common::Enumerators::AppState _appState = Common::Enumerators::AppState::Unknown;
};

// Downloads the data bundle (its manifest first) from the lobby's server root and serves its
// assets by path, matched in lower case.
class LoadObjectsManager final : public IService {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.ILoadObjectsManager";
    explicit LoadObjectsManager(const ServiceContext& context);
    ~LoadObjectsManager() override;

    void Init() override;
    void Update() override;
    void Dispose() override;

    // The first asset whose name contains the lower-cased path, or nullptr.
    const Engine::SceneObject* GetTemplateByPath(std::string_view path);
    // The template named exactly by the lower-cased path (with or without a file extension),
    // else the first whose name contains it: "Prefabs/Gameplay/Player" is never "player_top".
    const Engine::SceneObject* GetTemplateByExactPath(std::string_view path);
    std::optional<std::string> GetTextByPath(std::string_view path);
    // Every asset whose name contains the lower-cased path, in bundle order, each as T
    // (nullptr where it is not one); nothing before the bundle has loaded.
    template <class T>
    std::optional<std::vector<const T*>> GetObjectsByPath(std::string_view path)
    {
        if (!_loader->IsLoaded()) return std::nullopt;
        return _loader->GetObjectsByPath<T>(Engine::ToLowerAscii(path));
    }
    // `path` with the first character of each "/"-separated segment in upper case.
    static std::string ParsePath(std::string_view path);
    Tarvolim::Shell::LoadObjectsController& Loader() { return *_loader; }

    Engine::Event<> BundlesDataLoadedEvent;
    // Download progress, 0 to 1.
    Engine::Event<float> BundlesDataLoadingEvent;
    Engine::Event<> BundlesDataLoadFailedEvent;

private:
    std::unique_ptr<Tarvolim::Shell::LoadObjectsController> _loader;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

// Sounds by type from the data bundle's sound table, each on its own source under
// "[SoundContainer]"; effects and music have a volume each.
class SoundManager final : public IService {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.ISoundManager";
    struct SoundInfo {
        std::string type;
        std::string clip;
        float volume = 1.0f;
        bool loop = false;
        bool sfx = true;
        bool crossFade = false;
        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("type", type);
            f("clip", clip);
            f("volume", volume);
            f("loop", loop);
            f("sfx", sfx);
            f("crossFade", crossFade);
        }
    };
    struct SoundData {
        std::vector<SoundInfo> sounds;
        float crossFadeInTime = 2.0f;
        float crossFadeOutTime = 1.0f;
        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("sounds", sounds);
            f("crossFadeInTime", crossFadeInTime);
            f("crossFadeOutTime", crossFadeOutTime);
        }
    };

    explicit SoundManager(const ServiceContext& context) : _context(context) {}
    void Init() override;
    void Update() override;
    void Dispose() override;

    float SoundVolume = 1.0f;
    float MusicVolume = 1.0f;
    const SoundData& GetSoundData() const { return _soundData; }

    // `type` is a sound type's member name; "Unknown" plays nothing.
    void PlaySound(std::string_view type);
    void PlaySoundDelayed(std::string_view type, float delay);
    void StopSound(std::string_view type);
    void StopAllSounds();
    void PlayClick() { PlaySound("Click"); }

private:
    struct SoundSource {
        Engine::Ref<Engine::SceneObject> object;
        Engine::Ref<Engine::AudioSource> source;
        SoundInfo info;
        bool fadingIn = false;
        bool fadedIn = false;
        bool fadingOut = false;
        bool prepareToEnd = false;
        float step = 0.0f;
    };
    void OnBundlesDataLoaded();
    void UpdateSource(SoundSource& s, float dt);
    void Stop(SoundSource& s);

    ServiceContext _context;
    SoundData _soundData;
    std::vector<SoundSource> _soundSources;
    std::vector<std::pair<float, std::string>> _soundPlayQueue;
    Engine::Ref<Engine::SceneObject> _soundContainer;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

// Pointer and key input turned into registered callbacks, by handle.
class InputManager final : public IService {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.IInputManager";
    enum class InputType : int { Unknown = 0, Mouse = 1, Keyboard = 2, Swipe = 3 };
    using Callback = std::function<void()>;
    using DirectionCallback = std::function<void(Common::Enumerators::Direction)>;

    explicit InputManager(const ServiceContext& context) : _context(context) {}
    void Init() override;
    void Update() override;
    void Dispose() override { _inputHandlers.clear(); }

    // Returns the handle (0, 1, 2, ..., never reused).
    // Mouse and Keyboard: button or key `inputCode` pressed (down), held and released (up) this
    // frame. Swipe: a press and release of button `inputCode` farther than a sixth of the screen
    // gives its direction.
    int RegisterInputHandler(InputType type, int inputCode, Callback onInputUp, Callback onInputDown, Callback onInput,
                             DirectionCallback onInputEndParametrized = {});
    void UnregisterInputHandler(int index);
    bool CanHandleInput = false;

private:
    struct InputEvent {
        int index = 0;
        int code = 0;
        InputType type = InputType::Unknown;
        Callback up, down, held;
        DirectionCallback swiped;
        bool started = false;
    };
    InputEvent* Find(int index);
    void Swipe(InputEvent& e);
    Engine::Vector2 _startTouchPosition;
    ServiceContext _context;
    std::vector<InputEvent> _inputHandlers;
    int _customFreeIndex = 0;
};

// Texts by key in the device's language, from the data bundle's localisation table.
class LocalizationManager final : public IService {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.ILocalizationManager";
    using Language = Common::Enumerators::Language;

    void Init() override;
    void Update() override {}
    void Dispose() override { _subscriptions.clear(); }

    // Reads the table (JSON text) and applies the device's language, else the table's default.
    void LoadLocalizationData(std::string_view text, Engine::SystemLanguage device);
    // Nothing for the current language unless forced; a supported language becomes current
    // with its table. LanguageWasChangedEvent follows both, with the current language.
    void SetLanguage(Language language, bool forceUpdate);
    // The text of `key` (line-break markers matched as line breaks), or `key` itself.
    std::string GetUITranslation(const std::string& key) const;

    Language CurrentLanguage() const { return _currentLanguage; }
    Language DefaultLanguage() const { return _defaultLanguage; }
    // Device language to game language.
    const std::map<Engine::SystemLanguage, Language>& SupportedLanguages() const { return _supportedLanguages; }

    Engine::Event<Language> LanguageWasChangedEvent;

private:
    struct Table {
        Language language = Language::Unknown;
        std::vector<std::pair<std::string, std::string>> texts;
    };
    void OnBundlesDataLoaded();

    std::vector<Table> _languages;
    const Table* _current = nullptr;
    std::map<Engine::SystemLanguage, Language> _supportedLanguages;
    Language _currentLanguage = Language::Unknown;
    Language _defaultLanguage = Language::Unknown;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

} // namespace Quastrodel::Tuzmerel
