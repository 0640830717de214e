#pragma once

#include "engine/assets/Hash128.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// The text manifest published beside a bundle ("<bundle>.manifest"). Lines end with "\n":
//
//   1  ManifestFileVersion: 1
//   2  Bundle: <the bundle's file name>
//   3  Size: <the bundle's length in bytes>
//   4  CRC: <CRC-32 of the bundle's bytes, decimal>
//   5  Assets: <number of assets in the bundle>
//   6  Hash: <the bundle's version, 32 hexadecimal digits; ours write its ContentHash>
//
// Readers rely on the marker "ManifestFileVersion" and on the sixth line; the bundle cache
// keys a bundle by that hash, whatever 128-bit value a server chose for it.
struct BundleManifest {
    std::string bundleName;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::size_t assetCount = 0;
    Hash128 hash;
};

inline constexpr std::string_view MANIFEST_VERSION_MARKER = "ManifestFileVersion";

std::string WriteManifest(const BundleManifest& manifest);

// The manifest of finished bundle bytes.
BundleManifest DescribeBundle(std::string bundleName, std::string_view bundleBytes, std::size_t assetCount);

bool ManifestHasVersionMarker(std::string_view text);

// The hash of the sixth line (lines split at "\n"): the text between its first and second
// ':', trimmed of white space (so "\r\n" line ends read too). The all-zero hash when the
// manifest has fewer than six lines, the line has no ':' or the text is not a hash.
Hash128 ReadManifestHash(std::string_view text);

// The bundle's length as the third line announces it ("Size: <decimal digits>"); nothing
// when that line says anything else (a manifest of another server may not carry it).
std::optional<std::uint64_t> ReadManifestSize(std::string_view text);

} // namespace Engine
