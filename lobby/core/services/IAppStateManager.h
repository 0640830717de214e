#pragma once

#include "lobby/core/Enumerators.h"

namespace Tarvolim::Ondrith {

class IAppStateManager {
public:
    virtual ~IAppStateManager() = default;
    virtual AppState GetAppState() const = 0;
    // Stores a state without running its entry action.
    virtual void SetAppState(AppState state) = 0;
    // Changes the state and runs the new state's entry action; the current state does nothing.
    virtual void ChangeAppState(AppState stateTo) = 0;
};

} // namespace Tarvolim::Ondrith
