#pragma once

// Neutral services: each fills its slot in the registry, answers the neutral value and does
// nothing else.

#include "lobby/core/services/IService.h"
#include "lobby/core/services/IUIManager.h"

namespace Tarvolim::Ondrith {

class EmptyService : public IService {
public:
    void Init() override {}
    void Update() override {}
    void Dispose() override {}
};

// The interface service when the lobby runs without its interface library (headless tools
// and tests): every page and popup request is ignored.
class PlaceholderUIManager final : public EmptyService, public IUIManager {
public:
    void SetPage(ViewType, bool) override {}
    void HidePage(ViewType) override {}
    void DrawPopup(ViewType, const std::any&, bool) override {}
    void HidePopup(ViewType) override {}
    void HideSessionPopups() override {}
};

} // namespace Tarvolim::Ondrith
