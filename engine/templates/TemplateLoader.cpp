/*
 * Turns the JSON text of a template or scene into scene objects, or into an error that names the
 * source and, for a fault inside an object, its path. Both load calls go through Parse, which
 * bounds the text, and then hand the tree to one Builder that recurses through the children. For
 * each component the Builder makes a JsonFieldReader over its fields, lets the component read
 * itself and then looks at the reader's first error. Readers and tree places point into the parsed
 * JSON and the call stack, so they are valid only while the load runs.
 */
#include "engine/templates/TemplateLoader.h"

#include "engine/json/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace Engine {
namespace {

using Json = nlohmann::json;

// The deepest nesting of a template's JSON. Real templates stay far below it; the builder goes
// down one call per object level.
constexpr int MAX_DEPTH = 200;

std::string TypeName(const Json& j) { return j.type_name(); }

// An object's place in the tree, for error messages: made into a path only when one is needed.
struct TreePlace {
    // Both members only refer to something: the parent's place sits in the calling Build's frame,
    // and the name in the JSON tree or the default name.
    const TreePlace* parent;
    std::string_view name;
};

// "a/b/c" from the root down; an unnamed ("") level adds nothing.
std::string PathOf(const TreePlace* place)
{
    if (!place) return {};
    // Goes up to the root first and joins on the way back. For B under A the parent gives "A" and
    // the result is "A/B"; a root has no parent, so its name stands without a slash.
    std::string parentPath = PathOf(place->parent);
    return parentPath.empty() ? std::string(place->name) : parentPath + "/" + std::string(place->name);
}

// Typed access to one component's fields. A missing field gives the fallback and is no fault; one
// of the wrong type gives the fallback too but records an error. What the constructor is given is
// held by reference, view or pointer, so it must outlive the reader.
class JsonFieldReader final : public FieldReader {
public:
    using FileCounts = std::map<std::string, std::size_t, std::less<>>;

    JsonFieldReader(const Json& fields, FileCounts& counts, std::string_view source = {},
                    const TreePlace* place = nullptr)
        : _fields(fields), _counts(counts), _source(source), _place(place)
    {}

    const std::string& FirstError() const { return _error; }

    bool Has(std::string_view name) const override { return Find(name) != nullptr; }

    std::string String(std::string_view name, std::string_view fallback) const override
    {
        const Json* j = Find(name);
        if (!j) {
            return std::string(fallback);
        }
        if (!j->is_string()) {
            // Wrong returns nothing, so the comma runs it to record the error and then hands back
            // the fallback. The other typed readers use the same form.
            return Wrong(name, "a string", *j), std::string(fallback);
        }
        return j->get<std::string>();
    }

    float Float(std::string_view name, float fallback) const override
    {
        const Json* j = Find(name);
        if (!j) {
            return fallback;
        }
        // Whole numbers pass as well, so 12 and 12.0 both read as 12. Parse has already asked for
        // every number to fit a float.
        if (!j->is_number()) {
            return Wrong(name, "a number", *j), fallback;
        }
        return j->get<float>();
    }

    int Int(std::string_view name, int fallback) const override
    {
        const Json* j = Find(name);
        if (!j) {
            return fallback;
        }
        // A number written with a fraction or an exponent is a float to the library, so 3.0 is
        // refused rather than cut to 3.
        if (!j->is_number_integer()) {
            return Wrong(name, "an integer", *j), fallback;
        }
        return j->get<int>();
    }

    bool Bool(std::string_view name, bool fallback) const override
    {
        const Json* j = Find(name);
        if (!j) {
            return fallback;
        }
        if (!j->is_boolean()) {
            return Wrong(name, "true or false", *j), fallback;
        }
        return j->get<bool>();
    }

    Vector3 Vec3(std::string_view name, Vector3 fallback) const override
    {
        const Json* j = Find(name);
        if (!j) {
            return fallback;
        }
        std::optional<Vector3> v = ReadVector(*j);
        if (!v) {
            return Wrong(name, "[x, y] or [x, y, z]", *j), fallback;
        }
        return *v;
    }

