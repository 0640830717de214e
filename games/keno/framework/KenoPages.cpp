/*
 * Drives the start page, where the player picks a character, and the game page, which turns clicks
 * into calls on the round controller and redraws itself from the controller's events. The
 * controller is handed over in OnGameStartedEventHandler, so code that can run earlier tests
 * `_controller` for null. Play, autobet and the controller's autobet event all start a round
 * through StartRoundSequence, and OnSpinEndedEventHandler decides which buttons come back. Button
 * states are spread over several methods that overwrite one another, so the order of those calls
 * matters. The avatar is played either by named Animator states or by Spine entries, depending on
 * the game's def.
 */
#include "games/keno/framework/KenoPages.h"

#include "bridge/GameHolderTool.h"
#include "bridge/Money.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/anim/Animator.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "games/keno/framework/GamePlayController.h"
#include "games/keno/framework/KenoPopups.h"
#include "games/keno/framework/NumberElement.h"
#include "games/keno/framework/SpineUIAnimationControl.h"
#include "games/shell/PlayerMoney.h"

#include <fmt/format.h>

#include <charconv>

namespace Tarvolim::Keno {

using Ondrith::Common::DataType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;

namespace {

constexpr const char* RED_PANELS = "Panel_Right/Panel_Pays/Red_Panels";
constexpr const char* HITS_TEXT = "Panel_Right/Panel_Pays/Text_HitsValue";
constexpr const char* PAYS_TEXT = "Panel_Right/Panel_Pays/Text_PaysValue";
constexpr const char* MULTIPLIER_PANEL = "Panel_Right/Panel_Multipliers";
constexpr const char* MULTIPLIER_CONTENT = "Panel_Right/Panel_Multipliers/Content";
constexpr const char* MULTIPLIER_TEXT = "Panel_Right/Panel_Multipliers/Image_Header/Text_CurrentValue";
constexpr const char* BONUS_TRIGGER = "Panel_Right/Panel_BonusTrigger";

// Takes null, so a lookup can be passed straight in and an object that a game's prefab lacks is
// skipped.
void SetActive(Engine::SceneObject* object, bool active)
{
    if (object) object->SetActive(active);
}

// The shortest general form: 1250, 12.5.
std::string General(double amount) { return Ondrith::Common::PlainMoneyText(amount); }

} // namespace

// ---- MainPage ----

void MainPage::Bind()
{
    OnClick("Button_Boy", [this] { Choose("Boy"); });
    OnClick("Button_Girl", [this] { Choose("Girl"); });
    OnClick("Button_Exit", [this] {
        S().ui->DrawPopup<ExitGamePopup>();
        S().sound->Play("MenuOpen");
    });
}

void MainPage::Show()
{
    KenoView::Show();
    S().ui->DrawPopup<BackgroundPopup>();
}

// The character event is raised before the app state changes, so the game page is told whom to
// show before the game state is entered.
void MainPage::Choose(const std::string& character)
{
    S().sound->Play("DecreaseBet");
    CharacterImageChoosenEvent.Raise(character);
    S().changeAppState(AppState::Game);
}

// ---- GamePage ----

std::string GamePage::PickPrompt()
{
    return fmt::format("Pick <color=#28adff>{}-{}</color> Numbers To Continue", MIN_COUNT_FOR_PLAYING,
                       MAX_COUNT_FOR_PLAYING);
}

GamePage::GamePage(const KenoServices& services) : KenoView(services, "Prefabs/UI/GamePage") {}

GamePage::~GamePage() = default;

// The choice of character is wired only if the start page can be found at this moment, so that
// page has to exist before this one is initialised. A game without a start page gets no connection
// and takes its avatar from `Paths().avatar` instead.
bool GamePage::Init()
{
    if (auto* main = S().ui->GetPage<MainPage>()) {
        _characterConnection = main->CharacterImageChoosenEvent.Connect(
            [this](const std::string& image) { OnCharacterImageChoosenEventHandler(image); });
    }
    return KenoView::Init();
}

// Sets up what needs no controller: the click handlers, the empty texts and the hidden panels. The
// handlers look up `_controller` when the click comes, not now, so they can be wired before it is
// known.
void GamePage::Bind()
{
    SetActive(Find<Engine::SceneObject>(Paths().placeholder), false);
    SetActive(Find<Engine::SceneObject>(MULTIPLIER_PANEL), false);
    OnClick(Paths().play, [this] { OnPlayButton(); });
    OnClick(Paths().autoBet, [this] { OnAutoBetButton(); });
    OnClick(Paths().quickPicks, [this] { OnQuickPicksButton(); });
    OnClick(Paths().clearCards, [this] { OnClearButton(); });
    OnClick(Paths().exit, [this] {
        // With a start page the way out leads there; otherwise the exit question comes.
        if (S().def->exitLeadsToStartPage) {
            S().changeAppState(AppState::Main);
        } else {
            S().ui->DrawPopup<ExitGamePopup>();
        }
        S().sound->Play(S().def->sounds.menuOpen);
    });
    OnClick(Paths().info, [this] {
        S().ui->DrawPopup<GameInfoPopup>();
        S().sound->Play(S().def->sounds.infoOpen);
    });
    OnClick(Paths().increase, [this] {
        if (!_controller) return;
        _controller->IncreaseBet();
        // Comes after the bet has moved, because CheckBetLevel judges by the controller's current
        // index.
        CheckBetLevel();
    });
    OnClick(Paths().decrease, [this] {
        if (!_controller) return;
        _controller->DecreaseBet();
        CheckBetLevel();
    });
    OnClick(Paths().sound, [this] { OnSoundButton(); });
    OnClick(Paths().soundMuted, [this] { OnSoundButton(); });
    OnClick(Paths().buy, [] {
        Engine::Log::Info("Buy button click");
        GameHolderTool::SetDataByType(DataType::PurchasesPopup, std::nullopt);
    });
    SetText(HITS_TEXT, "");
    SetText(PAYS_TEXT, "");
    SetText(MULTIPLIER_TEXT, S().def->multiplierStartText);
    SetInfo(S().def->pickRemoveText);
    if (auto* red = Find<Engine::SceneObject>(RED_PANELS)) {
        for (std::size_t i = 0; i < red->ChildCount(); ++i) {
            Engine::SceneObject* row = red->Child(i);
            // Only the images are switched off; the row objects stay active. UpdatePayoutText
            // later enables the same images for the row that is hit.
            if (auto* image = row->GetComponent<Engine::Image>()) image->SetEnabled(false);
            if (Engine::Transform* shine = row->GetTransform().Find("Image_Shine")) {
                if (auto* image = shine->GetSceneObject().GetComponent<Engine::Image>()) image->SetEnabled(false);
            }
        }
    }
    UpdateStarsCount(0);
    ReadDrumPoints();
}

// A point that isn't found leaves the stored position as it was. ShowBaraban and HideBaraban read
// the points again just before they move the drum, so a point that has shifted since Bind still
// gives the right target.
void GamePage::ReadDrumPoints()
{
    if (Paths().drum.empty()) return;
    if (Engine::Transform* point = FindTransform(Paths().drumActive)) _barabanActivePoint = point->Position();
    if (Engine::Transform* point = FindTransform(Paths().drumInactive)) _barabanInActivePoint = point->Position();
}

// Connects the page to the controller, fills in the starting texts and wraps the board's cells. It
// is meant to run once per page: connections and cells are appended, so a second call would handle
// each event twice and add the cells again.
void GamePage::OnGameStartedEventHandler(GamePlayController& controller)
{
    _controller = &controller;
    _controllerConnections.push_back(controller.OnBetChangedEvent.Connect([this](int bet) {
        SetText(Paths().playAmount, std::to_string(bet));
        // -1 equals no hit count, as the table's counts start at 1, so the table is rewritten for
        // the new bet with no row lit.
        UpdatePayoutText(-1);
        SetInfo(CHANGEAMOUNT);
    }));
    _controllerConnections.push_back(
        controller.PayOutLevelChangeEvent.Connect([this](int hits) { UpdatePayoutText(hits); }));
    _controllerConnections.push_back(controller.OnSpinEndedEvent.Connect([this] { OnSpinEndedEventHandler(); }));
    // `false` refreshes the number alone. The money event below passes `true`, which also lets
    // UpdateBalanceText change the buttons.
    _controllerConnections.push_back(
        controller.OnBetModelReceivedEvent.Connect([this] { UpdateBalanceText(S().player->Money(), false); }));
    _controllerConnections.push_back(controller.OnMoneyChangedEvent.Connect([this] {
        UpdateBalanceText(S().player->Money(), true);
        UpdateTotalWinText(S().player->TotalWinMoney());
    }));
    _controllerConnections.push_back(
        controller.OnAutoBetStartedEvent.Connect([this] { OnAutoBetStartedEventHandler(); }));
    _controllerConnections.push_back(controller.OnAllMiltiplersIsChoosenEvent.Connect(
        [this](const std::vector<BonusGameElement*>& items) { OnAllMiltiplersIsChoosenEventHandler(items); }));
    _controllerConnections.push_back(controller.OnAutoBetStateUpdatedEvent.Connect([this] { SetAutospinButton(); }));
    ShowSoundButtons();
    UpdateBalanceText(S().player->Money(), false);
    UpdateTotalWinText(S().player->TotalWinMoney());
    SetText(Paths().playAmount, std::to_string(controller.Bet()));
    UpdatePayoutText(-1);
    if (auto* board = Find<Engine::SceneObject>(Paths().board)) {
        UpdateCellSize(*board);
        for (std::size_t i = 0; i < board->ChildCount(); ++i) {
            // A cell's number is its place among the board's children plus one: child 0 is number
            // 1, child 9 is number 10. Reordering the children in the prefab would therefore
            // change which number each cell stands for.
            auto cell = std::make_unique<NumberElement>(static_cast<int>(i) + 1, *board->Child(i), S().def->colors);
            if (S().def->cellMarksSway) cell->SetSway(S().tweens);
            controller.AddNumberElementToDictionary(static_cast<int>(i) + 1, *cell);
            // The page owns the cells. Moving the pointer into the list leaves the element itself
            // where it is, so the reference given to the controller above stays good while the
            // list grows.
            _cells.push_back(std::move(cell));
        }
    }
    CheckPlayButtonState();
    // Has to follow CheckPlayButtonState, which writes its own prompt into the same text.
    SetInfo(S().def->pickRemoveText);
    // Only a game with one fixed avatar names it here. Where the player chooses,
    // OnCharacterImageChoosenEventHandler sets `_character` instead.
    if (!Paths().avatar.empty()) {
        _character = Engine::Ref<Engine::SceneObject>(Find<Engine::SceneObject>(Paths().avatar));
        SetActive(_character.Get(), true);
        PlayIdleAvatarAnimation();
    }
}

// A fixed size in the def wins; otherwise the board's local size is divided. With a board 800 wide
// and a widthDivisor of 10, each cell is 80 wide. The grid's spacing isn't subtracted here, so the
// divisors have to allow for it. Arrange comes last because it lays the cells out by the size just
// set.
void GamePage::UpdateCellSize(Engine::SceneObject& board)
{
    auto* grid = board.GetComponent<Engine::GridLayoutGroup>();
    auto* rect = board.GetComponent<Engine::RectTransform>();
    if (!grid || !rect) return;
    const KenoBoardCells& cells = S().def->boardCells;
    if (cells.fixedSize) {
        grid->cellSize = *cells.fixedSize;
    } else {
        const Engine::Rect local = rect->LocalRect();
        grid->cellSize = {local.width / cells.widthDivisor, local.height / cells.heightDivisor};
    }
    grid->Arrange();
}

// Each opening starts with no picks and no winning balls. The popup for too little money is tied
// to the first opening, so coming back to the page doesn't raise it again.
void GamePage::Show()
{
    KenoView::Show();
    SetInteractable(Paths().decrease, false);
    if (_controller) {
        _controller->ClearAllNumberValues();
        _controller->ClearWinBallsValues();
        if (_isFirstOpen && !_controller->CheckBalanceForBet()) MoneyEnded();
    }
    _isFirstOpen = false;
}

// Moves the win counter on by the frame's time. Without an engine the step is 0 and the counter
// stands still.
void GamePage::Update() { _totalWinCounter.Update(S().engine ? S().engine->GetTime().DeltaTime() : 0.0f); }

void GamePage::SetInfo(const std::string& text) const { SetText(Paths().infoText, text); }

// The fade is optional: with a disabledButtonAlpha of 0.5 a disabled button is drawn at 0.5 and an
// enabled one at 1. Without the setting the canvas group isn't touched. Enabling and fading both
// go through here, so setting a button directly would leave its alpha behind.
void GamePage::SetInteractable(std::string_view path, bool b)
{
    if (auto* button = Find<Engine::Button>(path)) button->SetInteractable(b);
    if (const std::optional<float>& alpha = S().def->disabledButtonAlpha) {
        if (auto* group = Find<Engine::CanvasGroup>(path)) group->alpha = b ? 1.0f : *alpha;
    }
}

// Three picks leave play and autobet off; the fourth turns both on if the balance check passes.
// The info text is replaced by the pick prompt in either case, so a caller that wants another hint
// has to set it afterwards.
void GamePage::CheckPlayButtonState()
{
    if (!_controller) return;
    const bool canPlay = _controller->CheckBalanceForBet() && _controller->GetChosenElementsCount() > 3;
    SetPlayButtonInteractablity(canPlay);
    SetAutobetInteractability(canPlay);
    SetInfo(PickPrompt());
}

void GamePage::UpdatePayoutText(int payoutLevel)
{
    std::vector<Engine::SceneObject*> rows;
    if (auto* red = Find<Engine::SceneObject>(RED_PANELS)) {
        for (std::size_t i = 0; i < red->ChildCount(); ++i) rows.push_back(red->Child(i));
    }
    auto highlight = [](Engine::SceneObject* row, bool on) {
        if (auto* image = row->GetComponent<Engine::Image>()) image->SetEnabled(on);
        if (Engine::Transform* shine = row->GetTransform().Find("Image_Shine")) {
            if (auto* image = shine->GetSceneObject().GetComponent<Engine::Image>()) image->SetEnabled(on);
        }
    };
    // All rows go dark first, so the row of an earlier call doesn't stay lit beside the new one.
    for (Engine::SceneObject* row : rows) highlight(row, false);
    std::string hits;
    std::string pays;
    if (_controller) {
        const auto table = _controller->GetPayOutTable();
        int r = -1;
        for (std::size_t j = 1; j <= table.size(); ++j) {
            const std::int64_t v = table[j - 1];
            if (v == 0) continue;
            ++r;
            if (static_cast<int>(j) == payoutLevel) {
                const std::string& color = S().def->payoutHighlightColor;
                hits += fmt::format("<color={}>{}</color>\n", color, j);
                pays += fmt::format("<color={}>{}</color>\n", color, v);
                // The table may have more paying entries than the prefab has red rows; the text is
                // still written and only the highlight is left out.
                if (r < static_cast<int>(rows.size())) highlight(rows[static_cast<std::size_t>(r)], true);
            } else {
                hits += fmt::format("{}\n", j);
                pays += fmt::format("{}\n", v);
            }
        }
    }
    SetText(HITS_TEXT, hits);
    SetText(PAYS_TEXT, pays);
}

void GamePage::UnlockBetButtons()
{
    SetInteractable(Paths().increase, true);
    SetInteractable(Paths().decrease, true);
}

// At either end only the button that would go past it is turned off; the other keeps its state.
// With indices 0 to 4, stepping from 0 to 1 turns both on, and reaching 4 turns increase off.
void GamePage::CheckBetLevel()
{
    if (!_controller) return;
    if (_controller->CurrentBetIndex() == 0) {
        SetInteractable(Paths().decrease, false);
    } else if (_controller->CurrentBetIndex() == _controller->MaxBetIndex()) {
        SetInteractable(Paths().increase, false);
    } else {
        UnlockBetButtons();
    }
}

// The text is always refreshed. The buttons change only for a money update with enough balance for
// the bet; otherwise they stay as they are. In a bonus game a waiting free round shows its own
// button set and a running round keeps everything off, so money arriving in mid-round can't open
// the page for clicks.
void GamePage::UpdateBalanceText(double amount, bool isUpdated)
{
    SetText(Paths().balance, General(amount));
    if (!_controller || !_controller->CheckBalanceForBet() || !isUpdated) return;
    if (_controller->IsBonusGame() && (FreeRoundWaits() || !_controller->EndedSpining())) {
        if (FreeRoundWaits()) {
            ShowFailedFreeRoundButtons();
        } else {
            SetFreeRoundButtons(false, false);
        }
    } else {
        SetAllButtonsInteractablity(true);
    }
}

void GamePage::UpdateTotalWinText(double amount) { SetText(Paths().win, Ondrith::Common::TwoDecimalMoneyText(amount)); }

// Counts up to the player's total win from the number on the label, so a count that is still
// running goes on from the value shown. A label of "12.50" with a target of 20 runs from 12.5 to
// 20.
void GamePage::UpdateTotalWin()
{
    _prevTotalWin = 0.0;
    if (auto* label = Find<Engine::Text>(Paths().win)) {
        const std::string& text = label->text;
        double value = 0.0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text has to be a number. An empty label, or one with anything after the
        // digits, makes the count start from 0.
        if (ec == std::errc{} && ptr == text.data() + text.size()) _prevTotalWin = value;
    }
    const double target = S().player->TotalWinMoney();
    _totalWinCounter.Animate(
        _prevTotalWin, target, TIME_FOR_WIN_COUNTER, [this] { UpdateTotalWinText(_totalWinCounter.CurrentValue()); },
        [this] { UpdateTotalWinText(_totalWinCounter.CurrentValue()); });
}

void GamePage::SetGeneralButtonsInteractablity(bool b)
{
    for (const std::string* path : {&Paths().quickPicks, &Paths().exit, &Paths().clearCards, &Paths().buy}) {
        SetInteractable(*path, b);
    }
    // The bet can't be changed during a bonus game, so its two buttons stay off there even when
    // `b` is true. Play and autobet aren't covered by this method; callers set them separately.
    const bool bets = b && !(_controller && _controller->IsBonusGame());
    SetInteractable(Paths().increase, bets);
    SetInteractable(Paths().decrease, bets);
}

bool GamePage::FreeRoundWaits() const
{
    return _controller && (_controller->FreeRoundFailed() || _controller->WaitsForBalances());
}

void GamePage::ShowFailedFreeRoundButtons()
{
    if (_controller) SetFreeRoundButtons(true, _controller->FreeRoundPlayable());
}

// Everything goes off first and exit is set afterwards, because SetGeneralButtonsInteractablity
// also covers exit and would undo it. Autobet is off in both uses.
void GamePage::SetFreeRoundButtons(bool exit, bool play)
{
    SetGeneralButtonsInteractablity(false);
    SetInteractable(Paths().exit, exit);
    SetPlayButtonInteractablity(play);
    SetAutobetInteractability(false);
}

void GamePage::SetPlayButtonInteractablity(bool b) { SetInteractable(Paths().play, b); }
void GamePage::SetAutobetInteractability(bool b) { SetInteractable(Paths().autoBet, b); }

void GamePage::SetAllButtonsInteractablity(bool b)
{
    SetGeneralButtonsInteractablity(b);
    SetPlayButtonInteractablity(b);
    SetAutobetInteractability(b);
}

void GamePage::SetAutospinButton()
{
    auto* button = Find<Engine::Button>(Paths().autoBet);
    auto* image = Find<Engine::Image>(Paths().autoBet);
    if (!button || !image) return;
    // The button's own sprite is kept on the first call, before it is ever replaced. Read later,
    // it could be the pressed sprite, and the normal look would be lost.
    if (!_initialAutospinSprite) _initialAutospinSprite = image->GetSprite();
    Engine::SpritePtr pressed = button->GetSpriteState().pressedSprite;
    // Without a pressed sprite the button looks the same whether autobet is on or off.
    if (!pressed) pressed = _initialAutospinSprite;
    image->SetSprite(_controller && _controller->IsAutoSpin() ? pressed : _initialAutospinSprite);
}

void GamePage::ShowSoundButtons()
{
    const bool muted = S().sound->IsMute();
    SetActive(Find<Engine::SceneObject>(Paths().sound), !muted);
    SetActive(Find<Engine::SceneObject>(Paths().soundMuted), muted);
}

// The lobby is told whether sound is on, the opposite of mute: pressing while sound is on gives
// mute = true and sends false. The new state is set before ShowSoundButtons, which reads it back
// to pick the icon.
void GamePage::OnSoundButton()
{
    const bool mute = !S().sound->IsMute();
    S().sound->SetIsMute(mute);
    GameHolderTool::SetDataByType(DataType::Sound, Payload{!mute});
    S().sound->UpdateSoundStatus();
    ShowSoundButtons();
}

// Play and autobet are switched off, while the other buttons come back so that the player can
// still change the bet or leave. Callers that end autobet clear its flag first, so the sprite
// redrawn at the end shows it as off.
void GamePage::MoneyEnded()
{
    S().ui->DrawPopup<NoMoneyPopup>();
    SetGeneralButtonsInteractablity(true);
    SetPlayButtonInteractablity(false);
    SetAutobetInteractability(false);
    SetAutospinButton();
}

// The number of balls in the tray decides whether an action has to wait. A missing area counts as
// 0, so nothing waits for it.
std::size_t GamePage::BallAreaChildCount() const
{
    auto* area = Find<Engine::SceneObject>(Paths().ballArea);
    return area ? area->ChildCount() : 0;
}

Engine::Transform* GamePage::PanelWinNumbers() const
{
    auto* area = Find<Engine::SceneObject>(Paths().ballArea);
    return area ? &area->GetTransform() : nullptr;
}

Engine::Transform* GamePage::FindTransform(std::string_view path) const
{
    auto* found = Find<Engine::SceneObject>(path);
    return found ? &found->GetTransform() : nullptr;
}

Engine::Transform* GamePage::SpawnPoint() const
{
    auto* spawn = Find<Engine::SceneObject>(Paths().spawnPoint);
    return spawn ? &spawn->GetTransform() : nullptr;
}

// With up to 5 balls `action` runs before this returns; from 6 on it runs after
// DELAY_FOR_CLEANING_BALLS. Callers have to cope with both, so anything that must hold during the
// wait is set before the call.
void GamePage::AfterBallsCleared(std::function<void()> action)
{
    if (BallAreaChildCount() < 6) {
        action();
        return;
    }
    // The old balls stay where they lie (the tray's floor is never opened under them: falling
    // out they would cross the keys and the hint below) until `action` clears them.
    S().DoActionDelayed(std::move(action), DELAY_FOR_CLEANING_BALLS);
}

// Needs `_controller`; the callers have checked it. The round is marked as running before the
// possible wait for old balls, so a second press of play in that time is turned away by
// OnPlayButton.
void GamePage::StartRoundSequence()
{
    _controller->SetEndedSpining(false);
    SetActive(Find<Engine::SceneObject>(Paths().placeholder), true);
    AfterBallsCleared([this] { StartRound(); });
}

void GamePage::StartRound()
{
    _prevTotalWin = S().player->TotalWinMoney();
    _controller->StartRound();
    UpdateStarsCount(0);
    ShowBaraban();
}

// Gives the drum's balls random labels and turns, then moves the drum in over one second. The
// labels come from the random generator and not from the round's draw, so they are decoration
// only. A game without a drum path skips all this.
void GamePage::ShowBaraban()
{
    Engine::Transform* drum = FindTransform(Paths().drum);
    if (Paths().drum.empty() || !drum || !S().tweens) return;
    if (Engine::Transform* sphere = drum->Find("Sphere")) {
        for (std::size_t i = 0; i < sphere->ChildCount(); ++i) {
            Engine::SceneObject& ball = sphere->GetChild(i)->GetSceneObject();
            if (auto* label = ball.GetComponentInChildren<Engine::Text>(true)) {
                label->text = std::to_string(S().engine->Random().Range(1, 80));
            }
            if (Engine::Transform* text = ball.GetTransform().Find("Text")) {
                text->SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(S().engine->Random().Range(1, 350))});
            }
        }
    }
    ReadDrumPoints();
    S().tweens->DOMove(*drum, _barabanActivePoint, 1.0f);
}

