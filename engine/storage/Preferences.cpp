#include "engine/storage/Preferences.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <vector>

namespace Engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Resets a cached statement when the call that used it ends, whatever way it ends.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : _statement(statement) {}
    ~Use()
    {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    sqlite3_stmt* operator*() const { return _statement; }

private:
    sqlite3_stmt* _statement;
};

// A row: its key, its value and the few bytes of the record's header.
constexpr int MAX_ROW_BYTES = Preferences::MAX_KEY_BYTES + Preferences::MAX_VALUE_BYTES + 64;

bool KeyWithinBound(std::string_view key) { return key.size() <= static_cast<std::size_t>(Preferences::MAX_KEY_BYTES); }

bool ValueWithinBound(std::size_t bytes) { return bytes <= static_cast<std::size_t>(Preferences::MAX_VALUE_BYTES); }

// Whether `key` (and `value`) may be stored; a refusal is logged.
bool Storable(std::string_view key, std::string_view value = {})
{
    if (KeyWithinBound(key) && ValueWithinBound(value.size())) return true;
    Log::Error("preferences: storing '{}' refused: the key holds more than {} bytes or the value more than {}",
               key.substr(0, 64), Preferences::MAX_KEY_BYTES, Preferences::MAX_VALUE_BYTES);
    return false;
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void BindKey(sqlite3_stmt* statement, std::string_view key) { BindText(statement, 1, key); }

} // namespace

struct Preferences::Database {
    sqlite3* handle = nullptr;
    bool persistent = false;
    // The store's own mark in its header; every write-ahead log it starts begins with the page
    // holding it, which tells its log from another database's (see ForeignLog).
    std::uint32_t mark = 0;
    bool logMarked = false;
    bool checkpointDue = false;
    Statement upsert;
    Statement select;
    Statement remove;
    Statement removeAll;

    ~Database()
    {
        upsert.reset();
        select.reset();
        remove.reset();
        removeAll.reset();
        if (handle) sqlite3_close(handle);
    }

    std::string LastError() const { return handle ? sqlite3_errmsg(handle) : "no database"; }

