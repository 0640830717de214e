/*
 * Drives the keno popups: win banners, no-money and exit prompts, paged rules, the crab backdrop,
 * and the multiplier bonus. Views reach sounds, paths, timings, the popup manager and the round
 * controller through S(). Bind looks up child objects and connects buttons, and must run before
 * Show wherever Show uses what it stored, such as the crabs. The bonus is a chain: the trigger
 * banner draws the choice, hiding the choice draws the start banner, and that banner tells the
 * controller to start the free rounds. Several Hide methods therefore carry game flow, guarded so
 * that hiding a view that isn't shown does not set it off.
 */
#include "games/keno/framework/KenoPopups.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "games/keno/framework/GamePlayController.h"
#include "games/keno/framework/KenoPages.h"

#include <algorithm>
#include <random>

namespace Tarvolim::Keno {

// ---- win popups ----

void WinPopup::Bind()
{
    // Only the close button reports WinPopupEnded. Hide alone does not, so code that hides the
    // popup itself, as the trigger banner does, leaves the controller untold.
    OnClick(S().def->paths.winPopupClose, [this] {
        S().sound->Play(S().def->sounds.winPopupClose);
        if (S().controller) S().controller->WinPopupEnded();
        Hide();
    });
}

void WinPopup::Show(const PopupData& data)
{
    const KenoPagePaths& paths = S().def->paths;
    // An empty container path turns off both animations, the pulse of the amount included.
    if (!paths.winPopupContainer.empty() && S().tweens) {
        // The content grows in from half size; the amount pulses from a little larger.
        if (_containerSequence.IsActive()) _containerSequence.Kill();
        // The pulse loops without end and Hide leaves it running, so an earlier one is stopped
        // here before a new one starts; otherwise two tweens would drive the same scale.
        if (_textSequence.IsActive()) _textSequence.Kill();
        if (auto* amount = Find<Engine::SceneObject>(paths.winPopupAmount)) {
            Engine::Transform& text = amount->GetTransform();
            text.SetLocalScale(Engine::Vector3{1.2f, 1.2f, 1.2f});
            // Starting from 1.2 and going to 0.8, each pass takes half a second, and the yoyo loop
            // then runs it backwards, so a full pulse lasts one second.
            _textSequence = S().tweens->DOScale(text, 0.5f, 0.8f)
                                .SetEase(Engine::Ease::InBack)
                                .SetLoops(-1, Engine::LoopType::Yoyo);
        }
        if (auto* container = Find<Engine::SceneObject>(paths.winPopupContainer)) {
            _containerSequence = GrowIn(container->GetTransform());
        }
    }
    // Only a single value is taken as the win. With any other count the label keeps the text it
    // had.
    if (data.size() == 1) SetText(paths.winPopupAmount, std::to_string(data.front()));
    const float delay = S().def->timings.winPopupShowDelay;
    // The amount is already written and the tweens already started by now; the delay holds back
    // only the showing and its sounds.
    if (delay <= 0.0f) {
        Show();
    } else {
        S().DoActionDelayed([this] { Show(); }, delay);
    }
}

void WinPopup::Show()
{
    // A template with a canvas of its own is drawn above the bonus views.
    if (auto* canvas = Self() ? Self()->GetComponent<Engine::Canvas>() : nullptr) {
        canvas->overrideSorting = true;
        canvas->sortingOrder = 1002;
    }
    // Either branch makes the view visible: the fade is used in place of the plain Show, not in
    // addition to it.
    if (S().def->popupsFadeIn) {
        FadeIn(0.5f);
    } else {
        KenoView::Show();
    }
    for (const SoundCue& cue : ShownSounds()) S().sound->Play(cue);
}

void WinPopup::Hide()
{
    for (const SoundCue& cue : ShownSounds()) {
        // Looping cues would go on after the popup is gone, so they are stopped by name. One-shot
        // cues are left to play out.
        if (cue.loop) S().sound->Stop(cue.name);
    }
    KenoView::Hide();
    if (auto* canvas = Self() ? Self()->GetComponent<Engine::Canvas>() : nullptr) canvas->sortingOrder = 1001;
}

// ---- NoMoneyPopup, ExitGamePopup ----

void NoMoneyPopup::Hide()
{
    KenoView::Hide();
    if (auto* canvas = Self() ? Self()->GetComponent<Engine::Canvas>() : nullptr) canvas->sortingOrder = 1001;
}

void NoMoneyPopup::Bind()
{
    OnClick("Panel2/Button_Close", [this] {
        // The sound belongs to the button and not to Hide, so hiding this popup from code makes no
        // closing sound.
        S().sound->Play(S().def->sounds.noMoneyClosed);
        Hide();
    });
}

void NoMoneyPopup::Show()
{
    if (auto* canvas = Self() ? Self()->GetComponent<Engine::Canvas>() : nullptr) {
        canvas->overrideSorting = true;
        canvas->sortingOrder = 1002;
    }
    if (S().def->popupsFadeIn) {
        FadeIn(0.5f);
    } else {
        KenoView::Show();
    }
}

void ExitGamePopup::Bind()
{
    OnClick("Panel/Button_No", [this] { Hide(); });
    OnClick("Panel/Button_Yes", [this] {
        if (S().exitToLobby) S().exitToLobby();
    });
}

void ExitGamePopup::Hide()
{
    // The shown state has to be read before KenoView::Hide changes it. The check keeps a repeated
    // Hide silent.
    if (IsShown()) S().sound->Play(S().def->sounds.menuClose);
    KenoView::Hide();
}

// ---- GameInfoPopup ----

void GameInfoPopup::Bind()
{
    if (auto* content = Find<Engine::SceneObject>(S().def->paths.infoPages)) {
        for (std::size_t i = 0; i < content->ChildCount(); ++i) {
            _infoViews.emplace_back(content->Child(i));
        }
    }
    if (auto* info = Find<Engine::SceneObject>(S().def->paths.infoTexts)) {
        // Texts pair with pages by index, so children beyond the page count are ignored: with 3
        // pages and 5 texts, only the first 3 are kept.
        for (std::size_t i = 0; i < info->ChildCount() && i < _infoViews.size(); ++i) {
            _textInfoViews.emplace_back(info->Child(i));
        }
    }
    if (auto* indicator = Find<Engine::SceneObject>("Panel/CurrentScreen_Panel")) {
        std::vector<Engine::Toggle*> toggles;
        indicator->GetComponentsInChildren<Engine::Toggle>(toggles, false);
        for (Engine::Toggle* toggle : toggles) _pageToggles.emplace_back(toggle);
    }
    OnClick("Panel/Button_Close", [this] { Hide(); });
    OnClick("Panel/Button_Next", [this] {
        S().sound->Play("Click");
        SetInfo(_currentIndex + 1);
    });
    OnClick("Panel/Button_Prev", [this] {
        S().sound->Play("Click");
        SetInfo(_currentIndex - 1);
    });
}

void GameInfoPopup::Show()
{
    KenoView::Show();
    // Opens on the first page each time, whichever page was showing when the popup was last
    // closed.
    SetInfo(0);
}

void GameInfoPopup::Hide()
{
    const bool shown = IsShown();
    KenoView::Hide();
    if (shown) S().sound->Play(S().def->sounds.menuClose);
}

void GameInfoPopup::SetInfo(int index)
{
    const int n = static_cast<int>(_infoViews.size());
    // Without pages there is nothing to wrap to, and the indexing below would run past the end of
    // an empty list.
    if (n == 0) return;
    // Wraps by one step, which is all the buttons need: with 4 pages, 4 becomes 0 and -1 becomes
    // 3. It is not a modulo, so 6 also becomes 0 and not 2.
    if (index >= n) index = 0;
    if (index < 0) index = n - 1;
    _currentIndex = index;
    for (auto& view : _infoViews) {
        if (auto* v = view.Get()) v->SetActive(false);
    }
    for (auto& view : _textInfoViews) {
        if (auto* v = view.Get()) v->SetActive(false);
    }
    const auto i = static_cast<std::size_t>(index);
    if (auto* v = _infoViews[i].Get()) v->SetActive(true);
    // Texts and toggles may be fewer than pages, so each list is checked on its own; a page
    // without a partner is still shown.
    if (i < _textInfoViews.size()) {
        if (auto* v = _textInfoViews[i].Get()) v->SetActive(true);
    }
    if (i < _pageToggles.size()) {
        if (auto* t = _pageToggles[i].Get()) t->SetIsOn(true);
    }
    // Only page 0 holds the rules subtitle; all later pages share the other one.
    SetText("Panel/Text _Subtitle", index == 0 ? "Rules" : "Bonus Beach Bar");
}

// ---- BackgroundPopup ----

BackgroundPopup::CrabItem::CrabItem(Engine::SceneObject* crab) : _selfObject(crab)
{
    // A missing crab leaves the item with empty references, and its Show then does nothing, so the
    // popup can call all three without checks.
    if (!crab) return;
    _selfAnimator = Engine::Ref<Engine::Animator>(crab->GetComponent<Engine::Animator>());
    if (Engine::Transform* image = crab->GetTransform().Find("Image_Crab")) {
        _idleAnimator = Engine::Ref<Engine::Animator>(image->GetSceneObject().GetComponent<Engine::Animator>());
    }
    if (Engine::Animator* animator = _selfAnimator.Get()) {
        // The handler captures this, so the item must stay at one address while connected. The
        // popup holds each crab by unique_ptr, and the scoped connection ends with the item.
        _animationEvents = animator->eventFired.Connect([this](const Engine::AnimationEvent& event) {
            if (event.functionName == "AnimationEvent") OnAnimationEventTriggeredEventHandler(event.stringParameter);
        });
    }
}

void BackgroundPopup::CrabItem::Show(const std::string& trigger) const
{
    if (Engine::Animator* animator = _selfAnimator.Get()) animator->SetTrigger(trigger);
}

void BackgroundPopup::CrabItem::OnAnimationEventTriggeredEventHandler(const std::string& name) const
{
    // The entrance clip's string parameter is used directly as the trigger name, so the clip's
    // event and the image's animator have to agree on it.
    if (Engine::Animator* animator = _idleAnimator.Get()) animator->SetTrigger(name);
}

void BackgroundPopup::Bind()
{
    _upCrab = std::make_unique<CrabItem>(Find<Engine::SceneObject>("Crab_1"));
    _leftCrab = std::make_unique<CrabItem>(Find<Engine::SceneObject>("Crab_2"));
    _rightCrab = std::make_unique<CrabItem>(Find<Engine::SceneObject>("Crab_3"));
}

void BackgroundPopup::Show()
{
    KenoView::Show();
    // Becoming the first sibling puts the backdrop behind the others under the same parent. It is
    // done on each showing, since views may have been added or reordered since.
    if (Engine::SceneObject* self = Self()) self->GetTransform().SetAsFirstSibling();
    // Dereferences the items made in Bind without a check, so Bind must have run first.
    _upCrab->Show("Up");
    _leftCrab->Show("Left");
    _rightCrab->Show("Right");
}

// ---- the multiplier bonus ----

BonusGameElement::BonusGameElement(int id, int multiplier, Engine::SceneObject& object)
    : _id(id), _multiplier(multiplier), _item(&object), _self(&object)
{
    if (Engine::Transform* avatar = object.GetTransform().Find("Image_Avatar")) {
        _image = Engine::Ref<Engine::Image>(avatar->GetSceneObject().GetComponent<Engine::Image>());
    }
    // Sets the label text and hides it, so the item starts with its value concealed.
    ReplaceMultiplier(multiplier);
    if (auto* button = object.GetComponent<Engine::Button>()) {
        button->SetInteractable(true);
        _click = button->onClick.Connect([this] { OnButtonClickHandler(); });
    }
}

void BonusGameElement::ReplaceMultiplier(int multiplier)
{
    // The value is stored before the label is looked up, so an item without a label still counts
    // with the right multiplier.
    _multiplier = multiplier;
    Engine::SceneObject* item = _item.Get();
    Engine::Transform* count = item ? item->GetTransform().Find("Text_Count") : nullptr;
    if (!count) return;
    if (auto* label = count->GetSceneObject().GetComponent<Engine::Text>())
        label->text = "x" + std::to_string(multiplier);
    // A new value must not be readable before the pick; the click handler shows the label again.
    count->GetSceneObject().SetActive(false);
}

void BonusGameElement::EnableButton()
{
    Engine::SceneObject* item = _item.Get();
    if (!item) return;
    if (auto* button = item->GetComponent<Engine::Button>()) button->SetInteractable(true);
    // Clears the dark tint that a pick leaves on the image.
    if (auto* image = _image.Get()) image->color = Engine::Color::White();
    if (Engine::Transform* shine = item->GetTransform().Find("Image_Shining")) shine->GetSceneObject().SetActive(true);
}

void BonusGameElement::DisableButton()
{
    Engine::SceneObject* item = _item.Get();
    if (!item) return;
    // Leaves the tint and the label alone, so items that were not picked keep their look and their
    // secret when the choice closes.
    if (auto* button = item->GetComponent<Engine::Button>()) button->SetInteractable(false);
    if (Engine::Transform* shine = item->GetTransform().Find("Image_Shining")) shine->GetSceneObject().SetActive(false);
}

void BonusGameElement::Dispose()
{
    Engine::SceneObject* copy = _self.Get();
    // _self equals _item until a copy is set. Comparing the two keeps Dispose from destroying the
    // board's own item when no copy was made, and makes a second call harmless.
    if (copy && copy != _item.Get()) Engine::Destroy(*copy);
    _self = _item;
}

void BonusGameElement::OnButtonClickHandler()
{
    // Listeners run first, while the label is still hidden. On the third pick they disable every
    // item, and the lines below then still mark and reveal this one.
    OnMultiplierChoosenEvent.Raise(*this);
    Engine::SceneObject* item = _item.Get();
    if (!item) return;
    if (auto* button = item->GetComponent<Engine::Button>()) button->SetInteractable(false);
    if (auto* image = _image.Get()) image->color = Engine::Color(100.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f);
    if (Engine::Transform* shine = item->GetTransform().Find("Image_Shining")) shine->GetSceneObject().SetActive(false);
    if (Engine::Transform* count = item->GetTransform().Find("Text_Count")) count->GetSceneObject().SetActive(true);
}

void TriggerBonusPopup::Show()
{
    const KenoSounds& sounds = S().def->sounds;
    const bool fades = S().def->popupsFadeIn;
    if (fades) {
        FadeIn(1.0f);
    } else {
        KenoView::Show();
    }
    if (!sounds.bannerLoop.name.empty()) {
        S().sound->Play(sounds.bannerLoop);
        // The loop gives way to the end sound after bannerSoundEnd, on a timer separate from the
        // visual steps below.
        S().DoActionDelayed(
            [this] {
                S().sound->Stop(S().def->sounds.bannerLoop.name);
                S().sound->Play(S().def->sounds.bannerEnd);
            },
            sounds.bannerSoundEnd);
    }
    // With fading on, the banner fades in for 1 second, starts to fade out at 2 and is hidden at
    // about 4, when the choice opens. Without fading the waits are the same.
    S().DoActionDelayed(
        [this, fades] {
            S().ui->HidePopup<MaximumWinPopup>();
            if (fades) FadeTo(0.0f, 2.0f);
            S().DoActionDelayed(
                [this] {
                    Hide();
                    S().ui->DrawPopup<BonusGamePopup>();
                },
                2.0f);
        },
        2.0f);
}

void BonusGamePopup::Bind()
{
    auto* items = Find<Engine::SceneObject>("Panel_Items");
    if (!items) return;
    for (std::size_t i = 0; i < items->ChildCount(); ++i) {
        // The multiplier 1 is a placeholder until Show deals the real values. Elements live behind
        // unique_ptr because button handlers and the list of picks hold their addresses, which
        // must survive growth of the vector.
        auto element = std::make_unique<BonusGameElement>(static_cast<int>(i), 1, *items->Child(i));
        _elementConnections.push_back(element->OnMultiplierChoosenEvent.Connect(
            [this](BonusGameElement& e) { OnMultiplierChoosenEventHandler(e); }));
        _elements.push_back(std::move(element));
    }
}

void BonusGamePopup::Show()
{
    KenoView::Show();
    std::vector<int> pool = MultiplierPool();
    for (auto& element : _elements) {
        // The pool has 11 values, so at most 11 items are dealt and enabled; further items would
        // keep their previous state.
        if (pool.empty()) break;
        // A fresh shuffle for each item: every item gets a value drawn without replacement.
        for (std::size_t n = pool.size(); n >= 2; --n) {
            const auto k = static_cast<std::size_t>(S().engine->Random().Range(0, static_cast<int>(n)));
            std::swap(pool[k], pool[n - 1]);
        }
        // The value is replaced before the button is enabled, so a click can't pick up the last
        // bonus's multiplier. Erasing the front value below is what makes the draw one without
        // replacement.
        element->ReplaceMultiplier(pool.front());
        element->EnableButton();
        pool.erase(pool.begin());
    }
    S().sound->Stop(S().def->sounds.background.name);
    S().sound->Play(S().def->sounds.choiceMusic);
}

void BonusGamePopup::OnMultiplierChoosenEventHandler(BonusGameElement& element)
{
    S().sound->Play(S().def->sounds.itemPicked);
    // Alternates the two templates by picks made so far: with 0, 1 and 2 picks the versions are 1,
    // 2 and 1.
    const int version = _choosenMultipliers.size() % 2 == 1 ? 2 : 1;
    auto* content = Find<Engine::SceneObject>("Panel_ChoosenItems/Content");
    Engine::SceneObject* copy = S().Instantiate("Prefabs/UI/Item_Choosen" + std::to_string(version),
                                                content ? &content->GetTransform() : nullptr);
    if (copy) {
        if (Engine::Transform* avatar = copy->GetTransform().Find("Image_Avatar")) {
            auto* image = avatar->GetSceneObject().GetComponent<Engine::Image>();
            if (image && element.Image()) image->SetSprite(element.Image()->GetSprite());
        }
        if (Engine::Transform* value = copy->GetTransform().Find("Panel_Info/Text_MultiplerValue")) {
            if (auto* label = value->GetSceneObject().GetComponent<Engine::Text>()) {
                label->text = "x" + std::to_string(element.Multiplier());
            }
        }
        // Hands the copy to the element, whose Dispose destroys it when the popup hides. If no
        // copy could be made, the pick still counts.
        element.SetSelf(copy);
    }
    _choosenMultipliers.push_back(&element);
    // All items are disabled at once so that no fourth pick can arrive during the second before
    // Hide. Listeners get a reference to the live list, which Hide clears, so they must copy what
    // they want to keep.
    if (_choosenMultipliers.size() == 3) {
        for (auto& e : _elements) e->DisableButton();
        OnAllMiltiplersIsChoosenEvent.Raise(_choosenMultipliers);
        S().DoActionDelayed([this] { Hide(); }, 1.0f);
    }
}

void BonusGamePopup::Hide()
{
    const bool shown = IsShown();
    KenoView::Hide();
    // Without this check, hiding a choice that isn't open would draw the start banner and so lead
    // to free rounds.
    if (!shown) return;
    S().sound->Play(S().def->sounds.menuClose);
    for (BonusGameElement* e : _choosenMultipliers) {
        // Undoes the tint and the disabled state of the picks, then removes their copies. This
        // must come before the clear, which drops the only record of which items were picked.
        e->EnableButton();
        e->Dispose();
    }
    _choosenMultipliers.clear();
    S().sound->Stop(S().def->sounds.choiceMusic.name);
    S().ui->DrawPopup<StartedBonusGamePopup>();
}

void StartedBonusGamePopup::Show()
{
    const bool fades = S().def->popupsFadeIn;
    if (fades) {
        FadeIn(2.0f);
    } else {
        KenoView::Show();
    }
    // The banner stays 4 seconds and takes 2 more to go, fading or not, so the free rounds start
    // about 6 seconds after it is shown.
    S().DoActionDelayed(
        [this, fades] {
            if (fades) FadeTo(0.0f, 2.0f);
            S().DoActionDelayed(
                [this] {
                    Hide();
                    if (S().controller) S().controller->StartBonusGameRounds();
                },
                2.0f);
        },
        4.0f);
}

void WinnerPopup::Bind()
{
    OnClick("Panel/Button_Close", [this] { Hide(); });
}

void WinnerPopup::Show(const PopupData& data)
{
    // Needs two values, joined with the definition's texts: 250 and 12 give "250", winnerInText,
    // "12", winnerGamesText. With fewer, the old text stays.
    if (data.size() >= 2) {
        SetText("Panel/Panel_Info/Text_WinValue",
                std::to_string(data[0]) + S().def->winnerInText + std::to_string(data[1]) + S().def->winnerGamesText);
    }
    KenoView::Show();
    const std::string& container = S().def->paths.winnerPopupContainer;
    if (auto* panel = container.empty() ? nullptr : Find<Engine::SceneObject>(container)) {
        GrowIn(panel->GetTransform());
    }
}

void WinnerPopup::Hide()
{
    const bool shown = IsShown();
    KenoView::Hide();
    // The controller is told of a closing only if the popup was really open, and once per showing.
    if (!shown) return;
    S().sound->Play(S().def->sounds.winnerClosed);
    if (S().controller) S().controller->OnWinnerPopupClosed();
}

// ---- the rosters ----

void AddKenoViews(UIManager& ui, const KenoServices& services)
{
    ui.AddPage(std::make_unique<MainPage>(services));
    ui.AddPage(std::make_unique<GamePage>(services));
    ui.AddPopup(std::make_unique<InertPopup>(services, "Prefabs/UI/Popups/QuestionPopup"));
    ui.AddPopup(std::make_unique<GameInfoPopup>(services));
    ui.AddPopup(std::make_unique<ExitGamePopup>(services));
    ui.AddPopup(std::make_unique<InertPopup>(services, "Prefabs/UI/Popups/PrizeViewerPopup"));
    ui.AddPopup(std::make_unique<BonusGamePopup>(services));
    ui.AddPopup(std::make_unique<WinnerPopup>(services));
    // The bonus popups ask the manager for each other by type, so the trigger, the choice, the
    // start banner and the maximum win popup all have to be in this roster.
    ui.AddPopup(std::make_unique<TriggerBonusPopup>(services));
    ui.AddPopup(std::make_unique<StartedBonusGamePopup>(services));
    ui.AddPopup(std::make_unique<MaximumWinPopup>(services));
    ui.AddPopup(std::make_unique<BigWinPopup>(services));
    ui.AddPopup(std::make_unique<InertPopup>(services, "Prefabs/UI/Popups/LoginPopup"));
    ui.AddPopup(std::make_unique<NoMoneyPopup>(services));
    ui.AddPopup(std::make_unique<BackgroundPopup>(services));
}

} // namespace Tarvolim::Keno
