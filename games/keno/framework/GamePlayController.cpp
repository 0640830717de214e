/*
 * Runs a keno game from ticking cells to showing the win. StartRound sends the bet, and the answer
 * comes back through ReceiveModel or, on failure, through OnCallbackStatusFromServerReceived.
 * CreateBalls then launches one ball at a time by delayed calls until FinishDraw settles popups,
 * bonus state and the next automatic round. The multiplier bonus sends its free rounds down the
 * same path, with flags such as _isBonusGame and _canDrawPopup choosing the branches. Init has to
 * come first, because it connects the network answer and sets the bet limits.
 */
#include "games/keno/framework/GamePlayController.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/KenoPopups.h"
#include "games/keno/framework/NetworkManager.h"
#include "games/keno/framework/NumberElement.h"
#include "games/shell/PlayerMoney.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace Tarvolim::Keno {

namespace {

// Given once to a Thrown ball with a rigid body; the push is almost wholly sideways, 20000 against
// 50. Flown balls are moved by tweens instead.
constexpr Engine::Vector2 BALL_IMPULSE{20000.0f, 50.0f};
constexpr Engine::Color HIT_BALL{1.0f, 214.0f / 255.0f, 0.0f, 1.0f};

} // namespace

// MaximumWin is the plain win under ByHits but the top step by amount. Under ByHits five hits give
// BigWin whatever was paid. By amount, with a bet of 50, a payout of 500 is ratio 10 and gives
// MaximumWin, 400 is ratio 8 and gives BigWin, and 399 gives YouHaveWon. A bet of 0 counts as
// ratio 0, so any payout then ends as YouHaveWon. Either way a payout of 1 or more gets some
// popup, and FinishDraw relies on that.
WinPopupKind ChooseWinPopup(WinPopupRule rule, int hits, std::int64_t payOut, int bet)
{
    if (rule == WinPopupRule::ByHits) {
        if (hits >= 5) return WinPopupKind::BigWin;
        return payOut >= 1 ? WinPopupKind::MaximumWin : WinPopupKind::None;
    }
    if (payOut < 1) return WinPopupKind::None;
    const double ratio = bet > 0 ? static_cast<double>(payOut) / bet : 0.0;
    if (ratio >= 10.0) return WinPopupKind::MaximumWin;
    if (ratio >= 8.0) return WinPopupKind::BigWin;
    return WinPopupKind::YouHaveWon;
}

// A value of 1 means nothing was collected yet, so the first item replaces it and later ones add
// up: 1 with 3 gives 3, then 5 gives 8, not 9.
int RaiseMultiplier(int current, int value) { return current == 1 ? value : current + value; }

GamePlayController::GamePlayController(const KenoServices& services, GamePage& page) : _s(&services), _gamePage(&page)
{}

// Both pending callbacks capture this, so they are killed before the object they would use is
// gone.
GamePlayController::~GamePlayController()
{
    if (_autoBetSequence.IsActive()) _autoBetSequence.Kill();
    if (_balanceRetry.IsActive()) _balanceRetry.Kill();
}

void GamePlayController::Init()
{
    _connections.push_back(
        _s->network->RecievedModelEvent.Connect([this](const ResponceModel& m) { ReceiveModel(m); }));
    if (auto* popup = _s->ui->GetPopup<BonusGamePopup>()) {
        _connections.push_back(popup->OnAllMiltiplersIsChoosenEvent.Connect(
            [this](const std::vector<BonusGameElement*>& items) { OnAllMiltiplersIsChoosenEventHandler(items); }));
    }
    _payOutValue = 0;
    _bonusWin = 0;
    _bonusRounds = 0;
    _endedSpining = true;
    _currentMultiplier = 1;
    _multiplierForBet = 1;
    _currentBetIndex = 0;
    // With no bet levels this is -1: IncreaseBet then only plays the limit sound, SetLowerBet has
    // nothing to walk through, and UpdateTotalBet leaves the bet at 0.
    _maxBetIndex = static_cast<int>(BetLevel().size()) - 1;
    UpdateTotalBet();
    _s->sound->Play(_s->def->sounds.background);
}

const std::vector<int>& GamePlayController::BetLevel() const { return _s->network->GetAvailableBets(); }

void GamePlayController::PlaySound(const SoundCue& cue) const { _s->sound->Play(cue); }

NumberElement* GamePlayController::Cell(int number) const
{
    auto it = _allNumberElementsDictionary.find(number);
    return it == _allNumberElementsDictionary.end() ? nullptr : it->second;
}

std::vector<int> GamePlayController::PickedNumbers() const
{
    std::vector<int> out;
    for (const NumberElement* e : _playersChosenElementsList) out.push_back(e->NumberValue());
    return out;
}

// ---- picks ----

void GamePlayController::AddNumberElementToDictionary(int key, NumberElement& element)
{
    // Only the address is kept, so the cell has to outlive its use here. From now on its chosen
    // event ends in IsChosenEventHandler, even when the change was made by this class.
    _allNumberElementsDictionary[key] = &element;
    _connections.push_back(element.IsChosenEvent.Connect(
        [this](NumberElement& e, bool playSound) { IsChosenEventHandler(e, playSound); }));
}