    Color Colour(std::string_view name, Color fallback) const override
    {
        const Json* j = Find(name);
        if (!j) {
            return fallback;
        }
        if (j->is_string()) {
            const std::string text = j->get<std::string>();
            unsigned r = 0, g = 0, b = 0, a = 255;
            int n = 0;
            // The length and n together demand that every character was used. "#12345G" has 7
            // characters and gives three numbers, but the last is only "5", so n is 6 and the text
            // is refused.
            if (text.size() == 7 && std::sscanf(text.c_str(), "#%2x%2x%2x%n", &r, &g, &b, &n) == 3 && n == 7) {
                return Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                             static_cast<float>(b) / 255.0f, 1.0f);
            }
            // Eight digits carry alpha last: "#FF000080" gives r 255 and a 128, which becomes
            // 128/255, about 0.5.
            if (text.size() == 9 && std::sscanf(text.c_str(), "#%2x%2x%2x%2x%n", &r, &g, &b, &a, &n) == 4 && n == 9) {
                return Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                             static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f);
            }
        } else if (j->is_array() && (j->size() == 3 || j->size() == 4)) {
            // All elements are checked before one is converted, because get<float> throws on a
            // value that is not a number.
            bool numbers = true;
            for (const Json& e : *j) {
                numbers = numbers && e.is_number();
            }
            if (numbers) {
                // List elements are passed on as they stand, not divided by 255 as the hex digits
                // are. Three elements mean an alpha of 1.
                return Color((*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>(),
                             j->size() == 4 ? (*j)[3].get<float>() : 1.0f);
            }
        }
        // Reached by a text that fits neither hex form, by a list of the wrong length or content,
        // and by other JSON types.
        return Wrong(name, "a colour", *j), fallback;
    }

    std::vector<std::string> Strings(std::string_view name) const override { return List<std::string>(name, "strings"); }
    std::vector<float> Floats(std::string_view name) const override { return List<float>(name, "numbers"); }
    std::vector<int> Ints(std::string_view name) const override { return List<int>(name, "integers"); }

    // The field as JSON text, so a string keeps its quotes. An absent field gives an empty text,
    // which the JSON library refuses to parse.
    std::string RawJson(std::string_view name) const override
    {
        const Json* j = Find(name);
        return j ? j->dump() : std::string();
    }

    // Points into the parsed document, so a component must copy what it wants to keep after
    // ReadFields. Null when the field is absent.
    const Json* Tree(std::string_view name) const override { return Find(name); }

    std::size_t FileCount(std::string_view kind) const override
    {
        const auto it = _counts.find(kind);
        return it == _counts.end() ? 0 : it->second;
    }

    // Const because the total is not the reader's own: it belongs to the Builder, and later
    // components of the same load see what was added.
    void AddToFileCount(std::string_view kind, std::size_t amount) const override
    {
        auto it = _counts.find(kind);
        // A string is built for the key only the first time a kind is counted; the lookup itself
        // works on the view.
        if (it == _counts.end()) it = _counts.emplace(std::string(kind), 0).first;
        it->second += amount;
    }

    void Fail(std::string message) const override
    {
        // Keeps the first message only, since reading goes on after a fault. With a "size" of
        // "big", Label gets its fallback 12 and runs its own check on that, but the type error is
        // what gets reported.
        if (_error.empty()) {
            _error = std::move(message);
        }
    }

    std::string Where() const override { return std::string(_source) + ": " + PathOf(_place); }

    // Returns nothing instead of recording an error, so that Builder can use it without a reader
    // and word its own message. [1, 2] gives (1, 2, 0).
    static std::optional<Vector3> ReadVector(const Json& j)
    {
        if (!j.is_array() || j.size() < 2 || j.size() > 3) {
            return std::nullopt;
        }
        for (const Json& e : j) {
            if (!e.is_number()) {
                return std::nullopt;
            }
        }
        return Vector3(j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f);
    }

private:
    const Json* Find(std::string_view name) const
    {
        if (!_fields.is_object()) {
            return nullptr;
        }
        // A field set to null is found like any other: Has says true, and a typed read reports
        // "not null" instead of quietly using the fallback.
        auto it = _fields.find(name);
        return it == _fields.end() ? nullptr : &*it;
    }

    void Wrong(std::string_view name, const char* expected, const Json& got) const
    {
        Fail("field '" + std::string(name) + "' must be " + expected + ", not " + TypeName(got));
    }

    // An absent field and a faulty one both give an empty list; only the recorded error tells them
    // apart.
    template <class T>
    std::vector<T> List(std::string_view name, const char* what) const
    {
        std::vector<T> out;
        const Json* j = Find(name);
        if (!j) {
            return out;
        }
        if (!j->is_array()) {
            Wrong(name, (std::string("a list of ") + what).c_str(), *j);
            return out;
        }
        for (const Json& e : *j) {
            bool ok = false;
            // The element test is picked at compile time. Integers are strict, while the last
            // branch, for floats, takes any number.
            if constexpr (std::is_same_v<T, std::string>) {
                ok = e.is_string();
            } else if constexpr (std::is_same_v<T, int>) {
                ok = e.is_number_integer();
            } else {
                ok = e.is_number();
            }
            if (!ok) {
                Wrong(name, (std::string("a list of ") + what).c_str(), *j);
                // One bad element drops the whole list, so a component does not get a part of it
                // with shifted positions.
                return {};
            }
            out.push_back(e.get<T>());
        }
        return out;
    }

