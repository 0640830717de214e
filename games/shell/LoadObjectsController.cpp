#include "games/shell/LoadObjectsController.h"

#include "bridge/GameHolderTool.h"
#include "engine/assets/AssetBundleLoader.h"
#include "engine/assets/Manifest.h"
#include "engine/core/Log.h"
#include "engine/net/NetManager.h"

#include <algorithm>

namespace Tarvolim::Shell {

using Ondrith::Common::DataType;
using Ondrith::Common::EventType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;

LoadObjectsController::LoadObjectsController(std::string bundlePath, Engine::NetManager& net,
                                             Engine::AssetBundleLoader& bundles, Engine::RenderSystem* render)
    : _net(&net), _bundles(&bundles), _render(render), _bundleUrl(std::move(bundlePath))
{}

LoadObjectsController::~LoadObjectsController() { Dispose(); }

void LoadObjectsController::RaiseProgress(float percent)
{
    GameHolderTool::ThrowGameActionEvent(EventType::GameLoadingProgress, Payload{percent});
    BundlesDataLoadingEvent.Raise(percent / 100.0f);
}

void LoadObjectsController::Init()
{
    if (auto root = Ondrith::Common::ReadElement<std::string>(GameHolderTool::GetDataByType(DataType::ServerData), 0,
                                                              "ServerData")) {
        _rootUrl = *root;
    }
    _baseURL = _rootUrl + _bundleUrl;
    RaiseProgress(0.0f);
    // The manifest has the bundle's stall and low-speed limits (and the bound of a small
    // answer): one the server holds or trickles fails like any manifest that does not come.
    Engine::HttpRequest manifest;
    manifest.url = _baseURL + ".manifest";
    _net->LimitAsDownload(manifest);
    manifest.maxResponseBytes = std::min(manifest.maxResponseBytes, Engine::HttpRequest::SMALL_ANSWER_LIMIT);
    _manifestRequest = _net->Send(std::move(manifest));
    _phase = Phase::Manifest;
}

void LoadObjectsController::Update()
{
    if (_phase == Phase::Manifest) {
        if (!_manifestRequest.IsDone()) {
            return;
        }
        Engine::Hash128 hash; // all zeros: fetched without a version when the manifest is missing
        std::optional<std::uint64_t> size;
        if (_manifestRequest.IsNetworkError() || _manifestRequest.IsHttpError()) {
            Engine::Log::Error("Downloading File Failed! url: {}.manifest \n error:{}", _baseURL,
                               _manifestRequest.Error());
        } else {
            const std::string_view text = _manifestRequest.Text();
            if (!Engine::ManifestHasVersionMarker(text)) {
                Engine::Log::Error("Manifest doesn't contain string 'ManifestFileVersion': {}.manifest", _baseURL);
                Fail();
                return;
            }
            hash = Engine::ReadManifestHash(text);
            size = Engine::ReadManifestSize(text);
            if (!hash.IsValid()) {
                // A manifest cut short reads so: no bundle can be asked for by it.
                Engine::Log::Error("Invalid hash:{}", hash.ToString());
                Fail();
                return;
            }
        }
        _manifestRequest.Dispose();
        StartBundle(hash, size);
        return;
    }
    if (_phase == Phase::Bundle) {
        UpdateBundle();
    }
}

void LoadObjectsController::StartBundle(const Engine::Hash128& hash, std::optional<std::uint64_t> size)
{
    _bundleRequest = _bundles->Request(_baseURL, hash, size);
    _phase = Phase::Bundle;
    UpdateBundle();
}

void LoadObjectsController::UpdateBundle()
{
    if (!_bundleRequest->IsDone()) {
        RaiseProgress(_bundleRequest->Progress() * 100.0f);
        return;
    }
    std::unique_ptr<Engine::AssetBundleRequest> request = std::move(_bundleRequest);
    if (!request->Succeeded()) {
        Engine::Log::Error("Downloading File Failed! url:{} error:{}", _baseURL, request->Error());
        Fail();
        return;
    }
    _mainBundle = request->TakeBundle();
    if (_render) _mainBundle->RegisterSprites(*_render);
    _allAssetNames = _mainBundle->GetAllAssetNames();
    _phase = Phase::Loaded;
    // The download is whole, whatever the last fraction told (none at all when the bundle came
    // from the cache or within a frame): what the game still waits for is not a download.
    RaiseProgress(100.0f);
    BundlesDataLoadedEvent.Raise();
}

void LoadObjectsController::Fail()
{
    _manifestRequest.Dispose();
    _phase = Phase::Stopped;
    BundlesDataLoadedFailedEvent.Raise();
}

void LoadObjectsController::Dispose()
{
    if (_manifestRequest.Valid()) {
        _manifestRequest.Dispose();
    }
    if (_bundleRequest) {
        _bundleRequest->Abort();
        _bundleRequest.reset();
    }
    if (_mainBundle) {
        _mainBundle->Unload(true);
        _mainBundle.reset();
    }
    _allAssetNames.clear();
    _phase = Phase::Stopped;
}

const std::string* LoadObjectsController::FirstMatch(std::string_view path) const
{
    for (const std::string& name : _allAssetNames) {
        if (name.find(path) != std::string::npos) {
            return &name;
        }
    }
    return nullptr;
}

bool IsAssetNamed(std::string_view name, std::string_view path)
{
    if (path.empty() || !name.starts_with(path)) {
        return false;
    }
    const std::string_view rest = name.substr(path.size());
    return rest.empty() || (rest.size() > 1 && rest[0] == '.' && rest.find_first_of("./", 1) == std::string_view::npos);
}

const std::string* LoadObjectsController::ExactMatch(std::string_view path) const
{
    for (const std::string& name : _allAssetNames) {
        if (IsAssetNamed(name, path)) {
            return &name;
        }
    }
    return nullptr;
}

std::optional<std::string> LoadObjectsController::GetTextByPath(std::string_view path)
{
    const std::string* name = FirstMatch(path);
    if (!name || !_mainBundle) {
        return std::nullopt;
    }
    auto text = _mainBundle->LoadText(*name);
    if (!text) {
        return std::nullopt;
    }
    return std::move(text).Value();
}

const Engine::SceneObject* LoadObjectsController::GetTemplateByPath(std::string_view path)
{
    const std::string* name = FirstMatch(path);
    return name && _mainBundle ? _mainBundle->LoadTemplate(*name) : nullptr;
}

const Engine::SceneObject* LoadObjectsController::GetTemplateByExactPath(std::string_view path)
{
    const std::string* name = ExactMatch(path);
    return name && _mainBundle ? _mainBundle->LoadTemplate(*name) : nullptr;
}

} // namespace Tarvolim::Shell
