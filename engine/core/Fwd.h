/*
 * Forward-declares core types, so that headers using only pointers or references can avoid the
 * full definitions.
 */
#pragma once

namespace Engine {
class IWallClock;
class SystemWallClock;
class IRandom;
class SeededRandom;
struct EventHandle;
class ScopedConnection;
struct LogEntry;
class LogCapture;
struct Vector2;
struct Vector3;
struct Color;
struct Rect;
class ModuleRegistry;
struct Error;
class Time;
} // namespace Engine
