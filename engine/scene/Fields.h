#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace Engine {

// Reads one component's fields from a scene or template file. A field that is missing
// returns the fallback; a field of the wrong type returns the fallback and is reported
// as an error of the file, naming the object path and the field.
class FieldReader {
public:
    virtual ~FieldReader() = default;

    virtual bool Has(std::string_view name) const = 0;
    virtual std::string String(std::string_view name, std::string_view fallback = {}) const = 0;
    virtual float Float(std::string_view name, float fallback = 0.0f) const = 0;
    virtual int Int(std::string_view name, int fallback = 0) const = 0;
    virtual bool Bool(std::string_view name, bool fallback = false) const = 0;
    // [x, y] or [x, y, z].
    virtual Vector3 Vec3(std::string_view name, Vector3 fallback = {}) const = 0;
    // [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    virtual Color Colour(std::string_view name, Color fallback = Color::White()) const = 0;
    virtual std::vector<std::string> Strings(std::string_view name) const = 0;
    virtual std::vector<float> Floats(std::string_view name) const = 0;
    virtual std::vector<int> Ints(std::string_view name) const = 0;
    // The field's JSON text ("" when missing), for components with structured fields.
    virtual std::string RawJson(std::string_view name) const = 0;
    // The field as the file's parsed JSON (nullptr when missing), for components with large
    // structured fields: read where it lies, not written out and parsed again.
    virtual const nlohmann::json* Tree(std::string_view name) const = 0;
    // How many of `kind` the components read from the same file so far have counted (0 at
    // first), for limits over the whole file.
    virtual std::size_t FileCount(std::string_view kind) const = 0;
    // Counts `amount` more of `kind` for the whole file. The counts are the file's, kept by its
    // loader across the readers of its components, as the first failure reported is.
    virtual void AddToFileCount(std::string_view kind, std::size_t amount) const = 0;
    // Reports a field the component found invalid; the load fails with this message.
    virtual void Fail(std::string message) const = 0;
    // Where the fields are read from ("file: object path"), for a component that logs what it
    // leaves out in place of failing the load; "" when not known.
    virtual std::string Where() const { return {}; }
};

// Reads an enum field given by name: `value` becomes the entry whose name matches; a name
// not in the table fails the load and lists the accepted names. A missing field keeps `value`.
template <class E, std::size_t N>
void ReadEnumField(const FieldReader& fields, std::string_view name, const std::pair<const char*, E> (&table)[N], E& value)
{
    if (!fields.Has(name)) {
        return;
    }
    const std::string given = fields.String(name);
    std::string accepted;
    for (const auto& [entry, entryValue] : table) {
        if (given == entry) {
            value = entryValue;
            return;
        }
        accepted += accepted.empty() ? entry : std::string(", ") + entry;
    }
    fields.Fail(std::string(name) + " must be one of " + accepted + ", not '" + given + "'");
}

} // namespace Engine