void GamePage::HideBaraban()
{
    Engine::Transform* drum = FindTransform(Paths().drum);
    if (Paths().drum.empty() || !drum || !S().tweens) return;
    ReadDrumPoints();
    S().tweens->DOMove(*drum, _barabanInActivePoint, 1.0f);
}

// The checks go from strongest to weakest: a running round ignores the press, a failed free round
// only asks for balances, and too little money opens the popup. Only then is a round prepared. The
// click sound plays in every case.
void GamePage::OnPlayButton()
{
    S().sound->Play(S().def->sounds.playButton);
    if (!_controller || !_controller->EndedSpining()) return;
    if (_controller->WaitsForBalances()) {
        // A failed free round: play asks for the server's balances, never for a round.
        _controller->AskForBalancesAgain();
        return;
    }
    if (!_controller->CheckBalanceForBet()) {
        MoneyEnded();
        return;
    }
    _controller->PrepareRound();
    SetGeneralButtonsInteractablity(false);
    SetPlayButtonInteractablity(false);
    // A bonus round played again by hand runs as the bonus's own rounds do: autobet stays off.
    SetAutobetInteractability(_controller->IsAutoSpin() && !_controller->IsBonusGame());
    StartRoundSequence();
}

// The flag is flipped first and the branches read the new value. Turned on between rounds, it
// starts a round at once; turned on during one, only the sprite changes here. Turned off during a
// round, the button is disabled until the round ends.
void GamePage::OnAutoBetButton()
{
    S().sound->Play(S().def->sounds.playButton);
    if (!_controller) return;
    _controller->SetIsAutoSpin(!_controller->IsAutoSpin());
    if (!_controller->CheckBalanceForBet()) {
        _controller->SetIsAutoSpin(false);
        MoneyEnded();
    } else if (!_controller->IsAutoSpin()) {
        if (_controller->EndedSpining()) {
            // No round runs (the last one failed, or its continuation is pending): nothing
            // else gives the buttons back.
            SetActive(Find<Engine::SceneObject>(Paths().placeholder), false);
            SetGeneralButtonsInteractablity(true);
            // Follows the general buttons and decides play and autobet by picks and balance,
            // rather than simply turning them on.
            CheckPlayButtonState();
        } else {
            SetAutobetInteractability(false);
        }
    } else if (_controller->EndedSpining()) {
        // Autobet itself isn't disabled here, so that the player can press it again to stop.
        SetGeneralButtonsInteractablity(false);
        SetPlayButtonInteractablity(false);
        StartRoundSequence();
    }
    SetAutospinButton();
}

