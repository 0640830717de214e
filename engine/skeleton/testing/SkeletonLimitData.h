#pragma once

// Skeleton data at and over the limits of SkeletonLimits, as the JSON a template holds, for the
// tests and benchmarks of skeleton loading.

#include "engine/skeleton/Skeleton.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Engine::SkeletonTesting {

// `count` JSON items made by `item(i)`, as a list.
inline std::string List(std::size_t count, const std::function<std::string(std::size_t)>& item)
{
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ",";
        out += item(i);
    }
    return out + "]";
}

inline std::string N(std::size_t i) { return std::to_string(i); }

// The five lists of one skeleton's data ("" for one left out).
struct SkeletonTexts {
    SkeletonTexts(std::string bonesList = {}, std::string slotsList = {}, std::string attachmentsList = {},
                  std::string skinsList = {}, std::string animationsList = {})
        : bones(std::move(bonesList)), slots(std::move(slotsList)), attachments(std::move(attachmentsList)),
          skins(std::move(skinsList)), animations(std::move(animationsList))
    {}
    std::string bones, slots, attachments, skins, animations;

    SkeletonJson Json() const { return {bones, slots, attachments, skins, animations}; }
    // The fields of a SkeletonAnimation holding it, with `more` fields after (",..." or "").
    std::string Fields(const std::string& more = "") const
    {
        std::string out;
        const std::pair<const char*, const std::string*> lists[] = {{"bones", &bones},
                                                                    {"slots", &slots},
                                                                    {"attachments", &attachments},
                                                                    {"skins", &skins},
                                                                    {"animations", &animations}};
        for (const auto& [key, list] : lists) {
            if (list->empty()) continue;
            out += (out.empty() ? "\"" : ",\"") + std::string(key) + "\":" + *list;
        }
        return "{" + out + more + "}";
    }
    // A template object named `name` whose child "Animation_Root" holds it.
    std::string Object(const std::string& name) const
    {
        return R"({"name":")" + name + R"(","children":[{"name":"Animation_Root","components":[)" +
               R"({"type":"SkeletonAnimation","fields":)" + Fields() + "}]}]}";
    }
};

// A template "Page" whose children are the objects given.
inline std::string Page(const std::vector<std::string>& objects)
{
    std::string children;
    for (const std::string& o : objects) children += (children.empty() ? "" : ",") + o;
    return R"({"name":"Page","children":[)" + children + "]}";
}

inline std::string Bones(std::size_t count)
{
    return List(count, [](std::size_t i) { return R"({"name":"b)" + N(i) + (i ? R"(","parent":"b0"})" : "\"}"); });
}

// A skeleton of one bone and `slots` slots on it.
inline SkeletonTexts Slotted(std::size_t slots)
{
    return {Bones(1), List(slots, [](std::size_t i) { return R"({"name":"s)" + N(i) + R"(","bone":"b0"})"; })};
}

