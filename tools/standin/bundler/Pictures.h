#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Result.h"

#include <string>

namespace Standin {

// The art of the stand-in's bundles is drawn when they are built: a source image of at most
// PLACEHOLDER_SIZE pixels each way stands for a picture of its sprite's size.
inline constexpr int PLACEHOLDER_SIZE = 4;
// The size of a drawn picture whose meta gives none.
inline constexpr int DEFAULT_PICTURE_SIZE = 128;

// True for the bytes of a PNG of at most PLACEHOLDER_SIZE x PLACEHOLDER_SIZE pixels.
bool IsPlaceholderPicture(const std::string& bytes);

// A PNG of `name`'s picture (its colour, a border and the name on it) at the meta's size,
// or DEFAULT_PICTURE_SIZE square where the meta gives none.
Engine::Result<std::string> DrawPicture(const std::string& name, const Engine::AssetMeta& meta);

// An atlas whose sprites have no image of their own: the sheet of their pictures side by
// side (each at its size, or DEFAULT_PICTURE_SIZE square), and the atlas naming `sheetName`
// as its image and each sprite's rectangle of it.
struct AtlasSheet {
    std::string atlas;
    std::string sheet;
};
Engine::Result<AtlasSheet> DrawAtlasSheet(const std::string& atlasJson, const std::string& sheetName,
                                          const std::string& where);

} // namespace Standin
