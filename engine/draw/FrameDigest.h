#pragma once

// What a frame draws, folded into one number as it is noted down: the operations in their
// order, each with everything its pixels are made from. Two frames noted the same show the
// same pixels, so a still screen need not be drawn again.

#include "engine/core/Math.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine::Drawing {

class FrameDigest {
public:
    void AddBytes(const void* bytes, std::size_t size)
    {
        // FNV-1a, 64 bits.
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) _value = (_value ^ p[i]) * 0x100000001b3u;
    }
    // A value kept in memory as its bytes alone (no gaps between its fields).
    template <class T>
    requires std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>
    void Add(const T& value) { AddBytes(&value, sizeof value); }
    void Add(float value) { AddBytes(&value, sizeof value); }
    void Add(double value) { AddBytes(&value, sizeof value); }
    void Add(bool value) { Add(static_cast<unsigned char>(value)); }
    void Add(const SDL_FPoint& p) { Add(p.x), Add(p.y); }
    void Add(const SDL_FRect& r) { Add(r.x), Add(r.y), Add(r.w), Add(r.h); }
    void Add(const SDL_Vertex& v) { Add(v.position), Add(v.color), Add(v.tex_coord); }
    void Add(const Color& c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
    void Add(const std::string& text)
    {
        Add(text.size());
        AddBytes(text.data(), text.size());
    }
    template <class T>
    void Add(const std::vector<T>& values)
    {
        Add(values.size());
        for (const T& value : values) Add(value);
    }

    template <class T, std::size_t N>
    void Add(const std::array<T, N>& values)
    {
        for (const T& value : values) Add(value);
    }
    template <class T>
    void Add(const std::optional<T>& value)
    {
        Add(value.has_value());
        if (value) Add(*value);
    }

    std::uint64_t Value() const { return _value; }

private:
    std::uint64_t _value = 0xcbf29ce484222325u;
};

} // namespace Engine::Drawing
