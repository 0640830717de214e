/*
 * Names the drawing types without defining them, so that headers can hold pointers and references
 * to them without including their definitions.
 */
#pragma once

namespace Engine {
struct PixelImage;
class FrameDrawer;
class GameWindow;
} // namespace Engine

namespace Engine::Drawing {
struct View;
struct Turn;
struct Item;
struct Plan;
class FrameDigest;
class BandWorkers;
struct Blending;
struct PixelRows;
class Surface;
class PictureShare;
struct Picture;
class Pictures;
struct Span;
struct WordPicture;
struct PlacedWord;
struct TextLayout;
class Texts;
} // namespace Engine::Drawing
