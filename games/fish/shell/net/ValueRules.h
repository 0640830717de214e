#pragma once

#include "bridge/Money.h"
#include "bridge/ValueKinds.h"
#include "engine/core/Result.h"
#include "engine/json/Json.h"
#include "engine/json/Number.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Networking {

// The kinds of value the fish server sends that the client shows, stakes, counts down or
// computes with, and their ranges: the one table every reader uses (bridge/ValueKinds.h). Its
// money kinds are in the server's unit here, shown times 100 as entries.
using ValueKind = Tarvolim::Ondrith::Common::ServerValueKind;
using Tarvolim::Ondrith::Common::ValueRange;

using Tarvolim::Ondrith::Common::MAX_BET;
using Tarvolim::Ondrith::Common::MAX_BETS;
using Tarvolim::Ondrith::Common::MAX_COORDINATE;
using Tarvolim::Ondrith::Common::MAX_COUNT;
using Tarvolim::Ondrith::Common::MAX_DEGREES;
using Tarvolim::Ondrith::Common::MAX_INDEX;
using Tarvolim::Ondrith::Common::MAX_MULTIPLIER;
using Tarvolim::Ondrith::Common::MAX_SECONDS;
using Tarvolim::Ondrith::Common::MAX_TURNS;
using Tarvolim::Ondrith::Common::SEAT_COUNT;

// A bound or a value as an error names it: whole numbers without a fraction.
inline std::string ValueText(double value)
{
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return Engine::FormatInvariant(value);
}

// The one rule of every kind: a number within its kind's range (money also a money amount).
inline Engine::Result<void> CheckValue(ValueKind kind, double value)
{
    using Tarvolim::Ondrith::Common::ValueFault;
    switch (Tarvolim::Ondrith::Common::FaultOf(kind, value, Tarvolim::Ondrith::Common::IN_SERVER_MONEY)) {
    case ValueFault::None: return {};
    case ValueFault::NotMoney:
    case ValueFault::BelowZero:
    case ValueFault::OverBound:
        return Engine::MakeError(ValueText(value) + " is not a money amount" +
                                 (kind == ValueKind::Balance ? "" : " of 0 or more"));
    case ValueFault::OutOfRange: break;
    }
    const ValueRange range = Tarvolim::Ondrith::Common::RangeIn(kind, Tarvolim::Ondrith::Common::IN_SERVER_MONEY);
    return Engine::MakeError(ValueText(value) + " is outside " + ValueText(range.min) + " to " + ValueText(range.max));
}

// A field and the kind of its value: "name" for the field wherever it is, "record.name" for
// the field of the record held in the field `record` (that form first).
struct ValueRule {
    std::string_view field;
    ValueKind kind;
};

struct ValueRules {
    std::span<const ValueRule> rules;
    // A record of a list with a value out of range is left out (the rest of the message is
    // used); otherwise the whole text is refused.
    bool skipsRecords = false;
    // Lists whose records make one whole (a path's keyframes): a record that fails fails the
    // record or message that holds the list.
    std::span<const std::string_view> wholeLists = {};

    std::optional<ValueKind> Find(std::string_view record, std::string_view name) const
    {
        for (const ValueRule& rule : rules) {
            const std::string_view field = rule.field;
            if (field.size() == record.size() + 1 + name.size() && field.starts_with(record) &&
                field[record.size()] == '.' && field.ends_with(name))
                return rule.kind;
        }
        for (const ValueRule& rule : rules) {
            if (rule.field == name) return rule.kind;
        }
        return std::nullopt;
    }
};

// Every value of the server's gameplay messages that the client acts on.
inline constexpr ValueRule MESSAGE_VALUE_RULES[] = {
    {"playerId", ValueKind::Seat},
    {"betIndex", ValueKind::BetIndex},
    {"balance", ValueKind::Balance},
    {"win_balance", ValueKind::Balance},
    {"totalWin", ValueKind::Money},
    {"wonAmount", ValueKind::Money},
    {"winPerHit", ValueKind::Money},
    {"bet", ValueKind::Money},
    {"multiplier", ValueKind::Multiplier},
    {"selectedValue", ValueKind::Multiplier},
    {"hitCount", ValueKind::Count},
    {"hitCountNormal", ValueKind::Count},
    {"hitCountMadness", ValueKind::Count},
    {"phoenixHitsCounter", ValueKind::Count},
    {"boost.amount", ValueKind::Count},
    {"hitInterval", ValueKind::Seconds},
    {"t", ValueKind::Seconds},
    {"time", ValueKind::Seconds},
    {"circleTime", ValueKind::Seconds},
    {"movementTemplateKeyframeTime", ValueKind::Seconds},
    {"backgroundProgress", ValueKind::Seconds},
    {"movementTemplateKeyframeIndex", ValueKind::Index},
    {"levelId", ValueKind::Index},
    {"currentBackgroundId", ValueKind::Index},
    {"rotation.x", ValueKind::Degrees},
    {"weaponRotation.x", ValueKind::Degrees},
    {"startAngle", ValueKind::Degrees},
    {"angleOffset", ValueKind::Degrees},
    {"circleCount", ValueKind::Turns},
    {"x", ValueKind::Coordinate},
    {"y", ValueKind::Coordinate},
    {"radius", ValueKind::Coordinate},
    {"from", ValueKind::Coordinate},
    {"to", ValueKind::Coordinate},
};