// Starts a further autobet round when the controller asks for one. The balance is checked again
// for each round, as earlier bets may have used it up; then autobet ends with the popup. In a
// bonus game autobet can't be pressed.
void GamePage::OnAutoBetStartedEventHandler()
{
    if (!_controller) return;
    if (_controller->CheckBalanceForBet()) {
        SetGeneralButtonsInteractablity(false);
        SetPlayButtonInteractablity(false);
        SetAutobetInteractability(!_controller->IsBonusGame());
        StartRoundSequence();
    } else {
        _controller->SetIsAutoSpin(false);
        MoneyEnded();
    }
}

// Uses `_controller` without a test because it is called from that controller's own event.
void GamePage::OnSpinEndedEventHandler()
{
    const bool autoSpin = _controller->IsAutoSpin();
    const KenoDef& def = *S().def;
    if (!(autoSpin && def.placeholderStaysDuringAutobet))
        SetActive(Find<Engine::SceneObject>(Paths().placeholder), false);
    // A failed free round waits for the server's balances (only exit leaves meanwhile), then
    // for the player: play sends the next free round, exit leaves. Nothing else changes the
    // bonus.
    if (FreeRoundWaits()) {
        ShowFailedFreeRoundButtons();
        return;
    }
    // During autobet the general buttons stay off between rounds.
    SetGeneralButtonsInteractablity(!autoSpin);
    // True when a bonus has just ended, or when none is running or about to start. In the middle
    // of a bonus the next round isn't the player's to start, so both play and autobet stay off.
    const bool play =
        _controller->IsBonusGameEnded() || (!_controller->IsBonusGame() && !_controller->IsBonusGameStarted());
    // During autobet the pending continuation starts the next round; play stays off. A round
    // that got no draw arms none: play (autobet kept on) or the autobet key goes on.
    const bool failed = _controller->TakeAutobetRoundFailed();
    SetPlayButtonInteractablity(play && !(autoSpin && def.playStaysOffDuringAutobet && !failed));
    SetAutobetInteractability(play);
    // Comes after the general buttons, which turn on both bet buttons: at bet index 0 this takes
    // decrease off again.
    CheckBetLevel();
    if (failed) SetInfo(autoSpin ? AUTOBETROUNDNOTPLAYED : AUTOBETSTOPPED);
}