// Keeps _playersChosenElementsList in step with the ticks on the cells. The cell has already
// changed when this runs, so an accepted tick is only recorded, while one beyond the limit has to
// be taken back. Calls to SetChosen from here can enter this handler again, so the list is edited
// before the cells are refreshed.
void GamePlayController::IsChosenEventHandler(NumberElement& element, bool playSound)
{
    auto& picks = _playersChosenElementsList;
    // A cell changed while a clear is pending keeps what it is now.
    _picksToClear.erase(std::remove(_picksToClear.begin(), _picksToClear.end(), &element), _picksToClear.end());
    if (element.GetChosenValue() && static_cast<int>(picks.size()) >= MAX_COUNT_FOR_PLAYING && !_picksToClear.empty()) {
        // The picks being cleared give way to the new one at once: the refresh below unticks them.
        const std::vector<NumberElement*> givingWay = std::exchange(_picksToClear, {});
        std::erase_if(picks, [&](NumberElement* pick) {
            return std::find(givingWay.begin(), givingWay.end(), pick) != givingWay.end();
        });
    }
    if (!element.GetChosenValue()) {
        picks.erase(std::remove(picks.begin(), picks.end(), &element), picks.end());
        UpdateCurrentNumberValues();
    } else if (static_cast<int>(picks.size()) < MAX_COUNT_FOR_PLAYING) {
        picks.push_back(&element);
        UpdateCurrentNumberValues();
    } else {
        // The list is full and nothing is waiting to be cleared, so the new tick is undone. The
        // handler runs again for that untick, where removing a cell that is not in the list
        // changes nothing.
        element.SetChosen(false, true);
    }
    _gamePage->UpdatePayoutText(-1);
    _gamePage->CheckPlayButtonState();
    const KenoSounds& sounds = _s->def->sounds;
    // Three ways to name the cue: a random number is added, the count of picks is added, or the
    // plain name is played. With 3 random suffixes the range is 1 to 4 with the upper bound left
    // out, so 1, 2 or 3 is added. The count form follows the list as edited above: the fourth pick
    // plays the name ending in 4. The plain form does not look at playSound.
    if (sounds.pickRandomSuffixes > 0) {
        if (playSound && !picks.empty()) {
            SoundCue cue = sounds.pick;
            cue.name += std::to_string(_s->engine->Random().Range(1, sounds.pickRandomSuffixes + 1));
            PlaySound(cue);
        }
    } else if (!sounds.pickCountSuffix) {
        PlaySound(sounds.pick);
    } else if (playSound && !picks.empty()) {
        SoundCue cue = sounds.pick;
        cue.name += std::to_string(picks.size());
        PlaySound(cue);
    }
    if (_s->def->pickChangeClearsBalls) ClearWinBallsValues();
}

// Makes the cells follow the list: a ticked cell that is not listed is unticked, and each cell
// gets its default look back. This is how picks dropped from the list by IsChosenEventHandler lose
// their tick on the board.
void GamePlayController::UpdateCurrentNumberValues()
{
    for (auto& [number, cell] : _allNumberElementsDictionary) {
        const bool picked = std::find(_playersChosenElementsList.begin(), _playersChosenElementsList.end(), cell) !=
                            _playersChosenElementsList.end();
        if (!picked && cell->GetChosenValue()) cell->SetChosen(false, false);
        cell->SetDefaultValue();
    }
}

// Unticks the whole board. The picks list is not emptied directly: each untick reaches
// IsChosenEventHandler, which takes the cell out. The marks go first, since nothing is left for
// them to clear later.
void GamePlayController::ClearAllNumberValues()
{
    _picksToClear.clear();
    ClearWinBallsValues();
    for (auto& [number, cell] : _allNumberElementsDictionary) {
        cell->SetChosen(false, false);
        cell->SetDefaultValue();
    }
    IdleAvatar();
}

// Leaves the current picks ticked and playable until ClearMarkedNumberValues runs. A cell already
// marked is not added twice, so calling this again does no harm, and a marked cell the player
// touches in between loses its mark.
void GamePlayController::MarkPicksForClearing()
{
    for (NumberElement* cell : _playersChosenElementsList) {
        if (std::find(_picksToClear.begin(), _picksToClear.end(), cell) == _picksToClear.end()) {
            _picksToClear.push_back(cell);
        }
    }
}

void GamePlayController::ClearMarkedNumberValues()
{
    ClearWinBallsValues();
    // Unticking a cell reaches IsChosenEventHandler, which edits the marks: work on a copy.
    for (NumberElement* cell : std::exchange(_picksToClear, {})) {
        if (cell->GetChosenValue()) cell->SetChosen(false, false);
    }
    for (auto& [number, cell] : _allNumberElementsDictionary) cell->SetDefaultValue();
    IdleAvatar();
}

bool GamePlayController::SendsAvatarToIdle() const { return !_s->def->avatarStates.idle.empty(); }

// Does nothing when the game defines no idle state. A delay of zero or less plays the animation at
// once.
void GamePlayController::IdleAvatar(float delay)
{
    if (!SendsAvatarToIdle()) return;
    if (delay > 0.0f) {
        _s->DoActionDelayed([this] { _gamePage->PlayIdleAvatarAnimation(); }, delay);
    } else {
        _gamePage->PlayIdleAvatarAnimation();
    }
}

void GamePlayController::ClearWinNumberValues()
{
    for (auto& [number, cell] : _allNumberElementsDictionary) cell->SetDefaultValue();
}

// Here _payOutValue is the number of hits in this draw, not money; the amount won is in _payOut,
// which stays as it was. Listeners get level 0 along with the reset.
void GamePlayController::ClearWinBallsValues()
{
    for (auto& ball : _winElementsList) ball->Dispose();
    _winElementsList.clear();
    _payOutValue = 0;
    PayOutLevelChangeEvent.Raise(0);
}

std::vector<int> GamePlayController::GenerateRandomValues(int count, int minVal, int maxVal) const
{
    std::vector<int> out;
    // The upper bound is left out of the range, so maxVal - minVal distinct values exist: 1 to 81
    // offers 80. Asking for more would keep the loop below running for good, so the list comes
    // back empty instead.
    if (maxVal - minVal < count) return out;
    while (static_cast<int>(out.size()) < count) {
        const int value = _s->engine->Random().Range(minVal, maxVal);
        if (std::find(out.begin(), out.end(), value) == out.end()) out.push_back(value);
    }
    return out;
}

