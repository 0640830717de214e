#include "tools/standin/CascadeBackend.h"
#include "tools/standin/tests/StandinTestSupport.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

const std::vector<int> SIZES{4, 3, 2, 2, 3, 4};

TEST(CascadeBackend, EveryStepKeepsTheSurvivorsBelowTheDropInsUntilABoardWinsNothing)
{
    const Standin::CascadeGameData game = Standin::WumbriHastelBackendData();
    int cascades = 0;
    for (int i = 0; i < 400; ++i) {
        std::vector<int> stops;
        for (std::size_t s = 0; s < game.strips.size(); ++s) stops.push_back((i * 13 + static_cast<int>(s) * 7) % 32);
        const Standin::CascadeSpin spin = Standin::ComputeCascadeSpin(game, stops, SIZES, 10, 2);
        int reward = 0;
        for (std::size_t b = 0; b < spin.boards.size(); ++b) {
            const Standin::CascadeBoard& board = spin.boards[b];
            for (std::size_t c = 0; c < 6; ++c) ASSERT_EQ(board.reels[c].size(), static_cast<std::size_t>(SIZES[c]));
            ASSERT_EQ(board.top.size(), 4u);
            for (const auto& w : board.wins) reward += w.reward;
            if (b + 1 == spin.boards.size()) {
                EXPECT_TRUE(board.wins.empty());
                continue;
            }
            ASSERT_FALSE(board.wins.empty());
            // The next board's columns start (from the bottom) with this one's survivors.
            const Standin::CascadeBoard& next = spin.boards[b + 1];
            for (std::size_t c = 0; c < 6; ++c) {
                std::vector<int> survivors;
                for (std::size_t r = board.reels[c].size(); r-- > 0;) {
                    bool won = false;
                    for (const auto& w : board.wins) {
                        for (const auto& cell : w.cells)
                            won = won || (cell.first == static_cast<int>(c) && cell.second == static_cast<int>(r));
                    }
                    if (!won) survivors.push_back(board.reels[c][r]);
                }
                const std::vector<int> bottomFirst(next.reels[c].rbegin(), next.reels[c].rend());
                ASSERT_TRUE(std::equal(survivors.begin(), survivors.end(), bottomFirst.begin()));
            }
        }
        EXPECT_EQ(spin.reward, reward);
        cascades += spin.boards.size() > 2 ? 1 : 0;
    }
    EXPECT_GT(cascades, 0);
}

struct Backend {
    Backend()
    {
        state.With([](Standin::StateData& d) {
            Standin::Player p;
            p.accessCode = "1";
            p.userId = 77;
            p.tokens = {"t"};
            p.balance = 100000;
            d.players.push_back(p);
        });
        handler = Standin::MakeCascadeBackendHandler(state, Standin::WumbriHastelBackendData());
    }
    json Ask(const ordered_json& body)
    {
        auto answer = handler({"backend_7", body.dump(), body.value("request_type", "")});
        if (!answer) return nullptr;
        json envelope = json::parse(answer->body);
        return envelope["data"];
    }
    static ordered_json Play(int bet, bool freeSpin, int multiplier)
    {
        return ordered_json{
            {"request_type", "play"},   {"bet", bet},   {"free_spin", freeSpin}, {"multiplier", multiplier},
            {"jackpot_enabled", false}, {"uuid", "0"},  {"game_id", 1},          {"game_unique_code", "wumbri-hastel"},
            {"created_at", 0},          {"token", "t"}, {"user_id", 77}};
    }
    static ordered_json Buy(double price)
    {
        return ordered_json{{"request_type", "bet"},
                            {"bet", price},
                            {"uuid", "0"},
                            {"game_id", 1},
                            {"game_unique_code", "wumbri-hastel"},
                            {"created_at", 0},
                            {"token", "t"},
                            {"user_id", 77}};
    }
    Standin::StandinState state;
    Standin::BackendHandler handler;
};

TEST(CascadeBackend, PlaysAndPurchasesAreRefusedUnlessTheRoundAndTheKeysAllowThem)
{
    Backend b;
    EXPECT_EQ(b.Ask(Backend::Play(0, true, 1))["status"], false);  // no round open
    EXPECT_EQ(b.Ask(Backend::Play(0, false, 3))["status"], false); // a multiplier outside a round
    EXPECT_EQ(b.Ask(Backend::Play(9, false, 1))["status"], false); // no such bet index
    ordered_json reordered = Backend::Play(0, false, 1);
    reordered.erase("uuid");
    reordered["uuid"] = "0";
    EXPECT_EQ(b.Ask(reordered)["status"], false);
    EXPECT_EQ(b.Ask(Backend::Buy(500 * 50 + 1))["status"], false); // above every list price
    EXPECT_EQ(b.Ask(Backend::Buy(-1))["status"], false);

    const json bought = b.Ask(Backend::Buy(123.4)); // a price lowered by coins
    EXPECT_EQ(bought["status"], true);
    EXPECT_EQ(bought["balance"], 100000.0 - 123.0);
    EXPECT_EQ(b.Ask(Backend::Buy(100))["status"], false); // a round is open
    // Free spins cost nothing, up to what the wheel can reach.
    const json free = b.Ask(Backend::Play(0, true, 6));
    EXPECT_EQ(free["status"], true);
    EXPECT_EQ(free["balance"], 100000.0 - 123.0);
    EXPECT_EQ(b.Ask(Backend::Play(0, true, 7))["status"], false);
    const json paid = b.Ask(Backend::Play(1, false, 1));
    EXPECT_EQ(paid["balance"], 100000.0 - 123.0 - 20.0);
    EXPECT_TRUE(paid["compute_data"]["compute_result"]["reelsData"]["reels"].is_array());
}

} // namespace
