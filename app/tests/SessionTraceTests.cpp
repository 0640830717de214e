#include "app/SessionTrace.h"
#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphics.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Casino;

namespace {

// How many lines of `trace` begin their text with `start` (after the time stamp).
int LinesStarting(const std::string& trace, const std::string& start)
{
    int count = 0;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t stamp = line.find("] ");
        count += stamp != std::string::npos && line.compare(stamp + 2, start.size(), start) == 0;
    }
    return count;
}

} // namespace

// A server's message of 2 MB in a popup (in a game's scene, whose counters the trace reads
// too) is written once while it shows, not frame after frame; a change is written once it has
// held. (What reading it costs a frame is measured by bench_lobby's LobbyFrameWithA2MbMessage.)
TEST(SessionTrace, AShownTextIsWrittenAgainOnlyWhenItChanges)
{
    Engine::Runtime engine;
    Engine::SceneObject& canvas = engine.Scenes().CreateScene("Game").CreateRoot("CanvasPopupsFront");
    Engine::SceneObject& popup = canvas.CreateChild("InfoPopup(Clone)");
    Engine::Text& message = popup.CreateChild("Text_Info").AddComponent<Engine::Text>();
    std::string words;
    while (words.size() < 2'000'000) words += "<b>word</b>\nword ";
    message.text = words;
    popup.CreateChild("Text_Button").AddComponent<Engine::Text>().text = "OK";
    std::ostringstream out;
    SessionTrace trace(engine, out);
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            engine.Step(1.0f / 60.0f);
            trace.Observe();
        }
    };

    frames(1);
    frames(100);
    EXPECT_EQ(LinesStarting(out.str(), "popup InfoPopup: word word word"), 1);
    EXPECT_NE(out.str().find(" | OK\n"), std::string::npos);

    message.text = "Signed out";
    frames(100);
    EXPECT_EQ(LinesStarting(out.str(), "popup InfoPopup: Signed out | OK"), 1) << out.str().substr(0, 400);

    popup.SetActive(false);
    frames(1);
    EXPECT_EQ(LinesStarting(out.str(), "popup InfoPopup closed"), 1);
}