// A skeleton whose counts are each at their limit at once: every bone, slot, attachment, skin,
// bone a skin lists, animation, key and event (keys of one timeline too, and event text) that
// SkeletonLimits lets it hold, and names as long as a name may be. Its animation "idle" turns,
// moves and scales every bone and switches and tints every slot; each slot shows pictures
// named by `picture(i)` for its i-th attachment.
inline SkeletonTexts AtEveryLimit(const std::function<std::string(std::size_t)>& picture = N)
{
    using L = SkeletonLimits;
    constexpr std::size_t PER_SLOT = L::ATTACHMENTS / L::SLOTS;
    const std::string longName(L::NAME - 8, 'n');
    const auto bone = [&](std::size_t i) { return i == L::BONES - 1 ? longName + N(i) : "b" + N(i); };
    SkeletonTexts s;
    s.bones = List(L::BONES, [&](std::size_t i) {
        return R"({"name":")" + bone(i) + (i ? R"(","parent":"b0","x":)" + N(i % 7) + R"(,"rotation":3})" : "\"}");
    });
    s.slots = List(L::SLOTS, [&](std::size_t i) {
        return R"({"name":"s)" + N(i) + R"(","bone":")" + bone(i % L::BONES) + R"(","attachment":"a0"})";
    });
    s.attachments = List(L::SLOTS * PER_SLOT, [&](std::size_t i) {
        return R"({"slot":"s)" + N(i / PER_SLOT) + R"(","name":"a)" + N(i % PER_SLOT) + R"(","picture":")" +
               picture(i % PER_SLOT) + R"(","width":20,"height":20})";
    });
    const std::string allBones = List(L::BONES_PER_SKIN, [&](std::size_t i) { return "\"" + bone(i) + "\""; });
    s.skins = List(L::SKINS, [&](std::size_t i) { return R"({"name":"k)" + N(i) + R"(","bones":)" + allBones + "}"; });
    // "idle": the longest timeline, then eight keys a bone of each kind and four a slot of each.
    std::size_t keys = 0;
    const auto timeline = [&](std::size_t count, const std::function<std::string(float)>& key) {
        keys += count;
        return List(count, [&](std::size_t k) { return key(static_cast<float>(k) / static_cast<float>(count)); });
    };
    const auto time = [](float t) { return R"({"time":)" + std::to_string(t); };
    std::string boneTimelines;
    for (std::size_t i = 0; i < L::BONES; ++i) {
        const std::size_t rotateKeys = i == 0 ? L::KEYS_PER_TIMELINE : 8;
        boneTimelines += (i ? ",\"" : "\"") + bone(i) + R"(":{"rotate":)" +
                         timeline(rotateKeys, [&](float t) { return time(t) + R"(,"angle":30})"; }) +
                         R"(,"translate":)" + timeline(8, [&](float t) { return time(t) + R"(,"x":2,"y":1})"; }) +
                         R"(,"scale":)" + timeline(8, [&](float t) { return time(t) + R"(,"x":1.1,"y":0.9})"; }) + "}";
    }
    std::string slotTimelines;
    for (std::size_t i = 0; i < L::SLOTS; ++i) {
        slotTimelines +=
            (i ? ",\"s" : "\"s") + N(i) + R"(":{"attachment":)" +
            timeline(4,
                     [&](float t) {
                         return time(t) + R"(,"name":"a)" + N(static_cast<std::size_t>(t * 4) % PER_SLOT) + "\"}";
                     }) +
            R"(,"color":)" + timeline(4, [&](float t) { return time(t) + R"(,"color":[1,1,1,0.8]})"; }) + "}";
    }
    const std::size_t eventText = (L::EVENT_TEXT - 6 * L::EVENTS_PER_ANIMATION) / L::EVENTS_PER_ANIMATION;
    const std::string events = List(L::EVENTS_PER_ANIMATION, [&](std::size_t i) {
        return R"({"name":"e)" + N(i % 1000) + R"(","time":0.5,"string":")" + std::string(eventText, 'x') + "\"}";
    });
    keys += L::EVENTS_PER_ANIMATION;
    const std::string idle = R"({"name":"idle","duration":1,"events":)" + events + R"(,"bones":{)" + boneTimelines +
                             R"(},"slots":{)" + slotTimelines + "}}";
    // The other animations share the keys left, one timeline each.
    const std::size_t others = L::ANIMATIONS - 1;
    const std::size_t left = L::KEYS - keys;
    s.animations =
        "[" + idle + "," +
        List(others, [&](std::size_t i) {
            const std::size_t count = left / others + (i < left % others ? 1 : 0);
            return R"({"name":"n)" + N(i) + R"(","duration":1,"bones":{"b)" + N(i % L::BONES) + R"(":{"rotate":)" +
                   List(count,
                        [&](std::size_t k) {
                            return R"({"time":)" + std::to_string(static_cast<float>(k) / static_cast<float>(count)) +
                                   R"(,"angle":1})";
                        }) +
                   "}}}";
        }).substr(1);
    return s;
}

// One case of a skeleton over a limit of its own: the data, and the words of its refusal.
struct OverALimit {
    std::string what;
    SkeletonTexts lists;
    std::string refusal;
};

