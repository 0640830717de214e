/*
 * Lets headers name the input types by pointer or reference without Input.h.
 */
#pragma once

namespace Engine {
class Input;
class IPointerCollider;
class IMouseHandler;
struct Touch;
} // namespace Engine
