/*
 * Names the tween classes for code that needs only pointers or references.
 */
#pragma once

namespace Engine {
class TweenTarget;
class Tween;
class TweenFactory;
class TweenManager;
class TweenGroup;
class PunchPath;
} // namespace Engine
