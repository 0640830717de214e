#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"

#include <functional>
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

} // namespace Standin
