/*
 * Forward-declares the routine types for code that only names them.
 */
#pragma once

namespace Engine {
class IAsyncRequest;
class Routine;
struct RoutineHandle;
class RoutineRunner;
} // namespace Engine
