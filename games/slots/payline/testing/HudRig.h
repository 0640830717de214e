/*
 * Puts the interface page and the popups on top of a machine rig and joins the two: page and
 * popups are given pointers to the machine, and the machine's HUD calls come back to the page
 * through the recording HUD. The constructor does this in a fixed order, with the templates placed
 * on the canvas first, then sounds, popups and page set up, and HUD forwarding switched on last.
 * Sound paths and pay-table requests are kept in members, so a test can check them and give the
 * pay-table answer itself. Afterwards the caller advances frames and reaches widgets by their path
 * below the front canvas.
 */
#pragma once

#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "games/slots/payline/GameInterfacePage.h"
#include "games/slots/payline/GamePopups.h"
#include "games/shell/SoundController.h"
#include "games/slots/payline/SoundType.h"
#include "games/slots/payline/testing/SlotsMachineRig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace SlotsMachineTesting {

// A family's (or game's) own HUD and popup templates are looked for first, then the ones the
// payline games share.
inline constexpr const char* TEMPLATES = "tools/standin/bundles/shared/payline/respin/prefabs/gameplay/ui/";
inline constexpr const char* SHARED_TEMPLATES = "tools/standin/bundles/shared/payline/ui/";
inline constexpr const char* PAGE = "GameInterfacePage/";