    bool Exec(const char* sql)
    {
        char* message = nullptr;
        const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            Log::Error("preferences: {} failed: {}", sql, message ? message : sqlite3_errstr(rc));
        }
        sqlite3_free(message);
        return rc == SQLITE_OK;
    }

    bool Prepare(Statement& statement, const char* sql)
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
            Log::Error("preferences: cannot prepare a statement: {}", LastError());
            return false;
        }
        statement.reset(raw);
        return true;
    }

    // Opens `name` and sets it up; false (with the reason logged) when it is not usable.
    bool Open(const std::string& name, bool onDisk)
    {
        std::error_code missing;
        const bool fresh = onDisk && !fs::exists(name, missing) && !missing;
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(name.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
            Log::Error("preferences: cannot open {}: {}", name, LastError());
            return false;
        }
        sqlite3_extended_result_codes(handle, 1);
        // SQLite then refuses (SQLITE_TOOBIG) a row longer than a key and a value within their
        // bounds as it reads it, before it copies anything out of it.
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, MAX_ROW_BYTES);
        sqlite3_busy_timeout(handle, 2000);
        // A write-ahead log synchronised at checkpoints (Save, and when the log is moved into
        // the file): a commit is in the log, through the system, when its statement returns,
        // so a program that crashes or is killed right after loses nothing; the store is never
        // damaged, and only a power loss or a crash of the system can take back the commits
        // since the last checkpoint. A commit thus costs no wait for the disk, which a first
        // start, creating the store, would otherwise spend a good part of its time on.
        //
        // A store made here holds nothing yet: its first page (which turns the log on) is
        // written without a journal file, and neither that page nor the log's header and the
        // empty table after it wait for the disk (the first checkpoint puts them there with the
        // first values). A system that goes down before that leaves an empty store, or a file
        // the next start moves aside as one that lost what it held: nothing is lost that the
        // commits since the last checkpoint would not lose anyway.
        if (!Exec(fresh ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=NORMAL")) return false;
        if (fresh && !Exec("PRAGMA journal_mode=MEMORY")) return false;
        // A new store gets its mark in the file itself; one from before marks gets one with its
        // first write.
        mark = fresh ? NewMark() : ReadMark();
        if (fresh && !Exec(("PRAGMA user_version=" + std::to_string(static_cast<std::int32_t>(mark))).c_str()))
            return false;
        if (onDisk && !Exec("PRAGMA journal_mode=WAL")) return false;
        if (!Exec(SCHEMA)) return false;
        if (fresh && !Exec("PRAGMA synchronous=NORMAL")) return false;
        if (mark == 0) mark = NewMark();
        // The log is moved into the file here, not by SQLite behind a commit, so that the write
        // after a checkpoint, which starts the log again, is the mark's.
        sqlite3_wal_hook(
            handle,
            [](void* self, sqlite3*, const char*, int frames) {
                if (frames >= CHECKPOINT_FRAMES) static_cast<Database*>(self)->checkpointDue = true;
                return SQLITE_OK;
            },
            this);
        logMarked = false;
        persistent = onDisk;
        return Prepare(upsert, "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT (key) DO UPDATE SET value = excluded.value") &&
               Prepare(select, "SELECT value FROM preferences WHERE key = ?1") &&
               Prepare(remove, "DELETE FROM preferences WHERE key = ?1") &&
               Prepare(removeAll, "DELETE FROM preferences");
    }

    // SQLite's own default for moving the log into the file.
    static constexpr int CHECKPOINT_FRAMES = 1000;

    static std::uint32_t NewMark()
    {
        std::random_device random;
        std::uint32_t mark = 0;
        while (mark == 0) mark = random();
        return mark;
    }

    std::uint32_t ReadMark()
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &raw, nullptr) != SQLITE_OK) return 0;
        const Statement read(raw);
        return sqlite3_step(raw) == SQLITE_ROW ? static_cast<std::uint32_t>(sqlite3_column_int(raw, 0)) : 0;
    }

    // Before a write: a log started since the last checkpoint begins with the store's mark.
    void MarkLog()
    {
        if (logMarked || !persistent) return;
        logMarked = Exec(("PRAGMA user_version=" + std::to_string(static_cast<std::int32_t>(mark))).c_str());
    }

    // After a write: the log moved into the file once it holds CHECKPOINT_FRAMES pages.
    void CheckpointWhenDue()
    {
        if (!checkpointDue) return;
        checkpointDue = false;
        Checkpoint();
    }

    void Checkpoint()
    {
        if (!persistent) return;
        Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        logMarked = false;
    }

    void Close()
    {
        upsert.reset();
        select.reset();
        remove.reset();
        removeAll.reset();
        if (handle) sqlite3_close(handle);
        handle = nullptr;
        persistent = false;
    }

    // Calls `onRow` with a statement whose columns are a key and its value, for every row of
    // the store that can be read within the bounds, in key order; the ones that cannot (a row
    // past the bounds, a damaged cell) are skipped, each with its reason added to `refusals`.
    // The rows before a failure are stepped over, not read, when the walk starts again behind
    // it, so no row is ever read whole whatever its size. Where a damaged page stops the walk
    // altogether, the rows behind it are walked from the other end, up to those already read.
    // Bounded: a walk gives up after MAX_REFUSALS failures, or a few in a row at one place.
    static constexpr int MAX_REFUSALS = 32;
    template <class OnRow>
    void ForEachRow(OnRow onRow, std::vector<std::string>& refusals)
    {
        std::optional<std::string> greatest;
        const bool whole = Walk(
            "SELECT key, value FROM preferences LIMIT -1 OFFSET ?1",
            [&](sqlite3_stmt* row) {
                onRow(row);
                greatest = KeyOf(row);
                return true;
            },
            refusals);
        if (whole) return;
        Walk(
            "SELECT key, value FROM preferences ORDER BY key DESC LIMIT -1 OFFSET ?1",
            [&](sqlite3_stmt* row) {
                if (greatest && KeyOf(row) <= *greatest) return false;
                onRow(row);
                return true;
            },
            refusals);
    }

    // The bytes of a row's key, as the store orders them.
    static std::string KeyOf(sqlite3_stmt* row)
    {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 0));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(row, 0))) : std::string();
    }

    // One walk of ForEachRow over `sql`, until `onRow` answers false or the rows end (true), or
    // until it gives up (false).
    template <class OnRow>
    bool Walk(const char* sql, OnRow onRow, std::vector<std::string>& refusals)
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &raw, nullptr) != SQLITE_OK) {
            refusals.push_back("the rows cannot be walked: " + LastError());
            return false;
        }
        const Statement walk(raw);
        int offset = 0;
        int failuresInARow = 0;
        while (static_cast<int>(refusals.size()) < MAX_REFUSALS && failuresInARow < 4) {
            sqlite3_reset(raw);
            sqlite3_bind_int(raw, 1, offset);
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
                if (!onRow(raw)) return true;
                ++offset;
                failuresInARow = 0;
            }
            if (rc == SQLITE_DONE) return true;
            refusals.push_back("row " + std::to_string(offset + 1) + ": " + LastError());
            ++offset;
            ++failuresInARow;
        }
        return false;
    }

    // What is wrong with the store just opened, or nothing. SQLite's check of every page, then
    // every row read once within the bounds and looked up by its key: a damaged page can read
    // as no row at all rather than as an error, which would make a value the store holds look
    // missing, and a row past the bounds would be read whole by every look-up that passes it.
    std::string Damage()
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(handle, "PRAGMA quick_check(1)", -1, &raw, nullptr) != SQLITE_OK) {
            return "the store cannot be checked: " + LastError();
        }
        const Statement check(raw);
        const int rc = sqlite3_step(raw);
        if (rc != SQLITE_ROW) return "the store cannot be checked: " + LastError();
        if (const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            !verdict || std::string_view(verdict) != "ok") {
            return std::string("damaged pages: ") + (verdict ? verdict : "no verdict");
        }
        // Every row read once, then looked up: a look-up passing a row past the bounds would
        // read it whole.
        std::vector<std::string> refusals;
        ForEachRow([](sqlite3_stmt*) {}, refusals);
        if (!refusals.empty()) return "unreadable rows: " + refusals.front();
        std::vector<std::string> lost;
        ForEachRow(
            [&](sqlite3_stmt* row) {
                Use lookUp(select.get());
                sqlite3_bind_value(*lookUp, 1, sqlite3_column_value(row, 0));
                if (sqlite3_step(*lookUp) != SQLITE_ROW && lost.size() < 4) {
                    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
                    lost.push_back(key ? std::string(key).substr(0, 64) : std::string());
                }
            },
            refusals);
        if (!lost.empty()) return "rows its look-ups do not find: '" + lost.front() + "'";
        return {};
    }

    // Runs a write statement whose parameters are bound.
    void Step(sqlite3_stmt* statement, std::string_view what, std::string_view key)
    {
        MarkLog();
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE) {
            Log::Error("preferences: {} '{}' failed: {}", what, key, LastError());
        }
        sqlite3_reset(statement);
        CheckpointWhenDue();
    }
};

