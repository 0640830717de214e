#pragma once

#include "games/keno/framework/KenoViews.h"

#include "engine/render/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Keno {

class BonusGameElement;
class GamePlayController;
class NumberElement;
class SpineUIAnimationControl;

// The start page: the character choice and the way out.
class MainPage : public KenoView {
public:
    explicit MainPage(const KenoServices& services) : KenoView(services, "Prefabs/UI/MainPage") {}
    void Show() override;

    // "Boy" or "Girl", before the game page is entered.
    Engine::Event<const std::string&> CharacterImageChoosenEvent;

protected:
    void Bind() override;

private:
    void Choose(const std::string& character);
};

// The board with its 80 cells, the ball area, the pay table, the bonus stars and the
// multiplier panel, the bottom bar and the avatar. It owns no rules: it turns clicks into
// round-controller calls and shows what the controller reports.
class GamePage final : public KenoView {
public:
    static constexpr float TIME_FOR_WIN_COUNTER = 0.5f;
    static constexpr const char* CLEAR = "All Picks Cleared";
    static constexpr const char* QUICKPICKSSET = "Quick Picks Set";
    static constexpr const char* CHANGEAMOUNT =
        "Change Play Amount By Pressing <color=#28adff>'+'</color> or <color=#28adff>'-'</color>";
    // After an autobet round without a draw: autobet kept on waits for play; stopped, for the
    // autobet key.
    static constexpr const char* AUTOBETROUNDNOTPLAYED = "Round Not Played. Press PLAY To Go On";
    static constexpr const char* AUTOBETSTOPPED = "Round Not Played. Press AUTO BET To Go On";
    static std::string PickPrompt();

    explicit GamePage(const KenoServices& services);
    ~GamePage() override;
    bool Init() override;
    void Show() override;
    void Update() override;

    // The round controller exists: bind to it and build the board.
    void OnGameStartedEventHandler(GamePlayController& controller);

    void CheckPlayButtonState();
    void UpdatePayoutText(int payoutLevel);
    void UnlockBetButtons();
    void UpdateBalanceText(double amount, bool isUpdated);
    void UpdateTotalWinText(double amount);
    // Counts the win label up to the player's win balance.
    void UpdateTotalWin();
    void UpdateStarsCount(int bonusGameItemsCompare);
    void UpdateMultiplierElements(int id);
    void UpdateMultiplierText(int value);
    void DisposeMultiplierTable();
    void SetAllButtonsInteractablity(bool b);
    // While a failed free round waits, the game can be left (exit) and, once the server's
    // balances are in or the game has given up asking for them, played on (play).
    void ShowFailedFreeRoundButtons();
    void CheckBetLevel();
    // The drum slides in, its balls shuffled, or out.
    void ShowBaraban();
    void HideBaraban();
    void PlayIdleAvatarAnimation();
    void PlayLoseAvatarAnimation();
    void PlayWinAvatarAnimation();
    void PlayBigWinAvatarAnimation();
    void PlayFireAvatarAnimation();
    void PlayMegaWinAvatarAnimation();

    Engine::Transform* PanelWinNumbers() const;
    Engine::Transform* SpawnPoint() const;
    // The page's object at `path`, or nullptr.
    Engine::Transform* FindTransform(std::string_view path) const;
    std::size_t BallAreaChildCount() const;
    bool IsAvatarGirl() const { return _isAvatarGirl; }
    // The character shown, "Boy" or "Girl"; empty before the first choice.
    const std::string& LastAvatarReaction() const { return _lastReaction; }

private:
    struct MultiplierElement {
        int id = 0;
        int multiplier = 0;
        Engine::Ref<Engine::SceneObject> self;
    };

    void Bind() override;
    // The board's grid cells get the game's cell size.
    void UpdateCellSize(Engine::SceneObject& board);
    // The avatar's animations by their place in its list.
    static constexpr int AVATAR_IDLE = 0;
    static constexpr int AVATAR_LOSE = 1;
    static constexpr int AVATAR_WIN = 2;
    static constexpr int AVATAR_BIG_WIN = 3;

    void OnCharacterImageChoosenEventHandler(const std::string& image);
    SpineUIAnimationControl* AvatarControl() const;
    // An avatar on animator states plays the state `reaction`; a skeletal one plays `entry`.
    void PlayAvatar(const std::string& reaction, int entry, bool loop);
    bool HasAvatarStates() const;
    // A win state with its voice, and idle again a while later.
    void PlayWinReaction(const std::string& state, const SoundCue& voice);
    void OnPlayButton();
    void OnAutoBetButton();
    void OnQuickPicksButton();
    void OnClearButton();
    void OnSoundButton();
    void OnAutoBetStartedEventHandler();
    void OnSpinEndedEventHandler();
    void OnAllMiltiplersIsChoosenEventHandler(const std::vector<BonusGameElement*>& items);
    void StartRoundSequence();
    void StartRound();
    // `action` at once, or DELAY_FOR_CLEANING_BALLS later when the ball area holds the last
    // round's balls; they stay in it until then.
    void AfterBallsCleared(std::function<void()> action);
    void MoneyEnded();
    void SetGeneralButtonsInteractablity(bool b);
    // The multiplier bonus's free rounds keep the picks, the bet and autobet as the bonus has
    // them: only exit and play may be given back.
    void SetFreeRoundButtons(bool exit, bool play);
    // A failed free round waits for the balances or for play.
    bool FreeRoundWaits() const;
    void SetPlayButtonInteractablity(bool b);
    void SetAutobetInteractability(bool b);
    void SetAutospinButton();
    void ShowSoundButtons();
    void SetInteractable(std::string_view path, bool b);
    const KenoPagePaths& Paths() const { return S().def->paths; }
    void SetInfo(const std::string& text) const;

    GamePlayController* _controller = nullptr;
    CounterAnimation _totalWinCounter;
    double _prevTotalWin = 0.0;
    bool _isFirstOpen = true;
    bool _isAvatarGirl = false;
    std::string _lastReaction;
    Engine::Ref<Engine::SceneObject> _character;
    std::vector<MultiplierElement> _multiplierList;
    std::vector<std::unique_ptr<NumberElement>> _cells;
    Engine::SpritePtr _initialAutospinSprite;
    std::vector<Engine::ScopedConnection> _controllerConnections;
    Engine::ScopedConnection _characterConnection;
    std::vector<Engine::ScopedConnection> _idleHandOver;
    Engine::Tween _backToIdle;
    Engine::Vector3 _barabanActivePoint;
    Engine::Vector3 _barabanInActivePoint;

    // The drum's two markers where the page's layout has put them. Read again as the drum moves:
    // the page is fitted to the screen after it is bound, and again when the screen changes.
    void ReadDrumPoints();
};

} // namespace Tarvolim::Keno