void GamePlayController::SetChosenNumberElement(int index, bool arg, bool playSound)
{
    if (NumberElement* cell = Cell(index)) cell->SetChosen(arg, playSound);
}

// ---- bet level ----

void GamePlayController::UpdateTotalBet()
{
    const auto& bets = BetLevel();
    // An index outside the list gives a bet of 0 rather than a read past its end.
    _bet = _currentBetIndex >= 0 && _currentBetIndex < static_cast<int>(bets.size()) ? bets[_currentBetIndex] : 0;
    OnBetChangedEvent.Raise(_bet);
}

void GamePlayController::IncreaseBet()
{
    if (_currentBetIndex >= _maxBetIndex) {
        PlaySound(_s->def->sounds.betLimit);
        return;
    }
    PlaySound(_s->def->sounds.betUp);
    ++_currentBetIndex;
    UpdateTotalBet();
}

void GamePlayController::DecreaseBet()
{
    if (_currentBetIndex <= 0) {
        PlaySound(_s->def->sounds.betLimit);
        return;
    }
    _gamePage->UnlockBetButtons();
    PlaySound(_s->def->sounds.betDown);
    --_currentBetIndex;
    UpdateTotalBet();
}

bool GamePlayController::HasPlayerEnoughMoneyToBet() const { return _s->player->Money() >= _bet; }

// Steps down until the money covers the bet and keeps the level it reaches. With levels 10, 20 and
// 50, money 25 and the level at 50, one step lands on 20 and returns true. With money 5 it ends at
// 10 and returns false, so the level stays lowered after a failure too. Listeners hear of each
// step through UpdateTotalBet.
bool GamePlayController::SetLowerBet()
{
    for (int i = 0; i <= _maxBetIndex; ++i) {
        if (_currentBetIndex == 0) break;
        --_currentBetIndex;
        UpdateTotalBet();
        if (HasPlayerEnoughMoneyToBet()) return true;
    }
    return false;
}

// More than a question: when the money falls short, this may lower the player's bet level through
// SetLowerBet.
bool GamePlayController::CheckBalanceForBet()
{
    // A free bonus round costs nothing.
    if (_isBonusGame) return true;
    return HasPlayerEnoughMoneyToBet() || SetLowerBet();
}

std::vector<std::int64_t> GamePlayController::GetPayOutTable() const
{
    std::vector<std::int64_t> out;
    for (int multiple : _s->network->GetAvailablePayouts(GetChosenElementsCount())) {
        // Widened before multiplying, so the product is worked out in 64 bits. It uses
        // _multiplierForBet, the multiplier this round was started with, not one collected during
        // the draw.
        out.push_back(static_cast<std::int64_t>(multiple) * _bet * _multiplierForBet);
    }
    return out;
}

// ---- the round ----

void GamePlayController::PrepareRound()
{
    // With autobet off the pending action is left running and only its handle is dropped; its own
    // check of _roundsBegun then makes it do nothing once another round has begun.
    if (_isAutoSpin && _autoBetSequence.IsActive()) _autoBetSequence.Kill();
    _autoBetSequence = {};
}

void GamePlayController::StartRound()
{
    _autobetRoundFailed = false;
    _freeRoundFailed = false;
    StopWaitingForBalances();
    _isMultiplerExists = false;
    // Fixes the multiplier for the whole round. Items collected while the balls fall raise
    // _currentMultiplier only and count from the next StartRound on, so this copy is made before
    // the bet is sent.
    _multiplierForBet = _currentMultiplier;
    ClearWinNumberValues();
    ClearWinBallsValues();
    SendBet();
}

void GamePlayController::SendBet()
{
    BetModel model;
    model.bet = _currentBetIndex;
    model.betNumbers = PickedNumbers();
    // Remembered with the bet because the answer comes later: a failure is handled as that of a
    // free round only if the round was sent as one and the bonus is still on. The win balance is
    // kept so that ResumeAfterFailedFreeRound can tell what a lost round paid.
    _roundIsFree = _isBonusGame;
    _winBeforeFreeRound = _s->player->TotalWinMoney();
    if (_isBonusGame) {
        if (!_multipliersElementsList.empty()) model.multipliersList = _multipliersElementsList;
        model.CurrentMultiplier = _multiplierForBet;
        model.freeBet = true;
    }
    _s->network->Bet(model, [this](BetFailure failure) { OnCallbackStatusFromServerReceived(failure); });
}

// Sorts a failed bet into three paths. A free round with a lost answer waits for balances that are
// already being fetched, a refused one asks for them, and a refusal after an earlier lost answer
// closes the bonus. A paid round ends either like a drawn one or with just the end event, as the
// game's definition says.
void GamePlayController::OnCallbackStatusFromServerReceived(BetFailure failure)
{
    if (_roundIsFree && _isBonusGame) {
        const std::string& game = _s->def->identity.gameName;
        // The round ends without a draw and no free round is sent by itself: the server's
        // balances are asked for, then play sends the next one.
        _endedSpining = true;
        if (failure == BetFailure::Lost) {
            // The server may have booked it: the balances it holds tell what it paid. The
            // backend client asks for them after a lost answer.
            Engine::Log::Error("{}: a bonus round got no usable answer; the bonus goes on from the server's balances",
                               game);
            _bonusLostARound = true;
            WaitForBalances(false);
            OnSpinEndedEvent.Raise();
            return;
        }
        if (_bonusLostARound) {
            // Since a lost answer the server's bonus may be ahead of ours: it holds no free
            // round any more.
            Engine::Log::Error("{}: a bonus round was refused after a lost answer; the bonus ends", game);
            EndBonusWithoutDraw();
            return;
        }
        Engine::Log::Error("{}: a bonus round was refused; the bonus waits for the player", game);
        WaitForBalances(true);
        OnSpinEndedEvent.Raise();
        return;
    }
    // No automatic round follows a failed one: the player goes on with a press.
    _autobetRoundFailed = _isAutoSpin;
    if (_s->def->failedRoundRule == FailedRoundRule::EndsAsDrawnAndAutobetStops) {
        // The round ends as a drawn one does. No paid round follows a failure by itself: a
        // server that fails every round would get one after another, each perhaps booked.
        if (_isAutoSpin) {
            Engine::Log::Error("{}: a round got no usable answer; autobet stops until the player starts it again",
                               _s->def->identity.gameName);
            // This clears _isAutoSpin, which is why _autobetRoundFailed took its value beforehand.
            // It also keeps SpinEnded below from scheduling another round.
            StopAutoBet();
        }
        SpinEnded();
        return;
    }
    _endedSpining = true;
    OnSpinEndedEvent.Raise();
}

