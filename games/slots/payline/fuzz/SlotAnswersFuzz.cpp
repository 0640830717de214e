// Feeds arbitrary text to a payline game as its backend's answers, through the code that uses
// them: the player record (at the start and after a purchase), the reel strips, the bet
// levels and the pay table (through the information popup's pay-table labels). At the start
// each answer is given in turn while the others are well-formed, so every stage is reached.
// Text that opens a JSON object goes only where an object is meant, a JSON array only where
// an array is; anything else goes everywhere (it fails at once). Whatever the input: no
// sanitizer report; the machine is handed exactly the strips and levels the answers read as,
// the balances only what a player record reads as, and the labels only whole numbers.
#include "bridge/BodyCodec.h"
#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/json/Json.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphics.h"
#include "games/slots/payline/GamePopups.h"
#include "games/shell/AnswerValues.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/ProtocolModels.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/TarvolimApiController.h"
#include "games/slots/payline/fuzz/FuzzBackend.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Tarvolim::Shell;
using namespace Tarvolim::Slots;
using namespace Tarvolim::Slots::Fuzzing;
using namespace Tarvolim::Ondrith::Common;

namespace {

enum class Stage { UserInfo, InitialMatrix, AvailableBets };

const char* const USER = R"({"user":{"balance":100,"win_balance":0}})";
const char* const BETS = "[10,20,30,40,50,60,70,80,90,100]";

bool IsWholeNumber(const std::string& text)
{
    if (text.empty()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])) && !(i == 0 && text[i] == '-' && text.size() > 1)) {
            return false;
        }
    }
    return true;
}

class Rig {
public:
    Rig()
    {
        _host.answers[DataType::AccountData] = Payload{"token", "7", std::int32_t{95}, 0.0, 0.0};
        _host.answers[DataType::ServerData] = Payload{"https://127.0.0.1:1", "ZORLITH_QUOLT"};
        // The pay table's groups as the information popup holds them: one per symbol, a label
        // per count of symbols in a line.
        Engine::Scene& scene = _engine.Scenes().CreateScene("Fuzz");
        Engine::SceneObject& info = scene.CreateRoot("InfoTexts");
        for (int id = 0; id < 4; ++id) {
            Engine::SceneObject& group = info.CreateChild("Group" + std::to_string(id));
            for (int count = 3; count <= 5; ++count)
                group.CreateChild(std::to_string(count)).AddComponent<Engine::Text>();
            _groups.push_back(&group);
        }
        // A client past its start, for what a running game asks (balances, the pay table).
        _running = NewClient(_runningMachine);
        _running->Init();
        _running->BundlesDataLoadedEventHandler();
        _transport.Answer(USER);
        _transport.Answer(StripsJson());
        _transport.Answer(BETS);
        _payTableMachine = std::make_unique<SlotsMachineController>(MachineContext());
    }

    void Run(const std::string& text)
    {
        const std::size_t first = text.find_first_not_of(" \t\r\n");
        const char opens = first == std::string::npos ? '\0' : text[first];
        const bool object = opens != '[';
        const bool array = opens != '{';
        if (object) {
            const auto user = Engine::Json::Read<PlayerResponseModel>(text);
            const bool read = user && user->user;
            StartWithUser(text, read ? std::optional<double>(user->user->balance) : std::nullopt);
            AfterPurchase(text, read);
            PayTable(text);
        }
        if (array) {
            StartWithMatrix(text);
            StartWithBets(text);
        }
        _host.reports.clear();
        _host.requests.clear();
        _host.reads.clear();
    }

private:
    std::unique_ptr<TarvolimApiController> NewClient(Machine& machine)
    {
        auto api = std::make_unique<TarvolimApiController>(_def, _transport, BodySwap{4, 3}, _player, _money);
        api->SetMachine(&machine);
        return api;
    }

