#pragma once

#include "lobby/core/Enumerators.h"
#include "lobby/core/models/MiniGameData.h"
#include "lobby/ui/UIElements.h"

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fwd.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

class FortuneWheelPanel;
class IBalanceManager;
class IGamesManager;
class IPlayerManager;
class ISoundManager;

// The lobby page's texts.
namespace LobbyTexts {
// The balance times 100, truncated toward zero.
std::string Entries(double balance);
// Two decimals.
std::string WinBalance(double winBalance);
// "hh:mm:ss" on a 12-hour clock without a mark.
std::string LoginTime(int hour, int minute, int second);
} // namespace LobbyTexts

// One jackpot value on the lobby page.
class JackpotViewItem {
public:
    explicit JackpotViewItem(Engine::SceneObject& item);
    // Fixed point with two decimals.
    void UpdateCurrentValue(double value);

private:
    Engine::Text* _text;
};

// A button that tells a tap from a horizontal swipe: a drag of more than 100 px raises
// DragEnded(delta) instead of a click.
class CustomPlayListGameButton final : public Engine::Extends<CustomPlayListGameButton, Engine::Button>,
                                       public Engine::IBeginDragHandler,
                                       public Engine::IDragHandler,
                                       public Engine::IEndDragHandler {
public:
    static constexpr const char* TYPE_NAME = "Tarvolim.Ondrith.CustomPlayListGameButton";
    static constexpr float SWIPE_PIXELS = 100.0f;

    Engine::WidgetEvent<float> DragEnded;

    void OnPointerClick(Engine::PointerEventData& data) override;
    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData&) override {}
    void OnEndDrag(Engine::PointerEventData& data) override;

private:
    bool _isDrag = false;
    Engine::Vector2 _startPosition;
    Engine::Vector2 _endPosition;
};

// A scroll area that never follows the finger.
class NoDragScrollRect final : public Engine::Extends<NoDragScrollRect, Engine::ScrollRect> {
public:
    static constexpr const char* TYPE_NAME = "Tarvolim.Ondrith.NoDragScrollRect";
    void OnDrag(Engine::PointerEventData&) override {}
};

// One page of game tiles; pages turn as a ring.
class MiniGamePage {
public:
    // Wraps the lobby template's own first page.
    MiniGamePage(UIManager& manager, Engine::SceneObject& firstPage);
    // A copy of `pageTemplate` under `parent`, activated.
    MiniGamePage(UIManager& manager, const Engine::SceneObject& pageTemplate, Engine::SceneObject& parent);

    Engine::SceneObject& Content() const { return *_content; }
    void MoveRight(float delta, int count, bool isLast);
    void MoveLeft(float delta, int count, bool isLast);
    // Destroys a copied page; the first page stays.
    void Dispose();

    Engine::Event<> OnMoveEndedEvent;
    static constexpr float SPEED = 0.2f;

private:
    void EndMove();

    Engine::TweenFactory* _tweens;
    Engine::SceneObject* _object;
    Engine::SceneObject* _content;
    bool _isFirstPage;
    bool _isMove = false;
    Engine::Vector3 _punchDirection;
    Engine::Tween _sequence;
};

// One game tile.
class MiniGameMediumItem {
public:
    MiniGameMediumItem(UIManager& manager, const MiniGameInfo& info, MiniGameStatus status, MiniGamePage& page,
                       int indexOnPage, bool firstPage);
    void Dispose();

    Engine::Event<float> OnDragEndedEvent;

private:
    void OnTap();

    UIManager& _manager;
    MiniGameInfo _info;
    Engine::SceneObject* _object;
};

// The lobby's main page: balances, jackpots, the wheel button, menu, logout and the paged
// game tiles.
class SceneLobbyPage final : public ViewBase, public IUIElement {
public:
    struct MinigameUIConfig {
        int orderIndex = 0;
        MiniGameStatus status = MiniGameStatus::DEFAULT;
    };
    static constexpr float DEFAULT_SIZE = 1867.3f;
    static constexpr int FIRST_PAGE_TILES = 9;
    static constexpr int PAGE_TILES = 12;
    // The key of a game the display order lacks.
    static constexpr int UNLISTED_ORDER = 999;

    using ViewBase::ViewBase;
    ~SceneLobbyPage() override;
    void Init() override;
    void Build() override;
    void Show() override;
    void Hide() override;
    void Update() override;
    void Dispose() override {}

    float Size = DEFAULT_SIZE;
    int ScreenNumber() const { return _screenNumber; }
    // The display order and marks by game id.
    static const std::map<int, MinigameUIConfig>& PlayListOrdering();

    void NextPage();
    void PreviousPage();

private:
    void BuildTiles();
    // Starts a page turn; false when there is only one page.
    bool BeginTurn();
    void Reset();
    void SetArrowsInteractable(bool interactable);
    void OnPageMoveEnded();
    void OnTileDragEnded(float delta);
    void OnLogout();
    // Asks the player service to sign out, with the loading popup and the banner meanwhile.
    void SignOut();
    void ApplyPersonalData();
    void OfferPhoneBonus();
    void ApplyJackpots();
    void ApplyWheelData();
    void ApplyWheelState();
    void SetInboxBadge(int count);
    void RefreshSoundDot();
    void DisableLayoutLater();
    void SetLayoutEnabled(bool enabled);

    Engine::Button* _leftArrow = nullptr;
    Engine::Button* _rightArrow = nullptr;
    Engine::SceneObject* _panelMenu = nullptr;
    Engine::SceneObject* _viewport = nullptr;
    Engine::SceneObject* _pageTemplate = nullptr;
    std::vector<std::unique_ptr<MiniGamePage>> _miniGamePages;
    std::vector<std::unique_ptr<MiniGameMediumItem>> _miniGameMediumItems;
    std::vector<MiniGameInfo> _loadedGamesInfo;
    int _countOfGames = 0;
    int _screenNumber = 1;
    int _screensCount = 1;
    bool _isMoving = false;
    int _countMovingPages = 0;
    bool _playListLoaded = false;
    bool _drewBonusPopup = false;
    // From the sign-out key (or the notice that signs out) until the sign-out is answered.
    bool _signingOut = false;
    std::map<int, JackpotViewItem> _jackpotViewItems;
    Engine::Text* _moneyText = nullptr;
    Engine::Text* _entriesText = nullptr;
    Engine::Text* _logoutText = nullptr;
    Engine::SceneObject* _menuButtonNewNotificationObject = nullptr;
    Engine::Text* _menuButtonNewNotificationText = nullptr;
    Engine::SceneObject* _dotOnImage = nullptr;
    std::unique_ptr<FortuneWheelPanel> _fortuneWheelPanel;
    // Resolved in Init; the registry outlives its pages.
    IGamesManager* _games = nullptr;
    IPlayerManager* _player = nullptr;
    IBalanceManager* _balance = nullptr;
    ISoundManager* _sound = nullptr;
};

} // namespace Tarvolim::Ondrith
