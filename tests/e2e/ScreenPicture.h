#pragma once

// Screens compared with pictures checked in beside the tests (tests/e2e/fixtures/screens). Run
// with CASINO_UPDATE_SCREENS=1 to write the pictures anew after an intended change.

#include "ScreenNames.h"
#include "app/Session.h"
#include "engine/app/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace Casino::Testing {

// Channels may differ this much (anti-aliasing across library builds), on this share of pixels.
inline constexpr int CHANNEL_TOLERANCE = 8;
inline constexpr double PIXEL_SHARE_TOLERANCE = 0.002;
// Screens are drawn on this many threads and on one.
inline constexpr int SEVERAL_DRAW_THREADS = 4;

inline std::filesystem::path ScreenFixtures()
{
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/e2e/fixtures/screens";
}

// Compares a frame with the fixture `name`.png; on a mismatch writes the frame and a diff
// (changed pixels red) beside the test's output.
inline void ExpectPicture(const Engine::PixelImage& frame, const std::string& name)
{
    const std::filesystem::path expectedPath = ScreenFixtures() / (name + ".png");
    if (std::getenv("CASINO_UPDATE_SCREENS")) {
        ASSERT_TRUE(Engine::SavePng(frame, expectedPath.string()));
        return;
    }
    auto expected = Engine::LoadPng(expectedPath.string());
    ASSERT_TRUE(expected.Ok()) << expected.ErrorMessage();
    const Engine::PixelImage& want = expected.Value();
    ASSERT_EQ(frame.width, want.width);
    ASSERT_EQ(frame.height, want.height);
    Engine::PixelImage diff = frame;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < frame.rgba.size(); i += 4) {
        bool differs = false;
        for (int c = 0; c < 3; ++c)
            differs = differs || std::abs(frame.rgba[i + c] - want.rgba[i + c]) > CHANNEL_TOLERANCE;
        if (differs) {
            ++changed;
            diff.rgba[i] = 255, diff.rgba[i + 1] = 0, diff.rgba[i + 2] = 0;
        } else {
            for (int c = 0; c < 3; ++c) diff.rgba[i + c] = static_cast<std::uint8_t>(diff.rgba[i + c] / 3);
        }
    }
    const double share = static_cast<double>(changed) / static_cast<double>(frame.rgba.size() / 4);
    if (share > PIXEL_SHARE_TOLERANCE) {
        const std::filesystem::path out = std::filesystem::path(::testing::TempDir()) / "screens";
        std::filesystem::create_directories(out);
        ASSERT_TRUE(Engine::SavePng(frame, (out / (name + ".png")).string()));
        ASSERT_TRUE(Engine::SavePng(diff, (out / (name + ".diff.png")).string()));
        ADD_FAILURE() << name << ": " << changed << " pixels differ; the frame and its diff are in " << out.string();
    }
}

// Draws the session's screen and compares it with the fixture `name`.png; none of its texts is
// an object's name (ScreenNames.h). The lobby's clock shows the wall clock; it is pinned so that
// the picture does not follow the day.
inline void ExpectScreen(Session& session, const std::string& name)
{
    for (Engine::Text* text : session.GetEngine().Scenes().FindObjectsOfType<Engine::Text>()) {
        static const std::regex clock("[0-9]{2}:[0-9]{2}:[0-9]{2}");
        if (std::regex_match(text->text.str(), clock)) text->text = "12:00:00";
    }
    Engine::FrameDrawer& drawer = session.Drawer();
    session.GetEngine().Ui().UpdateCanvases();
    ASSERT_TRUE(drawer.Draw());
    ExpectPicture(drawer.Pixels(), name);
    ExpectNoObjectNames(session, name);
    // Drawn on several threads, the screen is the one drawn on one, pixel for pixel (each the
    // first frame of a drawer of its own: a drawer's later frames draw its kept copies).
    Engine::PixelImage frames[2];
    for (const int threads : {1, SEVERAL_DRAW_THREADS}) {
        Engine::FrameDrawer fresh(session.GetEngine().Scenes(), session.GetEngine().Render());
        fresh.sortingLayers = drawer.sortingLayers;
        fresh.SetDrawThreads(threads);
        ASSERT_TRUE(fresh.Draw());
        frames[threads == 1 ? 0 : 1] = fresh.Pixels();
    }
    ASSERT_EQ(frames[0].width, frames[1].width);
    ASSERT_EQ(frames[0].height, frames[1].height);
    EXPECT_TRUE(frames[0].rgba == frames[1].rgba)
        << name << ": the frame drawn on " << SEVERAL_DRAW_THREADS << " threads is not the one drawn on one";
}

} // namespace Casino::Testing
