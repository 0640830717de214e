#include "tools/standin/bundler/Pictures.h"

#include "engine/draw/FrameDrawer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

namespace Standin {

namespace {

using Engine::MakeError;

// Sheets are laid out in rows no wider than this; a sprite is drawn no larger than this.
constexpr int SHEET_WIDTH = 2048;
constexpr int MAX_CELL = 1024;

std::uint32_t BigEndian32(const std::string& b, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

Engine::Result<std::string> Encoded(const Engine::Result<Engine::PixelImage>& picture)
{
    if (!picture) return picture.GetError();
    auto png = Engine::EncodePng(picture.Value());
    if (!png) return png.GetError();
    return std::string(png.Value().begin(), png.Value().end());
}

} // namespace

bool IsPlaceholderPicture(const std::string& bytes)
{
    static constexpr char SIGNATURE[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, SIGNATURE, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return false;
    const std::uint32_t w = BigEndian32(bytes, 16), h = BigEndian32(bytes, 20);
    return w <= PLACEHOLDER_SIZE && h <= PLACEHOLDER_SIZE;
}

Engine::Result<std::string> DrawPicture(const std::string& name, const Engine::AssetMeta& meta)
{
    const bool sized = meta.width > 0 && meta.height > 0;
    return Encoded(Engine::DrawNamedPicture(name, sized ? std::min(meta.width, MAX_CELL * 4) : DEFAULT_PICTURE_SIZE,
                                            sized ? std::min(meta.height, MAX_CELL * 4) : DEFAULT_PICTURE_SIZE));
}

Engine::Result<AtlasSheet> DrawAtlasSheet(const std::string& atlasJson, const std::string& sheetName,
                                          const std::string& where)
{
    nlohmann::ordered_json atlas = nlohmann::ordered_json::parse(atlasJson, nullptr, false);
    if (!atlas.is_object() || !atlas.contains("sprites") || !atlas["sprites"].is_array())
        return MakeError(where + ": a sprite atlas needs a 'sprites' array");
    struct Cell {
        std::string name;
        int width, height, x = 0, y = 0;
    };
    std::vector<Cell> cells;
    for (const auto& sprite : atlas["sprites"]) {
        const auto size = [&](const char* key) {
            const auto it = sprite.find(key);
            const int given = it != sprite.end() && it->is_number_integer() ? it->get<int>() : 0;
            return std::clamp(given > 0 ? given : DEFAULT_PICTURE_SIZE, 1, MAX_CELL);
        };
        const auto name = sprite.find("name");
        cells.push_back(
            {name != sprite.end() && name->is_string() ? name->get<std::string>() : "", size("width"), size("height")});
    }
    // Rows left to right, top to bottom.
    int x = 0, y = 0, rowHeight = 0, width = 1;
    for (Cell& cell : cells) {
        if (x > 0 && x + cell.width > SHEET_WIDTH) x = 0, y += rowHeight, rowHeight = 0;
        cell.x = x, cell.y = y;
        x += cell.width;
        rowHeight = std::max(rowHeight, cell.height);
        width = std::max(width, x);
    }
    const int height = std::max(1, y + rowHeight);
    Engine::PixelImage sheet{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        auto picture = Engine::DrawNamedPicture(cell.name, cell.width, cell.height);
        if (!picture) return picture.GetError();
        for (int row = 0; row < cell.height; ++row) {
            std::memcpy(sheet.rgba.data() + (static_cast<std::size_t>(cell.y + row) * width + cell.x) * 4,
                        picture.Value().rgba.data() + static_cast<std::size_t>(row) * cell.width * 4,
                        static_cast<std::size_t>(cell.width) * 4);
        }
        atlas["sprites"][i]["rect"] = {cell.x, cell.y, cell.width, cell.height};
    }
    atlas["image"] = sheetName;
    auto png = Encoded(sheet);
    if (!png) return png.GetError();
    return AtlasSheet{atlas.dump(1), std::move(png.Value())};
}

} // namespace Standin
