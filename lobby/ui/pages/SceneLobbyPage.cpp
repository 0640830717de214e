/*
 * Runs the lobby's main page: it listens to the services, fills the labels of its view and lays
 * the game tiles out on pages that turn as a ring. A swipe starts in a tile's button, passes
 * through the tile's event to the page and ends in the same turn as an arrow key. A turn moves all
 * pages at once and is over when as many have reported as there are screens, so the screen count
 * and the pages must agree. Init stores the service pointers and Build the view pointers that the
 * other methods use unchecked, so both must run before Show.
 */
#include "lobby/ui/pages/SceneLobbyPage.h"

#include "lobby/core/Constants.h"
#include "lobby/core/helpers/InternalTools.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/core/services/ISoundManager.h"
#include "lobby/ui/UIManager.h"
#include "lobby/ui/helpers/ViewEffects.h"
#include "lobby/ui/pages/PrivacyPolicyPage.h"
#include "lobby/ui/popups/FortuneWheelPopups.h"
#include "lobby/ui/popups/GeneralPopups.h"

#include "bridge/Money.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <optional>

namespace Tarvolim::Ondrith {

// These are named here only as template arguments of DrawPopup and HidePopup.
class ChangeSoundLevelPopup;
class BuyMoneyPopup;
class InboxPopup;
class MessagesLinePopup;
class PhoneBonusPopup;

namespace {

// The punch goes the way the page was travelling: MoveRight uses the negative value, MoveLeft the
// positive one.
constexpr float PUNCH_DISTANCE = 150.0f;
// A turn is not over until the punch is, so this adds to the time the arrows stay off.
constexpr float PUNCH_TIME = 1.2f;
// Tile pitch inside a page's content.
constexpr float TILE_WIDTH = 300.0f;
constexpr float TILE_HEIGHT = 230.0f;
// The balance labels before any user record was read, and the notice when it could not be.
constexpr const char* BALANCE_NOT_READ = "-";
constexpr const char* BALANCE_NOT_READ_MESSAGE = "The balance could not be read.\nTrying again...";

Engine::TweenFactory& Tweens(UIManager& manager)
{
    return manager.GetEngine().Tweens();
}

} // namespace

// ---- texts ----

namespace LobbyTexts {

std::string Entries(double balance)
{
    // Every balance the lobby reads has whole entries that fit 64 bits (see Common::IsMoneyAmount).
    const double scaled = std::trunc(balance * 100.0);
    // The check stands before the cast because converting a double beyond the 64-bit range is
    // undefined. A balance of 12.5 gives "1250", and one that fails the check gives "0".
    if (!Common::IsMoneyAmount(scaled)) return "0";
    return std::to_string(static_cast<std::int64_t>(scaled));
}

std::string WinBalance(double winBalance) { return Common::TwoDecimalMoneyText(winBalance); }

std::string LoginTime(int hour, int minute, int second)
{
    // Midnight and noon both leave a remainder of 0 and must read 12; hour 13 gives 1, printed as
    // "01".
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return fmt::format("{:02}:{:02}:{:02}", twelve, minute, second);
}

} // namespace LobbyTexts

// ---- JackpotViewItem ----

JackpotViewItem::JackpotViewItem(Engine::SceneObject& item)
    : _text(&ViewChildComponent<Engine::Text>(item, "Text_CommPrize"))
{
}

void JackpotViewItem::UpdateCurrentValue(double value) { _text->text = Common::TwoDecimalMoneyText(value); }

// ---- CustomPlayListGameButton ----

void CustomPlayListGameButton::OnPointerClick(Engine::PointerEventData& data)
{
    // A release that ends a drag is judged in OnEndDrag alone; a click let through here could
    // start a game on a swipe.
    if (_isDrag) {
        return;
    }
    Button::OnPointerClick(data);
}

void CustomPlayListGameButton::OnBeginDrag(Engine::PointerEventData& data)
{
    _isDrag = true;
    // Measured from where the finger went down, so the whole travel counts toward the swipe.
    _startPosition = data.pressPosition;
}

void CustomPlayListGameButton::OnEndDrag(Engine::PointerEventData& data)
{
    _endPosition = data.position;
    _isDrag = false;
    const float delta = _endPosition.x - _startPosition.x;
    // Pressing at x 500 and releasing at 380 gives -120, a swipe; releasing at 430 gives -70, a
    // tap, and so does a travel of exactly 100. A swipe is raised even when the button is not
    // interactable, so pages also turn over tiles that cannot be started.
    if (std::fabs(delta) > SWIPE_PIXELS) {
        DragEnded.Raise(delta);
    } else if (IsInteractable()) {
        onClick.Raise();
    }
}

// ---- MiniGamePage ----

MiniGamePage::MiniGamePage(UIManager& manager, Engine::SceneObject& firstPage)
    : _tweens(&Tweens(manager)),
      _object(&firstPage), _content(&ViewChild(firstPage, "Content")), _isFirstPage(true)
{
}

MiniGamePage::MiniGamePage(UIManager& manager, const Engine::SceneObject& pageTemplate, Engine::SceneObject& parent)
    : _tweens(&Tweens(manager)),
      _object(&manager.GetEngine().Scenes().Instantiate(pageTemplate, &parent)),
      _content(nullptr),
      _isFirstPage(false)
{
    // BuildTiles switches the template off before copying it, so the copy has to be switched on.
    _object->SetActive(true);
    _content = &ViewChild(*_object, "Content");
}

// Slides the page one step toward negative x, which brings the following page into view. The page
// marked isLast then goes to the far end of the ring: with 3 pages and a delta of 1867.3 it slides
// from 0 to -1867.3 and jumps by 5601.9 to 3734.6.
void MiniGamePage::MoveRight(float delta, int count, bool isLast)
{
    _isMove = true;
    _punchDirection = {-PUNCH_DISTANCE, 0.0f, 0.0f};
    Engine::Transform& transform = _object->GetTransform();
    const float target = transform.LocalPosition().x - delta;
    _sequence = _tweens->DOLocalMoveX(transform, target, SPEED)
                    .SetEase(Engine::Ease::InSine)
                    .OnComplete([this, delta, count, isLast] {
                        if (isLast) {
                            Engine::Transform& t = _object->GetTransform();
                            Engine::Vector3 p = t.LocalPosition();
                            p.x += static_cast<float>(count) * delta;
                            t.SetLocalPosition(p);
                        }
                        // Called after the jump, so that the punch starts from the page's new
                        // place in the ring.
                        EndMove();
                    });
}

void MiniGamePage::MoveLeft(float delta, int count, bool isLast)
{
    _isMove = true;
    _punchDirection = {PUNCH_DISTANCE, 0.0f, 0.0f};
    Engine::Transform& transform = _object->GetTransform();
    // Here the jump comes first, since the incoming page must already wait on the left. With 3
    // pages it goes from 3734.6 to -1867.3 and then slides to 0; the target below is therefore
    // taken from the position after the jump.
    if (isLast) {
        Engine::Vector3 p = transform.LocalPosition();
        p.x -= static_cast<float>(count) * delta;
        transform.SetLocalPosition(p);
    }
    const float target = transform.LocalPosition().x + delta;
    _sequence = _tweens->DOLocalMoveX(transform, target, SPEED)
                    .SetEase(Engine::Ease::InSine)
                    .OnComplete([this] { EndMove(); });
}

void MiniGamePage::EndMove()
{
    _isMove = false;
    Helpers::TransformEffectsExtensions::DoPunch(_object->GetTransform(), _punchDirection, PUNCH_TIME,
                                                 [this] { OnMoveEndedEvent.Raise(); }, false);
}

void MiniGamePage::Dispose()
{
    // The tween and the punch hold callbacks that capture this object, so both are stopped before
    // it is deleted.
    _sequence.Kill();
    if (auto* punch = _object->GetComponent<Helpers::PunchEffect>()) {
        Engine::Destroy(*punch);
    }
    // The first page belongs to the lobby view, and the next BuildTiles wraps it again.
    if (!_isFirstPage) {
        Engine::Destroy(*_object);
    }
}

// ---- MiniGameMediumItem ----

MiniGameMediumItem::MiniGameMediumItem(UIManager& manager, const MiniGameInfo& info, MiniGameStatus status,
                                       MiniGamePage& page, int indexOnPage, bool firstPage)
    : _manager(manager), _info(info)
{
    _object = &InstantiateView(manager, "Prefabs/UI/Elements/Element_LobbyGame", page.Content());
    // Three columns on the first page (beside the jackpots), four on the others; three rows.
    const int columns = firstPage ? 3 : 4;
    // The first page has columns at x 0, 300 and 600, the others at -450, -150, 150 and 450. Index
    // 7 lands on the first page in column 1, row 2, at (300, -230), and on another page in column
    // 3, row 1, at (450, 0).
    const float left = firstPage ? 0.0f : -1.5f * TILE_WIDTH;
    _object->GetTransform().SetLocalPosition(
        {left + static_cast<float>(indexOnPage % columns) * TILE_WIDTH,
         TILE_HEIGHT - static_cast<float>(indexOnPage / columns) * TILE_HEIGHT, 0.0f});

    auto child = [this](std::string_view path) -> Engine::SceneObject& { return ViewChild(*_object, path); };
    ViewChildComponent<Engine::Text>(*_object, "Text_AppName").text = info.gameName;
    ViewChildComponent<Engine::Image>(*_object, "Image_AppImage").SetSprite(info.gameLogo);

    auto* button = _object->GetComponent<CustomPlayListGameButton>();
    const auto& supported = GameClient::Get<IGamesManager>().SupportedGames();
    const std::optional<int> parsed = Engine::ParseInt(info.gameID);
    if (!parsed) Engine::Log::Warning("Game tile: game id '{}' is not a number", info.gameID);
    const int id = parsed.value_or(-1);
    // The tile is built in either case; a game that is disabled or not in the supported list gets
    // the coming-soon picture and a button that cannot be tapped.
    const bool runnable = info.Enabled && std::find(supported.begin(), supported.end(), id) != supported.end();
    child("Image_ComingSoon").SetActive(!runnable);
    button->SetInteractable(runnable);
    child("Image_Hot").SetActive(status == MiniGameStatus::HOT);
    child("Image_New").SetActive(status == MiniGameStatus::NEW);
    child("Image_KenoLabel").SetActive(info.category == GameCategory::KENO);
    child("Image_FishLabel").SetActive(info.category == GameCategory::FISH);

    // The handlers capture this tile, so it must keep its address; the page holds tiles by
    // unique_ptr, and growing that vector does not move them.
    button->onClick.Add([this] { OnTap(); });
    button->DragEnded.Add([this](float delta) { OnDragEndedEvent.Raise(delta); });
}

void MiniGameMediumItem::OnTap()
{
    IGamesManager& games = GameClient::Get<IGamesManager>();
    if (games.IsPlayingGame() || !_info.Enabled) {
        return;
    }
    _manager.DrawPopup<LoadingPopup>(std::any(true));
    games.PlayGame(_info);
}

void MiniGameMediumItem::Dispose()
{
    Engine::Destroy(*_object);
}

// ---- SceneLobbyPage ----

const std::map<int, SceneLobbyPage::MinigameUIConfig>& SceneLobbyPage::PlayListOrdering()
{
    // Built once and kept, since the sort in BuildTiles looks it up for every comparison.
    static const std::map<int, MinigameUIConfig> ordering = [] {
        std::map<int, MinigameUIConfig> table;
        int position = 1;
        // Ids 82 down to 33 take positions 1 to 50, with the NEW mark from 38 up. The list below
        // goes on from 51 to 81, with id 3 at 61. UNLISTED_ORDER must stay above the highest
        // position, or games outside the table would no longer sort last.
        for (int id = 82; id >= 33; --id, ++position) {
            table[id] = {position, id >= 38 ? MiniGameStatus::NEW : MiniGameStatus::DEFAULT};
        }
        for (int id : {31, 30, 29, 28, 1, 10, 4, 11, 12, 14, 3, 9, 5, 13, 8, 19, 6, 15, 17, 20, 22, 16, 18, 21, 7, 23,
                       24, 25, 26, 2, 27}) {
            table[id] = {position++, id == 3 ? MiniGameStatus::HOT : MiniGameStatus::DEFAULT};
        }
        return table;
    }();
    return ordering;
}

// Defined here because the header only declares FortuneWheelPanel, and destroying a unique_ptr
// needs the complete type.
SceneLobbyPage::~SceneLobbyPage() = default;

// Handlers that use view pointers are wrapped in WhenBuilt, as those pointers are null until
// Build. The two sign-out handlers touch only the flag and the manager, and are added unwrapped.
void SceneLobbyPage::Init()
{
    _games = &GameClient::Get<IGamesManager>();
    _player = &GameClient::Get<IPlayerManager>();
    _balance = &GameClient::Get<IBalanceManager>();
    _sound = &GameClient::Get<ISoundManager>();
    _games->OnGameListUpdateEvent().Add(WhenBuilt([this] {
        BuildTiles();
        // A list that did not come is no lobby without games: the player is told, and the key
        // closes the notice and asks for it again, a few times a login; after the last the
        // key signs the player out, and the next sign-in asks anew. An answer after the
        // sign-out never comes here (its login's requests are dropped).
        // Nor is one told while the sign-out is on its way: the login it speaks of is ending.
        if (_games->GamesListFailed() && _player->IsPlayerLoggined() && !_signingOut) {
            if (_games->CanAskGamesListAgain()) {
                _manager.DrawPopup<InfoPopup>(std::any(InformationPopupData{Constants::DISCONNECTED_MESSAGE, "OK",
                                                                            [this] { _games->AskGamesListAgain(); }}));
            } else {
                _manager.DrawPopup<InfoPopup>(
                    std::any(InformationPopupData{Constants::GAMES_NOT_LOADED_MESSAGE, "OK", [this] { SignOut(); }}));
            }
        }
    }));
    _player->PersonalDataReceivedEvent().Add(WhenBuilt([this] { ApplyPersonalData(); }));
    // The player service asks again; meanwhile the page keeps the balances last read.
    _player->PersonalDataReceiveFailedEvent().Add(WhenBuilt([this](const std::string&) {
        ApplyPersonalData();
        _manager.DrawPopup<InfoPopup>(std::any(InformationPopupData{BALANCE_NOT_READ_MESSAGE, "OK", nullptr}));
    }));
    _player->JackpotsDataReceivedEvent().Add(WhenBuilt([this] { ApplyJackpots(); }));
    _player->NotificationsUpdatedEvent().Add(WhenBuilt([this](int count) { SetInboxBadge(count); }));
    _player->PlayerLogoutedEvent().Add([this] {
        _signingOut = false;
        ReturnToSignIn(_manager);
    });
    _player->UserLogoutFailedEvent().Add([this](const std::string&) {
        // The failure may answer a logout that another page asked for; only the page whose own
        // flag is up takes its notices down.
        if (!_signingOut) return;
        _signingOut = false;
        TellSignOutFailed(_manager);
    });
    _player->WheelDataReceivedEvent().Add(WhenBuilt([this] { ApplyWheelData(); }));
    _balance->OnWheelStateUpdatedEvent().Add(WhenBuilt([this] { ApplyWheelState(); }));
}

void SceneLobbyPage::Build()
{
    CreateView("Prefabs/UI/SceneLobbyPage", _manager.Canvas());
    _panelMenu = &Child("Panel_Top/Button_Menu/Panel_Menu");
    _leftArrow = &ChildButton("Panel_Bottom/Button_LeftArrow");
    _rightArrow = &ChildButton("Panel_Bottom/Button_RightArrow");
    _viewport = &Child("Panel_Content/Panel_Slots/Viewport");
    _pageTemplate = &Child("Panel_Content/Panel_Slots/Viewport/NextPage");
    _moneyText = &ChildComponent<Engine::Text>("Panel_Bottom/Text_TotalWinValue");
    _entriesText = &ChildComponent<Engine::Text>("Panel_Bottom/Text_EntriesValue");
    _logoutText = &ChildComponent<Engine::Text>("Panel_Bottom/Button_Logout/Text_LogoutTimer");
    _menuButtonNewNotificationObject = &Child("Panel_Top/Button_Inbox/Image_New");
    _menuButtonNewNotificationText = &ChildComponent<Engine::Text>("Panel_Top/Button_Inbox/Image_New/Text_Amount");
    _dotOnImage = &Child("Panel_Top/Button_Menu/Panel_Menu/Button_Sound/Image_DotOn");
    Engine::Transform& jackpots = Child("Panel_Content/Panel_Slots/Viewport/FirstPage/Panel_Images").GetTransform();
    // Labels are keyed from 1 to match Jackpot::level, so the order of these children in the
    // prefab decides which level each one shows.
    for (std::size_t i = 0; i < jackpots.ChildCount(); ++i) {
        _jackpotViewItems.emplace(static_cast<int>(i) + 1, JackpotViewItem(jackpots.GetChild(i)->GetSceneObject()));
    }

    ChildButton("Panel_Top/Button_Menu").onClick.Add([this] {
        PlayKeySound(SoundType::TAP);
        if (_panelMenu->ActiveSelf()) {
            _panelMenu->SetActive(false);
        } else {
            _panelMenu->SetActive(true);
            // Read afresh at each opening, because the page listens to no volume event.
            RefreshSoundDot();
        }
    });
    _leftArrow->onClick.Add([this] { PreviousPage(); });
    _rightArrow->onClick.Add([this] { NextPage(); });
    ChildButton("Panel_Bottom/Button_Logout").onClick.Add([this] { OnLogout(); });
    ChildButton("Panel_Top/Button_Menu/Panel_Menu/Button_Sound").onClick.Add(
        [this] {
            _manager.DrawPopup<ChangeSoundLevelPopup>();
            RefreshSoundDot();
        });
    ChildButton("Panel_Top/Button_Menu/Panel_Menu/Button_BuyTime").onClick.Add([this] {
        _panelMenu->SetActive(false);
        PlayKeySound(SoundType::TAP);
        _manager.DrawPopup<BuyMoneyPopup>();
    });
    ChildButton("Panel_Top/Button_Inbox").onClick.Add([this] {
        PlayKeySound(SoundType::TAP);
        _manager.DrawPopup<InboxPopup>();
    });
    _fortuneWheelPanel = std::make_unique<FortuneWheelPanel>(Child("Panel_Top/Button_SpinWheel").GetTransform());
    ApplyWheelData();
    _fortuneWheelPanel->OnSpinWheelButtonClickedEvent.Add([this] {
        PlayKeySound(SoundType::CLICK);
        _manager.DrawPopup<FortuneWhellPopup>();
    });

    _screenNumber = 1;
    _screensCount = 1;
    // Hide switches the viewport's layout, so it has to follow the lookups above.
    Hide();
}

void SceneLobbyPage::Show()
{
    View().SetActive(true);
    _fortuneWheelPanel->PlayAnimations();
    ApplyWheelState();
    ApplyPersonalData();
    IPlayerManager& player = *_player;
    const auto& notifications = player.Notifications();
    // Only new entries of type message light the badge; the update event later brings a count of
    // its own.
    SetInboxBadge(static_cast<int>(std::count_if(notifications.begin(), notifications.end(), [](const auto& n) {
        return n.isNew && n.type == MessageType::message;
    })));
    // Tiles built while the page was hidden left the layout on, because BuildTiles schedules the
    // switch-off only for a shown page.
    if (_playListLoaded) {
        DisableLayoutLater();
    }
    OfferPhoneBonus();
    _manager.DrawPopup<MessagesLinePopup>();
}

void SceneLobbyPage::OfferPhoneBonus()
{
    IPlayerManager& player = *_player;
    // Only once this login's record says the player has not had it. The offer waits for a later
    // showing while a notice is up (a game that did not start): the player closes one popup,
    // not two.
    if (player.GlobalConfig().PhoneBonusEnabled && player.LocalPlayer().loginRecordRead &&
        !player.LocalPlayer().gotPhoneBonus && !_drewBonusPopup && !_manager.IsPopupShown<InfoPopup>()) {
        // Nothing in the class clears this flag, so one page object offers the bonus at most once.
        _drewBonusPopup = true;
        _manager.DrawPopup<PhoneBonusPopup>();
    }
}

void SceneLobbyPage::ApplyPersonalData()
{
    const Player& player = _player->LocalPlayer();
    // Balances never read are not shown as 0: the player would take them for the server's.
    _entriesText->text = player.balancesRead ? LobbyTexts::Entries(player.balance) : BALANCE_NOT_READ;
    _moneyText->text = player.balancesRead ? LobbyTexts::WinBalance(player.winBalance) : BALANCE_NOT_READ;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(player.loginDate);
    std::tm local{};
    // Gives the device's local time and writes to our own struct, where localtime would use a
    // shared one.
    localtime_r(&seconds, &local);
    _logoutText->text = LobbyTexts::LoginTime(local.tm_hour, local.tm_min, local.tm_sec);
    ApplyWheelData();
}

void SceneLobbyPage::ApplyWheelData()
{
    // This decides whether the button is seen at all, from the wheel's data and the player's
    // record. Its state comes from the balance service in ApplyWheelState, a separate answer with
    // the same name.
    _fortuneWheelPanel->UpdateButtonVisibility(_player->GetWheel().enabled && _player->LocalPlayer().IsWheelAvailable);
}

void SceneLobbyPage::ApplyWheelState() { _fortuneWheelPanel->UpdateButtonState(_balance->IsWheelAvailable()); }

void SceneLobbyPage::Update()
{
    if (!View().ActiveInHierarchy()) {
        return;
    }
    if (!_balance->IsWheelAvailable()) {
        _fortuneWheelPanel->UpdateLeftTime(_balance->LeftTime());
    }
}

void SceneLobbyPage::ApplyJackpots()
{
    for (const Jackpot& jackpot : _player->GetJackpotData().jackpots) {
        auto it = _jackpotViewItems.find(jackpot.level);
        // A level without a label is passed over, and a label whose level is missing from the data
        // keeps its last text.
        if (it != _jackpotViewItems.end()) {
            it->second.UpdateCurrentValue(jackpot.value);
        }
    }
}

void SceneLobbyPage::SetInboxBadge(int count)
{
    _menuButtonNewNotificationObject->SetActive(count > 0);
    _menuButtonNewNotificationText->text = std::to_string(count);
}

void SceneLobbyPage::RefreshSoundDot() { _dotOnImage->SetActive(_sound->GetSoundVolume() != 0.0f); }

void SceneLobbyPage::Hide()
{
    SetLayoutEnabled(false);
    View().SetActive(false);
    // Build also calls Hide, when this need not be the current page; the message line may then be
    // in use elsewhere.
    if (_manager.CurrentPage() == this) {
        _manager.HidePopup<MessagesLinePopup>();
    }
}

void SceneLobbyPage::SetLayoutEnabled(bool enabled)
{
    if (auto* layout = _viewport->GetComponent<Engine::HorizontalLayoutGroup>()) {
        layout->SetEnabled(enabled);
        // Switching on places the pages at once, while switching off leaves them where they stand,
        // ready for a turn.
        if (enabled) layout->Arrange();
    }
}

// Turns move the pages by their local positions, which an active layout group would set itself, so
// it must be off by then. The delay leaves it about two frames to settle: at 0.016 s a frame,
// 0.032 s.
void SceneLobbyPage::DisableLayoutLater()
{
    const Engine::Time& time = _manager.GetEngine().GetTime();
    Helpers::InternalTools::DoActionDelayed(
        Tweens(_manager), [this] { SetLayoutEnabled(false); }, time.DeltaTime() * 2.0f);
}

void SceneLobbyPage::SetArrowsInteractable(bool interactable)
{
    _leftArrow->SetInteractable(interactable);
    _rightArrow->SetInteractable(interactable);
}

void SceneLobbyPage::Reset()
{
    // Dispose destroys the scene objects and stops the tweens; clearing the vectors alone would
    // free only the wrappers.
    for (auto& page : _miniGamePages) {
        page->Dispose();
    }
    for (auto& tile : _miniGameMediumItems) {
        tile->Dispose();
    }
    _miniGamePages.clear();
    _miniGameMediumItems.clear();
    _loadedGamesInfo.clear();
}

void SceneLobbyPage::BuildTiles()
{
    Reset();
    _countOfGames = 0;
    _pageTemplate->SetActive(false);
    SetArrowsInteractable(false);
    _playListLoaded = false;

    // A game the table lacks (or whose id is not a number) sorts last and has no mark.
    auto config = [](const MiniGameInfo& info) {
        const auto& ordering = PlayListOrdering();
        if (const std::optional<int> id = Engine::ParseInt(info.gameID)) {
            auto it = ordering.find(*id);
            if (it != ordering.end()) return it->second;
        }
        return MinigameUIConfig{UNLISTED_ORDER, MiniGameStatus::DEFAULT};
    };
    auto key = [&config](const MiniGameInfo& info) { return config(info).orderIndex; };
    auto status = [&config](const MiniGameInfo& info) { return config(info).status; };
    for (const MiniGameInfo& info : _games->GamesList()) {
        _loadedGamesInfo.push_back(info);
        ++_countOfGames;
    }
    // Stable, so games with equal keys, such as all the unlisted ones at 999, keep the order the
    // list gave them.
    std::stable_sort(_loadedGamesInfo.begin(), _loadedGamesInfo.end(),
                     [&key](const MiniGameInfo& a, const MiniGameInfo& b) { return key(a) < key(b); });

    SetLayoutEnabled(true);
    _miniGamePages.push_back(std::make_unique<MiniGamePage>(_manager, Child("Panel_Content/Panel_Slots/Viewport/FirstPage")));
    _miniGamePages.back()->OnMoveEndedEvent.Add([this] { OnPageMoveEnded(); });
    int onPage = 0;
    for (const MiniGameInfo& info : _loadedGamesInfo) {
        const bool first = _miniGamePages.size() == 1;
        // A page is added only when another game needs it, so a full last page is not followed by
        // an empty one: 22 games fill pages of 9, 12 and 1.
        if (onPage == (first ? FIRST_PAGE_TILES : PAGE_TILES)) {
            auto page = std::make_unique<MiniGamePage>(_manager, *_pageTemplate, *_viewport);
            page->OnMoveEndedEvent.Add([this] { OnPageMoveEnded(); });
            _miniGamePages.push_back(std::move(page));
            onPage = 0;
        }
        // Asked again because the branch above may just have added a page.
        const bool onFirst = _miniGamePages.size() == 1;
        auto tile = std::make_unique<MiniGameMediumItem>(_manager, info, status(info), *_miniGamePages.back(), onPage,
                                                         onFirst);
        tile->OnDragEndedEvent.Add([this](float delta) { OnTileDragEnded(delta); });
        _miniGameMediumItems.push_back(std::move(tile));
        ++onPage;
    }
    // Arranges again now that the copied pages exist.
    SetLayoutEnabled(true);

    const int games = static_cast<int>(_loadedGamesInfo.size());
    // Rounds the remainder up to whole pages: 21 games give 1 + 23 / 12 = 2, and 22 give 1 + 24 /
    // 12 = 3. An empty list still counts as one screen.
    _screensCount = games <= FIRST_PAGE_TILES ? 1 : 1 + (games - FIRST_PAGE_TILES + PAGE_TILES - 1) / PAGE_TILES;
    SetArrowsInteractable(_screensCount > 1);
    _screenNumber = 1;
    _playListLoaded = true;
    if (View().ActiveSelf()) {
        DisableLayoutLater();
    }
}

// Switches the arrows off and makes OnTileDragEnded ignore swipes until the turn ends. It does not
// test _isMoving itself, so a direct caller of NextPage or PreviousPage must wait for the running
// turn, or the count of finished pages starts over midway.
bool SceneLobbyPage::BeginTurn()
{
    if (_screensCount <= 1) {
        return false;
    }
    SetArrowsInteractable(false);
    _isMoving = true;
    _countMovingPages = 0;
    PlayKeySound(SoundType::SWIPE);
    return true;
}

void SceneLobbyPage::NextPage()
{
    if (!BeginTurn()) {
        return;
    }
    // After a turn from the last screen the number stands one past it, while the first screen is
    // in view. With 3 screens it runs 1, 2, 3, 4, and the next call wraps 4 to 1.
    if (_screenNumber > _screensCount) {
        _screenNumber = 1;
    }
    for (std::size_t i = 0; i < _miniGamePages.size(); ++i) {
        _miniGamePages[i]->MoveRight(Size, _screensCount, static_cast<int>(i) + 1 == _screenNumber);
    }
    // Raised after the loop, which needs the number of the screen that is leaving.
    ++_screenNumber;
}

void SceneLobbyPage::PreviousPage()
{
    if (!BeginTurn()) {
        return;
    }
    // Lowered before the loop, which needs the number of the screen coming in. With 3 screens, 1
    // becomes 0 and wraps to 3; a 4 left by NextPage becomes 3 too.
    --_screenNumber;
    if (_screenNumber < 1) {
        _screenNumber = _screensCount;
    }
    for (std::size_t i = 0; i < _miniGamePages.size(); ++i) {
        _miniGamePages[i]->MoveLeft(Size, _screensCount, static_cast<int>(i) + 1 == _screenNumber);
    }
}

void SceneLobbyPage::OnPageMoveEnded()
{
    ++_countMovingPages;
    if (_countMovingPages == _screensCount) {
        _isMoving = false;
        SetArrowsInteractable(true);
    }
}

void SceneLobbyPage::OnTileDragEnded(float delta)
{
    // The arrows are off during a turn, but tiles can still be dragged, so swipes are checked
    // here.
    if (_isMoving) {
        return;
    }
    // A finger moving right gives a positive delta and pulls the previous page in.
    if (delta > 0.0f) {
        PreviousPage();
    } else if (delta < 0.0f) {
        NextPage();
    }
}

void SceneLobbyPage::OnLogout()
{
    PlayKeySound(SoundType::CLICK);
    SignOut();
}

// The flag goes up before Logout because the failure handler does nothing while it is down; a
// failure raised within that call would leave the popups standing.
void SceneLobbyPage::SignOut()
{
    // The notices first: a logout that fails at once (no network) finds them to undo.
    _signingOut = true;
    _manager.HidePopup<MessagesLinePopup>();
    _manager.DrawPopup<LoadingPopup>(std::any(false));
    _manager.DrawPopup<GameInfoPopup>(
        std::any(GameInformationPopupData{"LOGGING OFF...", false, false, Common::GameInfoType::Default}));
    _player->Logout();
}

} // namespace Tarvolim::Ondrith