namespace {

bool IsEmptyFile(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error) && fs::file_size(path, error) == 0 && !error;
}

bool HasContent(const fs::path& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return !error && size > 0;
}

constexpr const char* COMPANIONS[] = {"-wal", "-shm"};

std::uint32_t BigEndian32(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

// Why the write-ahead log beside `file` is not the store's own, or nothing when it is (or when
// SQLite would apply none of it). A log holds pages and nothing of the file it belongs to: one
// of another database would be read over the store's pages and, at the next checkpoint, written
// into them. The store's every log begins with its first page, which holds its mark: a log
// whose first valid page is another, or bears another mark, is not its own.
std::string ForeignLog(const fs::path& file)
{
    constexpr std::size_t LOG_HEADER = 32;
    constexpr std::size_t FRAME_HEADER = 24;
    constexpr std::size_t MARK_AT = 60; // user_version in the database header
    std::ifstream log(file.string() + "-wal", std::ios::binary);
    std::array<unsigned char, LOG_HEADER + FRAME_HEADER> head{};
    if (!log || !log.read(reinterpret_cast<char*>(head.data()), head.size())) return {};
    const std::uint32_t magic = BigEndian32(head.data());
    const std::uint32_t pageSize = BigEndian32(head.data() + 8);
    const unsigned char* frame = head.data() + LOG_HEADER;
    // Not a log, or its first frame is of an earlier one: SQLite reads none of it.
    if ((magic & 0xfffffffe) != 0x377f0682 || pageSize < 512 || pageSize > 65536 ||
        !std::equal(frame + 8, frame + 16, head.data() + 16)) {
        return {};
    }
    std::array<unsigned char, MARK_AT + 4> page{};
    if (!log.read(reinterpret_cast<char*>(page.data()), page.size())) return {};
    std::array<unsigned char, MARK_AT + 4> header{};
    std::ifstream store(file, std::ios::binary);
    if (!store || !store.read(reinterpret_cast<char*>(header.data()), header.size())) {
        return "a write-ahead log lies beside no store";
    }
    const std::uint32_t mark = BigEndian32(header.data() + MARK_AT);
    // A store from before marks: its log cannot be told.
    if (mark == 0) return {};
    if (BigEndian32(frame) != 1) return "its write-ahead log does not begin with the store's first page";
    if (BigEndian32(page.data() + MARK_AT) != mark) return "its write-ahead log is another database's";
    return {};
}

// Moves a damaged store aside as "<file>.corrupt" with its log and index, over what an earlier
// damage kept there: only the latest damaged store is kept for inspection.
Result<fs::path> KeepAside(const fs::path& file)
{
    const std::string aside = file.string() + ".corrupt";
    std::error_code error;
    fs::rename(file, aside, error);
    if (error) return MakeError("cannot move aside " + file.string() + ": " + error.message());
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ignored;
        // An earlier copy's log would read as this one's.
        if (*suffix) {
            fs::rename(file.string() + suffix, aside + suffix, error);
            if (error) fs::remove(aside + suffix, ignored);
        }
        // Copies an earlier build kept under numbered names.
        for (int n = 1; n < 1000 && fs::remove(aside + std::to_string(n) + suffix, ignored); ++n) {}
    }
    return fs::path(aside);
}

