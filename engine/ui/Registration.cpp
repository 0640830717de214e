/*
 * Enters the UI component types in the registry it is given, each under a string equal to its
 * class name, from rectangles and canvases through graphics and controls to layout groups and the
 * size fitter, and keeps no state of its own.
 */
#include "engine/templates/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

void RegisterUiComponents(ComponentRegistry& registry)
{
    registry.Register<RectTransform>("RectTransform");
    registry.Register<RectAnchors>("RectAnchors");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasScaler>("CanvasScaler");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<GraphicRaycaster>("GraphicRaycaster");
    registry.Register<Mask>("Mask");
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<ToggleGroup>("ToggleGroup");
    registry.Register<InputField>("InputField");
    registry.Register<Dropdown>("Dropdown");
    registry.Register<ScrollRect>("ScrollRect");
    registry.Register<LayoutElement>("LayoutElement");
    // LayoutGroup has no entry of its own: IsVertical is pure virtual there, so no object of
    // exactly that type can exist, and its row and column forms are registered instead.
    registry.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Register<GridLayoutGroup>("GridLayoutGroup");
    registry.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Register<ContentSizeFitter>("ContentSizeFitter");
}

} // namespace Engine