// A skeleton over each limit of one skeleton (one case a limit, every other count within).
inline std::vector<OverALimit> OverEachLimit()
{
    using L = SkeletonLimits;
    const std::string root = R"([{"name":"root"}])";
    const std::string slot = R"([{"name":"s","bone":"root"}])";
    const std::string tooLong(L::NAME + 1, 'x');
    const auto named = [](std::size_t count, const char* prefix, const char* rest) {
        return List(count,
                    [=](std::size_t i) { return "{\"name\":\"" + std::string(prefix) + N(i) + "\"" + rest + "}"; });
    };
    // `count` keys, in timelines of the most keys one may hold, over as many bones.
    const auto keys = [](std::size_t count) {
        std::string timelines;
        for (std::size_t b = 0, left = count; left > 0; ++b) {
            const std::size_t here = std::min(left, L::KEYS_PER_TIMELINE);
            left -= here;
            timelines += (b ? ",\"b" : "\"b") + N(b) + R"(":{"rotate":)" +
                         List(here,
                              [&](std::size_t k) {
                                  return R"({"time":)" +
                                         std::to_string(static_cast<double>(k) / static_cast<double>(here)) +
                                         R"(,"angle":1})";
                              }) +
                         "}";
        }
        return R"([{"name":"spin","duration":1,"bones":{)" + timelines + "}}]";
    };
    const std::size_t boneCount = L::KEYS / L::KEYS_PER_TIMELINE + 1;
    return {
        {"bones", {Bones(L::BONES + 1)}, N(L::BONES + 1) + " bones are over the limit of " + N(L::BONES)},
        {"slots",
         {root, List(L::SLOTS + 1, [](std::size_t i) { return R"({"name":"s)" + N(i) + R"(","bone":"root"})"; })},
         N(L::SLOTS + 1) + " slots are over the limit of " + N(L::SLOTS)},
        {"attachments",
         {root, slot, named(L::ATTACHMENTS + 1, "a", R"(,"slot":"s")")},
         N(L::ATTACHMENTS + 1) + " attachments are over the limit of " + N(L::ATTACHMENTS)},
        {"skins", {root, "", "", named(L::SKINS + 1, "k", "")}, N(L::SKINS + 1) + " skins are over the limit"},
        {"bones one skin lists",
         {root, "", "",
          "[{\"name\":\"k\",\"bones\":" +
              List(L::BONES_PER_SKIN + 1, [](std::size_t) { return std::string("\"root\""); }) + "}]"},
         N(L::BONES_PER_SKIN + 1) + " bones listed by skin 'k' are over the limit of " + N(L::BONES_PER_SKIN)},
        {"animations",
         {root, "", "", "", named(L::ANIMATIONS + 1, "n", R"(,"duration":1)")},
         N(L::ANIMATIONS + 1) + " animations are over the limit of " + N(L::ANIMATIONS)},
        {"keys of one timeline",
         {root, "", "", "",
          R"([{"name":"spin","duration":1,"bones":{"root":{"rotate":)" +
              List(L::KEYS_PER_TIMELINE + 1, [](std::size_t k) { return R"({"time":0,"angle":)" + N(k) + "}"; }) +
              "}}}]"},
         "keys in one timeline are over the limit of " + N(L::KEYS_PER_TIMELINE)},
        {"keys in all",
         {Bones(boneCount), "", "", "", keys(L::KEYS + 1)},
         "keys and events in all are over the limit of " + N(L::KEYS)},
        {"events of one animation",
         {root, "", "", "",
          R"([{"name":"idle","duration":1,"events":)" + named(L::EVENTS_PER_ANIMATION + 1, "e", R"(,"time":0)") + "}]"},
         N(L::EVENTS_PER_ANIMATION + 1) + " events in animation 'idle' are over the limit of " +
             N(L::EVENTS_PER_ANIMATION)},
        {"event text",
         {root, "", "", "",
          R"([{"name":"idle","duration":1,"events":)" +
              List(L::EVENT_TEXT / 4096 + 1,
                   [](std::size_t i) {
                       return R"({"name":"e)" + N(i) + R"(","time":0,"string":")" + std::string(4096, 'x') + "\"}";
                   }) +
              "}]"},
         "characters of event names and strings are over the limit of " + N(L::EVENT_TEXT)},
        {"a bone's name", {"[{\"name\":\"" + tooLong + "\"}]"}, "(bone 'xxxx"},
        {"a slot's name", {root, "[{\"name\":\"" + tooLong + "\",\"bone\":\"root\"}]"}, "(slot 'xxxx"},
        {"an attachment's name", {root, slot, "[{\"name\":\"" + tooLong + "\",\"slot\":\"s\"}]"}, "(attachment 'xxxx"},
        {"a skin's name", {root, "", "", "[{\"name\":\"" + tooLong + "\"}]"}, "(skin 'xxxx"},
        {"an animation's name",
         {root, "", "", "", "[{\"name\":\"" + tooLong + "\",\"duration\":1}]"},
         "(animation 'xxxx"},
        {"an event's name",
         {root, "", "", "",
          "[{\"name\":\"idle\",\"duration\":1,\"events\":[{\"name\":\"" + tooLong + "\",\"time\":0}]}]"},
         "(event of animation 'idle' 'xxxx"},
        {"a timeline's bone",
         {root, "", "", "", "[{\"name\":\"idle\",\"duration\":1,\"bones\":{\"" + tooLong + "\":{}}}]"},
         "(bone of animation 'idle' 'xxxx"},
    };
}

} // namespace Engine::SkeletonTesting