void DeleteStore(const fs::path& file)
{
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (auto deleted = Files::DeleteFile(file.string() + suffix); !deleted) {
            Log::Error("preferences: {}", deleted.ErrorMessage());
        }
    }
}

} // namespace

Preferences::Preferences(fs::path file) : _file(std::move(file)), _db(std::make_unique<Database>())
{
    if (auto created = Files::CreateDirectories(_file.parent_path()); !created && !_file.parent_path().empty()) {
        Log::Error("preferences: {}", created.ErrorMessage());
    }
    RecoverCutSalvage();
    SetAsideForeignLog();
    // SQLite opens an empty file as a new store, but the store writes its header when it is
    // created: an empty file with no log beside it lost what it held.
    const bool emptied = IsEmptyFile(_file) && !HasContent(_file.string() + "-wal");
    if (!emptied && _db->Open(_file.string(), true)) {
        if (std::string damage = _db->Damage(); !damage.empty()) Salvage(damage);
        return;
    }
    // Only a file that is not a database, or a damaged one, is moved aside; any other failure
    // (a lock held too long, no space, no permission) leaves the file alone for the next run.
    int failure = SQLITE_NOTADB;
    std::string reason = "the file is empty";
    if (!emptied) {
        failure = _db->handle ? sqlite3_errcode(_db->handle) & 0xff : SQLITE_CANTOPEN;
        reason = _db->LastError();
    }
    _db->Close();
    if (failure == SQLITE_NOTADB || failure == SQLITE_CORRUPT) {
        // Keep the unreadable file for inspection rather than overwrite what it may hold.
        auto moved = KeepAside(_file);
        if (moved.Ok()) {
            const fs::path& aside = moved.Value();
            _failure = _file.string() + " was not a readable store; moved to " + aside.string();
            Log::Error("preferences: {}", _failure);
            if (_db->Open(_file.string(), true)) return;
            _db->Close();
        } else {
            Log::Error("preferences: {}", moved.ErrorMessage());
        }
    }
    _failure = "cannot open " + _file.string() + ": " + reason;
    Log::Error("preferences: {}; values last for this run only", _failure);
    if (!_db->Open(":memory:", false)) {
        _db->Close();
    }
}

Preferences::~Preferences() = default;

fs::path Preferences::SalvagePath() const { return _file.string() + ".salvage"; }

