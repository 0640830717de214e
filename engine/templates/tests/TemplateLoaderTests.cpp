/*
 * Runs TemplateLoader on JSON written in the tests and checks the built objects and the exact or
 * partial error texts. Label and Curve are small components that stand for the two ways of reading
 * fields: through the typed reader, and with the JSON library on raw text. The loader keeps a
 * pointer to its registry, so each test declares the registry first. The last test uses
 * ComponentRegistry alone, to pin down when postponed registrations run and which factory wins.
 */
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/TemplateLoader.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cfloat>

using namespace Engine;

namespace {

// Reads through the typed calls and adds a check of its own. An empty JSON "fields" leaves it with
// a size of 12.
class Label : public ComponentBase<Label> {
public:
    void ReadFields(const FieldReader& f) override
    {
        text = f.String("text");
        size = f.Float("size", 12.0f);
        colour = f.Colour("colour");
        // Works on the value after the fallback, so a missing size passes as 12 while -1 is
        // reported through Fail.
        if (size < 0) {
            f.Fail("field 'size' must not be negative");
        }
    }
    std::string text;
    float size = 0;
    Color colour;
};

// Reads a field of its own with the JSON library, as components with structured data do.
class Curve : public ComponentBase<Curve> {
public:
    void ReadFields(const FieldReader& f) override
    {
        // Without a "keys" field the raw text is empty and parse throws; the loader turns that
        // into an error for this component.
        const nlohmann::json keys = nlohmann::json::parse(f.RawJson("keys"));
        // at throws when "time" is missing, which is how the "key 'time' not found" case comes
        // about.
        for (const nlohmann::json& key : keys) times.push_back(key.at("time").get<float>());
        // The empty check comes first because front needs an element. value uses its default only
        // for a missing name; a name of another type, such as 7, throws.
        name = keys.empty() ? std::string() : keys.front().value("name", std::string());
    }
    std::vector<float> times;
    std::string name;
};

ComponentRegistry MakeRegistry()
{
    ComponentRegistry r;
    r.Register<Label>("Label");
    r.Register<Curve>("Curve");
    return r;
}

} // namespace

TEST(TemplateLoader, BuildsObjectsWithTransformsComponentsAndChildren)
{
    ComponentRegistry registry = MakeRegistry();
    TemplateLoader loader(registry);
    auto result = loader.LoadObject(R"({
        "name": "InfoPopup", "position": [1, 2], "scale": 2, "rotation": 45, "active": false,
        "components": [ { "type": "Label", "fields": { "text": "Transaction failed", "colour": "#FF000080" } } ],
        "children": [ { "name": "Image_Panel", "children": [ { "name": "Button_OK" } ] } ]
    })", "InfoPopup.json");
    // Stops the test on a failure, as the lines below take the value out of the result.
    ASSERT_TRUE(result.Ok()) << result.ErrorMessage();
    SceneObject& o = *result.Value();
    EXPECT_EQ(o.Name(), "InfoPopup");
    EXPECT_FALSE(o.ActiveSelf());
    EXPECT_EQ(o.GetTransform().LocalPosition(), Vector3(1, 2, 0));
    // The single number 2 applies to all three axes.
    EXPECT_EQ(o.GetTransform().LocalScale(), Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(o.GetTransform().LocalEulerAngles().z, 45.0f);
    Label* label = o.GetComponent<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Transaction failed");
    // Not given in the JSON, so this is the component's own fallback.
    EXPECT_FLOAT_EQ(label->size, 12.0f);
    // The last two hex digits are alpha: 80 is 128 of 255.
    EXPECT_NEAR(label->colour.a, 128.0f / 255.0f, 1e-6f);
    // The path starts below the loaded object and goes through two levels, so both nested children
    // were adopted.
    EXPECT_NE(o.GetTransform().Find("Image_Panel/Button_OK"), nullptr);
}

