#pragma once

#include "engine/assets/Manifest.h"
#include "engine/net/tests/TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace ShellTesting {

// How the host answers.
struct BundleHostAnswers {
    int manifestStatus = 200;
    // Without the marker the manifest is not one.
    bool manifestMarker = true;
    int bundleStatus = 200;
    // When set, the manifest is answered once the test opens it.
    Engine::Testing::Gate* manifestGate = nullptr;
    // When set, rewrites the manifest before it is served.
    std::function<std::string(std::string)> editManifest;
    // When set, the bundle is answered once the test opens it.
    Engine::Testing::Gate* bundleGate = nullptr;
};

// Serves `bundle` at `path` and its manifest at `path` + ".manifest".
inline void ServeBundle(Engine::Testing::TestServer& server, const std::string& path, const std::string& bundle,
                        BundleHostAnswers answers = {})
{
    std::string manifest = Engine::WriteManifest(Engine::DescribeBundle("databundle", bundle, 4));
    if (answers.editManifest) manifest = answers.editManifest(manifest);
    server.server.Get(path + ".manifest", [=](const httplib::Request& req, httplib::Response& res) {
        if (answers.manifestGate) answers.manifestGate->Hold(req);
        res.status = answers.manifestStatus;
        res.set_content(answers.manifestMarker ? manifest : std::string("Hash: 0\n"), "text/plain");
    });
    server.server.Get(path, [=](const httplib::Request& req, httplib::Response& res) {
        if (answers.bundleGate) answers.bundleGate->Hold(req);
        res.status = answers.bundleStatus;
        res.set_content(bundle, "application/octet-stream");
    });
}

// An empty bundle cache folder of the running test's own.
inline std::filesystem::path FreshCacheDir(const std::string& prefix)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      (prefix + "-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    return dir;
}

} // namespace ShellTesting
