#pragma once

#include "bridge/Money.h"
#include "engine/core/Result.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Networking {

// The money fields of one server message, each with its name: an error naming the first that is
// not a money amount in the server's unit (shown times 100 as entries), nothing when all are.
inline Engine::Result<void> CheckServerMoney(std::initializer_list<std::pair<std::string_view, double>> amounts)
{
    return Tarvolim::Ondrith::Common::CheckMoney(amounts, Tarvolim::Ondrith::Common::IN_SERVER_MONEY);
}

// The same for every record of a list: the error names the list and the record's place in it.
template <class T>
Engine::Result<void> CheckEachAmounts(std::string_view list, const std::vector<T>& records)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (auto amounts = records[i].CheckAmounts(); !amounts) {
            return Engine::MakeError(std::string(list) + "[" + std::to_string(i) + "]." + amounts.ErrorMessage());
        }
    }
    return {};
}

} // namespace Quastrodel::Tuzmerel::Gameplay::Networking
