/*
 * Schedules a delayed resend, one at a time, and counts how many were scheduled since Reset.
 */
#include "games/fish/shell/net/RequestAgain.h"

#include "games/fish/shell/helpers/InternalTools.h"

namespace Quastrodel::Tuzmerel::Gameplay {

bool RequestAgain::Request(Engine::TweenFactory& tweens, std::function<void()> send)
{
    if (_pending.IsActive() || _inARow >= MAX_IN_A_ROW) return false;
    // Counted when scheduled, not when sent, so Cancel does not give the try back.
    ++_inARow;
    _pending = Helpers::InternalTools::DoActionDelayed(tweens, std::move(send), DELAY_SECONDS);
    return true;
}

void RequestAgain::Reset() { _inARow = 0; }

void RequestAgain::Cancel()
{
    if (_pending.IsActive()) _pending.Kill();
    _pending = {};
}

} // namespace Quastrodel::Tuzmerel::Gameplay
