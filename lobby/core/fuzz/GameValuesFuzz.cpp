// Feeds arbitrary bridge payloads (bools, ints, longs, floats, doubles, strings, or none) to
// the lobby's side of the bridge as a game's reports: the jackpot countdown, the jackpot win
// and the game's win popup. Whatever the input: no sanitizer report, and what the lobby shows
// holds only values within their ranges (a countdown above 0 and at most thirty days from two
// instants, a jackpot level the lobby has with a money amount not below 0, a win count not
// below 0 of a win popup the lobby has).
//
// The input: its first byte the number of values (0xFF: no payload at all), then each value
// as a kind byte (bool, int, long, float, double, string, by its remainder of 6) and its bytes
// (1, 4, 8, 4 or 8; a string a length byte and its characters); what the input lacks is 0.
#include "lobby/core/Constants.h"
#include "lobby/core/games/GamesManager.h"
#include "lobby/core/games/LobbyGameHost.h"
#include "lobby/core/games/tests/GameHostFakes.h"

#include "bridge/Money.h"
#include "bridge/OutsideValues.h"

#include <any>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Tarvolim::Ondrith;
using Common::DataType;
using Common::EventType;
using Common::OptionalPayload;
using Common::Payload;

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

    std::uint8_t Byte() { return _at < _size ? _data[_at++] : 0; }
    template <class T>
    T Bytes()
    {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& b : bytes) b = Byte();
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    OptionalPayload Payload()
    {
        const std::uint8_t count = Byte();
        if (count == 0xFF) return std::nullopt;
        Common::Payload payload;
        for (int i = 0; i < count % 8; ++i) {
            switch (Byte() % 6) {
            case 0: payload.emplace_back((Byte() & 1) != 0); break;
            case 1: payload.emplace_back(Bytes<std::int32_t>()); break;
            case 2: payload.emplace_back(Bytes<std::int64_t>()); break;
            case 3: payload.emplace_back(Bytes<float>()); break;
            case 4: payload.emplace_back(Bytes<double>()); break;
            default: {
                std::string text(Byte(), '\0');
                for (char& c : text) c = static_cast<char>(Byte());
                payload.emplace_back(std::move(text));
                break;
            }
            }
        }
        return payload;
    }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _at = 0;
};

template <class T>
const T* At(const OptionalPayload& payload, std::size_t index)
{
    return payload && index < payload->size() ? (*payload)[index].As<T>() : nullptr;
}

bool IsInstant(const std::int64_t* seconds)
{
    return seconds && *seconds >= 0 && *seconds <= Common::MAX_INSTANT_SECONDS;
}

// The countdown the jackpot popup is given.
void CheckCountdown(const OptionalPayload& payload)
{
    const JackpotCountdown countdown = ReadJackpotCountdown(payload);
    if (!countdown.popup) return;
    if (At<bool>(payload, 0)) {
        if (*countdown.popup != Payload{0.0, 0}) std::abort();
        return;
    }
    if (!countdown.timesRead || countdown.popup->size() != 2) std::abort();
    const double* seconds = (*countdown.popup)[0].As<double>();
    const std::int32_t* bet = (*countdown.popup)[1].As<std::int32_t>();
    if (!seconds || !bet || !std::isfinite(*seconds)) std::abort();
    if (*seconds <= 0.0 || *seconds > Common::MAX_COUNTDOWN_SECONDS) std::abort();
    if (!IsInstant(At<std::int64_t>(payload, 0)) || !IsInstant(At<std::int64_t>(payload, 1))) std::abort();
    if (*bet != *At<std::int32_t>(payload, 2)) std::abort();
}

struct Host {
    Host() : ui(calls), host(LobbyGameHostServices{nullptr, nullptr, &games, nullptr, nullptr, &ui, nullptr, nullptr})
    {
        games.SetCurrent(GameCategory::SLOTS);
    }
    HostFakes::Calls calls;
    HostFakes::FakeUI ui;
    HostFakes::FakeGames games;
    LobbyGameHost host;
};

// What the host draws of a game's jackpot win and of its win popup.
void CheckHost(Host& h, const OptionalPayload& payload)
{
    h.calls = {};
    h.games.jackpots.clear();
    h.host.SetDataByType(DataType::UpdateJackpot, payload);
    // The report goes to the games manager as it came (compared as written: a NaN is not
    // equal to itself).
    if (h.games.jackpots.size() != 1 || Common::ToString(h.games.jackpots.front()) != Common::ToString(payload)) {
        std::abort();
    }

    h.host.OnGameActionEvent(EventType::Jackpot, payload);
    // Each draw's data, in the order of the draws among the log's lines.
    for (std::size_t i = 0, drawn = 0; i < h.calls.log.size(); ++i) {
        if (h.calls.log[i].rfind("draw ", 0) != 0) continue;
        if (h.calls.log[i] != "draw JackpotResultPopup") std::abort();
        const Payload* shown = std::any_cast<Payload>(&h.calls.data.at(drawn++));
        if (!shown || Common::ToString(*shown) != Common::ToString(payload)) std::abort();
        const std::int32_t* level = At<std::int32_t>(payload, 0);
        const double* amount = At<double>(payload, 1);
        if (!level || *level < 1 || *level > Constants::JACKPOT_LEVELS_COUNT) std::abort();
        if (!amount || !(*amount >= 0.0) || !Common::IsMoneyAmount(*amount)) std::abort();
    }

    h.calls = {};
    h.host.SetDataByType(DataType::GameWinPopup, payload);
    for (std::size_t i = 0, drawn = 0; i < h.calls.log.size(); ++i) {
        if (h.calls.log[i].rfind("draw ", 0) != 0) continue;
        const std::int32_t* shown = std::any_cast<std::int32_t>(&h.calls.data.at(drawn++));
        const std::int32_t* type = At<std::int32_t>(payload, 0);
        const std::int32_t* amount = At<std::int32_t>(payload, 1);
        if (!shown || !amount || *shown != *amount || *shown < 0) std::abort();
        if (!type || *type < 0 || *type > static_cast<int>(Common::WinPopupType::UltraWin500)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Host* host = new Host();
    Reader reader(data, size);
    const OptionalPayload payload = reader.Payload();
    CheckCountdown(payload);
    CheckHost(*host, payload);
    return 0;
}