// Stores the answer and starts the draw. The model is copied into _round because the balls are
// launched over many later calls that read it there. The money is stored at once without raising
// OnMoneyChangedEvent; the balance text is written by UpdateBalance after the draw.
void GamePlayController::ReceiveModel(const ResponceModel& obj)
{
    for (auto& ball : _winElementsList) ball->Dispose();
    _winElementsList.clear();
    _s->player->SetMoney(static_cast<double>(obj.balance));
    _s->player->SetTotalWinMoney(obj.winBalance);
    _payOut = obj.payOut;
    _round = obj;
    // All multipliers are collected and this is the closing free round, so stars and multipliers
    // in the answer are dropped. They can then neither trigger another bonus nor mark cells.
    if (_canDrawPopup && _isBonusGame && !_isBonusGameEnded) {
        _round->bonusGameNumbers.reset();
        _round->multiplierValue.clear();
    }
    if (_s->def->avatarFiresOnAnswer) _s->DoActionDelayed([this] { _gamePage->PlayFireAvatarAnimation(); }, 0.1f);
    UpdateMultiplierValues(_round->multiplierValue);
    if (_round->winNumbers.empty()) {
        // Nothing to draw: the round ends as after its last ball.
        FinishDraw();
    } else {
        CreateBalls(*_round);
    }
    OnBetModelReceivedEvent.Raise();
}

// Launches one ball. The number of balls already listed is the index of the next one, so each call
// must add its ball before CheckForLastBall plans the next. Hit, bonus count and multipliers are
// worked out at launch, while the two lambdas below show them now or later, depending on the ball
// style.
void GamePlayController::CreateBalls(const ResponceModel& model)
{
    const std::size_t k = _winElementsList.size();
    if (k >= model.winNumbers.size()) return;
    const int number = model.winNumbers[k];
    const KenoDef& def = *_s->def;
    Engine::SceneObject* object = _s->Instantiate("Prefabs/UI/WinBall", _gamePage->PanelWinNumbers());
    if (!object) return;
    NumberElement* cell = Cell(number);
    Engine::Vector3 endPosition{};
    if (def.ballLandingComponent && cell && cell->Object()) endPosition = cell->Object()->GetTransform().Position();
    auto ball = std::make_unique<NumberElement>(number, *object, def.colors, endPosition);
    ball->SetDefaultValue();
    PlaySound(def.sounds.ballLaunch);
    PlaySound(def.sounds.ballLaunchSecond);
    const bool hit = cell && cell->GetChosenValue();
    const bool marksOnLanding = def.bonusBallMarksOnLanding;
    if (hit && model.bonusGameNumbers) {
        for (int bonus : *model.bonusGameNumbers) {
            if (bonus != number) continue;
            ++bonusGameItemsCompare;
            // Where stars are marked on landing, only the count that decides the bonus goes up
            // now. The cell mark and the icon wait for land, which counts icons in
            // _limoIconsActive.
            if (marksOnLanding) continue;
            cell->TurnOnBonusGameImage();
            _gamePage->UpdateStarsCount(bonusGameItemsCompare);
        }
    }
    const int bonusBalls =
        hit && model.bonusGameNumbers
            ? static_cast<int>(std::count(model.bonusGameNumbers->begin(), model.bonusGameNumbers->end(), number))
            : 0;
    // The lambdas keep this plain pointer. Moving the unique_ptr into _winElementsList further
    // down does not move the element itself, so the address stays right as long as the list holds
    // the ball.
    NumberElement* placed = ball.get();
    // This ball is not in the list yet, hence the + 1: with 20 numbers, the call that finds 19
    // balls launches the last one.
    const bool last = _winElementsList.size() + 1 >= model.winNumbers.size();
    // The hit or miss on the board and in the count.
    auto resolve = [this, cell, hit, placed] {
        if (hit) {
            cell->SetWin();
            ++_payOutValue;
            PayOutLevelChangeEvent.Raise(_payOutValue);
            if (_s->def->hitsResolvedAtLaunch) placed->SetWin();
        } else {
            if (cell) cell->SetWinButNotCompare();
            PlaySound(_s->def->sounds.miss);
        }
    };
    // The ball's own look where it lands.
    auto land = [this, cell, hit, bonusBalls, placed, last, marksOnLanding] {
        const float slide = _s->def->timings.ballsSlideAwayDelay;
        if (last && slide >= 0.0f) _s->DoActionDelayed([this] { ClearNonWinBalls(); }, slide);
        if (hit) {
            if (_s->def->hitsResolvedAtLaunch) placed->ShowWinImage();
            if (marksOnLanding && bonusBalls > 0) {
                // A bonus ball goes into its cell's mark and lights one more icon.
                if (Engine::SceneObject* shown = placed->Object()) shown->SetActive(false);
                cell->TurnOnBonusGameImage();
                PlaySound(_s->def->sounds.bonusBall);
                ++_limoIconsActive;
                _gamePage->UpdateStarsCount(_limoIconsActive);
            } else {
                PlaySound(_s->def->sounds.hit);
                if (_s->def->ballStyle == BallStyle::Thrown) placed->SetColor(HIT_BALL);
                for (int i = 0; i < bonusBalls; ++i) PlaySound(_s->def->sounds.bonusBall);
            }
        } else if (!_s->def->missBallText.empty()) {
            placed->SetText(_s->def->missBallText);
            SpinIn(*placed);
        }
        // The icons stay shown until the next round.
        if (last) _limoIconsActive = 0;
    };
    Engine::Transform& transform = object->GetTransform();
    Engine::Transform* spawn = _gamePage->SpawnPoint();
    if (spawn) transform.SetPosition(spawn->Position());
    if (def.ballStyle == BallStyle::Thrown) {
        resolve();
        land();
        if (auto* body = object->GetComponent<Engine::Rigidbody2D>()) {
            body->AddForce(BALL_IMPULSE, Engine::ForceMode2D::Impulse);
        }
    } else {
        // Two tweens run side by side: the flight, and a growth that starts after 0.5 seconds and
        // reaches full size 1.2 seconds after launch, whatever the lengths of the flight legs.
        transform.SetLocalScale(Engine::Vector3{def.ballStartScale, def.ballStartScale, def.ballStartScale});
        Engine::Tween flight = _s->tweens->Sequence();
        // With no named target the first leg goes to the spawn point, where the ball already
        // stands, so it acts as a pause of firstLeg seconds. If no transform is found the leg is
        // left out and the ball heads straight for its cell.
        Engine::Transform* first =
            def.ballFirstLegTarget.empty() ? spawn : _gamePage->FindTransform(def.ballFirstLegTarget);
        if (first) flight.Append(_s->tweens->DOMove(transform, first->Position(), def.firstLeg));
        if (Engine::SceneObject* target = cell ? cell->Object() : nullptr) {
            flight.Append(_s->tweens->DOMove(transform, target->GetTransform().Position(), def.secondLeg));
        }
        Engine::Tween grow = _s->tweens->Sequence();
        grow.AppendInterval(0.5f);
        grow.Append(_s->tweens->DOScale(transform, 1.0f, 0.7f));
        if (def.hitsResolvedAtLaunch) {
            resolve();
        } else {
            _s->DoActionDelayed(resolve, def.timings.markDelay);
        }
        // Landing is signalled by the ball's own watcher if it has one; otherwise the length of
        // both legs stands in for it. Games without the landing component use markDelay, so land
        // and a delayed resolve come at the same delay.
        if (def.ballLandingComponent && placed->WatchesLanding()) {
            placed->OnBallInEndPositionEvent.Add(land);
        } else if (def.ballLandingComponent) {
            _s->DoActionDelayed(land, def.firstLeg + def.secondLeg);
        } else {
            _s->DoActionDelayed(land, def.timings.markDelay);
        }
    }
    // Must come before CheckForLastBall, which compares the length of this list with the numbers
    // drawn.
    _winElementsList.push_back(std::move(ball));
    CheckMultipliers(model.multiplierValue, number, *placed);
    CheckForLastBall(model);
}

