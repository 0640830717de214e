/*
 * Forward declarations of the asset types, which let a header name them in pointers and references
 * without including their definitions.
 */
#pragma once

namespace Engine {
struct AssetMeta;
class Asset;
class TextAsset;
class TemplateAsset;
class SpriteAsset;
class SpriteAtlasAsset;
class AudioClipAsset;
class AssetBundle;
class AssetBundleRequest;
class AssetBundleLoader;
class AssetBundleWriter;
class BundleCache;
struct BundleIndexEntry;
struct BundleSceneEntry;
struct BundleIndex;
struct Hash128;
struct BundleManifest;
class Resources;
} // namespace Engine
