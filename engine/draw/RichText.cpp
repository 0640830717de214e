/*
 * Splits marked-up text into runs that share one colour, size, weight and slant.
 * ForEachRichTextRun walks the text once and hands each run to a callback, which ends the walk by
 * returning false; ParseRichText is that walk with a callback that collects the runs. Tags may
 * nest: colours and sizes are put on stacks, bold and italic are counted.
 */
#include "engine/draw/RichText.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace Engine::Drawing {

std::optional<Color> ParseTagColor(std::string value)
{
    static const std::map<std::string, Color, std::less<>> named = {
        {"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},      {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    // One quote is taken off each end, so a quoted red is found by name like a bare one. The names
    // match in lower case only.
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value = value.substr(1);
    if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.pop_back();
    if (auto it = named.find(value); it != named.end()) return it->second;
    // Seven characters are a # and three pairs of digits, nine add a pair for alpha; with seven,
    // alpha keeps its 255. Thus #ff8000 gives 1, about 0.502, 0 and 1.
    if (value.size() != 7 && value.size() != 9) return std::nullopt;
    if (value[0] != '#') return std::nullopt;
    unsigned parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i + 1 < value.size() / 2 + 1 && 1 + 2 * i + 1 < value.size(); ++i) {
        char* end = nullptr;
        const std::string hex = value.substr(1 + 2 * i, 2);
        parts[i] = static_cast<unsigned>(std::strtoul(hex.c_str(), &end, 16));
        // strtoul stops at the first character that is not a digit of base 16, so a pair such as
        // 0g leaves `end` short of the terminator and the colour is refused.
        if (!end || *end != '\0') return std::nullopt;
    }
    return Color{static_cast<float>(parts[0]) / 255.0f, static_cast<float>(parts[1]) / 255.0f,
                 static_cast<float>(parts[2]) / 255.0f, static_cast<float>(parts[3]) / 255.0f};
}

std::vector<Span> ParseRichText(const std::string& text, bool rich, Color color, int size)
{
    std::vector<Span> spans;
    ForEachRichTextRun(text, rich, color, size, [&](Span&& span) {
        spans.push_back(std::move(span));
        return true;
    });
    return spans;
}

void ForEachRichTextRun(const std::string& text, bool rich, Color color, int size,
                        const std::function<bool(Span&&)>& take)
{
    bool going = true;
    struct Style {
        Color color;
        int size;
        bool bold;
        bool italic;
    };
    std::vector<Style> colors{{color, size, false, false}};
    Style style = colors.back();
    std::vector<Color> colorStack;
    std::vector<int> sizeStack;
    int bold = 0, italic = 0;
    std::string run;
    // A run takes the style in force when it is flushed, so this must be called before a tag
    // changes the style. An empty run is not handed out.
    auto flush = [&] {
        if (!run.empty() && going) going = take({std::move(run), style.color, style.size, bold > 0, italic > 0});
        run.clear();
    };
    for (std::size_t i = 0; i < text.size() && going; ++i) {
        if (rich && text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                const std::size_t eq = tag.find('=');
                const std::string name = tag.substr(0, eq);
                const std::string value = eq == std::string::npos ? "" : tag.substr(eq + 1);
                bool known = true;
                // Done before the tag is known to be one, so an unknown tag still splits the text:
                // a<x>b gives the runs a and <x>b in the same style.
                flush();
                if (name == "b")
                    ++bold;
                else if (name == "/b")
                    bold = std::max(0, bold - 1);
                else if (name == "i")
                    ++italic;
                else if (name == "/i")
                    italic = std::max(0, italic - 1);
                else if (name == "color") {
                    if (auto c = ParseTagColor(value)) {
                        colorStack.push_back(style.color);
                        // The tag's alpha is scaled by that of the whole text, so a text faded to
                        // 0.5 keeps its coloured parts at no more than 0.5.
                        style.color = Color{c->r, c->g, c->b, c->a * color.a};
                    }
                } else if (name == "/color") {
                    // A closing tag with nothing open changes nothing.
                    if (!colorStack.empty()) style.color = colorStack.back(), colorStack.pop_back();
                } else if (name == "size") {
                    const long v = std::strtol(value.c_str(), nullptr, 10);
                    sizeStack.push_back(style.size);
                    // Held to 1 to 400: a size of 1000 becomes 400.
                    style.size = static_cast<int>(std::clamp<long>(v, 1, 400));
                } else if (name == "/size") {
                    // The u and s tags are swallowed without effect, being known but having no
                    // place in a run.
                    if (!sizeStack.empty()) style.size = sizeStack.back(), sizeStack.pop_back();
                } else if (name != "u" && name != "/u" && name != "s" && name != "/s") {
                    known = false;
                }
                if (known) {
                    // Jumps to the closing bracket, which the loop's own step then passes. A tag
                    // that is not known falls through instead, and its text is added character by
                    // character.
                    i = close;
                    continue;
                }
            }
        }
        // A line break is a run of its own, never bold or italic, so a callback can tell it by its
        // text: two breaks between a and b give four runs.
        if (text[i] == '\n') {
            flush();
            if (going) going = take({"\n", style.color, style.size, false, false});
            continue;
        }
        run += text[i];
    }
    flush();
}

} // namespace Engine::Drawing