TEST(TemplateLoader, ErrorsNameTheFileAndTheObjectPath)
{
    // The JSON is a std::string, unlike the other members, because the deep case is put together
    // at run time.
    struct Case { const char* name; std::string json; const char* expect; };
    // Objects nested far past any real view.
    std::string deep = R"({"name":"A")";
    for (int i = 0; i < 10000; ++i) deep += R"(,"children":[{"name":"A")";
    // Closes the lists and objects opened above, leaving the root for the next line. The text is
    // well formed with 20001 levels (the root and two per child), so only the depth limit can
    // refuse it.
    for (int i = 0; i < 10000; ++i) deep += "}]";
    deep += "}";
    const Case cases[] = {
        {"unknown type", R"({"name":"Canvas","children":[{"name":"Panel","components":[{"type":"Foo"}]}]})",
         "Popup.json: Canvas/Panel: unknown component type 'Foo'"},
        {"malformed JSON", R"({"name": "Canvas", )", "Popup.json: malformed JSON"},
        {"field of the wrong type", R"({"name":"A","components":[{"type":"Label","fields":{"size":"big"}}]})",
         "Popup.json: A: component 'Label': field 'size' must be a number, not string"},
        {"component's own check", R"({"name":"A","components":[{"type":"Label","fields":{"size":-1}}]})",
         "Popup.json: A: component 'Label': field 'size' must not be negative"},
        {"bad position", R"({"name":"A","children":[{"name":"B","position":"here"}]})",
         "Popup.json: A/B: 'position' must be [x, y] or [x, y, z]"},
        {"component without a type", R"({"name":"A","components":[{}]})",
         "Popup.json: A: a component needs a string 'type'"},
        {"not an object", R"([1, 2])", "Popup.json: (root): an object must be a JSON object"},
        // What the JSON library cannot read is an error too, never an exception.
        {"a number past any double", R"({"name":"A","position":[1e999, 0]})", "Popup.json: malformed JSON"},
        {"a number past any double in a field",
         R"({"name":"A","components":[{"type":"Label","fields":{"size":-1e400}}]})", "Popup.json: malformed JSON"},
        {"a number past any float", R"({"name":"A","components":[{"type":"Label","fields":{"size":1e300}}]})",
         "Popup.json: a number that no float holds"},
        {"a position past any float", R"({"name":"A","position":[0, -3.5e38]})",
         "Popup.json: a number that no float holds"},
        {"a component's own read that the library refuses",
         R"({"name":"A","components":[{"type":"Curve","fields":{"keys":[{"t":1}]}}]})",
         "Popup.json: A: component 'Curve': [json.exception.out_of_range.403] key 'time' not found"},
        {"a component's own read of a wrong type",
         R"({"name":"A","components":[{"type":"Curve","fields":{"keys":[{"time":1,"name":7}]}}]})",
         "Popup.json: A: component 'Curve': [json.exception.type_error.302]"},
        {"nesting past any template", deep, "Popup.json: nesting deeper than 200 levels"},
    };
    ComponentRegistry registry = MakeRegistry();
    TemplateLoader loader(registry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = loader.LoadObject(c.json, "Popup.json");
        ASSERT_FALSE(result.Ok());
        // A part of the message is enough, since the library's own wording may follow the expected
        // text.
        EXPECT_NE(result.ErrorMessage().find(c.expect), std::string::npos) << result.ErrorMessage();
        // The same text as a root object of a scene has to fail as well, which covers the other
        // load call.
        auto scene = loader.LoadScene(R"({"objects":[)" + c.json + "]}", "Popup.json", "Scenes/Popup");
        EXPECT_FALSE(scene.Ok());
    }
    // The largest float still reads.
    auto largest =
        loader.LoadObject(R"({"components":[{"type":"Label","fields":{"size":3.4028234e38}}]})", "Popup.json");
    ASSERT_TRUE(largest.Ok()) << largest.ErrorMessage();
    // The value as written lies just below FLT_MAX and rounds to it, so the range check must not
    // refuse the upper edge.
    EXPECT_EQ(largest.Value()->GetComponent<Label>()->size, FLT_MAX);
}