// The controller is tested inside the action, since that may run after the delay. Earlier picks
// are cleared first, so the new set replaces them instead of adding to them.
void GamePage::OnQuickPicksButton()
{
    S().sound->Play(S().def->sounds.quickPicks);
    AfterBallsCleared([this] {
        if (!_controller) return;
        _controller->ClearAllNumberValues();
        for (int n : _controller->GenerateRandomValues(MAX_COUNT_FOR_PLAYING, MIN_NUMBER, MAX_NUMBER + 1)) {
            _controller->SetChosenNumberElement(n, true, false);
        }
        SetInfo(QUICKPICKSSET);
    });
}

void GamePage::OnClearButton()
{
    S().sound->Play(S().def->sounds.clear);
    // Uses the same limit of 6 as AfterBallsCleared, so keep the two in step. That helper isn't
    // used here because the picks have to be marked before the wait begins.
    const bool wait = BallAreaChildCount() >= 6;
    if (_controller && wait) {
        // The picks of now go with the balls; a number tapped meanwhile stays picked.
        _controller->MarkPicksForClearing();
        S().DoActionDelayed(
            [this] {
                if (_controller) _controller->ClearMarkedNumberValues();
            },
            DELAY_FOR_CLEANING_BALLS);
    } else if (_controller) {
        _controller->ClearAllNumberValues();
    }
    SetInfo(CLEAR);
}

