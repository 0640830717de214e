// The casino program in a window on a display of its own (a virtual X server): a player's
// click on the window reaches the lobby, and the window shows what it did; a press on the fish
// game's field shoots towards the point under it.

#include "E2eSupport.h"
#include "FishSessionTest.h"

#include "engine/app/Engine.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Casino::Testing;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* KEYPAD = "Canvas/LoginPage(Clone)/Image_Panel/";
// The size of the program's window and of the sessions' screen.
constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;

std::string SourceDir()
{
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    return source ? source : ".";
}

// A child process whose standard output (and error, when `withErrors`) comes through a
// pipe, ended when it goes.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, bool withErrors)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        if (withErrors) posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        _out = pipeEnds[0];
    }
    ~Child()
    {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) ::close(_out);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Running() const { return _pid > 0; }
    const std::string& Output() const { return _output; }

    // Reads the output until it holds `text`; false when the child ends or the deadline passes.
    // An empty `text`: to the end of the output.
    bool WaitForOutput(const std::string& text, Clock::time_point deadline)
    {
        while (text.empty() || _output.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{_out, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(_out, buffer, sizeof buffer);
            if (n <= 0) return text.empty() || _output.find(text) != std::string::npos;
            _output.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    // Asks the child to end (SIGTERM) and waits for it; its exit status, -1 when killed.
    int Stop()
    {
        if (_pid <= 0) return -1;
        ::kill(_pid, SIGTERM);
        // The rest of its output (a sanitizer's report comes at the very end).
        WaitForOutput("", Clock::now() + std::chrono::seconds(60));
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _output;
};

// This process's environment with `extra` ("NAME=value") put over it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extra) replaced = replaced || entry.rfind(x.substr(0, x.find('=') + 1), 0) == 0;
        if (!replaced) out.push_back(entry);
    }
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

// A rectangle of a frame in pixels from its top left.
struct Area {
    int x, y, width, height;
};

Area PixelArea(const Engine::Rect& screen)
{
    const int x0 = static_cast<int>(std::lround(screen.x));
    const int y0 = static_cast<int>(std::lround(HEIGHT - (screen.y + screen.height)));
    return {x0, y0, static_cast<int>(std::lround(screen.width)), static_cast<int>(std::lround(screen.height))};
}

// The area's pixels as r, g, b bytes.
std::vector<std::uint8_t> Crop(const Engine::PixelImage& image, const Area& a)
{
    std::vector<std::uint8_t> out;
    for (int y = a.y; y < a.y + a.height; ++y) {
        for (int x = a.x; x < a.x + a.width; ++x) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            out.insert(out.end(), p, p + 3);
        }
    }
    return out;
}

bool Alike(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > 8) return false;
    }
    return true;
}

// The display's top-level window with this title, waiting for it to be mapped.
std::optional<Window> MappedWindow(Display* display, const char* title, Clock::time_point deadline)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    while (Clock::now() < deadline) {
        Window rootOut = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        std::optional<Window> found;
        if (XQueryTree(display, root, &rootOut, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                char* name = nullptr;
                XWindowAttributes attributes{};
                if (XFetchName(display, children[i], &name) && name && std::strcmp(name, title) == 0 &&
                    XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
                    found = children[i];
                }
                if (name) XFree(name);
            }
            if (children) XFree(children);
        }
        if (found) return found;
        // Nothing yet: wait for the next window to come or change.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        if (XPending(display) == 0) ::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
    return std::nullopt;
}

// The area of the window's pixels as r, g, b bytes.
std::vector<std::uint8_t> WindowCrop(Display* display, Window window, const Area& a)
{
    std::vector<std::uint8_t> out;
    XImage* image = XGetImage(display, window, a.x, a.y, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!image) return out;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            out.push_back(static_cast<std::uint8_t>((pixel & image->red_mask) >> 16));
            out.push_back(static_cast<std::uint8_t>((pixel & image->green_mask) >> 8));
            out.push_back(static_cast<std::uint8_t>(pixel & image->blue_mask));
        }
    }
    XDestroyImage(image);
    return out;
}

class WindowTest : public StandinSessionTest {
protected:
    TempDirectory files{"casino-window"};
};

// A display of its own: the server picks a free one and says its number.
class VirtualDisplay {
public:
    explicit VirtualDisplay(Clock::time_point deadline)
        : _xvfb({"Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, EnvironmentWith({}),
                false)
    {
        if (_xvfb.Running() && _xvfb.WaitForOutput("\n", deadline))
            _name = ":" + _xvfb.Output().substr(0, _xvfb.Output().find('\n'));
    }
    // Empty when Xvfb could not be started.
    const std::string& Name() const { return _name; }

private:
    Child _xvfb;
    std::string _name;
};

// The program's window on a display: where it lies on the display's screen.
struct ProgramWindow {
    Display* display = nullptr;
    Window window = 0;
    int originX = 0;
    int originY = 0;

