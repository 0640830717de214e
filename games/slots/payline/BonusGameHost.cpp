/*
 * Runs one bonus page at a time over the slot machine: Open makes the page from its named factory,
 * Update drives it, and the caller gets the result after the page is gone. A page ends by calling
 * the context's done, which only records the result through Finish. Update does the closing, so a
 * page isn't destroyed inside its own call.
 */
#include "games/slots/payline/BonusGameHost.h"

#include "engine/core/Log.h"
#include "games/slots/payline/SlotsMachineController.h"

#include <algorithm>

namespace Tarvolim::Slots {

BonusGameHost::BonusGameHost(SlotsMachineController& machine, std::vector<BonusPageFactory> pages)
    : _machine(machine), _pages(std::move(pages))
{
}

BonusGameHost::~BonusGameHost() = default;

bool BonusGameHost::Open(std::string_view name, std::function<void(const BonusResult&)> done)
{
    if (_page) {
        Engine::Log::Error("{}: bonus page {} asked for while another is open", _machine.Def().identity.gameName, name);
        return false;
    }
    const auto factory = std::find_if(_pages.begin(), _pages.end(),
                                      [name](const BonusPageFactory& f) { return f.name == name && f.make; });
    if (factory == _pages.end()) {
        Engine::Log::Error("{}: no bonus page {}", _machine.Def().identity.gameName, name);
        return false;
    }
    _page = factory->make();
    if (!_page) return false;
    _done = std::move(done);
    _fixedTime = 0.0f;
    _finished = false;
    _result.reset();
    BonusPageContext context;
    context.engine = &_machine.GetEngine();
    context.machine = &_machine;
    context.frontCanvas = _machine.FrontCanvas();
    IBonusPage* opened = _page.get();
    // Takes only the first call, and only while this page is still the open one; otherwise a
    // second call would overwrite the result.
    context.done = [this, opened](const BonusResult& result) {
        if (_page.get() == opened && !_finished) Finish(result);
    };
    _page->Open(context);
    return true;
}

void BonusGameHost::Finish(const BonusResult& result)
{
    _finished = true;
    _result = result;
}

void BonusGameHost::Update(float deltaTime)
{
    if (!_page) return;
    if (!_finished) _page->Update(deltaTime);
    _fixedTime += deltaTime;
    // Leftover time is carried to the next frame: from zero, a 0.05 s frame runs two 0.02 s steps
    // and keeps about 0.01 s.
    while (!_finished && _fixedTime >= FIXED_STEP) {
        _fixedTime -= FIXED_STEP;
        _page->FixedUpdate(FIXED_STEP);
    }
    if (!_finished) return;
    // A page that is done goes once its own update has returned; then the feature hears of its
    // result (and may open the next page).
    std::unique_ptr<IBonusPage> page = std::move(_page);
    page->Close();
    page.reset();
    // Callback and result leave the members before the call, because done may open the next page,
    // and Open writes both.
    auto done = std::move(_done);
    _done = nullptr;
    const BonusResult result = *_result;
    _result.reset();
    if (done) done(result);
}

} // namespace Tarvolim::Slots
