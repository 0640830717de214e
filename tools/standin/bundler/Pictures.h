#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"

#include <functional>
#include <set>
#include <string>

namespace Standin {

// The stand-in's bundles carry drawn art (made by the programs in tools/resource-pictures). A
// source image of at most PLACEHOLDER_SIZE pixels each way is a placeholder left where a picture
// is missing.
inline constexpr int PLACEHOLDER_SIZE = 4;

// True for the bytes of a PNG of at most PLACEHOLDER_SIZE x PLACEHOLDER_SIZE pixels.
bool IsPlaceholderPicture(const std::string& bytes);

// Refuses art that has no picture, naming it: a sprite whose image is a placeholder, and an
// atlas that names no image or one the bundle (`inBundle`, by file name) lacks.
Engine::Result<void> CheckArt(const std::string& name, Engine::AssetType kind, const std::string& bytes,
                              const std::function<bool(const std::string&)>& inBundle);

// The names a sprite of the bundle is found by, lower case, as the engine looks sprites up: a
// picture by its file name, that name without its extension and its short name (no folder, no
// extension); an atlas's sprites by their own names and as "<atlas>/<sprite>".
void AddSpriteNames(const std::string& name, Engine::AssetType kind, const std::string& bytes,
                    std::set<std::string>& names);

// Refuses a template, scene or table (JSON text) that names a sprite `known` does not find: the
// value of a field naming a sprite ("sprite", the keys' sprite swaps "pressedSprite" and the like,
// any other field whose name holds "sprite") or a frame of a frame list ("frames") or a weapon
// preview ("weaponPreview"), each a name or a list of names, and the picture of a skeleton's
// attachment (a SkeletonAnimation's "attachments": its "picture", or else its "name"). The error
// names the file, the field and the sprite. Text that is no JSON is let through (its reader
// reports it).
Engine::Result<void> CheckSpriteNames(const std::string& file, const std::string& text,
                                      const std::function<bool(const std::string&)>& known);

} // namespace Standin