    // Starts a client whose answers at the start are well-formed except the one of `stage`.
    void StartWith(Stage stage, const std::string& text, Machine& machine)
    {
        _player.SetUserData(Player{});
        auto api = NewClient(machine);
        api->Init();
        api->BundlesDataLoadedEventHandler();
        _transport.Answer(stage == Stage::UserInfo ? text : USER);
        _transport.Answer(stage == Stage::InitialMatrix ? text : StripsJson());
        _transport.Answer(stage == Stage::AvailableBets ? text : BETS);
        _transport.pending.clear();
    }

    void StartWithUser(const std::string& text, std::optional<double> balance)
    {
        Machine machine;
        StartWith(Stage::UserInfo, text, machine);
        // The record's balance, or none where the answer is refused (a balance out of its range
        // or missing, a number as text): never another amount, never one below 0.
        const double money = _player.Money();
        if (money < 0.0 || (money != 0.0 && money != balance.value_or(0.0))) std::abort();
    }

    void StartWithMatrix(const std::string& text)
    {
        Machine machine;
        StartWith(Stage::InitialMatrix, text, machine);
        // The answer's strips, or none where the game refuses them.
        auto strips = Engine::Json::Read<std::vector<std::vector<int>>>(text);
        if (!machine.matrix.empty() && (!strips || machine.matrix != strips.Value())) std::abort();
    }

    void StartWithBets(const std::string& text)
    {
        Machine machine;
        StartWith(Stage::AvailableBets, text, machine);
        // A list the game cannot stake is refused whole: the machine keeps no bets at all.
        auto bets = Tarvolim::Shell::ReadBetListText(text);
        if (machine.bets != (bets ? bets.Value() : std::vector<int>{})) std::abort();
    }

    // The running client hears of a purchase and asks for the balances again.
    void AfterPurchase(const std::string& text, bool readsAsUser)
    {
        _money.SetMoney(100, 0);
        GameHolderTool::SetGameAction(EventType::PurchaseSuccess);
        _transport.Answer(text);
        _transport.pending.clear();
        if (!readsAsUser && _player.Money() != 100) std::abort();
    }

    void PayTable(const std::string& text)
    {
        _payTableMachine->currentBetIndex = static_cast<int>(text.size() % 4);
        TarvolimApiController* client = _running.get();
        GameInfoStats stats(*_payTableMachine, [client](std::function<void(const std::string&)> onSuccess,
                                                        std::function<void(const std::string&)> onFail) {
            client->GetAvailableBetMultipliers(
                [onSuccess](const std::string& answer, const std::vector<std::uint8_t>&) { onSuccess(answer); },
                [onFail](const std::string& error) { onFail(error); });
        });
        for (std::size_t id = 0; id < _groups.size(); ++id) stats.AddItem(static_cast<int>(id), *_groups[id]);
        stats.UpdateStats();
        _transport.Answer(text);
        _transport.pending.clear();
        // Every label the pay table shows reads a whole number; then they are blank again.
        for (Engine::SceneObject* group : _groups) {
            for (std::size_t i = 0; i < group->GetTransform().ChildCount(); ++i) {
                Engine::TextString& shown =
                    group->GetTransform().GetChild(i)->GetSceneObject().GetComponent<Engine::Text>()->text;
                if (!shown.empty() && !IsWholeNumber(shown)) std::abort();
                shown.clear();
            }
        }
    }

    SlotsMachineContext MachineContext()
    {
        SlotsMachineContext context;
        context.engine = &_engine;
        context.def = _def;
        context.money = &_money;
        return context;
    }

    FakeGameHost _host;
    ::Engine::Runtime _engine;
    Transport _transport;
    PlayerController _player;
    PlayerMoney _money{_player};
    const PaylineDef _def = FamilyBDefaults();
    std::vector<Engine::SceneObject*> _groups;
    Machine _runningMachine;
    std::unique_ptr<TarvolimApiController> _running;
    std::unique_ptr<SlotsMachineController> _payTableMachine;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Made once: the engine, the host and the game's settings are the slow part of a run.
    static Rig* rig = new Rig();
    rig->Run(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
