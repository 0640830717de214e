/*
 * Forward-declares the UI types, so that headers can name them by pointer or reference without
 * including their full definitions.
 */
#pragma once

namespace Engine {
class UiSystem;
class RectTransform;
class Canvas;
class CanvasScaler;
class CanvasGroup;
class GraphicRaycaster;
class Mask;
class Graphic;
class Image;
class Text;
class Selectable;
class Button;
class Toggle;
class ToggleGroup;
class InputField;
class Dropdown;
class ScrollRect;
class LayoutElement;
class LayoutGroup;
class ContentSizeFitter;
struct PointerEventData;
} // namespace Engine
