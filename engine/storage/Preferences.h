#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The key-value preferences store: string, int and float values under string keys, kept in an
// SQLite file. Every write is committed to the write-ahead log before the call returns, so it
// survives the program crashing or being killed right after it, and the file is never damaged;
// Save moves the log into the file and waits until all of it is on the disk, which a power loss
// or a crash of the system then cannot take back either.
// A key holds one value; reading it as another type gives the default. A storage failure is
// written to the error log and the call goes on as a no-op. Main thread only.
// A key longer than MAX_KEY_BYTES or a value longer than MAX_VALUE_BYTES is neither stored nor
// read: the store file is outside data too, and a value past the bound in it reads as missing
// (with the reason logged and kept in ReadFailure) before anything is built from it.
class Preferences {
public:
    static constexpr int MAX_KEY_BYTES = 1024;
    static constexpr int MAX_VALUE_BYTES = 1024 * 1024;

    // Opens or creates the store at `file`, creating its directory. A file that is not a
    // readable store is moved aside (to "<file>.corrupt", over the one an earlier damage left
    // there) and a new one is started; when even that fails the store lives in memory for this run. A store that
    // opens is checked first, its pages and each of its rows: a damaged one (or one holding a
    // row past the bounds) is moved aside the same way, and the rows that can be read are kept
    // in the new store; ReadFailure then says what happened.
    explicit Preferences(std::filesystem::path file);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // The keys that begin with `prefix`, in key order.
    std::vector<std::string> KeysStartingWith(std::string_view prefix) const;
    // Deletes the keys in one commit.
    void DeleteKeys(const std::vector<std::string>& keys);
    // Moves the write-ahead log into the main file, on the disk when it returns.
    void Save();

    // Whether the store holds no key at all.
    bool IsEmpty() const;
    // Why what the store held may not be what it reads: the file was moved aside as unreadable,
    // could not be opened, or a read failed. Empty while the store on disk opened (or was
    // created where there was none) and every read has worked.
    const std::string& ReadFailure() const { return _failure; }

private:
    struct Database;
    // Keeps what a damaged store holds that can still be read, in a new store in its place.
    void Salvage(const std::string& damage);
    // Puts the rows a salvage kept in place where a salvage cut short left them beside no store.
    void RecoverCutSalvage();
    // Moves aside a write-ahead log beside the store that is not its own.
    void SetAsideForeignLog();
    std::filesystem::path SalvagePath() const;
    std::filesystem::path _file;
    mutable std::string _failure;
    std::unique_ptr<Database> _db;
};

} // namespace Engine
