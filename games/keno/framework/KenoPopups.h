#pragma once

#include "games/keno/framework/KenoViews.h"

#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Keno {

// A popup that the game builds and never draws.
class InertPopup final : public KenoView {
public:
    InertPopup(const KenoServices& services, std::string templatePath) : KenoView(services, std::move(templatePath)) {}
};

// A win popup: drawn with the round's win, visible one delay later, fading in; its close
// button hands back to the round controller.
class WinPopup : public KenoView {
public:
    using KenoView::KenoView;
    void Show() override;
    void Show(const PopupData& data) override;
    void Hide() override;

protected:
    void Bind() override;
    // The sounds that play while the popup is shown.
    virtual const std::vector<SoundCue>& ShownSounds() const = 0;

private:
    Engine::Tween _containerSequence;
    Engine::Tween _textSequence;
};
class BigWinPopup final : public WinPopup {
public:
    explicit BigWinPopup(const KenoServices& services) : WinPopup(services, "Prefabs/UI/Popups/BigWinPopup") {}

protected:
    const std::vector<SoundCue>& ShownSounds() const override { return S().def->sounds.bigWinShown; }
};
class MaximumWinPopup final : public WinPopup {
public:
    explicit MaximumWinPopup(const KenoServices& services) : WinPopup(services, "Prefabs/UI/Popups/MaximumWinPopup") {}

protected:
    const std::vector<SoundCue>& ShownSounds() const override { return S().def->sounds.maximumWinShown; }
};
class YouHaveWonPopup final : public WinPopup {
public:
    explicit YouHaveWonPopup(const KenoServices& services) : WinPopup(services, "Prefabs/UI/Popups/YouHaveWonPopup") {}

protected:
    const std::vector<SoundCue>& ShownSounds() const override { return S().def->sounds.youHaveWonShown; }
};

class NoMoneyPopup final : public KenoView {
public:
    explicit NoMoneyPopup(const KenoServices& services) : KenoView(services, "Prefabs/UI/Popups/NoMoneyPopup") {}
    // A template with a canvas of its own is ordered at 1002 while shown and 1001 when hidden.
    void Show() override;
    void Hide() override;

protected:
    void Bind() override;
};

// Leave the game? "Yes" ends the game and returns to the lobby.
class ExitGamePopup final : public KenoView {
public:
    explicit ExitGamePopup(const KenoServices& services) : KenoView(services, "Prefabs/UI/Popups/ExitGamePopup") {}
    void Hide() override;

protected:
    void Bind() override;
};

// The rules, page by page; the pages wrap both ways.
class GameInfoPopup final : public KenoView {
public:
    explicit GameInfoPopup(const KenoServices& services) : KenoView(services, "Prefabs/UI/Popups/GameInfoPopup") {}
    void Show() override;
    void Hide() override;
    void SetInfo(int index);

protected:
    void Bind() override;

private:
    std::vector<Engine::Ref<Engine::SceneObject>> _infoViews;
    std::vector<Engine::Ref<Engine::SceneObject>> _textInfoViews;
    std::vector<Engine::Ref<Engine::Toggle>> _pageToggles;
    int _currentIndex = 0;
};

// The backdrop of the start page, drawn behind the pages: three crabs that walk in.
class BackgroundPopup final : public KenoView {
public:
    // One crab: its own animator plays the entrance; an event of the entrance names the
    // trigger that starts the crab image's own animation.
    class CrabItem {
    public:
        explicit CrabItem(Engine::SceneObject* crab);
        void Show(const std::string& trigger) const;

    private:
        void OnAnimationEventTriggeredEventHandler(const std::string& name) const;

        Engine::Ref<Engine::SceneObject> _selfObject;
        Engine::Ref<Engine::Animator> _selfAnimator;
        Engine::Ref<Engine::Animator> _idleAnimator;
        Engine::ScopedConnection _animationEvents;
    };

    explicit BackgroundPopup(const KenoServices& services) : KenoView(services, "Prefabs/UI/Popups/BackgroundPopup") {}
    void Show() override;

protected:
    void Bind() override;

private:
    std::unique_ptr<CrabItem> _upCrab;
    std::unique_ptr<CrabItem> _leftCrab;
    std::unique_ptr<CrabItem> _rightCrab;
};

// One hidden multiplier item of the bonus choice.
class BonusGameElement {
public:
    BonusGameElement(int id, int multiplier, Engine::SceneObject& object);
    void ReplaceMultiplier(int multiplier);
    void EnableButton();
    void DisableButton();
    // Destroys the copy shown among the picks.
    void Dispose();
    int Id() const { return _id; }
    int Multiplier() const { return _multiplier; }
    const Engine::Image* Image() const { return _image.Get(); }
    Engine::SceneObject* Self() const { return _self.Get(); }
    Engine::SceneObject* Item() const { return _item.Get(); }
    void SetSelf(Engine::SceneObject* copy) { _self = Engine::Ref<Engine::SceneObject>(copy); }

    Engine::Event<BonusGameElement&> OnMultiplierChoosenEvent;

private:
    void OnButtonClickHandler();

    int _id;
    int _multiplier;
    Engine::Ref<Engine::SceneObject> _item;
    Engine::Ref<Engine::SceneObject> _self;
    Engine::Ref<Engine::Image> _image;
    Engine::ScopedConnection _click;
};

// The banner that announces the bonus, then hands over to the choice.
class TriggerBonusPopup : public KenoView {
public:
    explicit TriggerBonusPopup(const KenoServices& services) : KenoView(services, "Prefabs/UI/Popups/TriggerBonusPopup")
    {}
    void Show() override;
};

// Three picks among the hidden multiplier items.
class BonusGamePopup final : public KenoView {
public:
    // The pool the items' values are dealt from, without replacement.
    static std::vector<int> MultiplierPool() { return {2, 2, 2, 2, 3, 3, 3, 3, 4, 5, 6}; }

    explicit BonusGamePopup(const KenoServices& services) : KenoView(services, "Prefabs/UI/Popups/BonusGamePopup") {}
    void Show() override;
    void Hide() override;
    const std::vector<std::unique_ptr<BonusGameElement>>& BonusGameElementsList() const { return _elements; }

    // The three picks, in order.
    Engine::Event<const std::vector<BonusGameElement*>&> OnAllMiltiplersIsChoosenEvent;

protected:
    void Bind() override;

private:
    void OnMultiplierChoosenEventHandler(BonusGameElement& element);

    std::vector<std::unique_ptr<BonusGameElement>> _elements;
    std::vector<BonusGameElement*> _choosenMultipliers;
    std::vector<Engine::ScopedConnection> _elementConnections;
};

// The banner between the choice and the first free round.
class StartedBonusGamePopup final : public KenoView {
public:
    explicit StartedBonusGamePopup(const KenoServices& services)
        : KenoView(services, "Prefabs/UI/Popups/StartedBonusPopup")
    {}
    void Show() override;
};

// The bonus's total win over its rounds.
class WinnerPopup final : public KenoView {
public:
    explicit WinnerPopup(const KenoServices& services) : KenoView(services, "Prefabs/UI/Popups/WinnerPopup") {}
    void Show(const PopupData& data) override;
    void Hide() override;
    // Runs when the player closes the popup.
    std::function<void()> onClosed;

protected:
    void Bind() override;
};

// Adds the reference game's pages and popups to `ui` in creation order.
void AddKenoViews(UIManager& ui, const KenoServices& services);

} // namespace Tarvolim::Keno
