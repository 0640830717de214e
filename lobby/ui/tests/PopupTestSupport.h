#pragma once

#include "LobbyUiTestSupport.h"

#include "engine/app/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Tarvolim::Ondrith::Testing {

// Widget reads and typing for the popup tests, on top of a fixture with an `engine`.
template <class Fixture>
class PopupTestBase : public Fixture {
protected:
    bool Interactable(const std::string& path)
    {
        return this->Find(path).template GetComponent<Engine::Selectable>()->Interactable();
    }
    Engine::InputField& Field(const std::string& path)
    {
        auto* field = this->Find(path).template GetComponent<Engine::InputField>();
        if (!field) throw std::runtime_error("no input field " + path);
        return *field;
    }
    void Type(const std::string& path, const std::string& text)
    {
        auto result = this->engine.Ui().TypeText(path, text);
        ASSERT_TRUE(result.Ok()) << path << ": " << result.ErrorMessage();
    }
    // The usable keys of the lobby's cashier ("1 5 10 all"), and of the cashier over a game.
    std::string BuyMoneyUsable()
    {
        const std::string panel = std::string(FRONT) + "BuyMoneyPopup(Clone)/Image_Panel";
        return Usable(panel, panel + "/Button_BuyAll");
    }
    std::string PurchasesUsable()
    {
        const std::string container = std::string(FRONT) + "PurchasesPopup(Clone)/Container";
        return Usable(container + "/Grid", container + "/Button_BuyAll");
    }

private:
    // The amount keys below `grid`, then the "all" key at `allKey`.
    std::string Usable(const std::string& grid, const std::string& allKey)
    {
        std::string usable;
        for (const char* amount : {"1", "5", "10", "20", "50", "100"}) {
            if (Interactable(grid + "/Button_" + amount)) usable += std::string(amount) + " ";
        }
        if (Interactable(allKey)) usable += "all";
        return usable;
    }
};

} // namespace Tarvolim::Ondrith::Testing
