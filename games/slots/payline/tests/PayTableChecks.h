#pragma once

#include "engine/core/Text.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"

#include <fmt/format.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

// A pay table's labels as its art lays them out: under each container the symbol groups
// "Layer<N>" (the symbol N - 1), in each the texts named after a symbol count.
struct PayTableLabel {
    int id = 0;
    int count = 0;
    Engine::Text* text = nullptr;
    // What the label reads once the answer below is shown at multiplier 1.
    std::string Expected() const { return std::to_string(id * 10 + count); }
};

inline std::vector<PayTableLabel> PayTableLabels(const std::vector<Engine::SceneObject*>& containers)
{
    std::vector<PayTableLabel> out;
    for (Engine::SceneObject* container : containers) {
        if (!container) continue;
        Engine::Transform& groups = container->GetTransform();
        for (std::size_t g = 0; g < groups.ChildCount(); ++g) {
            Engine::Transform& group = *groups.GetChild(g);
            std::string_view name = group.GetSceneObject().Name();
            if (name.rfind("Layer", 0) != 0) continue;
            const auto number = Engine::ParseInt(name.substr(5));
            if (!number) continue;
            for (std::size_t l = 0; l < group.ChildCount(); ++l) {
                Engine::SceneObject& label = group.GetChild(l)->GetSceneObject();
                const auto count = Engine::ParseInt(label.Name());
                auto* text = label.GetComponent<Engine::Text>();
                if (count && text) out.push_back({*number - 1, *count, text});
            }
        }
    }
    return out;
}

// The pay table answer that pays every label symbol * 10 + count, at one multiplier of 1.
inline std::string PayTableAnswer(const std::vector<PayTableLabel>& labels)
{
    std::map<int, std::string> rewards;
    for (const PayTableLabel& label : labels) {
        std::string& list = rewards[label.id];
        if (!list.empty()) list += ",";
        list += fmt::format(R"({{"count":{},"money":{}}})", label.count, label.id * 10 + label.count);
    }
    std::string items;
    for (const auto& [id, list] : rewards) {
        if (!items.empty()) items += ",";
        items += fmt::format(R"({{"id":{},"type":0,"rewards":[{}]}})", id, list);
    }
    return R"({"itemsRewards":[)" + items + R"(],"multipliers":[1]})";
}

// The symbol groups whose every label reads what the answer above pays.
inline std::vector<int> FilledPayTableGroups(const std::vector<PayTableLabel>& labels)
{
    std::map<int, bool> filled;
    for (const PayTableLabel& label : labels) {
        auto [it, added] = filled.emplace(label.id, true);
        it->second = it->second && label.text->text == label.Expected();
    }
    std::vector<int> out;
    for (const auto& [id, all] : filled) {
        if (all) out.push_back(id);
    }
    return out;
}