// Lights the first stars up to the count: 2 lights stars 1 and 2 and darkens 3, and 0 darkens all.
// A count above 3 changes nothing.
void GamePage::UpdateStarsCount(int bonusGameItemsCompare)
{
    if (bonusGameItemsCompare > 3) return;
    for (int n = 1; n <= 3; ++n) {
        const std::string path = fmt::format("{}/Image_Header/Image_StarBg{}/Image_Star", BONUS_TRIGGER, n);
        if (auto* star = Find<Engine::Image>(path)) star->SetEnabled(n <= bonusGameItemsCompare);
    }
}

// Swaps the bonus trigger panel for the multiplier panel and adds one element per item. Clearing
// the list only drops the references; the scene objects are destroyed by DisposeMultiplierTable,
// which belongs between two bonus games.
void GamePage::OnAllMiltiplersIsChoosenEventHandler(const std::vector<BonusGameElement*>& items)
{
    SetActive(Find<Engine::SceneObject>(MULTIPLIER_PANEL), true);
    SetActive(Find<Engine::SceneObject>(BONUS_TRIGGER), false);
    _multiplierList.clear();
    auto* content = Find<Engine::SceneObject>(MULTIPLIER_CONTENT);
    for (BonusGameElement* item : items) {
        Engine::SceneObject* element =
            S().Instantiate("Prefabs/UI/Multiplier_Element", content ? &content->GetTransform() : nullptr);
        if (!element) continue;
        if (Engine::Transform* avatar = element->GetTransform().Find("Image_Avatar")) {
            auto* image = avatar->GetSceneObject().GetComponent<Engine::Image>();
            if (image && item->Image()) image->SetSprite(item->Image()->GetSprite());
        }
        if (Engine::Transform* value = element->GetTransform().Find("Text_Multiplier")) {
            if (auto* label = value->GetSceneObject().GetComponent<Engine::Text>()) {
                label->text = "x" + std::to_string(item->Multiplier());
            }
        }
        // The hit mark stays hidden until UpdateMultiplierElements is called with this item's id.
        if (Engine::Transform* hit = element->GetTransform().Find("Text_Hit")) hit->GetSceneObject().SetActive(false);
        _multiplierList.push_back({item->Id(), item->Multiplier(), Engine::Ref<Engine::SceneObject>(element)});
    }
    SetGeneralButtonsInteractablity(!_controller->IsAutoSpin());
    SetPlayButtonInteractablity(false);
    SetAutobetInteractability(false);
}

