#pragma once

#include "engine/json/Json.h"

#include <span>

// The fish game's shared enumerations.
namespace Quastrodel::Tuzmerel::Common::Enumerators {

enum class AppState : int { Unknown = 0, AppStart = 1, Main = 2, Game = 3 };

// The room size chosen on the main page; travels by member name.
enum class GameRoomType : int { Small = 0, Medium = 1, Large = 2 };

inline std::span<const Engine::JsonEnumName<GameRoomType>> JsonEnumNames(GameRoomType)
{
    static constexpr Engine::JsonEnumName<GameRoomType> NAMES[] = {
        {GameRoomType::Small, "Small"}, {GameRoomType::Medium, "Medium"}, {GameRoomType::Large, "Large"}};
    return NAMES;
}

// Levels of TestHelper::Log; Warning and Error are written, Debug and Verbose dropped.
enum class LoggingLevelType : int { Warning = 0, Error = 1, Debug = 2, Verbose = 3 };

enum class Direction : int { Unknown = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

enum class Language : int { Unknown = 0, English = 1 };

inline std::span<const Engine::JsonEnumName<Language>> JsonEnumNames(Language)
{
    static constexpr Engine::JsonEnumName<Language> NAMES[] = {{Language::Unknown, "Unknown"},
                                                               {Language::English, "English"}};
    return NAMES;
}

enum class APIRequest : int { Unknown = 0, SignIn = 1, SignOut = 2, Access = 3, GetUserInfo = 4 };

} // namespace Quastrodel::Tuzmerel::Common::Enumerators