    const Json& _fields;
    FileCounts& _counts;
    std::string_view _source;
    const TreePlace* _place;
    // Mutable because components get the reader as const, yet their reads and their own checks
    // must be able to record a fault.
    mutable std::string _error;
};

// Builds object trees for one load. A new one is made per load call, so the counts start empty,
// and in a scene they run on across all its root objects.
class Builder {
public:
    Builder(const ComponentRegistry& registry, std::string_view source) : _registry(registry), _source(source) {}

    // Builds the object, then its components, then its children, depth first. The first fault ends
    // the load: each level returns it, and the unfinished objects are freed by their owners on the
    // way out.
    Result<std::unique_ptr<SceneObject>> Build(const Json& j, const TreePlace* parent)
    {
        if (!j.is_object()) {
            // The faulty value has no name to show, so the path ends in "?" under its parent.
            const std::string parentPath = PathOf(parent);
            return Fail(parentPath.empty() ? "(root)" : parentPath + "/?", "an object must be a JSON object, not " + TypeName(j));
        }
        static const std::string DEFAULT_NAME = "GameObject";
        // A pointer, so the name is not copied. It must point at a string that outlives the place
        // below, hence the static default.
        const std::string* name = &DEFAULT_NAME;
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) {
                return Fail(PathOf(parent) + "/?", "'name' must be a string");
            }
            name = &it->get_ref<const std::string&>();
        }
        // Lives in this frame. The readers and the children's places link to it, which is sound
        // because they are used only before this call returns.
        const TreePlace place{parent, *name};
        const TreePlace* path = &place;
        auto object = std::make_unique<SceneObject>(*name);

        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) {
                return Fail(path, "'active' must be true or false");
            }
            object->SetActive(it->get<bool>());
        }
        Transform& t = object->GetTransform();
        if (auto it = j.find("position"); it != j.end()) {
            auto v = JsonFieldReader::ReadVector(*it);
            if (!v) {
                return Fail(path, "'position' must be [x, y] or [x, y, z]");
            }
            t.SetLocalPosition(*v);
        }
        if (auto it = j.find("scale"); it != j.end()) {
            auto v = JsonFieldReader::ReadVector(*it);
            if (it->is_number()) {
                float s = it->get<float>();
                // ReadVector gives nothing for a plain number, so the vector is filled in here: 2
                // becomes (2, 2, 2).
                v = Vector3(s, s, s);
            }
            if (!v) {
                return Fail(path, "'scale' must be a number, [x, y] or [x, y, z]");
            }
            if (it->is_array() && it->size() == 2) {
                // ReadVector sets a missing z to 0, which would flatten the object. [2, 3]
                // therefore becomes (2, 3, 1).
                v->z = 1.0f;
            }
            t.SetLocalScale(*v);
        }
        if (auto it = j.find("rotation"); it != j.end()) {
            if (it->is_number()) {
                // A single number turns about z only, so 45 means (0, 0, 45).
                t.SetLocalEulerAngles({0.0f, 0.0f, it->get<float>()});
            } else if (auto v = JsonFieldReader::ReadVector(*it)) {
                t.SetLocalEulerAngles(*v);
            } else {
                return Fail(path, "'rotation' must be a number or [x, y, z]");
            }
        }

        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) {
                return Fail(path, "'components' must be a list");
            }
            for (const Json& cj : *it) {
                // The order matters: indexing a const JSON object with a key it lacks is
                // undefined, so contains has to come before cj["type"].
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    return Fail(path, "a component needs a string 'type'");
                }
                const std::string& type = cj["type"].get_ref<const std::string&>();
                // For a name it lacks, the registry first runs its postponed registrations; null
                // means the name is unknown even after that.
                std::unique_ptr<Component> component = _registry.Create(type);
                if (!component) {
                    return Fail(path, "unknown component type '" + type + "'");
                }
                if (auto e = cj.find("enabled"); e != cj.end()) {
                    if (!e->is_boolean()) {
                        return Fail(path, "component '" + type + "': 'enabled' must be true or false");
                    }
                    component->SetEnabled(e->get<bool>());
                }
                static const Json empty = Json::object();
                // Without "fields" the component still reads itself, from an empty object, so it
                // gets its fallbacks and its own checks still run.
                const Json* fields = &empty;
                if (auto f = cj.find("fields"); f != cj.end()) {
                    if (!f->is_object()) {
                        return Fail(path, "component '" + type + "': 'fields' must be an object");
                    }
                    fields = &*f;
                }
                JsonFieldReader reader(*fields, _counts, _source, path);
                try {
                    // Components with structured fields read them with the JSON library too.
                    component->ReadFields(reader);
                } catch (const Json::exception& e) {
                    return Fail(path, "component '" + type + "': " + e.what());
                }
                // Looked at only after ReadFields has returned, since a recorded fault does not
                // interrupt it. The component is then dropped without being added.
                if (!reader.FirstError().empty()) {
                    return Fail(path, "component '" + type + "': " + reader.FirstError());
                }
                object->AddComponent(std::move(component));
            }
        }

        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                return Fail(path, "'children' must be a list");
            }
            for (const Json& child : *it) {
                auto built = Build(child, path);
                if (!built.Ok()) {
                    // Passed on unchanged, as the child's message already holds the source and the
                    // full path.
                    return built.GetError();
                }
                // A child is handed over once its own subtree is complete.
                object->AdoptChild(std::move(built).Value());
            }
        }
        return object;
    }

    Error Fail(const std::string& path, const std::string& message) const
    {
        return MakeError(std::string(_source) + ": " + path + ": " + message);
    }
    Error Fail(const TreePlace* place, const std::string& message) const { return Fail(PathOf(place), message); }