// Marks the first element with this id as hit and fades its picture and value to an alpha of
// 100/255, about 0.39. The search stops there, so a second element with the same id would stay
// unmarked. An unknown id does nothing.
void GamePage::UpdateMultiplierElements(int id)
{
    for (MultiplierElement& element : _multiplierList) {
        if (element.id != id) continue;
        if (Engine::SceneObject* self = element.self.Get()) {
            if (Engine::Transform* hit = self->GetTransform().Find("Text_Hit")) hit->GetSceneObject().SetActive(true);
            for (const char* child : {"Image_Avatar", "Text_Multiplier"}) {
                Engine::Transform* found = self->GetTransform().Find(child);
                auto* graphic = found ? found->GetSceneObject().GetComponent<Engine::Graphic>() : nullptr;
                if (graphic) graphic->color.a = 100.0f / 255.0f;
            }
        }
        return;
    }
}

void GamePage::UpdateMultiplierText(int value) { SetText(MULTIPLIER_TEXT, "x" + std::to_string(value)); }

void GamePage::DisposeMultiplierTable()
{
    SetText(MULTIPLIER_TEXT, "x1");
    for (MultiplierElement& element : _multiplierList) {
        // The reference is empty if the object has already gone, so nothing is destroyed twice.
        if (Engine::SceneObject* self = element.self.Get()) Engine::Destroy(*self);
    }
    _multiplierList.clear();
    SetActive(Find<Engine::SceneObject>(MULTIPLIER_PANEL), false);
    SetActive(Find<Engine::SceneObject>(BONUS_TRIGGER), true);
}

