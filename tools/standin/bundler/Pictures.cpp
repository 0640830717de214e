#include "tools/standin/bundler/Pictures.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace Standin {

namespace {

using Engine::MakeError;

std::uint32_t BigEndian32(const std::string& b, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

// The names of an atlas's sprites, for an error about all of them.
std::string SpriteNames(const nlohmann::json& atlas)
{
    std::string names;
    if (!atlas.contains("sprites") || !atlas["sprites"].is_array()) return names;
    for (const auto& sprite : atlas["sprites"]) {
        const auto name = sprite.find("name");
        if (name == sprite.end() || !name->is_string()) continue;
        names += (names.empty() ? "" : ", ") + name->get<std::string>();
    }
    return names;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A field whose string values (or list of them) are sprite names.
bool NamesSprites(const std::string& key)
{
    return key == "frames" || key == "weaponPreview" || Lower(key).find("sprite") != std::string::npos;
}

Engine::Result<void> MissingSprite(const std::string& file, const std::string& sprite, const std::string& field)
{
    return MakeError(file + ": the sprite '" + sprite + "' (" + field +
                     ") has no picture in the bundle; draw it (tools/resource-pictures)");
}

// A skeleton's attachments show the sprite their "picture" names, or by default the one of
// their own name.
Engine::Result<void> CheckAttachments(const std::string& file, const nlohmann::json& component,
                                      const std::function<bool(const std::string&)>& known)
{
    const auto type = component.find("type");
    const auto fields = component.find("fields");
    if (type == component.end() || *type != "SkeletonAnimation" || fields == component.end() || !fields->is_object()) {
        return {};
    }
    const auto attachments = fields->find("attachments");
    if (attachments == fields->end() || !attachments->is_array()) return {};
    for (const auto& a : *attachments) {
        if (!a.is_object()) continue; // the runtime refuses it
        const auto name = a.find("name");
        if (name == a.end() || !name->is_string()) continue;
        const auto picture = a.find("picture");
        const std::string sprite =
            picture != a.end() && picture->is_string() ? picture->get<std::string>() : name->get<std::string>();
        if (!known(sprite)) {
            const auto slot = a.find("slot");
            const std::string slotName = slot != a.end() && slot->is_string() ? slot->get<std::string>() : "?";
            return MissingSprite(file, sprite,
                                 "picture of the attachment '" + name->get<std::string>() +
                                     "' of the skeleton's slot '" + slotName + "'");
        }
    }
    return {};
}

Engine::Result<void> CheckNode(const std::string& file, const nlohmann::json& node,
                               const std::function<bool(const std::string&)>& known)
{
    if (node.is_array()) {
        for (const auto& item : node) {
            if (auto r = CheckNode(file, item, known); !r) return r;
        }
        return {};
    }
    if (!node.is_object()) return {};
    if (auto r = CheckAttachments(file, node, known); !r) return r;
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (NamesSprites(it.key())) {
            std::vector<std::string> names;
            if (it->is_string()) names.push_back(it->get<std::string>());
            if (it->is_array()) {
                for (const auto& item : *it) {
                    if (item.is_string()) names.push_back(item.get<std::string>());
                }
            }
            for (const std::string& sprite : names) {
                if (!sprite.empty() && !known(sprite)) return MissingSprite(file, sprite, it.key());
            }
        }
        if (auto r = CheckNode(file, *it, known); !r) return r;
    }
    return {};
}

} // namespace

void AddSpriteNames(const std::string& name, Engine::AssetType kind, const std::string& bytes,
                    std::set<std::string>& names)
{
    const std::string lower = Lower(name);
    const std::string stem = lower.substr(0, std::min(lower.size(), lower.rfind('.')));
    if (kind == Engine::AssetType::Sprite) {
        names.insert(lower);
        names.insert(stem);
        names.insert(std::string(Engine::AssetShortName(lower)));
        return;
    }
    if (kind != Engine::AssetType::SpriteAtlas) return;
    const nlohmann::json atlas = nlohmann::json::parse(bytes, nullptr, false);
    if (!atlas.is_object() || !atlas.contains("sprites") || !atlas["sprites"].is_array()) return;
    const std::string atlasName(Engine::AssetShortName(lower));
    for (const auto& sprite : atlas["sprites"]) {
        const auto spriteName = sprite.find("name");
        if (spriteName == sprite.end() || !spriteName->is_string()) continue;
        names.insert(Lower(spriteName->get<std::string>()));
        names.insert(atlasName + "/" + Lower(spriteName->get<std::string>()));
    }
}

Engine::Result<void> CheckSpriteNames(const std::string& file, const std::string& text,
                                      const std::function<bool(const std::string&)>& known)
{
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return {};
    return CheckNode(file, j, [&](const std::string& sprite) { return known(Lower(sprite)); });
}

bool IsPlaceholderPicture(const std::string& bytes)
{
    static constexpr char SIGNATURE[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, SIGNATURE, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return false;
    const std::uint32_t w = BigEndian32(bytes, 16), h = BigEndian32(bytes, 20);
    return w <= PLACEHOLDER_SIZE && h <= PLACEHOLDER_SIZE;
}

Engine::Result<void> CheckArt(const std::string& name, Engine::AssetType kind, const std::string& bytes,
                              const std::function<bool(const std::string&)>& inBundle)
{
    if (kind == Engine::AssetType::Sprite && IsPlaceholderPicture(bytes)) {
        return MakeError(name + ": the sprite is a placeholder of at most " + std::to_string(PLACEHOLDER_SIZE) +
                         " pixels each way; draw its picture (tools/resource-pictures)");
    }
    if (kind != Engine::AssetType::SpriteAtlas) return {};
    const nlohmann::json atlas = nlohmann::json::parse(bytes, nullptr, false);
    if (!atlas.is_object()) return MakeError(name + ": a sprite atlas is a JSON object");
    const auto image = atlas.find("image");
    if (image == atlas.end() || !image->is_string()) {
        return MakeError(name + ": the atlas names no image, so its sprites have no picture: " + SpriteNames(atlas));
    }
    if (!inBundle(image->get<std::string>())) {
        return MakeError(name + ": the atlas's image '" + image->get<std::string>() +
                         "' is not in the bundle, so its sprites have no picture: " + SpriteNames(atlas));
    }
    return {};
}

} // namespace Standin
