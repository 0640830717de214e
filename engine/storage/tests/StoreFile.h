#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string_view>

namespace Engine::Testing {

// Writes a row into the preferences store's file as another program would, past every bound
// the store keeps; false when SQLite would not.
inline bool InsertBehindTheStore(const std::filesystem::path& file, std::string_view key, std::string_view value)
{
    sqlite3* db = nullptr;
    bool inserted = false;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db, "INSERT INTO preferences (key, value) VALUES (?1, ?2)", -1, &insert, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
            inserted = sqlite3_step(insert) == SQLITE_DONE;
        }
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
    return inserted;
}

} // namespace Engine::Testing