    // Waits for the window titled "Casino" on `name` to be shown.
    ProgramWindow(const std::string& name, Clock::time_point deadline) : display(XOpenDisplay(name.c_str()))
    {
        if (!display) return;
        const std::optional<Window> found = MappedWindow(display, "Casino", deadline);
        if (!found) return;
        window = *found;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &originX, &originY, &child);
    }
    ~ProgramWindow()
    {
        if (display) XCloseDisplay(display);
    }
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    bool Shown() const { return window != 0; }
    // The mouse to a point of the window (pixels from its bottom left).
    void MoveTo(Engine::Vector2 at) const
    {
        XTestFakeMotionEvent(display, DefaultScreen(display), originX + static_cast<int>(std::lround(at.x)),
                             originY + HEIGHT - static_cast<int>(std::lround(at.y)), CurrentTime);
    }
};

// The environment of the program in a window on `display`. The libraries the window opens
// through keep one-off allocations to the end; a desktop would have given the window the focus
// before its first click, this display has no other way.
std::vector<std::string> WindowEnvironment(const std::string& display)
{
    return EnvironmentWith({"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_MOUSE_FOCUS_CLICKTHROUGH=1",
                            "LSAN_OPTIONS=suppressions=" + SourceDir() + "/tests/e2e/display-leaks.supp"});
}

} // namespace