void GamePlayController::CheckForLastBall(const ResponceModel& model)
{
    if (_winElementsList.size() < model.winNumbers.size()) {
        // The action captures this alone and reads _round when it fires, so it holds no reference
        // to the model passed in.
        _s->DoActionDelayed(
            [this] {
                if (_round) CreateBalls(*_round);
            },
            _s->def->timings.ballInterval);
        return;
    }
    FinishDraw();
}

// Settles the round after the last ball. The order matters: the bonus checks come first and may
// stop autobet or end the bonus, and the popup, avatar and autobet steps after them act on the
// flags as they then stand.
void GamePlayController::FinishDraw()
{
    const KenoTimings& t = _s->def->timings;
    _gamePage->HideBaraban();
    // If another round has begun before the delay is over, the saved count no longer matches and
    // the old round's end is dropped, so it cannot mark the new round as finished.
    _s->DoActionDelayed(
        [this, round = _roundsBegun] {
            if (round == _roundsBegun) SpinEnded();
        },
        t.spinEndDelay);
    IdleAvatar(_s->def->avatarStates.idleAfterLastBall);
    if (bonusGameItemsCompare >= MIN_BALLS_COUNT_FOR_BONUS_GAME) {
        StopAutoBet();
        _isBonusGameStarted = true;
        // With a payout a win popup is shown and WinPopupEnded starts the bonus once it is over.
        // Without one there may be no popup to wait for, so the bonus starts here.
        if (_payOut == 0) PrepareBonusGameRounds();
    }
    if (_isBonusGame) {
        // Added before the closing check below, because EndBonusGame takes its total from
        // _bonusWin.
        _bonusWin += _payOut;
        ++_bonusRounds;
    }
    bonusGameItemsCompare = 0;
    if (_canDrawPopup && _isBonusGame && !_isBonusGameEnded) {
        // CheckMultipliers sets the counter to 1 in the round that collects the last item. That
        // round's end brings it to 0, and the end of the following free round finds 0 and closes
        // the bonus. So one more free round is played, with the full multiplier.
        if (_counterForBonusGames > 0) {
            --_counterForBonusGames;
        } else {
            StopAutoBet();
            _isBonusGameEnded = true;
            if (_payOut == 0) EndBonusGame(true);
        }
    }
    const WinPopupKind kind = ChooseWinPopup(_s->def->winPopupRule, _payOutValue, _payOut, _bet);
    if (kind != WinPopupKind::None) {
        const bool byAmount = _s->def->winPopupRule == WinPopupRule::ByAmount;
        auto react = [this, kind, byAmount] {
            if (kind == WinPopupKind::BigWin) {
                _gamePage->PlayBigWinAvatarAnimation();
            } else if (kind == WinPopupKind::MaximumWin && byAmount) {
                // Only by amount is MaximumWin the highest step; by hits it is the plain win and
                // gets the plain win animation.
                _gamePage->PlayMegaWinAvatarAnimation();
            } else {
                _gamePage->PlayWinAvatarAnimation();
            }
        };
        // A negative delay means the popup is drawn now and only the avatar reacts later. At zero
        // or above both come together after that delay.
        if (t.winPopupDrawDelay >= 0.0f) {
            _s->DoActionDelayed(
                [this, kind, react] {
                    react();
                    DrawWinPopup(kind);
                },
                t.winPopupDrawDelay);
        } else {
            _s->DoActionDelayed(react, t.avatarReactionDelay);
            DrawWinPopup(kind);
        }
        if (kind == WinPopupKind::BigWin) PlaySound(_s->def->sounds.bigWin);
        UpdateBalance();
    } else if (_isBonusGame && _isMultiplerExists) {
        _isMultiplerExists = false;
        _gamePage->PlayWinAvatarAnimation();
    } else {
        _s->DoActionDelayed([this] { _gamePage->PlayLoseAvatarAnimation(); }, t.avatarReactionDelay);
        UpdateBalance();
        IdleAvatar(_s->def->avatarStates.idleAfterLoss);
    }
    // Autobet is planned either here or in CheckForAutobetAndEndSpin, chosen by the same flag, so
    // one round does not plan two. The bonus checks above may already have switched it off.
    if (_isAutoSpin && !_s->def->autobetScheduledAtRoundEnd) AddAutoBetSequence(-1.0f);
}

