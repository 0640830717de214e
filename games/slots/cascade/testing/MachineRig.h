/*
 * Builds a slot machine controller directly on a bare engine, with money and a fake lobby but no
 * loaded scene, so that machine and panel logic can be tested by plain calls. The constructor
 * fills a context with pointers to the rig's own members, creates the machine from it, then hands
 * it the bets and the start board.
 */
#pragma once

#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "games/slots/cascade/TarvolimApiController.h"

#include <memory>
#include <vector>

namespace CascadeTesting {

// A cascade machine on the start board with a fake lobby, no backend: the plays it sends are
// counted with their total bets and never answered.
struct MachineRig {
    explicit MachineRig(const Tarvolim::Cascade::CascadeDef& gameDef, double balance = 10000.0,
                        std::vector<int> bets = {100, 200})
        : def(gameDef)
    {
        using namespace Tarvolim;
        host.answers[Ondrith::Common::DataType::JackpotStatusData] = Ondrith::Common::Payload{false, 0.0};
        money.SetMoney(balance, 0.0);
        Cascade::CascadeMachineContext c;
        c.engine = &engine;
        c.def = &def;
        c.money = &money;
        c.play = [this](int totalBet, std::function<void(bool)>) {
            ++plays;
            playBets.push_back(totalBet);
        };
        machine = std::make_unique<Cascade::SlotsMachineController>(std::move(c));
        machine->SetBets(bets);
        const auto& screen = Cascade::CascadeStartScreen();
        machine->SetSlotMachineMatrix(screen.columns, screen.sizes, screen.top);
    }
    // The machine holds addresses of `def`, `engine` and `money`, and its play callback captures
    // `this`. Declared last, it is destroyed first, and the rig has to stay where it was built.
    Tarvolim::Cascade::CascadeDef def;
    Tarvolim::Ondrith::Common::FakeGameHost host;
    Engine::Runtime engine;
    Tarvolim::Shell::PlayerController player;
    Tarvolim::Shell::PlayerMoney money{player};
    int plays = 0;
    std::vector<int> playBets;
    std::unique_ptr<Tarvolim::Cascade::SlotsMachineController> machine;
};

} // namespace CascadeTesting
