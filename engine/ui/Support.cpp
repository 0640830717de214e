/*
 * Finds scene objects by path outward from a starting object, and counts, splits and cuts UTF-8
 * text at character starts, taking each byte that is not a continuation byte as one.
 */
#include "engine/ui/Support.h"

namespace Engine {

SceneObject* FindNear(const SceneObject& from, std::string_view path)
{
    if (path.empty()) {
        return const_cast<SceneObject*>(&from);
    }
    for (const SceneObject* o = &from; o; o = o->Parent()) {
        if (Transform* found = o->GetTransform().Find(path)) {
            return &found->GetSceneObject();
        }
    }
    return nullptr;
}

namespace Utf8 {

namespace {
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
} // namespace

std::size_t Length(std::string_view text)
{
    std::size_t n = 0;
    for (char c : text) {
        if (!IsContinuation(c)) {
            ++n;
        }
    }
    return n;
}

std::vector<std::string> Characters(std::string_view text)
{
    std::vector<std::string> out;
    for (char c : text) {
        // A continuation byte at the very start has no character to join, so it becomes an entry
        // of its own.
        if (!IsContinuation(c) || out.empty()) {
            out.emplace_back(1, c);
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::string Left(std::string_view text, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(text[i])) {
            // Stops at the start of the next character, so none is split: one character of the
            // bytes C3 A9 61 returns the first two bytes.
            if (seen == count) {
                return std::string(text.substr(0, i));
            }
            ++seen;
        }
    }
    return std::string(text);
}

void PopBack(std::string& text)
{
    while (!text.empty()) {
        const char c = text.back();
        text.pop_back();
        if (!IsContinuation(c)) {
            break;
        }
    }
}

} // namespace Utf8

} // namespace Engine
