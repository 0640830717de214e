#include "games/fish/shell/net/ValueRules.h"

#include <cassert>
#include <utility>

namespace Quastrodel::Tuzmerel::Gameplay::Networking::ValueDetail {

namespace {

bool Joins(const std::string& text) { return !text.empty() && text.front() != '[' && text.front() != ':'; }

} // namespace

void PrefixName(std::string& text, std::string_view name)
{
    if (name.empty()) return;
    const bool joined = Joins(text);
    text.insert(0, std::string(name) + (joined ? "." : ""));
}

void PrefixIndex(std::string& text, std::size_t index)
{
    const bool joined = Joins(text);
    text.insert(0, "[" + std::to_string(index) + "]" + (joined ? "." : ""));
}

void ShapeCollector::Add(std::string_view name, const void* field, ReadInto read, bool carriesNumbers)
{
    const char* at = static_cast<const char*>(field);
    // Every field a model hands over is one of its own members.
    assert(at >= model && at < model + size);
    shape.fields.push_back({name, static_cast<std::size_t>(at - model), read, carriesNumbers});
    shape.names.push_back(name);
}

Outcome ReadRecord(const Engine::JsonValue& raw, void* out, const RecordShape& shape, std::string_view record,
                   const Walk& walk)
{
    if (!raw.IsObject())
        return Fails(false, "expected an object, got " + std::string(Engine::JsonDetail::KindName(raw)));
    const Engine::JsonObject& members = raw.AsObject();
    char* base = static_cast<char*>(out);
    for (const FieldShape& field : shape.fields) {
        // A key left out keeps its field's default, as the reader has it.
        const Engine::JsonValue* member =
            Engine::JsonDetail::FindMember(members, field.name, Engine::JsonKeys::IgnoreCase, shape.names);
        if (!member) continue;
        const std::optional<ValueKind> kind =
            field.carriesNumbers ? walk.rules.Find(record, field.name) : std::optional<ValueKind>{};
        const std::size_t skipped = walk.skipped.size();
        Outcome failed = field.read(*member, base + field.offset, kind, field.name, walk);
        for (std::size_t i = skipped; i < walk.skipped.size(); ++i) PrefixName(walk.skipped[i], field.name);
        if (failed) {
            PrefixName(failed->text, field.name);
            return failed;
        }
    }
    return std::nullopt;
}

Outcome ReadList(const Engine::JsonValue& raw, void* out, const ListShape& list, std::optional<ValueKind> kind,
                 std::string_view name, const Walk& walk)
{
    if (raw.IsNull()) {
        list.resize(out, 0);
        return std::nullopt;
    }
    if (!raw.IsArray()) return Fails(false, "expected an array, got " + std::string(Engine::JsonDetail::KindName(raw)));
    const Engine::JsonArray& items = raw.AsArray();
    // Each item is read in place, into a default item; the list holds the items kept and one
    // default item for each still to read.
    list.resize(out, 0);
    char* places = list.resize(out, items.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t skipped = walk.skipped.size();
        Outcome failed = list.read(items[i], places + kept * list.itemSize, kind, name, walk);
        for (std::size_t k = skipped; k < walk.skipped.size(); ++k) PrefixIndex(walk.skipped[k], i);
        if (!failed) {
            ++kept;
            continue;
        }
        PrefixIndex(failed->text, i);
        // A record of a list with a value out of its range is left out, unless the list makes
        // one whole.
        if (!list.ofRecords || !failed->outOfRange || !walk.rules.skipsRecords || walk.Whole(name)) return failed;
        walk.skipped.push_back(std::move(failed->text));
        // Its place gets a default item for the next.
        list.resize(out, kept);
        places = list.resize(out, kept + items.size() - i - 1);
    }
    return std::nullopt;
}

Outcome CheckNumber(const Engine::JsonValue& raw, ValueKind kind)
{
    if (raw.IsNull()) return Fails(true, "null where a number is expected");
    if (!raw.IsNumber())
        return Fails(true, std::string(Engine::JsonDetail::KindName(raw)) + " where a number is expected");
    if (auto checked = CheckValue(kind, raw.AsDouble()); !checked) return Fails(true, checked.ErrorMessage());
    return std::nullopt;
}

} // namespace Quastrodel::Tuzmerel::Gameplay::Networking::ValueDetail
