/*
 * Forward-declares the JSON types, so a header can name them without their definitions.
 */
#pragma once

namespace Engine {
struct JsonWriteOptions;
class JsonValue;
struct JsonMember;
} // namespace Engine