// The root is the environment variable, else the compiled-in directory, else the working
// directory. The result is empty when neither folder has the file. Both folder names must end in a
// slash, because the file name is appended directly.
inline std::string ReadTemplate(const std::string& file, const std::string& gameFolder = TEMPLATES)
{
    const char* root = std::getenv("CASINO_SOURCE_DIR");
#ifdef CASINO_SOURCE_ROOT
    if (!root) root = CASINO_SOURCE_ROOT;
#endif
    for (const char* folder : {gameFolder.c_str(), SHARED_TEMPLATES}) {
        std::ifstream in(std::string(root ? root : ".") + "/" + folder + file);
        if (!in) continue;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    return {};
}

// The machine rig with the game's HUD and popups from the data bundle's templates on a
// front canvas, the game's sound controller and a lobby volume of 1. The popups are the
// definition's roster, each from the template file of its name in lower case in `templates` or the shared folder.
struct HudRig {
    explicit HudRig(std::vector<int> betLevels = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100})
        : HudRig(FamilyBDefaults(), TEMPLATES, Strips(), std::move(betLevels))
    {
    }
    // `def` is copied into the rig, not moved, because the body still reads its popup roster,
    // factories and sound roster.
    HudRig(PaylineDef def, const std::string& templates, std::vector<std::vector<int>> strips, std::vector<int> betLevels)
        : rig(std::move(strips), std::move(betLevels), def)
    {
        rig.engine.GetPlatform().GetScreen().SetSize(1920, 1080);
        // The machine rig's constructor has already created the "Game" scene, so the lookup can be
        // dereferenced.
        Engine::Scene& scene = *rig.engine.Scenes().GetSceneByName("Game");
        rig.engine.Scenes().SetActiveScene(scene);
        rig.host.answers[DataType::Sound] = Payload{1.0f};
        canvas = &scene.CreateRoot("Canvas_Front");
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::GraphicRaycaster>();
        std::vector<std::string> files{"gameinterfacepage.json"};
        for (const std::string& name : def.popupRoster) {
            std::string file = name;
            std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
            files.push_back(file + ".json");
        }
        for (const std::string& file : files) {
            auto object = rig.engine.Templates().LoadObject(ReadTemplate(file, templates), file);
            // A template that does not load ends the program here, before a half-built HUD can be
            // tested.
            if (!object) RigSetupFailed(object.ErrorMessage());
            rig.engine.Scenes().Place(std::move(object).Value(), canvas);
        }
        sounds = std::make_unique<SoundController>(
            rig.engine,
            [this](std::string_view path) -> Engine::AudioClipPtr {
                // Records the path without its first seven characters; a shorter path would make
                // `substr` throw.
                played.emplace_back(path.substr(7));
                return std::make_shared<Engine::AudioClip>(std::string(path), 1.0f);
            },
            def.soundRoster);
        // A pay-table request is only counted and its callbacks stored, so it stays open until the
        // test calls one of them. A second request replaces the stored pair.
        PopupContext popupContext{&rig.engine, rig.machine.get(), &page, sounds.get(),
                                  [this](auto onSuccess, auto onFail) {
                                      ++payTableRequests;
                                      payTableSuccess = std::move(onSuccess);
                                      payTableFail = std::move(onFail);
                                  }};
        popups = MakePopups(def.popupRoster, def.popupFactories, popupContext);
        // The callbacks look popups up when they are called. The bet and info popups are
        // dereferenced unchecked, so the roster must contain them before either is opened; a
        // missing bonus-win or winner popup is simply skipped.
        GameInterfaceContext context{&rig.engine,
                                     rig.machine.get(),
                                     &rig.money,
                                     sounds.get(),
                                     [this] { Popup<BetPopup>()->Show(); },
                                     [this] { Popup<GameInfoPopup>()->Show(); },
                                     [this] {
                                         for (auto& popup : popups) {
                                             if (popup->Name() == "WinnerPopup") popup->Show();
                                         }
                                     },
                                     [this](int freeSpins, int multiplier) {
                                         if (auto* popup = Popup<BonusWinPopup>()) popup->Show(freeSpins, multiplier);
                                     },
                                     [this](WinPopupType type, int amount) { ShowTierWinPopup(popups, type, amount); }};
        page.Init(context, canvas->GetTransform());
        for (auto& popup : popups) popup->Init(canvas->GetTransform());
        // HUD calls made while the machine rig was being built were recorded but never reached the
        // page; from here on they do both.
        rig.hud.forward = &page;
        page.Show();
        page.DataManagerOnDataLoadedUpdate();
        rig.engine.AddHook(Engine::FrameStage::Update, [this] { page.Update(); });
        Step();
    }
    // Members are destroyed after this body, the page before the rig, so a HUD call made during
    // the machine's teardown must not be forwarded to a dead page.
    ~HudRig() { rig.hud.forward = nullptr; }

    static std::vector<std::vector<int>> Strips() { return std::vector<std::vector<int>>(5, PlainStrip()); }

    // Gives the first popup in roster order that is a T or derives from it, or nullptr.
    template <class T>
    T* Popup() const
    {
        for (const auto& p : popups) {
            if (auto* typed = dynamic_cast<T*>(p.get())) return typed;
        }
        return nullptr;
    }
    void Step(int frames = 1) { rig.Step(frames); }
    void StepSeconds(float seconds) { rig.StepSeconds(seconds); }
    // A tap on the widget at `path` under the front canvas.
    bool Click(const std::string& path)
    {
        // The frame is stepped even when the click fails; the return value reports the click
        // alone.
        auto clicked = rig.engine.Ui().Click("Canvas_Front/" + path);
        Step();
        return clicked.Ok();
    }
    std::string Text(const std::string& path)
    {
        // A failed read comes back as its error in angle brackets, so a failing text comparison
        // shows the reason.
        auto text = rig.engine.Ui().ReadText("Canvas_Front/" + path);
        return text.Ok() ? text.Value() : "<" + text.ErrorMessage() + ">";
    }
    Engine::SceneObject* Object(const std::string& path)
    {
        return rig.engine.Scenes().FindObjectIncludingInactive("Canvas_Front/" + path);
    }
    bool Active(const std::string& path)
    {
        // False for a missing object as well as for one hidden by itself or by a parent.
        Engine::SceneObject* o = Object(path);
        return o && o->ActiveInHierarchy();
    }
    bool Interactable(const std::string& path)
    {
        Engine::SceneObject* o = Object(path);
        auto* button = o ? o->GetComponent<Engine::Button>() : nullptr;
        return button && button->IsInteractable();
    }
    SlotsMachineController& Machine() const { return *rig.machine; }

    // Declared first so that it is built before, and destroyed after, the sounds, page and popups
    // that are given pointers into it.
    MachineRig rig;
    Engine::SceneObject* canvas = nullptr;
    std::unique_ptr<SoundController> sounds;
    GameInterfacePage page;
    std::vector<std::unique_ptr<IPopup>> popups;
    std::vector<std::string> played;
    int payTableRequests = 0;
    std::function<void(const std::string&)> payTableSuccess;
    std::function<void(const std::string&)> payTableFail;
};

} // namespace SlotsMachineTesting