void GamePlayController::SpinIn(NumberElement& ball) const
{
    Engine::SceneObject* object = ball.Object();
    Engine::Transform* text = object ? object->GetTransform().Find("Text_Value") : nullptr;
    if (!text) return;
    text->SetLocalScale(Engine::Vector3{0.1f, 0.1f, 0.1f});
    _s->tweens->DOScale(*text, 1.0f, 1.0f);
    const Engine::Vector3 euler = text->LocalEulerAngles();
    // The target angle is one full turn on, the same direction as the start; FastBeyond360 makes
    // the tween run through the whole 360 degrees instead of standing still.
    _s->tweens->DOLocalRotate(*text, {euler.x, euler.y, euler.z + 360.0f}, 1.0f, Engine::RotateMode::FastBeyond360);
}

void GamePlayController::ClearNonWinBalls()
{
    for (const auto& ball : _winElementsList) {
        Engine::SceneObject* object = ball->Object();
        if (!object) continue;
        const NumberElement* cell = Cell(ball->NumberValue());
        // Balls that hit stay only if the round paid something. With a payout of 0 the hits slide
        // away as well.
        if (_payOut != 0 && cell && cell->GetChosenValue()) continue;
        Engine::Transform& transform = object->GetTransform();
        // The ball may be destroyed by other means during the slide, so the callback holds a Ref
        // and checks it before destroying the object.
        Engine::Ref<Engine::SceneObject> gone(object);
        _s->tweens->DOLocalMoveY(transform, transform.LocalPosition().y - 1500.0f, 0.2f).OnComplete([gone] {
            if (Engine::SceneObject* o = gone.Get()) Engine::Destroy(*o);
        });
    }
}

void GamePlayController::DrawWinPopup(WinPopupKind kind)
{
    const PopupData data{_payOut};
    switch (kind) {
    case WinPopupKind::BigWin: _s->ui->DrawPopup<BigWinPopup>(data); break;
    case WinPopupKind::MaximumWin: _s->ui->DrawPopup<MaximumWinPopup>(data); break;
    case WinPopupKind::YouHaveWon: _s->ui->DrawPopup<YouHaveWonPopup>(data); break;
    case WinPopupKind::None: break;
    }
}

void GamePlayController::SpinEnded()
{
    _endedSpining = true;
    const float delay = _s->def->timings.spinEndedEventDelay;
    if (delay > 0.0f) {
        // A second guarded wait after spinEndDelay: _endedSpining is already true while the end
        // event is still to come, so a new round may begin in between, and this call then does
        // nothing.
        _s->DoActionDelayed(
            [this, round = _roundsBegun] {
                if (round == _roundsBegun) CheckForAutobetAndEndSpin();
            },
            delay);
    } else {
        CheckForAutobetAndEndSpin();
    }
}

void GamePlayController::CheckForAutobetAndEndSpin()
{
    if (_isAutoSpin && _s->def->autobetScheduledAtRoundEnd) AddAutoBetSequence(-1.0f);
    OnSpinEndedEvent.Raise();
}

void GamePlayController::AddAutoBetSequence(float delay)
{
    const KenoTimings& t = _s->def->timings;
    // Callers pass -1 to let the result choose the wait: autobetAfterWin if the round paid,
    // autobetAfterLoss if not. A positive delay overrides both.
    const float wait = delay > 0.0f ? delay : (_payOut > 0 ? t.autobetAfterWin : t.autobetAfterLoss);
    _autoBetSequence = _s->DoActionDelayed(
        [this, round = _roundsBegun] {
            // Autobet switched off leaves its pending round to come, but once the player has
            // begun one that one is the next: a second would run beside it.
            if (round != _roundsBegun) return;
            _autoBetSequence = {};
            IdleAvatar();
            _s->ui->HidePopup<MaximumWinPopup>();
            _s->ui->HidePopup<BigWinPopup>();
            _s->ui->HidePopup<YouHaveWonPopup>();
            _gamePage->UpdateTotalWin();
            OnAutoBetStartedEvent.Raise();
        },
        wait);
}

// Besides clearing the flag it cancels a round already planned, so no automatic round starts after
// this call until one is planned again.
void GamePlayController::StopAutoBet()
{
    _isAutoSpin = false;
    if (_autoBetSequence.IsActive()) _autoBetSequence.Kill();
    _autoBetSequence = {};
    OnAutoBetStateUpdatedEvent.Raise();
}

