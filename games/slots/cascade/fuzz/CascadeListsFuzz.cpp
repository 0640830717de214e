// Feeds arbitrary text, as the server's or the data bundle's, to the cascade game's readers of
// lists and their users: the bet list (getAvailableBets) set on a machine whose bet is then
// stepped both ways and played, the user's balances (userInfo) taken by the wallet, the pay table
// (getAvailableElements) written into a game information popup, and the coin prices
// ("data/bonuspricesdata") given to a machine. Whatever the input: no sanitizer report.
#include "games/slots/cascade/CascadeGame.h"
#include "games/slots/cascade/CascadeModels.h"
#include "games/slots/cascade/GameInfoStats.h"
#include "games/slots/cascade/testing/MachineRig.h"
#include "games/slots/wumbrihastel/WumbriHastelDef.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvolim::Cascade;

namespace {

// A game information popup with the label groups of nine symbols, counts 3 to 5.
std::unique_ptr<Engine::SceneObject> Popup()
{
    auto popup = std::make_unique<Engine::SceneObject>("GameInfoPopup");
    Engine::SceneObject* content = popup.get();
    for (const char* name : {"ScrollView_Info", "Viewport", "Content", "Image_Info1"})
        content = &content->CreateChild(name);
    for (int symbol = 1; symbol <= 9; ++symbol) {
        Engine::SceneObject& group = content->CreateChild("Layer" + std::to_string(symbol) + "Value");
        for (int count = 3; count <= 5; ++count) group.CreateChild(std::to_string(count)).AddComponent<Engine::Text>();
    }
    return popup;
}

void Bets(const std::string& text)
{
    auto bets = ParseJson<std::vector<int>>(text);
    if (!bets || bets->empty()) return;
    CascadeTesting::MachineRig rig(Tarvolim::WumbriHastel::WumbriHastelDef());
    rig.machine->SetBets(bets.Value());
    for (std::size_t i = 0; i < bets->size() + 1 && i < 40; ++i) rig.machine->OnAddBetButtonOnClickHandler();
    for (std::size_t i = 0; i < 3; ++i) rig.machine->OnDecreaseBetButtonOnClickHandler();
    static_cast<void>(rig.machine->Run(true));
}

void UserInfo(const std::string& text)
{
    auto model = ParseJson<PlayerResponseModel>(text);
    if (!model || !model->user) return;
    CascadeTesting::MachineRig rig(Tarvolim::WumbriHastel::WumbriHastelDef());
    rig.money.SetMoney(model->user->balance, model->user->win_balance);
    static_cast<void>(rig.machine->HasPlayerEnoughMoneyToBet());
    static_cast<void>(rig.machine->Run(true));
}

void PayTable(const std::string& text)
{
    auto popup = Popup();
    GameInfoStats stats;
    stats.Init(popup->GetTransform(), [&text](auto onSuccess, auto) { onSuccess(text); });
    stats.Show();
}

void CoinPrices(const std::string& text)
{
    const std::map<int, float> prices = ReadBonusPrices(text, "fuzz");
    CascadeTesting::MachineRig rig(Tarvolim::WumbriHastel::WumbriHastelDef());
    for (const auto& [size, price] : prices) static_cast<void>(rig.machine->HasCoinPrice(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Bets(text);
    UserInfo(text);
    PayTable(text);
    CoinPrices(text);
    return 0;
}