void Preferences::RecoverCutSalvage()
{
    // A salvage moves the damaged store aside only once the copy of its rows is whole (its one
    // commit in it and checkpointed): a copy with no store beside it is one whose start was cut
    // between moving the one aside and the other into its place, and it is the store.
    const fs::path salvaged = SalvagePath();
    std::error_code error;
    if (fs::exists(_file, error) || error || !fs::is_regular_file(salvaged, error)) return;
    for (const char* suffix : COMPANIONS) {
        // What is left of the damaged store's log goes with the copy kept aside.
        std::error_code ignored;
        if (Files::Exists(_file.string() + suffix))
            fs::rename(_file.string() + suffix, _file.string() + ".corrupt" + suffix, ignored);
    }
    fs::rename(salvaged, _file, error);
    if (error) {
        Log::Error("preferences: the rows kept from a damaged store in {} cannot be put in place: {}",
                   salvaged.string(), error.message());
        return;
    }
    for (const char* suffix : COMPANIONS) {
        std::error_code ignored;
        if (Files::Exists(salvaged.string() + suffix))
            fs::rename(salvaged.string() + suffix, _file.string() + suffix, ignored);
    }
    _failure = "the salvage of a damaged " + _file.string() + " was cut short; the rows it kept are the store";
    Log::Error("preferences: {}", _failure);
}

void Preferences::SetAsideForeignLog()
{
    const std::string why = ForeignLog(_file);
    if (why.empty()) return;
    const std::string log = _file.string() + "-wal";
    // Over what an earlier one left there: the latest is kept for inspection.
    const std::string aside = log + ".foreign";
    std::error_code moved;
    fs::rename(log, aside, moved);
    std::error_code ignored;
    // The index of the log set aside.
    fs::remove(_file.string() + "-shm", ignored);
    _failure = _file.string() + ": " + why + "; " +
               (moved ? "it cannot be moved aside (" + moved.message() + ")"
                      : "moved to " + aside + ", the store is read without it");
    Log::Error("preferences: {}", _failure);
}

