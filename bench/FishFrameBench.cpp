#include "bench/AllocationCounter.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/draw/FrameDrawer.h"
#include "games/fish/play/objects/testing/ObjectsRig.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/testing/SeatRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using namespace Quastrodel::Tuzmerel::Gameplay;
using namespace Quastrodel::Tuzmerel::Gameplay::Testing;

constexpr float FRAME_120HZ = 1.0f / 120.0f;

// `count` sprite fish on their paths: half on straight templates, half turning on circle
// templates, in two layers. Paths last far longer than the run, so every frame moves every fish.
void AddFishOnTemplates(ObjectsRig& rig, std::int64_t count)
{
    for (std::int64_t id = 1; id <= count; ++id) {
        Networking::IObjectCreatedResponseData data;
        data.objectId = id;
        data.layerId = 1 + id % 2;
        data.typeId = id % 3 == 0 ? BIG : SMALL;
        auto& keyframes = data.movementTemplate.keyframes;
        keyframes.resize(3);
        keyframes[0].x = static_cast<double>(id % 20) * 90.0;
        keyframes[0].y = static_cast<double>(id % 15) * 70.0;
        if (id % 2 == 0) {
            keyframes[1].x = 1920.0 - keyframes[0].x;
            keyframes[1].y = 1080.0 - keyframes[0].y;
            keyframes[1].t = 600.0;
        } else {
            keyframes[1].type = "Circle";
            keyframes[1].startPoint = Networking::NetworkVector2(keyframes[0].x + 100.0, keyframes[0].y);
            keyframes[1].time = 600.0f;
            keyframes[1].circleCount = 50.0;
            keyframes[1].radius = {100.0f, 100.0f};
        }
        keyframes[2].x = 2100.0;
        keyframes[2].y = 540.0;
        keyframes[2].t = 10.0;
        rig.controller.IObjectCreate(data, false);
    }
}

// One frame of the fish table at 120 Hz with the argument's count of sprite fish on their paths
// (the table's cap raised to hold them all).
void FrameWithFishOnTemplates(benchmark::State& state)
{
    ObjectsRig rig;
    rig.controller.SetMaxObjects(static_cast<std::size_t>(state.range(0)));
    AddFishOnTemplates(rig, state.range(0));
    rig.Run(2.0f, FRAME_120HZ); // past the fade-ins
    if (rig.controller.IObjects().size() != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("the table does not hold every fish");
        return;
    }
    Bench::FrameAllocations frameAllocations;
    for (auto _ : state) {
        frameAllocations.Frame([&] { rig.Frame(FRAME_120HZ); });
    }
    frameAllocations.Report(state);
    state.counters["fish"] = static_cast<double>(rig.controller.IObjects().size());
}

// Pictures for every sprite the table names, as a game's atlas would give them: each the
// name's coloured picture inside an oval, clear around it with a soft edge, `size` world units
// across (a pixel a unit).
class OvalPictures {
public:
    explicit OvalPictures(Engine::Vector2 pictureSize) : _size(pictureSize) {}

    Engine::SpritePtr operator()(std::string_view name)
    {
        auto it = _sprites.find(name);
        if (it != _sprites.end()) return it->second;
        const int w = static_cast<int>(_size.x), h = static_cast<int>(_size.y);
        Engine::SpritePtr sprite;
        if (auto picture = Engine::DrawNamedPicture(std::string(name), w, h)) {
            Engine::PixelImage& image = picture.Value();
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const double dx = (x + 0.5) / w * 2.0 - 1.0, dy = (y + 0.5) / h * 2.0 - 1.0;
                    const double inside = (1.0 - std::sqrt(dx * dx + dy * dy)) * std::min(w, h) / 2.0;
                    image.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] =
                        static_cast<std::uint8_t>(std::clamp(inside * 128.0, 0.0, 255.0));
                }
            }
            auto png = Engine::EncodePng(image);
            if (png) {
                auto owner = std::make_shared<const Engine::SpriteImage>(
                    Engine::SpriteImage{std::string(name), std::move(png.Value())});
                _images.push_back(owner);
                sprite = std::make_shared<const Engine::Sprite>(
                    std::string(name), _size, 1.0f, Engine::Vector2{0.5f, 0.5f}, Engine::SpriteArt{owner, {}, {}});
            }
        }
        _sprites.emplace(std::string(name), sprite);
        return sprite;
    }

private:
    Engine::Vector2 _size;
    std::map<std::string, Engine::SpritePtr, std::less<>> _sprites;
    std::vector<std::shared_ptr<const Engine::SpriteImage>> _images;
};

