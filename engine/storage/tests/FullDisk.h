#pragma once

#include <sqlite3.h>

#include <map>

namespace Engine::Testing {

// SQLite's default file layer with its writes refused as a full disk refuses them, while one
// lives: reads, truncations and the shared-memory index work as before.
class FullDisk {
public:
    FullDisk()
    {
        _real = sqlite3_vfs_find(nullptr);
        _vfs = *_real;
        _vfs.zName = "full-disk";
        _vfs.xOpen = &Open;
        sqlite3_vfs_register(&_vfs, 1);
    }
    ~FullDisk()
    {
        sqlite3_vfs_unregister(&_vfs);
        sqlite3_vfs_register(_real, 1);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    // The file is the default layer's own; only its methods are ours, with writes refused.
    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        // The default layer keeps its own settings beside its functions, in the copy too.
        sqlite3_vfs* real = sqlite3_vfs_find("unix");
        (void)vfs;
        const int rc = real->xOpen(real, name, file, flags, outFlags);
        if (rc == SQLITE_OK && file->pMethods) {
            // One copy of each kind of file's methods (a log's differ from the store's).
            static std::map<const sqlite3_io_methods*, sqlite3_io_methods> copies;
            auto [copy, made] = copies.try_emplace(file->pMethods, *file->pMethods);
            if (made) copy->second.xWrite = [](sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_FULL; };
            file->pMethods = &copy->second;
        }
        return rc;
    }
    sqlite3_vfs* _real = nullptr;
    sqlite3_vfs _vfs{};
};

} // namespace Engine::Testing
