/*
 * Collects assets and scenes in memory and packs them into a zip archive whose index.json tells
 * which entry holds which asset or scene. Build settles the entry paths in a BundleIndex first,
 * then hands the index text and the payloads to a ZipWriter, which borrows their memory until the
 * archive is closed. WriteFile runs Build, saves the bytes and can add a manifest computed from
 * those same bytes. Build leaves the pending lists untouched, so more can be added and the bundle
 * built again.
 */
#include "engine/assets/AssetBundleWriter.h"

#include "engine/assets/BundleIndex.h"
#include "engine/assets/Manifest.h"
#include "engine/core/Text.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

namespace Engine {

namespace {

// Fixed entry times keep the archive's bytes, and so its hash, a function of its content.
constexpr time_t ENTRY_TIME = 1262304000;  // 2010-01-01

// Holds an archive that libzip writes into memory. The zip pointer is null when opening failed and
// again once Finish has closed the archive, so callers check it before the first Add.
struct ZipWriter {
    zip_source_t* target = nullptr;
    zip_t* zip = nullptr;
    std::string error;

    ZipWriter()
    {
        zip_error_t e;
        zip_error_init(&e);
        target = zip_source_buffer_create(nullptr, 0, 0, &e);
        if (target) {
            // The archive takes over one reference to the source and drops it when closed or
            // discarded. This extra one keeps the buffer alive so that Finish can read it back.
            zip_source_keep(target);
            zip = zip_open_from_source(target, ZIP_TRUNCATE, &e);
        }
        if (!zip) {
            error = zip_error_strerror(&e);
        }
        zip_error_fini(&e);
    }
    ~ZipWriter()
    {
        if (zip) {
            zip_discard(zip);
        }
        if (target) {
            zip_source_free(target);
        }
    }

    // `data` must stay alive until Finish.
    bool Add(const std::string& path, const void* data, std::size_t size)
    {
        zip_source_t* s = zip_source_buffer(zip, data, size, 0);
        if (!s) {
            error = zip_strerror(zip);
            return false;
        }
        const zip_int64_t index = zip_file_add(zip, path.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // The archive owns the source only after zip_file_add succeeds, so the failure path
            // has to free it.
            zip_source_free(s);
            error = zip_strerror(zip);
            return false;
        }
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), ENTRY_TIME, 0);
        return true;
    }

    Result<std::vector<std::uint8_t>> Finish()
    {
        if (zip_close(zip) != 0) {
            error = zip_strerror(zip);
            return MakeError("writing the bundle failed: " + error);
        }
        // A successful zip_close has freed the archive, so the destructor must not discard it too.
        // After a failed close the pointer stays set and the destructor does the discarding.
        zip = nullptr;
        std::vector<std::uint8_t> out;
        if (zip_source_open(target) != 0) {
            return MakeError("reading the written bundle failed");
        }
        std::uint8_t buffer[64 * 1024];
        zip_int64_t n = 0;
        while ((n = zip_source_read(target, buffer, sizeof(buffer))) > 0) {
            out.insert(out.end(), buffer, buffer + n);
        }
        zip_source_close(target);
        if (n < 0) {
            return MakeError("reading the written bundle failed");
        }
        return out;
    }
};

} // namespace

void AssetBundleWriter::AddAsset(std::string name, AssetType type, std::vector<std::uint8_t> bytes, AssetMeta meta)
{
    // Lower-casing here makes names that differ only in ASCII case clash as duplicates in Build.
    _assets.push_back({ToLowerAscii(name), type, std::move(bytes), meta});
}

void AssetBundleWriter::AddAsset(std::string name, AssetType type, std::string_view content, AssetMeta meta)
{
    AddAsset(std::move(name), type, std::vector<std::uint8_t>(content.begin(), content.end()), meta);
}

void AssetBundleWriter::AddScene(std::string path, std::string json) { _scenes.push_back({std::move(path), std::move(json)}); }

Result<std::vector<std::uint8_t>> AssetBundleWriter::Build() const
{
    BundleIndex index;
    for (std::size_t i = 0; i < _assets.size(); ++i) {
        const PendingAsset& a = _assets[i];
        // A name that cannot serve as an archive path is replaced by its position: "data/a.txt"
        // goes to files/data/a.txt, but "../a.txt" added fourth goes to files/3. The index keeps
        // the asset's name either way.
        const std::string file = IsPlainRelativePath(a.name) ? "files/" + a.name : "files/" + std::to_string(i);
        if (std::any_of(index.assets.begin(), index.assets.end(), [&](const auto& e) { return e.name == a.name; })) {
            return MakeError("the bundle has two assets named '" + a.name + "'");
        }
        index.assets.push_back({a.name, a.type, file, a.meta});
    }
    for (std::size_t i = 0; i < _scenes.size(); ++i) {
        index.scenes.push_back({_scenes[i].path, "scenes/" + std::to_string(i) + ".json"});
    }
    const std::string indexText = WriteBundleIndex(index);

    ZipWriter writer;
    if (!writer.zip) {
        return MakeError("creating the bundle failed: " + writer.error);
    }
    bool ok = writer.Add(std::string(BUNDLE_INDEX_FILE), indexText.data(), indexText.size());
    // index.assets was filled in the order of _assets, so one position serves both.
    for (std::size_t i = 0; ok && i < _assets.size(); ++i) {
        ok = writer.Add(index.assets[i].file, _assets[i].bytes.data(), _assets[i].bytes.size());
    }
    for (std::size_t i = 0; ok && i < _scenes.size(); ++i) {
        ok = writer.Add(index.scenes[i].file, _scenes[i].json.data(), _scenes[i].json.size());
    }
    if (!ok) {
        return MakeError("adding to the bundle failed: " + writer.error);
    }
    return writer.Finish();
}

Result<void> AssetBundleWriter::WriteFile(const std::filesystem::path& path, bool writeManifest) const
{
    auto bytes = Build();
    if (!bytes.Ok()) {
        return bytes.GetError();
    }
    auto write = [](const std::filesystem::path& p, const void* data, std::size_t size) -> Result<void> {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Closing flushes the stream, so a late failure such as a full disk shows in the check
        // below, as does a file that could not be opened.
        out.close();
        if (!out) {
            return MakeError("cannot write '" + p.string() + "'");
        }
        return {};
    };
    const auto& b = bytes.Value();
    if (auto r = write(path, b.data(), b.size()); !r.Ok()) {
        return r;
    }
    if (writeManifest) {
        const std::string manifest = WriteManifest(DescribeBundle(
            path.filename().string(), std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), _assets.size()));
        // The suffix is added to the whole name, so "ui.bundle" gets "ui.bundle.manifest". If this
        // write fails, the bundle itself stays on disk.
        return write(std::filesystem::path(path.string() + ".manifest"), manifest.data(), manifest.size());
    }
    return {};
}

} // namespace Engine
