/*
 * Forward declarations for the render types, plus SpritePtr, which shares ownership of a read-only
 * sprite.
 */
#pragma once

#include <memory>

namespace Engine {
class Sprite;
class SpriteAtlas;
class SpriteSlot;
class RenderSystem;
class SpriteRenderer;
class LineRenderer;
class TextMesh;
class SpriteMask;
class Camera;
class ParticleSystem;
using SpritePtr = std::shared_ptr<const Sprite>;
} // namespace Engine
