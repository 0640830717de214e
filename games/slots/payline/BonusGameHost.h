#pragma once

#include "engine/app/Fwd.h"
#include "engine/scene/Fwd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvolim::Slots {

class ISlotMachineSound;
class SlotsMachineController;

// What a bonus game hands back: free spins and their stake multiplier.
struct BonusResult {
    int freeSpins = 0;
    int multiplier = 1;
};

// What a bonus page is opened with. `done` ends the page; it may be called from the page's
// own updates.
struct BonusPageContext {
    Engine::Runtime* engine = nullptr;
    SlotsMachineController* machine = nullptr;
    // Where the page finds its art (the game's front canvas; none for a machine built without
    // views) and the machine's sounds (none when it has none).
    Engine::Transform* view = nullptr;
    ISlotMachineSound* sound = nullptr;
    std::function<void(const BonusResult&)> done;
    // The prize is known while the page goes on showing it; `done` hands it back later.
    std::function<void(const BonusResult&)> revealed;
};

// A bonus game shown over the machine (a pick game, a prize wheel). Made when it opens and
// gone once it is done.
class IBonusPage {
public:
    virtual ~IBonusPage() = default;
    virtual void Open(const BonusPageContext& context) = 0;
    // Once a frame, with the frame's game time.
    virtual void Update(float /*deltaTime*/) {}
    // Once per whole fixed step of game time (several in a long frame, none in a short one).
    virtual void FixedUpdate(float /*step*/) {}
    // Just before it goes, after its result has been handed back.
    virtual void Close() {}
};

// A bonus page the game can open by name.
struct BonusPageFactory {
    std::string name;
    std::function<std::unique_ptr<IBonusPage>()> make;
};

// Opens a game's bonus pages for its feature module, one at a time, drives them each frame
// and hands the feature the page's result when it is done.
class BonusGameHost {
public:
    static constexpr float FIXED_STEP = 0.02f;

    BonusGameHost(SlotsMachineController& machine, std::vector<BonusPageFactory> pages);
    ~BonusGameHost();
    BonusGameHost(const BonusGameHost&) = delete;
    BonusGameHost& operator=(const BonusGameHost&) = delete;

    // Where the pages find their art; set once the game's views are built.
    void SetView(Engine::Transform* view) { _view = view; }
    // Opens page `name`; `done` gets its result once, `revealed` (when given) the prize as soon
    // as the page knows it. False (and nothing opens) when the game has no such page or one is
    // already open.
    bool Open(std::string_view name, std::function<void(const BonusResult&)> done,
              std::function<void(const BonusResult&)> revealed = {});
    bool IsOpen() const { return _page != nullptr; }
    // The open page's per-frame and fixed-step updates; a page that is done goes here, and
    // then its result is handed to the feature.
    void Update(float deltaTime);

private:
    friend struct PaylineTestAccess;

    void Finish(const BonusResult& result);

    SlotsMachineController& _machine;
    std::vector<BonusPageFactory> _pages;
    Engine::Transform* _view = nullptr;
    std::unique_ptr<IBonusPage> _page;
    std::function<void(const BonusResult&)> _done;
    float _fixedTime = 0.0f;
    bool _finished = false;
    std::optional<BonusResult> _result;
};

} // namespace Tarvolim::Slots