// ---- the avatar ----

void GamePage::OnCharacterImageChoosenEventHandler(const std::string& image)
{
    // The old character goes, and with it its hand-over back to idle.
    SetActive(_character.Get(), false);
    // Cut before the new character is set; otherwise an animation of the old one that ends late
    // would send the new one to idle.
    _idleHandOver.clear();
    // The name from the start page is appended to the prefix to form the object's path, so the
    // strings given to MainPage::Choose have to match the prefab. Any name other than "Girl" gets
    // the boy's voices.
    _character = Engine::Ref<Engine::SceneObject>(Find<Engine::SceneObject>(Paths().avatarPrefix + image));
    SetActive(_character.Get(), true);
    _isAvatarGirl = image == "Girl";
    // The lose and win reactions return to idle when they have played; the big win keeps its
    // last pose.
    if (SpineUIAnimationControl* control = AvatarControl()) {
        for (int entry : {AVATAR_LOSE, AVATAR_WIN}) {
            if (auto* animation = control->Entry(entry)) {
                _idleHandOver.push_back(animation->AnimationEndedEvent.Connect([this] { PlayIdleAvatarAnimation(); }));
            }
        }
    }
}

SpineUIAnimationControl* GamePage::AvatarControl() const
{
    Engine::SceneObject* character = _character.Get();
    Engine::Transform* root = character ? character->GetTransform().Find("Animation_Root") : nullptr;
    return root ? root->GetSceneObject().GetComponent<SpineUIAnimationControl>() : nullptr;
}