// The values of the table configuration that the client reads; the rest is only carried.
inline constexpr ValueRule CONFIG_VALUE_RULES[] = {
    {"bets", ValueKind::Bet},
    {"gameSize.x", ValueKind::FieldSize},
    {"gameSize.y", ValueKind::FieldSize},
    {"bulletForcePower", ValueKind::Speed},
    {"firestormForcePower", ValueKind::Speed},
    {"drillForcePower", ValueKind::Speed},
    {"drillEndForcePowerMultiplier", ValueKind::Multiplier},
    {"drillEndForceTriggerPercent", ValueKind::Percent},
    {"drillBonusDuration", ValueKind::Seconds},
    {"wheelOfFortuneInfo.multipliers", ValueKind::Multiplier},
};

inline constexpr std::string_view WHOLE_MESSAGE_LISTS[] = {"keyframes"};

inline constexpr ValueRules MESSAGE_VALUES{MESSAGE_VALUE_RULES, true, WHOLE_MESSAGE_LISTS};
inline constexpr ValueRules CONFIG_VALUES{CONFIG_VALUE_RULES, false};

// The rules for data read as T: its own when it declares them (`VALUE_RULES`), else the
// messages'.
template <class T>
constexpr const ValueRules& ValueRulesFor()
{
    if constexpr (requires { T::VALUE_RULES; })
        return T::VALUE_RULES;
    else
        return MESSAGE_VALUES;
}

namespace ValueDetail {

using Engine::JsonDetail::IsOptional;
using Engine::JsonDetail::IsVector;
using Engine::JsonDetail::Model;

struct Walk {
    const ValueRules& rules;
    // The records left out, each as its path and why.
    std::vector<std::string>& skipped;

    bool Whole(std::string_view list) const
    {
        return std::find(rules.wholeLists.begin(), rules.wholeLists.end(), list) != rules.wholeLists.end();
    }
};

inline std::string Joined(const std::string& path, std::string_view name)
{
    return path.empty() ? std::string(name) : path + "." + std::string(name);
}

// Holds the wire value `raw` (null when the key is absent) of a field of type T, by T's shape.
template <class T>
Engine::Result<void> CheckWire(Engine::JsonValue* raw, std::optional<ValueKind> kind, std::string_view name,
                               const std::string& path, const Walk& walk);

// Holds each field of one record to its rule.
struct RecordVisitor {
    Engine::JsonObject& members;
    const std::vector<std::string_view>& names;
    std::string_view record;
    const std::string& path;
    const Walk& walk;
    Engine::Result<void> status;

    template <class F>
    void operator()(std::string_view name, F&)
    {
        if (!status) return;
        // The member the reader takes for the field.
        auto* member = const_cast<Engine::JsonValue*>(
            Engine::JsonDetail::FindMember(members, name, Engine::JsonKeys::IgnoreCase, names));
        status = CheckWire<F>(member, walk.rules.Find(record, name), name, Joined(path, name), walk);
    }
};

template <Model T>
Engine::Result<void> CheckRecord(Engine::JsonValue& raw, std::string_view record, const std::string& path,
                                 const Walk& walk)
{
    T shape{};
    Engine::JsonDetail::NameCollector collector;
    shape.JsonFields(collector);
    RecordVisitor visitor{raw.AsObject(), collector.names, record, path, walk, {}};
    shape.JsonFields(visitor);
    return visitor.status;
}

template <class T>
Engine::Result<void> CheckWire(Engine::JsonValue* raw, std::optional<ValueKind> kind, std::string_view name,
                               const std::string& path, const Walk& walk)
{
    if constexpr (std::is_same_v<T, Engine::JsonValue>) {
        return {};
    } else if constexpr (IsOptional<T>::value) {
        if (!raw || raw->IsNull()) return {};
        return CheckWire<typename T::value_type>(raw, kind, name, path, walk);
    } else if constexpr (Model<T>) {
        if (!raw || !raw->IsObject()) return {};
        return CheckRecord<T>(*raw, name, path, walk);
    } else if constexpr (IsVector<T>::value) {
        using Item = typename T::value_type;
        if (!raw || !raw->IsArray()) return {};
        Engine::JsonArray& items = raw->AsArray();
        Engine::JsonArray kept;
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto checked = CheckWire<Item>(&items[i], kind, name, path + "[" + std::to_string(i) + "]", walk);
            if (!checked) {
                if (!Model<Item> || !walk.rules.skipsRecords || walk.Whole(name)) return checked;
                walk.skipped.push_back(checked.ErrorMessage());
                continue;
            }
            kept.push_back(std::move(items[i]));
        }
        items = std::move(kept);
        return {};
    } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        // A key left out keeps its field's default, as the reader has it.
        if (!kind || !raw) return {};
        if (raw->IsNull()) return Engine::MakeError(path + ": null where a number is expected");
        if (!raw->IsNumber())
            return Engine::MakeError(path + ": " + std::string(Engine::JsonDetail::KindName(*raw)) +
                                     " where a number is expected");
        if (auto checked = CheckValue(*kind, raw->AsDouble()); !checked)
            return Engine::MakeError(path + ": " + checked.ErrorMessage());
        return {};
    } else {
        return {};
    }
}

} // namespace ValueDetail

// Holds the values of a message's data, as it came, to their kinds' ranges (the rules for T,
// the data class it is read into): an error naming the first value out of its range, a number
// sent as text or a null in place of a number. With rules that skip records, a record of a
// list that fails is removed from `data` and its error added to `skipped`. `rootKind` is the
// kind of data that is one value or a list of values.
template <class T>
Engine::Result<void> CheckValues(Engine::JsonValue& data, std::vector<std::string>& skipped,
                                 std::optional<ValueKind> rootKind = std::nullopt)
{
    const ValueDetail::Walk walk{ValueRulesFor<T>(), skipped};
    return ValueDetail::CheckWire<T>(&data, rootKind, "", "", walk);
}

} // namespace Quastrodel::Tuzmerel::Gameplay::Networking