TEST_F(WindowTest, AKeypadKeyClickedInTheWindowShowsInTheCodeField)
{
    // What the window should show, from a headless session of the same size: the code field
    // before and after the key, and where the key is.
    StartSession();
    auto ran = Run("wait-page LoginPage\nwait-text \"CONNECTED TO SERVER\"\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Engine::SceneManager& scenes = session->GetEngine().Scenes();
    session->GetEngine().Ui().UpdateCanvases();
    const Engine::SceneObject* key = scenes.FindObject(std::string(KEYPAD) + "Button_1");
    const Engine::SceneObject* field = scenes.FindObject(std::string(KEYPAD) + "InputField_Password");
    ASSERT_TRUE(key && field);
    const Engine::Vector2 keyAt = key->GetComponent<Engine::RectTransform>()->WorldCenter();
    const Area fieldArea = PixelArea(field->GetComponent<Engine::RectTransform>()->WorldRect());
    ASSERT_TRUE(session->Drawer().Draw());
    const std::vector<std::uint8_t> empty = Crop(session->Drawer().Pixels(), fieldArea);
    ran = Run(std::string("tap ") + KEYPAD + "Button_1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
    ASSERT_TRUE(session->Drawer().Draw());
    const std::vector<std::uint8_t> typed = Crop(session->Drawer().Pixels(), fieldArea);
    ASSERT_FALSE(Alike(empty, typed)) << "the typed digit does not show in the field";

    const auto deadline = Clock::now() + std::chrono::seconds(90);
    VirtualDisplay xvfb(deadline);
    ASSERT_FALSE(xvfb.Name().empty()) << "Xvfb cannot be started (scripts/setup installs it)";
    const std::string& displayName = xvfb.Name();
    Child casino({CASINO_PROGRAM, "--settings", WriteProgramSettings(files.Path()), "--data-dir",
                  (files.Path() / "data").string(), "--screen", std::to_string(WIDTH) + "x" + std::to_string(HEIGHT),
                  "--window", "--screenshots", (files.Path() / "screens").string()},
                 WindowEnvironment(displayName), true);
    ASSERT_TRUE(casino.Running());
    ASSERT_TRUE(casino.WaitForOutput("CONNECTED TO SERVER", deadline)) << casino.Output();

    const ProgramWindow shownIn(displayName, deadline);
    ASSERT_NE(shownIn.display, nullptr) << displayName;
    ASSERT_TRUE(shownIn.Shown()) << casino.Output();
    Display* display = shownIn.display;
    const Window* window = &shownIn.window;

    // The key clicked where the window shows it; the field shows the digit once the window
    // has taken the click.
    shownIn.MoveTo(keyAt);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    bool shown = false;
    while (!shown && Clock::now() < deadline) shown = Alike(WindowCrop(display, *window, fieldArea), typed);
    if (!shown) {
        // The window as it stands, for a look at what it shows instead.
        const std::vector<std::uint8_t> pixels = WindowCrop(display, *window, {0, 0, WIDTH, HEIGHT});
        Engine::PixelImage frame{WIDTH, HEIGHT, {}};
        for (std::size_t i = 0; i + 2 < pixels.size(); i += 3)
            frame.rgba.insert(frame.rgba.end(), {pixels[i], pixels[i + 1], pixels[i + 2], 255});
        const std::string saved = (std::filesystem::path(::testing::TempDir()) / "window.png").string();
        ADD_FAILURE() << "the field does not show the digit; the window is in " << saved << "\n" << casino.Output();
        (void)Engine::SavePng(frame, saved);
    }
    EXPECT_EQ(casino.Stop(), 0) << casino.Output();
    // The window's session takes screenshots as a headless one does.
    EXPECT_TRUE(std::filesystem::exists(files.Path() / "screens/001-page-LoginPage.png")) << casino.Output();
}

namespace {

class FishWindowTest : public FishSessionTest {
protected:
    TempDirectory files{"casino-fish-window"};
};

} // namespace

// The program plays a script in the window up to the fish game's field; there a press of the
// display's own mouse at (1100, 600) turns the cannon of the seat at (500, 0) 45 degrees to the
// right, and the shot leaves towards that point.
TEST_F(FishWindowTest, APressOnTheFieldShootsTowardsThePointUnderIt)
{
    const std::string settings = WriteProgramSettings(files.Path());
    {
        std::ifstream in(settings);
        nlohmann::json json = nlohmann::json::parse(in);
        json["fish"] = {
            {"serverHost", "https://127.0.0.1"}, {"port", fishServer->Port()}, {"nubrelPort", fishServer->Port()}};
        std::ofstream(settings) << json.dump(1);
    }
    const std::string script = (files.Path() / "field.script").string();
    std::ofstream(script) << EnterLobbySteps(ADA)
                          // The fish game's tile is on the lobby's third screen.
                          << "tap Canvas/SceneLobbyPage(Clone)/Panel_Bottom/Button_RightArrow\nwait 1\n"
                             "tap Canvas/SceneLobbyPage(Clone)/Panel_Bottom/Button_RightArrow\nwait 1\n"
                             "tap-text \"Vastrel Urbazz\"\n"
                             "wait-trace \"game reports GameLoaded\" within 60\n"
                             "tap VastrelUrbazz/Canvas/MainPage(Clone)/Panel_ButtonsGroup/Button_RoomLow\n"
                             "wait-trace \"fish hears PlayerRegister\" within 60\n"
                             "wait 2\n"
                             "say \"the field is ready\"\n"
                             "wait-trace \"fish hears CannonShoot\" within 60\n";

    const auto deadline = Clock::now() + std::chrono::seconds(180);
    VirtualDisplay xvfb(deadline);
    ASSERT_FALSE(xvfb.Name().empty()) << "Xvfb cannot be started (scripts/setup installs it)";
    Child casino({CASINO_PROGRAM, "--settings", settings, "--data-dir", (files.Path() / "data").string(), "--screen",
                  std::to_string(WIDTH) + "x" + std::to_string(HEIGHT), "--window", "--script", script},
                 WindowEnvironment(xvfb.Name()), true);
    ASSERT_TRUE(casino.Running());
    ASSERT_TRUE(casino.WaitForOutput("the field is ready", deadline)) << casino.Output();

    const ProgramWindow shownIn(xvfb.Name(), deadline);
    ASSERT_NE(shownIn.display, nullptr) << xvfb.Name();
    ASSERT_TRUE(shownIn.Shown()) << casino.Output();
    Display* display = shownIn.display;

    // The mouse comes to the point and its button goes down there; it is held until the shot
    // has gone out, as a player's press is, whatever frame the program takes the press in.
    shownIn.MoveTo({1100.0f, 600.0f});
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(casino.WaitForOutput("fish sends WeaponShoot", deadline)) << casino.Output();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(casino.WaitForOutput("script done", deadline)) << casino.Output();
    EXPECT_EQ(casino.Stop(), 0) << casino.Output();

    auto received = fishServer->Control("GET", "received");
    ASSERT_TRUE(received);
    nlohmann::json shot;
    for (const auto& entry : nlohmann::json::parse(received.Value())) {
        if (entry.value("type", "") == "WeaponShoot" && shot.is_null()) shot = entry["data"];
    }
    ASSERT_FALSE(shot.is_null()) << received.Value();
    EXPECT_NEAR(shot["startPosition"]["x"].get<double>(), 542.43, 0.05) << shot.dump();
    EXPECT_NEAR(shot["startPosition"]["y"].get<double>(), 1037.57, 0.05) << shot.dump();
    EXPECT_NEAR(shot["targetPosition"]["x"].get<double>(), 613.14, 0.05) << shot.dump();
    EXPECT_NEAR(shot["targetPosition"]["y"].get<double>(), 966.86, 0.05) << shot.dump();
}