// A page or scene holds no more values than its bound: one of 1.9 million values, well inside
// the bytes a template may hold, is refused before it is built.
TEST(TemplateLoader, APageOrSceneOfMoreValuesThanTheBoundIsRefused)
{
    // An object with a field list of `count` values in all (the object, its keys and the list
    // count as one each).
    const auto page = [](std::size_t count) {
        // The object, the two keys, "A" and the list make 5 values, so the loop starts at 5 and
        // adds count - 5 zeros. page(7) gives {"name":"A","x":[0,0]}.
        std::string text = R"({"name":"A","x":[)";
        for (std::size_t i = 5; i < count; ++i) text += i > 5 ? ",0" : "0";
        return text + "]}";
    };
    ComponentRegistry registry = MakeRegistry();
    TemplateLoader loader(registry);
    // Exactly the limit is accepted. "x" is no key the loader looks up, so the long list does not
    // disturb the build.
    EXPECT_TRUE(loader.LoadObject(page(TemplateLoader::MAX_VALUES), "Page.json").Ok());
    for (std::size_t count : {TemplateLoader::MAX_VALUES + 1, std::size_t{1'900'000}}) {
        SCOPED_TRACE(count);
        const std::string text = page(count);
        // Makes sure the byte limit is not what refuses the text: 1,900,000 values take 3,800,008
        // bytes, under the 4,194,304 allowed.
        ASSERT_LT(text.size(), TemplateLoader::MAX_TEXT_BYTES);
        auto object = loader.LoadObject(text, "Page.json");
        ASSERT_FALSE(object.Ok());
        // 4 * 262,144 is 1,048,576; the whole message is compared, so a change of the limit has to
        // be made here too.
        EXPECT_EQ(object.ErrorMessage(), "Page.json: more than 1048576 values");
        auto scene = loader.LoadScene(R"({"objects":[)" + text + "]}", "Page.json", "Scenes/Page");
        ASSERT_FALSE(scene.Ok());
        EXPECT_EQ(scene.ErrorMessage(), "Page.json: more than 1048576 values");
    }
}

TEST(TemplateLoader, SceneFileBecomesALoadableScene)
{
    ComponentRegistry registry = MakeRegistry();
    TemplateLoader loader(registry);
    SceneManager scenes;
    // The callback holds the loader by reference, so the loader and its registry are declared
    // before the scene manager and outlive it.
    scenes.RegisterScene("Scenes/Menu", [&] {
        return loader.LoadScene(R"({"scene":"Menu","objects":[{"name":"Canvas"},{"name":"MainApp"}]})",
                                "Menu.json", "Scenes/Menu");
    });
    // Asks for "Menu" although the scene was registered as "Scenes/Menu": the last part of the
    // path is enough.
    auto op = scenes.LoadSceneAsync("Menu");
    // The result is looked at only after this call has let the manager work through its scene
    // operations.
    scenes.ProcessSceneOperations();
    ASSERT_TRUE(op->Succeeded());
    EXPECT_EQ(scenes.GetSceneByPath("Scenes/Menu")->RootCount(), 2u);
    EXPECT_NE(scenes.FindObject("MainApp"), nullptr);

    // Valid JSON, but without the "objects" list, so the scene is refused after parsing.
    auto bad = loader.LoadScene(R"({"scene":"Menu"})", "Menu.json", "Scenes/Menu");
    ASSERT_FALSE(bad.Ok());
    EXPECT_NE(bad.ErrorMessage().find("Menu.json"), std::string::npos);
}

TEST(ComponentRegistry, APostponedRegistrationRunsAtTheFirstNameNotRegisteredAndKeepsTheOrderOfRegistering)
{
    // "Label" is registered before the postponed registration (which replaces it), "Curve"
    // after it (which keeps its own); "Late" is only the postponed registration's.
    struct Case {
        const char* name;
        bool expectCurve; // the factory made a Curve
    };
    const Case cases[] = {{"Label", true}, {"Curve", true}, {"Late", false}};
    ComponentRegistry registry;
    registry.Register<Label>("Label");
    int runs = 0;
    // Registers into the registry it is handed, which is a separate one that is merged later, not
    // the outer registry.
    registry.RegisterLater([&runs](ComponentRegistry& later) {
        ++runs;
        later.Register<Curve>("Label");
        // Loses on merging, because "Curve" is registered directly after this registration was
        // postponed.
        later.Register<Label>("Curve");
        later.Register<Label>("Late");
    });
    registry.Register<Curve>("Curve");

    EXPECT_TRUE(registry.Has("Curve"));
    EXPECT_EQ(runs, 0) << "a registered name runs nothing";
    // The first name that cannot be found sets off the postponed registration, even though that
    // does not supply it either.
    EXPECT_FALSE(registry.Has("Nothing"));
    EXPECT_EQ(runs, 1);
    // After the merge "Label" makes a Curve, "Curve" still makes a Curve and "Late" makes a Label,
    // so the made type shows which factory won.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto component = registry.Create(c.name);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(dynamic_cast<Curve*>(component.get()) != nullptr, c.expectCurve);
    }
    // The list of postponed registrations was emptied by the first run, so another unknown name is
    // answered at once.
    EXPECT_FALSE(registry.Has("Other"));
    EXPECT_EQ(runs, 1) << "it runs once";
}