// Carries on with whatever was held back while the win popup was up. A bonus about to start goes
// before one that has ended, and both go before autobet. For autobet the planned round is
// cancelled and started right away, so closing the popup shortens the wait without giving two
// rounds.
void GamePlayController::WinPopupEnded()
{
    _gamePage->UpdateTotalWin();
    if (_isBonusGameStarted) {
        PrepareBonusGameRounds();
    } else if (_isBonusGameEnded) {
        EndBonusGame(false);
        if (!_s->def->multiplierResetsAtBonusEnd) ResetMultipliersValue();
    } else if (_isAutoSpin) {
        if (_autoBetSequence.IsActive()) _autoBetSequence.Kill();
        _autoBetSequence = {};
        OnAutoBetStartedEvent.Raise();
    }
    IdleAvatar();
}

void GamePlayController::UpdateBalance() { _gamePage->UpdateBalanceText(_s->player->Money(), false); }

void GamePlayController::UpdateMoney(double balance, double win)
{
    _s->player->SetMoney(balance);
    _s->player->SetTotalWinMoney(win);
    // Done before the event is raised, so listeners find the waiting already resolved.
    if (_waitsForBalances) ResumeAfterFailedFreeRound(win);
    OnMoneyChangedEvent.Raise();
}

// Starts a fresh wait with the counter at zero. When ask is false the request is already on its
// way from the backend client, so it is only counted. The same flag tells the two failures apart:
// a refused round paid nothing, while a lost one may have paid.
void GamePlayController::WaitForBalances(bool ask)
{
    StopWaitingForBalances();
    _waitsForBalances = true;
    _failedRoundMayHavePaid = !ask;
    if (ask) {
        AskForBalances();
    } else {
        ++_balanceAsks;
    }
}

void GamePlayController::AskForBalances()
{
    // Counted before the request goes out, so a failure reported from within the call already sees
    // the right number.
    ++_balanceAsks;
    _s->network->UpdateUserInfo();
}

void GamePlayController::StopWaitingForBalances()
{
    _waitsForBalances = false;
    _balanceAsks = 0;
    _playAsksForBalances = false;
    if (_balanceRetry.IsActive()) _balanceRetry.Kill();
    _balanceRetry = {};
}

// Plans another ask after BALANCE_ASK_INTERVAL until the limit is reached, then hands over to the
// play button. Failures are ignored while nobody waits, and also while a retry is pending, so
// several reports for one ask plan a single retry.
void GamePlayController::OnBalancesRefreshFailed()
{
    if (!_waitsForBalances || _balanceRetry.IsActive()) return;
    if (_balanceAsks < BALANCE_ASKS_AFTER_FAILED_FREE_ROUND) {
        _balanceRetry = _s->DoActionDelayed(
            [this] {
                _balanceRetry = {};
                if (_waitsForBalances) AskForBalances();
            },
            BALANCE_ASK_INTERVAL);
        return;
    }
    // No more asks by itself: the player's play asks again, once a press.
    Engine::Log::Error("{}: the balances could not be had after {} asks; play asks again", _s->def->identity.gameName,
                       _balanceAsks);
    _playAsksForBalances = true;
    _gamePage->ShowFailedFreeRoundButtons();
}

// One press gives one ask, as the flag is taken back first. The counter is not reset, so if this
// ask fails too, OnBalancesRefreshFailed offers play again at once instead of starting a new
// series of retries.
void GamePlayController::AskForBalancesAgain()
{
    if (!_waitsForBalances || !_playAsksForBalances) return;
    _playAsksForBalances = false;
    AskForBalances();
    _gamePage->ShowFailedFreeRoundButtons();
}

void GamePlayController::ResumeAfterFailedFreeRound(double winBalance)
{
    const bool mayHavePaid = _failedRoundMayHavePaid;
    StopWaitingForBalances();
    if (!_isBonusGame) return;
    if (mayHavePaid) {
        // A free round pays into the win balance only: what it grew by is what the lost round
        // won, and a round that won something was played.
        const auto paid = static_cast<std::int64_t>(std::llround(winBalance - _winBeforeFreeRound));
        if (paid > 0) {
            _bonusWin += paid;
            ++_bonusRounds;
        }
        // All multipliers had been collected, so the lost round was the closing one and the bonus
        // ends here with what it has won.
        if (_canDrawPopup) {
            EndBonusWithoutDraw();
            return;
        }
    }
    // The next free round goes when the player presses play.
    _freeRoundFailed = true;
}

// Closes the bonus without a draw to finish. Autobet is stopped first because the free rounds run
// on it.
void GamePlayController::EndBonusWithoutDraw()
{
    StopAutoBet();
    _isBonusGameEnded = true;
    EndBonusGame(true);
    OnSpinEndedEvent.Raise();
}

// ---- the multiplier bonus ----

void GamePlayController::PrepareBonusGameRounds()
{
    if (_s->def->bonusKind == BonusKind::FortuneWheel) {
        // The wheel and the vault are asked for the current bet; the bonus starts once, and
        // its own result popup hands back to the round without starting it again.
        _s->network->LoadAvailableVaultMinigamePayouts(_currentBetIndex);
        _s->network->LoadFortuneWhellPayouts(_currentBetIndex);
        _isBonusGameStarted = false;
        _wheelBonusRunning = true;
        _s->ui->DrawPopup<TriggerBonusPopup>();
        UpdateBalance();
        PlaySound(_s->def->sounds.bonusTrigger);
        _bonusRounds = 0;
        return;
    }
    if (!_s->def->multiplierResetsAtBonusEnd) ResetMultipliersValue();
    _s->sound->Stop(_s->def->sounds.background.name);
    _s->ui->DrawPopup<TriggerBonusPopup>();
    UpdateBalance();
    PlaySound(_s->def->sounds.bonusTrigger);
    _bonusRounds = 0;
}