// With an idle state in the def, `reaction` is the Animator state to play, and `entry` and `loop`
// are ignored. Otherwise the Spine control plays `entry`, and `reaction` is only remembered. An
// avatar without the needed component is passed over.
void GamePage::PlayAvatar(const std::string& reaction, int entry, bool loop)
{
    _lastReaction = reaction;
    const KenoAvatarStates& states = S().def->avatarStates;
    if (!states.idle.empty()) {
        // A reaction replaces the last one's way back to idle.
        if (_backToIdle.IsActive()) _backToIdle.Kill();
        _backToIdle = {};
        Engine::SceneObject* character = _character.Get();
        Engine::Transform* root = character ? character->GetTransform().Find("Animation_Root") : nullptr;
        if (auto* animator = root ? root->GetSceneObject().GetComponent<Engine::Animator>() : nullptr) {
            animator->Play(reaction);
        }
        return;
    }
    if (SpineUIAnimationControl* control = AvatarControl()) control->Play(entry, loop);
}

bool GamePage::HasAvatarStates() const { return !S().def->avatarStates.idle.empty(); }

// The delay has to be stored after PlayAvatar, which kills and clears `_backToIdle`. If a second
// win comes 2 seconds into a 3 second delay, the old timer is dropped and the full 3 seconds start
// again.
void GamePage::PlayWinReaction(const std::string& state, const SoundCue& voice)
{
    PlayAvatar(state, AVATAR_BIG_WIN, false);
    S().sound->Play(voice);
    _backToIdle = S().DoActionDelayed([this] { PlayIdleAvatarAnimation(); }, S().def->avatarStates.backToIdle);
}

void GamePage::PlayIdleAvatarAnimation()
{
    PlayAvatar(HasAvatarStates() ? S().def->avatarStates.idle : "idle", AVATAR_IDLE, true);
}

void GamePage::PlayLoseAvatarAnimation()
{
    // A game without an avatar has no reactions and no voice.
    if (!_character.Get()) return;
    auto& random = S().engine->Random();
    if (HasAvatarStates()) {
        const KenoAvatarStates& states = S().def->avatarStates;
        if (!states.lose.empty()) {
            // The upper bound of Range has to be exclusive for this index: three lose states give
            // 0, 1 or 2. The test for an empty list comes first, as there would be nothing to
            // index.
            PlayAvatar(states.lose[static_cast<std::size_t>(random.Range(0, static_cast<int>(states.lose.size())))],
                       AVATAR_LOSE, false);
        }
        S().sound->Play(states.loseSound);
        if (!states.loseVoices.empty()) {
            S().sound->Play(
                states
                    .loseVoices[static_cast<std::size_t>(random.Range(0, static_cast<int>(states.loseVoices.size())))]);
        }
        return;
    }
    PlayAvatar("lose", AVATAR_LOSE, false);
    const bool first = random.Range(0, 2) == 0;
    S().sound->Play(_isAvatarGirl ? (first ? "Lose_Girl1" : "Lose_Girl2") : (first ? "Lose_Boy1" : "Lose_Boy2"));
}

// With Animator states the return to idle is timed by PlayWinReaction. With Spine it comes from
// the end of the win animation, connected when the character was chosen.
void GamePage::PlayWinAvatarAnimation()
{
    if (!_character.Get()) return;
    if (HasAvatarStates()) {
        PlayWinReaction(S().def->avatarStates.win, S().def->avatarStates.winVoice);
        return;
    }
    PlayAvatar("win", AVATAR_WIN, false);
    const bool first = S().engine->Random().Range(0, 2) == 0;
    S().sound->Play(_isAvatarGirl ? (first ? "Win_Girl1" : "Win_Girl2") : (first ? "Win_Boy1" : "Win_Boy2"));
}

// Needs no test for an avatar, as PlayAvatar copes without one and no voice is played here.
void GamePage::PlayFireAvatarAnimation()
{
    PlayAvatar(HasAvatarStates() ? S().def->avatarStates.fire : "fire", -1, false);
}

// Without Animator states it shares its Spine entry and its voices with the big win; only the
// remembered reaction name differs.
void GamePage::PlayMegaWinAvatarAnimation()
{
    if (!_character.Get()) return;
    if (HasAvatarStates()) {
        PlayWinReaction(S().def->avatarStates.megaWin, S().def->avatarStates.megaWinVoice);
        return;
    }
    PlayAvatar("megawin", AVATAR_BIG_WIN, false);
    S().sound->Play(_isAvatarGirl ? "BigWin_Girl" : "BigWin_Boy");
}

void GamePage::PlayBigWinAvatarAnimation()
{
    if (!_character.Get()) return;
    if (HasAvatarStates()) {
        PlayWinReaction(S().def->avatarStates.bigWin, S().def->avatarStates.bigWinVoice);
        return;
    }
    PlayAvatar("bigwin", AVATAR_BIG_WIN, false);
    S().sound->Play(_isAvatarGirl ? "BigWin_Girl" : "BigWin_Boy");
}

} // namespace Tarvolim::Keno
