/*
 * Fetches bundles by URL and version hash, opening a cached copy on the spot and downloading
 * otherwise. Request tries the cache, then sends the download, and OnDownloaded turns the finished
 * transfer into a bundle or an error. With a valid hash the body goes to a file that is handed to
 * the cache; otherwise it is opened from memory. Requests point to the loader's own cache, so the
 * loader has to outlive any request still running.
 */
#include "engine/assets/AssetBundleLoader.h"

#include "engine/core/Log.h"
#include "engine/net/NetManager.h"

#include <algorithm>
#include <cstdint>

namespace Engine {

namespace {

// A cached copy whose data fails to read is dropped, so that its next opening downloads it.
void DropWhenDamaged(AssetBundle& bundle, std::string url, std::filesystem::path cached)
{
    bundle.SetDamageHandler([url = std::move(url), cached = std::move(cached)](const std::string& error) {
        Log::Warning("Cached bundle '{}' is damaged ({}); it is downloaded again at its next opening", url, error);
        std::error_code ignored;
        // The error_code overload does not throw, so a file that is already gone or cannot be
        // removed does not disturb the load that found the damage.
        std::filesystem::remove(cached, ignored);
    });
}

} // namespace

AssetBundleRequest::AssetBundleRequest(std::string url, Hash128 hash, BundleCache& cache, const TemplateLoader& templates)
    : _url(std::move(url)), _hash(hash), _cache(&cache), _templates(&templates)
{
}

AssetBundleRequest::~AssetBundleRequest() = default;

float AssetBundleRequest::Progress() const
{
    if (_done) {
        return 1.0f;
    }
    return _download.Valid() ? _download.DownloadProgress() : 0.0f;
}

void AssetBundleRequest::Abort()
{
    // Keeps a late call from replacing the outcome of a finished request with an error.
    if (_done) {
        return;
    }
    _download.Dispose();
    Fail("Request aborted");
}

// `error` must not be empty: Succeeded tells failure from success by the text alone.
void AssetBundleRequest::Fail(std::string error)
{
    _error = std::move(error);
    _done = true;
}

void AssetBundleRequest::OnDownloaded()
{
    if (!_download.Error().empty()) {
        // Copied out first so that the text does not depend on the transfer being disposed of.
        std::string error = _download.Error();
        _download.Dispose();
        Fail(std::move(error));
        return;
    }
    // A placeholder that both branches below replace.
    Result<std::unique_ptr<AssetBundle>> bundle = MakeError("");
    if (_hash.IsValid()) {
        auto stored = _cache->StoreDownloaded(_url, _hash, _downloadPath);
        if (!stored.Ok()) {
            Log::Warning("Bundle '{}' refused: {}", _url, stored.ErrorMessage());
            _download.Dispose();
            Fail(stored.ErrorMessage());
            return;
        }
        bundle = AssetBundle::LoadFromFile(stored.Value(), *_templates);
        if (bundle.Ok()) {
            DropWhenDamaged(*bundle.Value(), _url, stored.Value());
        }
    } else {
        // No damage handler is set here, as there is no cached file to drop. The bytes are read
        // before the Dispose below.
        bundle = AssetBundle::LoadFromMemory(_download.Bytes(), *_templates);
    }
    _download.Dispose();
    if (!bundle.Ok()) {
        Fail(bundle.ErrorMessage());
        return;
    }
    _bundle = std::move(bundle).Value();
    _done = true;
}

AssetBundleLoader::AssetBundleLoader(NetManager& net, const TemplateLoader& templates, std::filesystem::path cacheDirectory)
    : _net(&net), _templates(&templates), _cache(std::move(cacheDirectory))
{
}

AssetBundleLoader::AssetBundleLoader(NetManager& net, const TemplateLoader& templates,
                                     std::function<std::filesystem::path()> cacheDirectory)
    : _net(&net), _templates(&templates), _cache(std::move(cacheDirectory))
{
}

std::unique_ptr<AssetBundleRequest> AssetBundleLoader::Request(std::string url, Hash128 hash,
                                                               std::optional<std::uint64_t> announcedSize)
{
    // The constructor is private and open to this class as a friend, so std::make_unique cannot be
    // used. `url` is moved from here on; use request->_url.
    std::unique_ptr<AssetBundleRequest> request(new AssetBundleRequest(std::move(url), hash, _cache, *_templates));
    if (_cache.IsCached(request->_url, hash)) {
        const std::filesystem::path cached = _cache.PathFor(request->_url, hash);
        auto bundle = AssetBundle::LoadFromFile(cached, *_templates);
        if (bundle.Ok()) {
            DropWhenDamaged(*bundle.Value(), request->_url, cached);
            request->_bundle = std::move(bundle).Value();
            request->_done = true;
            return request;
        }
        // A damaged cached copy is dropped and fetched again.
        Log::Warning("Cached bundle '{}' is unreadable, downloading it again: {}", request->_url, bundle.ErrorMessage());
        _cache.Remove(request->_url, hash);
    }
    HttpRequest download;
    download.url = request->_url;
    _net->LimitAsDownload(download);
    // Runs after LimitAsDownload so that an announced size can only lower the limit. With a limit
    // of 100 MB, an announced 5 MB gives 5 MB; with none announced, UINT64_MAX loses to the limit
    // and 100 MB stays.
    download.maxResponseBytes = std::min(announcedSize.value_or(UINT64_MAX), download.maxResponseBytes);
    if (hash.IsValid()) {
        auto path = _cache.DownloadPathFor(request->_url, hash);
        if (!path.Ok()) {
            Log::Warning("Bundle '{}' not downloaded: {}", request->_url, path.ErrorMessage());
            request->Fail(path.ErrorMessage());
            return request;
        }
        // The transport writes to the same path that OnDownloaded later hands to StoreDownloaded,
        // so the two must stay equal.
        request->_downloadPath = download.bodyFile = path.Value();
    }
    request->_download = _net->Send(std::move(download));
    // Send can return a transfer that is already done, which is handled here directly instead of
    // through the event.
    if (request->_download.IsDone()) {
        request->OnDownloaded();
        return request;
    }
    // The raw pointer stays right when the caller moves the unique_ptr, since the request itself
    // does not move.
    request->_download.Completed().Add([r = request.get()] { r->OnDownloaded(); });
    return request;
}

} // namespace Engine