// Turns the chosen items into the state the free rounds use: their ids wait in
// _multipliersElementsList to be collected and are sent with each free bet, and their images are
// looked up by id when an answer puts them on cells. The bonus counts as running from here on.
void GamePlayController::OnAllMiltiplersIsChoosenEventHandler(const std::vector<BonusGameElement*>& items)
{
    _bonusElementsList = items;
    _isBonusGame = true;
    _multipliersImages.clear();
    OnAllMiltiplersIsChoosenEvent.Raise(items);
    for (BonusGameElement* item : items) {
        _multipliersElementsList.push_back(item->Id());
        _multipliersImages[item->Id()] = item->Image();
    }
    UpdateTotalBet();
    PlaySound(_s->def->sounds.bonusMusic);
    _isBonusGameStarted = false;
}

void GamePlayController::StartBonusGameRounds()
{
    if (!_isBonusGame) return;
    // Free rounds are driven by autobet, so each finished one plans the next. The first is started
    // by the event, without a wait.
    _isAutoSpin = true;
    OnAutoBetStartedEvent.Raise();
}

void GamePlayController::UpdateMultiplierValues(const std::vector<std::pair<int, int>>& multiplierValues)
{
    for (const auto& [number, id] : multiplierValues) {
        NumberElement* cell = Cell(number);
        auto image = _multipliersImages.find(id);
        // A cell off the board or an item that was not chosen cannot be shown.
        if (!cell || image == _multipliersImages.end()) continue;
        cell->SetMutiplierImage(image->second);
    }
}

int GamePlayController::GetMultipler(int id) const
{
    if (auto* popup = _s->ui->GetPopup<BonusGamePopup>()) {
        for (const auto& element : popup->BonusGameElementsList()) {
            if (element->Id() == id) return element->Multiplier();
        }
    }
    return 0;
}

// Collects the items lying on the cell just drawn. The state changes at launch, while sound,
// images and text wait for markDelay with a Flown ball so that they match its arrival.
void GamePlayController::CheckMultipliers(const std::vector<std::pair<int, int>>& multipliersValues, int number,
                                          NumberElement& ball)
{
    for (const auto& [cellNumber, id] : multipliersValues) {
        if (cellNumber != number) continue;
        auto it = std::find(_multipliersElementsList.begin(), _multipliersElementsList.end(), id);
        // An item that is not waiting to be collected raises nothing.
        if (it == _multipliersElementsList.end()) continue;
        const int m = GetMultipler(id);
        _isMultiplerExists = true;
        _gamePage->UpdateMultiplierElements(id);
        NumberElement* cell = Cell(number);
        NumberElement* drawn = &ball;
        _multipliersElementsList.erase(it);
        _currentMultiplier = RaiseMultiplier(_currentMultiplier, m);
        // Copied because another ball may raise the multiplier before the delayed action runs;
        // each collected item then shows its own step, for example 3 and later 8.
        const int shown = _currentMultiplier;
        auto collect = [this, cell, drawn, shown] {
            PlaySound(_s->def->sounds.multiplierHit);
            PlaySound(_s->def->sounds.multiplierHitSecond);
            if (cell) cell->TurnOffMultiplierImage();
            drawn->TurnOffMultiplierImage();
            _gamePage->UpdateMultiplierText(shown);
        };
        if (_s->def->ballStyle == BallStyle::Flown) {
            _s->DoActionDelayed(collect, _s->def->timings.markDelay);
        } else {
            collect();
        }
        if (_multipliersElementsList.empty()) {
            // From here on the bonus is in its closing phase: FinishDraw counts down to the end
            // and ReceiveModel drops further stars and multipliers.
            _canDrawPopup = true;
            _counterForBonusGames = 1;
            if (cell) cell->TurnOnBarClosedImage();
        }
    }
}

// Ends the bonus state now and shows the result now or a second later. The pause is used when no
// win popup came before it. Items not collected are dropped, so the next bonus starts with an
// empty list.
void GamePlayController::EndBonusGame(bool isWithDelay)
{
    _isBonusGame = false;
    _bonusLostARound = false;
    _freeRoundFailed = false;
    StopWaitingForBalances();
    if (_s->def->multiplierResetsAtBonusEnd) _currentMultiplier = 1;
    _multipliersElementsList.clear();
    _s->sound->Stop(_s->def->sounds.bonusMusic.name);
    PlaySound(_s->def->sounds.backgroundAfterBonus);
    // The total is fixed at this moment, so a later change of _bonusWin does not alter what the
    // delayed popup shows.
    const std::int64_t total = _bonusWin;
    if (isWithDelay) {
        _s->DoActionDelayed([this, total] { ShowWinnerPopup(total); }, 1.0f);
    } else {
        ShowWinnerPopup(total);
    }
    _isBonusGameEnded = false;
}

void GamePlayController::ShowWinnerPopup(std::int64_t totalWin)
{
    _s->ui->DrawPopup<WinnerPopup>(PopupData{totalWin, _bonusRounds});
    _bonusWin = 0;
    PlaySound(_s->def->sounds.winnerShown);
    // Cleared only when the result is shown, not in EndBonusGame, so with the delay it stays set
    // for that second. The shown multiplier goes back to 1 here as well, in games that reset it at
    // the end of the bonus.
    _canDrawPopup = false;
    if (_s->def->multiplierResetsAtBonusEnd) ResetMultipliersValue();
}

void GamePlayController::OnWheelBonusEnded() { _wheelBonusRunning = false; }

void GamePlayController::ResetMultipliersValue()
{
    _currentMultiplier = 1;
    _gamePage->UpdateMultiplierText(1);
}

void GamePlayController::OnWinnerPopupClosed()
{
    _gamePage->DisposeMultiplierTable();
    // Games that do not reset at the end of the bonus keep the multiplier on screen until this
    // popup is closed.
    if (!_s->def->multiplierResetsAtBonusEnd) ResetMultipliersValue();
}

} // namespace Tarvolim::Keno