void Preferences::Salvage(const std::string& damage)
{
    // The rows that can be read go into a new store beside the damaged one, which is then moved
    // aside for inspection, as an unreadable store is: nothing that could be read is lost, and
    // what could not stays in the file kept aside.
    const fs::path salvaged = SalvagePath();
    DeleteStore(salvaged);
    std::vector<std::string> refusals;
    int kept = 0;
    bool copied = false;
    {
        Database copy;
        if (copy.Open(salvaged.string(), true) && copy.Exec("BEGIN")) {
            _db->ForEachRow(
                [&](sqlite3_stmt* row) {
                    Use insert(copy.upsert.get());
                    sqlite3_bind_value(*insert, 1, sqlite3_column_value(row, 0));
                    sqlite3_bind_value(*insert, 2, sqlite3_column_value(row, 1));
                    if (sqlite3_step(*insert) == SQLITE_DONE) {
                        ++kept;
                    } else if (static_cast<int>(refusals.size()) < Database::MAX_REFUSALS) {
                        refusals.push_back("a row cannot be copied: " + copy.LastError());
                    }
                },
                refusals);
            copied = copy.Exec("COMMIT") && copy.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
    }
    std::string outcome;
    if (copied) {
        _db->Close();
        auto moved = KeepAside(_file);
        if (moved.Ok()) {
            std::error_code renamed;
            fs::rename(salvaged, _file, renamed);
            outcome = renamed ? "the rows that could be read are in " + salvaged.string() + " (" + renamed.message() +
                                    "), the damaged store moved to " + moved.Value().string()
                              : "the damaged store was moved to " + moved.Value().string();
        } else {
            outcome = moved.ErrorMessage();
        }
        if (!_db->Open(_file.string(), true)) {
            _db->Close();
            if (!_db->Open(":memory:", false)) _db->Close();
            outcome += "; it cannot be opened again, values last for this run only";
        }
    } else {
        // Nothing half written is left to be taken for a whole copy.
        DeleteStore(salvaged);
        outcome = "its rows could not be copied; it is read as it is";
    }
    _failure = _file.string() + " was damaged (" + damage + "); " + std::to_string(kept) + " rows kept, " +
               std::to_string(refusals.size()) + " refused; " + outcome;
    Log::Error("preferences: {}", _failure);
    for (const std::string& refusal : refusals) Log::Error("preferences: refused: {}", refusal);
}

void Preferences::SetString(std::string_view key, std::string_view value)
{
    if (!_db->upsert || !Storable(key, value)) return;
    Use statement(_db->upsert.get());
    BindKey(*statement, key);
    BindText(*statement, 2, value);
    _db->Step(*statement, "storing", key);
}

void Preferences::SetInt(std::string_view key, int value)
{
    if (!_db->upsert || !Storable(key)) return;
    Use statement(_db->upsert.get());
    BindKey(*statement, key);
    sqlite3_bind_int(*statement, 2, value);
    _db->Step(*statement, "storing", key);
}

namespace {

// The stored value's column when it has the wanted type (0: any type); otherwise nothing.
template <class Read>
auto ReadValue(sqlite3* handle, sqlite3_stmt* select, std::string_view key, int wantedType, Read read,
               std::string& failure)
    -> std::optional<decltype(read(select))>
{
    // No key past the bound is ever stored.
    if (!select || !KeyWithinBound(key)) return std::nullopt;
    Use statement(select);
    BindKey(*statement, key);
    const int rc = sqlite3_step(*statement);
    const auto fail = [&](const std::string& why) {
        const std::string error = "reading '" + std::string(key) + "' " + why;
        Log::Error("preferences: {}", error);
        if (failure.empty()) failure = error;
    };
    // The type is asked first: asking a number's length would turn it into text.
    const int type = rc == SQLITE_ROW ? sqlite3_column_type(*statement, 0) : SQLITE_NULL;
    if ((type == SQLITE_TEXT || type == SQLITE_BLOB) &&
        !ValueWithinBound(static_cast<std::size_t>(sqlite3_column_bytes(*statement, 0)))) {
        fail("refused: the value holds more than " + std::to_string(Preferences::MAX_VALUE_BYTES) + " bytes");
        return std::nullopt;
    }
    if (rc == SQLITE_ROW && (wantedType == 0 || type == wantedType)) {
        return read(*statement);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(std::string("failed: ") + sqlite3_errmsg(handle));
    return std::nullopt;
}

} // namespace

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const
{
    auto value = ReadValue(_db->handle, _db->select.get(), key, SQLITE_TEXT, [](sqlite3_stmt* statement) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    }, _failure);
    return value ? *value : std::string(defaultValue);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const
{
    auto value = ReadValue(_db->handle, _db->select.get(), key, SQLITE_INTEGER,
                           [](sqlite3_stmt* statement) { return sqlite3_column_int(statement, 0); }, _failure);
    return value.value_or(defaultValue);
}

bool Preferences::HasKey(std::string_view key) const
{
    return ReadValue(_db->handle, _db->select.get(), key, 0, [](sqlite3_stmt*) { return true; }, _failure)
        .has_value();
}

void Preferences::DeleteKey(std::string_view key)
{
    if (!_db->remove || !KeyWithinBound(key)) return;
    Use statement(_db->remove.get());
    BindKey(*statement, key);
    _db->Step(*statement, "deleting", key);
}

std::vector<std::string> Preferences::KeysStartingWith(std::string_view prefix) const
{
    std::vector<std::string> keys;
    sqlite3_stmt* raw = nullptr;
    // The keys from the prefix up to (not including) the prefix followed by the greatest byte:
    // a range of the key's index, whatever the keys around it.
    if (!_db->handle || !KeyWithinBound(prefix) ||
        sqlite3_prepare_v2(_db->handle, "SELECT key FROM preferences WHERE key >= ?1 AND key < ?2 ORDER BY key", -1,
                           &raw, nullptr) != SQLITE_OK) {
        return keys;
    }
    const Statement range(raw);
    BindText(raw, 1, prefix);
    const std::string end = std::string(prefix) + "\xff";
    BindText(raw, 2, end);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        std::string text(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
        if (text.compare(0, prefix.size(), prefix) == 0) keys.push_back(std::move(text));
    }
    return keys;
}

void Preferences::DeleteKeys(const std::vector<std::string>& keys)
{
    if (!_db->remove || keys.empty()) return;
    const bool inOne = _db->Exec("BEGIN");
    for (const std::string& key : keys) {
        if (!KeyWithinBound(key)) continue;
        Use statement(_db->remove.get());
        BindKey(*statement, key);
        _db->Step(*statement, "deleting", key);
    }
    if (inOne) _db->Exec("COMMIT");
}

void Preferences::DeleteAll()
{
    if (!_db->removeAll) return;
    Use statement(_db->removeAll.get());
    _db->Step(*statement, "deleting", "every key");
}

void Preferences::Save() { _db->Checkpoint(); }

bool Preferences::IsEmpty() const
{
    if (!_db->handle) return true;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(_db->handle, "SELECT 1 FROM preferences LIMIT 1", -1, &raw, nullptr) != SQLITE_OK) {
        return true;
    }
    const Statement any(raw);
    return sqlite3_step(raw) != SQLITE_ROW;
}

} // namespace Engine