private:
    const ComponentRegistry& _registry;
    std::string_view _source;
    // What the components of the file have counted together.
    JsonFieldReader::FileCounts _counts;
};

// Text to JSON tree, with the limits applied before anything is built from it. Its errors name
// only the source, as no object is known yet.
Result<Json> Parse(std::string_view text, std::string_view source)
{
    // Checked first because it costs nothing. A text of exactly the limit is still accepted.
    if (text.size() > TemplateLoader::MAX_TEXT_BYTES) {
        return MakeError(std::string(source) + ": " + std::to_string(text.size()) + " bytes are over the limit of " +
                         std::to_string(TemplateLoader::MAX_TEXT_BYTES) + " bytes a template or scene may hold");
    }
    // Every number the engine reads is a float, and the builder recurses once per level: a
    // number beyond a float, a tree too deep or more values than a page may hold make the
    // template unreadable. Reading stops at the first such value.
    JsonBounds bounds;
    // Each child object adds two levels, its list and itself, so 200 levels keep Build to about
    // 100 nested calls.
    bounds.depth = MAX_DEPTH;
    bounds.values = TemplateLoader::MAX_VALUES;
    bounds.floatNumbers = true;
    auto parsed = ParseBoundedJson<Json>(text, bounds);
    if (!parsed.Ok()) return MakeError(std::string(source) + ": " + parsed.ErrorMessage());
    return parsed;
}

} // namespace

Result<std::unique_ptr<SceneObject>> TemplateLoader::LoadObject(std::string_view json, std::string_view sourceName) const
{
    Result<Json> parsed = Parse(json, sourceName);
    if (!parsed.Ok()) {
        return parsed.GetError();
    }
    // The parsed tree stays in this frame until Build has returned, which the names and readers
    // pointing into it need.
    return Builder(*_registry, sourceName).Build(parsed.Value(), nullptr);
}

Result<std::unique_ptr<Scene>> TemplateLoader::LoadScene(std::string_view json, std::string_view sourceName,
                                                        const std::string& scenePath) const
{
    Result<Json> parsed = Parse(json, sourceName);
    if (!parsed.Ok()) {
        return parsed.GetError();
    }
    const Json& root = parsed.Value();
    // Only "objects" is read. The scene's path comes from the caller, not from the file's "scene"
    // entry.
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
        return MakeError(std::string(sourceName) + ": a scene must be an object with an 'objects' list");
    }
    auto scene = std::make_unique<Scene>(scenePath);
    // One Builder for all roots, so that the file counts cover the whole scene and not each root
    // alone.
    Builder builder(*_registry, sourceName);
    for (const Json& object : root["objects"]) {
        // No parent is given, so error paths begin at the root object's own name, without the
        // scene's.
        auto built = builder.Build(object, nullptr);
        if (!built.Ok()) {
            // One bad root fails the whole scene; those already added are freed with it.
            return built.GetError();
        }
        scene->AddRoot(std::move(built).Value());
    }
    return scene;
}

} // namespace Engine