// The same table with four seats' 100 cannon bullets in flight, each eased onto its last
// reported position and flying on along its direction; with pictures, every sprite it names
// shows one (fish and bullets alike, 96 x 64 units).
struct TableWithBullets {
    explicit TableWithBullets(bool withPictures = false)
    {
        // Sprites named by the table's animations are found by name; the templates' own
        // renderers have none, and get their object's.
        if (withPictures) rig.engine.Render().AddSpriteSource([this](std::string_view name) { return pictures(name); });
        AddFishOnTemplates(rig, 300);
        for (int id = 0; id < 4; ++id) {
            auto seat = std::make_unique<SeatRig>(id, id >= 2, false, &rig.engine);
            seat->SeatLocally(1.0e9);
            nlohmann::json objects = nlohmann::json::array();
            for (int i = 0; i < 25; ++i) {
                const std::string bulletId = std::to_string(id) + "-" + std::to_string(i);
                seat->Server("CannonShoot", {{"playerId", id}, {"type", "Cannon"}, {"bulletId", bulletId}});
                objects.push_back({{"id", bulletId},
                                   {"position", {{"x", 100 + 70 * i}, {"y", 100 + 200 * id}}},
                                   {"direction", {{"x", 0.0001}, {"y", 0.0001}}}});
            }
            seat->Server("SyncWeapons",
                         {{"playerId", id}, {"weapons", {{{"weaponType", "Cannon"}, {"objects", objects}}}}});
            seats.push_back(std::move(seat));
        }
        rig.Run(2.0f, FRAME_120HZ);
        if (withPictures) {
            for (Engine::SpriteRenderer* sprite : rig.engine.Scenes().FindObjectsOfType<Engine::SpriteRenderer>()) {
                if (!sprite->GetSprite() || !sprite->GetSprite()->Picture())
                    sprite->SetSprite(
                        pictures(sprite->GetSprite() ? sprite->GetSprite()->Name() : sprite->GetSceneObject().Name()));
            }
        }
    }
    void Frame()
    {
        rig.Frame(FRAME_120HZ);
        for (auto& seat : seats) seat->player->Update();
    }
    OvalPictures pictures{Engine::Vector2{96.0f, 64.0f}};
    ObjectsRig rig;
    std::vector<std::unique_ptr<SeatRig>> seats;
};

void FrameWith300FishAnd100Bullets(benchmark::State& state)
{
    TableWithBullets table;
    Bench::FrameAllocations frameAllocations;
    for (auto _ : state) {
        frameAllocations.Frame([&] { table.Frame(); });
    }
    frameAllocations.Report(state);
    state.counters["fish"] = static_cast<double>(table.rig.controller.IObjects().size());
}

// That table drawn at 1920 x 1080 through a camera over every fish and bullet (the table's
// own frame runs between draws, outside the timing); `pictures` gives its sprites pictures,
// else they keep the stand-ins' names (of no size: nothing is drawn of them). `asAWindow`
// draws as a window does: each frame noted down first, and drawn where it changed (every
// frame here, the fish swimming).
void DrawTheTable(benchmark::State& state, bool pictures, bool asAWindow)
{
    TableWithBullets table(pictures);
    Engine::Runtime& engine = table.rig.engine;
    engine.GetPlatform().GetScreen().SetSize(1920, 1080);
    Engine::Vector2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    int sprites = 0, pictured = 0;
    for (const Engine::SpriteRenderer* sprite : engine.Scenes().FindObjectsOfType<Engine::SpriteRenderer>()) {
        pictured += sprite->GetSprite() && sprite->GetSprite()->Picture() ? 1 : 0;
        const Engine::Vector3 p = sprite->GetTransform().Position();
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        ++sprites;
    }
    Engine::SceneObject& eye = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Main Camera"));
    eye.GetTransform().SetLocalPosition({(low.x + high.x) / 2.0f, (low.y + high.y) / 2.0f, -10.0f});
    Engine::Camera& camera = eye.AddComponent<Engine::Camera>();
    camera.isMain = true;
    camera.orthographicSize = std::max({(high.y - low.y) / 2.0f, (high.x - low.x) * 1080.0f / 1920.0f / 2.0f, 1.0f});
    Engine::FrameDrawer drawer(engine.Scenes(), engine.Render());
    Bench::ProcessCpu cpu;
    for (auto _ : state) {
        state.PauseTiming();
        table.Frame();
        state.ResumeTiming();
        if (!cpu.Measure([&] { return asAWindow ? drawer.DrawIfChanged().Ok() : drawer.Draw().Ok(); })) {
            state.SkipWithError("the frame was not drawn");
            return;
        }
    }
    cpu.Report(state);
    state.counters["sprites"] = sprites;
    state.counters["with_pictures"] = pictured;
    state.counters["pictures"] = static_cast<double>(drawer.DecodedPictureCount());
}

// The argument 1 gives the sprites pictures, 0 leaves them without.
void FrameWith300FishAnd100BulletsDrawn(benchmark::State& state) { DrawTheTable(state, state.range(0) != 0, false); }

void FrameWith300FishAnd100BulletsDrawnAsAWindowDoes(benchmark::State& state) { DrawTheTable(state, true, true); }

BENCHMARK(FrameWithFishOnTemplates)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWith300FishAnd100Bullets)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWith300FishAnd100BulletsDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWith300FishAnd100BulletsDrawnAsAWindowDoes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
