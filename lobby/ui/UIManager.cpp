/*
 * Owns the lobby's pages and popups and decides when each is built, shown, hidden or veiled. Init
 * finds the three canvases, then registers each view as a slot and wires it; the view objects come
 * later. Showing a view goes through FindPage or FindPopup, which build it, while hiding and
 * querying use the slot lookups and leave an unbuilt view unbuilt. Update drives the built views,
 * renews the veil under the connection banner and reacts to a new screen size. A view that is left
 * out is no longer found by either kind of lookup.
 */
#include "lobby/ui/UIManager.h"

#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/ui/pages/AutorizationPage.h"
#include "lobby/ui/pages/PrivacyPolicyPage.h"
#include "lobby/ui/pages/SceneLobbyPage.h"
#include "lobby/ui/popups/CashierPopups.h"
#include "lobby/ui/popups/FortuneWheelPopups.h"
#include "lobby/ui/popups/GeneralPopups.h"
#include "lobby/ui/popups/InboxPopups.h"
#include "lobby/ui/popups/JackpotPopups.h"
#include "lobby/ui/popups/PhoneBonusPopups.h"
#include "lobby/ui/popups/SoundLevelPopup.h"
#include "lobby/ui/popups/WinPopups.h"

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Tarvolim::Ondrith {

// A lower bound above the upper one wins (Mathf::Clamp tests the lower bound first).
float CanvasMatchWeight(float width, float height)
{
    using Engine::Mathf::Clamp;
    // The height must not be zero; CheckForScreenSize returns early for sizes that are not
    // positive. Example: 1920x1080 gives a = 1.778 and w = 1 - 0.875 = 0.125. The step above 1.8
    // is skipped, lo is 0.5 + 0.3 - 0.033 = 0.767, and the result is 0.767.
    const float a = width / height;
    float w = a > 2.0f ? 1.0f : 1.0f - Clamp(std::fabs(a / 1.3f * 0.64f), 0.0f, 1.0f);
    if (a > 1.8f) {
        w = Clamp(w, 0.2f - ((2.0f - a) / 0.2f) * 0.2f + 0.8f, 1.0f);
    }
    // The two branches meet at a = 1.6, where both give 0.5. For narrow screens the floor can lie
    // below w: 4:3 gives lo = 0.233 and keeps w = 0.344. Above about a = 1.93 the floor passes 1
    // and is returned as it is, so a = 2 gives 1.1.
    const float lo = a > 1.6f ? 0.5f + (0.3f - ((1.8f - a) / 0.2f) * 0.3f)
                              : 0.35f + (0.15f - ((1.6f - a) / 0.15f) * 0.15f);
    return Clamp(w, lo, 1.0f);
}

namespace {

// Initialises the views in order. One whose wiring fails is logged and left out, so nothing
// shows, updates or disposes a view that is not there; the others are made as usual.
template <class Views>
void InitViews(Views& views)
{
    for (auto it = views.begin(); it != views.end();) {
        try {
            it->view->Init();
            ++it;
        } catch (const std::exception& e) {
            Engine::Log::Error("UIManager: a view is left out: {}", e.what());
            // base points into the object that view owns, so the slot must be dropped before erase
            // destroys that object.
            it->base->DropSlot();
            // erase returns the next element, which is why the iterator is advanced by hand only
            // after a successful Init.
            it = views.erase(it);
        }
    }
}

} // namespace

UIManager::UIManager(const LobbyContext& context, Options options) : _context(context), _options(std::move(options))
{
}

UIManager::~UIManager() = default;

template <class T>
void UIManager::AddPage(Engine::SceneObject& canvas)
{
    auto page = std::make_unique<T>(*this);
    // Taken before the move below, which empties page. The object itself does not move, so base
    // stays valid for as long as the slot owns the view.
    ViewBase* base = page.get();
    base->ReserveSlot(canvas);
    _uiPages.push_back({ViewType::Of<T>(), std::move(page), base});
}

template <class T>
void UIManager::AddPopup(Engine::SceneObject& canvas, bool underTheBanner)
{
    auto popup = std::make_unique<T>(*this);
    ViewBase* base = popup.get();
    base->ReserveSlot(canvas);
    _uiPopups.push_back({ViewType::Of<T>(), std::move(popup), base, underTheBanner});
}

void UIManager::Init()
{
    Engine::SceneManager& scenes = _context.engine->Scenes();
    auto find = [&scenes](const char* name) {
        Engine::SceneObject* canvas = scenes.FindObjectIncludingInactive(name);
        // A missing canvas stops Init before any view is registered.
        if (!canvas) {
            throw LobbyError(std::string("The lobby scene has no ") + name);
        }
        return canvas;
    };
    _canvas = find("Canvas");
    _canvasPopupsBack = find("CanvasPopupsBack");
    _canvasPopupsFront = find("CanvasPopupsFront");
    CheckForScreenSize();

    // Each under the canvas its view is built on.
    Engine::SceneObject& pages = *_canvas;
    Engine::SceneObject& back = *_canvasPopupsBack;
    Engine::SceneObject& front = *_canvasPopupsFront;
    AddPage<AutorizationPage>(pages);
    AddPage<SceneLobbyPage>(pages);
    AddPage<PrivacyPolicyPage>(pages);
    // The pages are initialised before any popup is registered, so a popup lookup made from a
    // page's Init finds nothing.
    InitViews(_uiPages);

    // In the lobby's creation order. Those marked have their titles, values or keys where the
    // lost connection's banner lies, and no place for it keeps them clear (it keeps clear of a
    // game's keys and jackpot bar); drawn above it they would take taps through its blocker.
    // They are veiled while it stands. The notices, the please-wait notice, the sound level,
    // the message line and the jackpot bar stay clear of it.
    constexpr bool underTheBanner = true;
    AddPopup<LoadingPopup>(front);
    AddPopup<MessagesLinePopup>(front);
    AddPopup<ChangeSoundLevelPopup>(front);
    AddPopup<BuyMoneyPopup>(front, underTheBanner);
    AddPopup<FortuneWhellPopup>(front, underTheBanner);
    AddPopup<FortunaWheelWinPopup>(front, underTheBanner);
    AddPopup<InfoPopup>(front);
    AddPopup<GameInfoPopup>(front);
    AddPopup<RegistrationPopup>(front, underTheBanner);
    AddPopup<InboxPopup>(front, underTheBanner);
    AddPopup<PhoneBonusPopup>(front, underTheBanner);
    AddPopup<JackpotResultPopup>(front, underTheBanner);
    // The back and front canvases each keep their own order, so registration order matters only
    // between popups of the same canvas.
    AddPopup<JackpotPopup>(back);
    AddPopup<BigWin5Popup>(back, underTheBanner);
    AddPopup<BigWin10Popup>(back, underTheBanner);
    AddPopup<SuperWin20Popup>(back, underTheBanner);
    AddPopup<MegaWin50Popup>(back, underTheBanner);
    AddPopup<UltraWin100Popup>(back, underTheBanner);
    AddPopup<UltraWin500Popup>(back, underTheBanner);
    AddPopup<KindPopup>(back, underTheBanner);
    AddPopup<PurchasesPopup>(front, underTheBanner);
    AddPopup<PurchaseTimePopup>(front, underTheBanner);
    AddPopup<BlockerPopup>(front);
    AddPopup<ScreenResolutionPopup>(front);
    // Runs after all popups are registered, so one popup's Init can already look up another.
    InitViews(_uiPopups);
}

void UIManager::Update()
{
    // A view not built yet is hidden and has nothing to update.
    for (auto& page : _uiPages) {
        if (page.base->IsBuilt()) page.view->Update();
    }
    for (auto& popup : _uiPopups) {
        if (popup.base->IsBuilt()) popup.view->Update();
    }
    // A popup may show itself (or be built) outside DrawPopup.
    VeilThePopupsUnderTheBanner();
    const Engine::Screen& screen = _context.engine->GetPlatform().GetScreen();
    const std::pair<int, int> size{screen.Width(), screen.Height()};
    if (size != _cachedScreenSize) {
        // Stored before the handler runs, so each new size is handled once, even one the handler
        // ignores.
        _cachedScreenSize = size;
        OnScreenSizeChanged(size.first, size.second);
    }
}

void UIManager::OnScreenSizeChanged(int width, int height)
{
    // Checked before the division below. An ignored size leaves the warning and the canvas scaling
    // as they were.
    if (height <= 0 || width <= 0) {
        Engine::Log::Warning("UIManager: screen size {}x{} ignored", width, height);
        return;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // The warning is built when it is first needed; one never built is not up.
    const Slot<IUIPopup>* warningSlot = FindPopupSlot(ViewType::Of<ScreenResolutionPopup>());
    if (aspect < MIN_SCREEN_ASPECT) {
        // The ScreenActive test keeps a warning that is already up from being drawn again at each
        // further size change. A warning that cannot be built comes back as null and is skipped.
        if (auto* warning = Popup<ScreenResolutionPopup>(); warning && !warning->ScreenActive()) {
            DrawPopup<ScreenResolutionPopup>();
        }
    } else if (warningSlot && warningSlot->base->IsBuilt() &&
               static_cast<ScreenResolutionPopup*>(warningSlot->view.get())->ScreenActive()) {
        HidePopup<ScreenResolutionPopup>();
    }
    // The callback is optional, and it is called only while the lobby is in the GAME state.
    if (GameClient::Get<IAppStateManager>().GetAppState() == AppState::GAME && _options.checkForChangedScreenSize) {
        _options.checkForChangedScreenSize();
    }
    CheckForScreenSize();
}

void UIManager::CheckForScreenSize()
{
    const Engine::Screen& screen = _context.engine->GetPlatform().GetScreen();
    if (screen.Width() <= 0 || screen.Height() <= 0) {
        return;
    }
    const float weight = CanvasMatchWeight(static_cast<float>(screen.Width()), static_cast<float>(screen.Height()));
    for (Engine::SceneObject* canvas : {_canvas, _canvasPopupsBack, _canvasPopupsFront}) {
        // The pointers are filled by Init; a canvas not found yet, or one without a scaler, is
        // passed over.
        if (!canvas) continue;
        if (auto* scaler = canvas->GetComponent<Engine::CanvasScaler>()) {
            scaler->matchWidthOrHeight = weight;
        }
    }
}

void UIManager::Dispose()
{
    for (auto& page : _uiPages) {
        if (page.base->IsBuilt()) page.view->Dispose();
        // Retire comes after the built check and closes views never built, so a late event cannot
        // build one. The slots stay in the lists; built views remain findable.
        page.base->Retire();
    }
    for (auto& popup : _uiPopups) {
        if (popup.base->IsBuilt()) popup.view->Dispose();
        popup.base->Retire();
    }
}

const UIManager::Slot<IUIElement>* UIManager::FindPageSlot(ViewType type) const
{
    for (const auto& page : _uiPages) {
        // The first slot of the type decides. A left-out view is reported just like one that was
        // never registered.
        if (page.type == type) return page.base->IsLeftOut() ? nullptr : &page;
    }
    return nullptr;
}

const UIManager::Slot<IUIPopup>* UIManager::FindPopupSlot(ViewType type) const
{
    for (const auto& popup : _uiPopups) {
        if (popup.type == type) return popup.base->IsLeftOut() ? nullptr : &popup;
    }
    return nullptr;
}

IUIElement* UIManager::FindPage(ViewType type) const
{
    const Slot<IUIElement>* page = FindPageSlot(type);
    // Although the lookup is const, it may build the view here. A failed build gives null, so
    // callers get either a built view or nothing.
    return page && page->base->EnsureBuilt() ? page->view.get() : nullptr;
}

IUIPopup* UIManager::FindPopup(ViewType type) const
{
    const Slot<IUIPopup>* popup = FindPopupSlot(type);
    return popup && popup->base->EnsureBuilt() ? popup->view.get() : nullptr;
}

void UIManager::SetPage(ViewType type, bool hideAll)
{
    // Looked up, and built if need be, before anything is hidden, so a page that cannot be had
    // leaves the current one on screen. The error below is also logged for a page that is left
    // out.
    IUIElement* page = FindPage(type);
    if (!page) {
        Engine::Log::Error("UIManager: SetPage of a page that is not registered");
        return;
    }
    if (hideAll) {
        // This hides the requested page too if it is built; Show below brings it back.
        for (auto& p : _uiPages) {
            if (p.base->IsBuilt()) p.view->Hide();
        }
    } else if (_currentPage) {
        _currentPage->Hide();
    }
    // Set before Show, so a page that switches pages from within its own Show is not overwritten
    // as the current one afterwards.
    _currentPage = page;
    page->Show();
}

void UIManager::HidePage(ViewType type)
{
    const Slot<IUIElement>* slot = FindPageSlot(type);
    if (!slot) {
        Engine::Log::Error("UIManager: HidePage of a page that is not registered");
        return;
    }
    // A page not built yet is hidden already, so there is nothing to do and no error to log.
    if (!slot->base->IsBuilt()) return;
    IUIElement* page = slot->view.get();
    page->Hide();
    // Hiding some other page leaves the current one alone. Clearing the pointer keeps the next
    // SetPage from hiding this page a second time.
    if (page == _currentPage) {
        _currentPage = nullptr;
    }
}

void UIManager::DrawPopup(ViewType type, const std::any& data, bool setMainPriority)
{
    IUIPopup* popup = FindPopup(type);
    if (!popup) {
        Engine::Log::Error("UIManager: DrawPopup of a popup that is not registered");
        return;
    }
    if (setMainPriority) {
        popup->SetMainPriority();
    }
    if (data.has_value()) {
        popup->Show(data);
    } else {
        popup->Show();
    }
    // Done after Show, because the popup may have been built just now, and SetVeiled passes over
    // unbuilt views. If the popup is the banner itself, the marked popups are veiled at once and
    // not only at the next Update.
    VeilThePopupsUnderTheBanner();
}

void UIManager::HidePopup(ViewType type)
{
    if (const Slot<IUIPopup>* popup = FindPopupSlot(type); popup && popup->base->IsBuilt()) {
        popup->view->Hide();
    }
    // If the banner was the popup just hidden, this can lift the veil without waiting for the next
    // frame.
    VeilThePopupsUnderTheBanner();
}

void UIManager::VeilThePopupsUnderTheBanner()
{
    const Slot<IUIPopup>* bannerSlot = FindPopupSlot(ViewType::Of<GameInfoPopup>());
    // A banner that is left out or not built counts as not standing, so the loop below then
    // unveils the marked popups.
    const bool stands = bannerSlot && bannerSlot->base->IsBuilt() &&
                        static_cast<const GameInfoPopup*>(bannerSlot->view.get())->CountsDownALostConnection();
    for (auto& popup : _uiPopups) {
        if (popup.underTheBanner) popup.base->SetVeiled(stands);
    }
}

bool UIManager::IsPopupShown(ViewType type) const
{
    const Slot<IUIPopup>* popup = FindPopupSlot(type);
    // Asks through the slot, so the question never builds the popup.
    return popup && popup->base->IsShown();
}

void UIManager::HideSessionPopups()
{
    for (auto& popup : _uiPopups) {
        // The screen-size warning follows the screen, not the player.
        if (popup.type == ViewType::Of<ScreenResolutionPopup>() || !popup.base->IsBuilt()) continue;
        popup.view->Hide();
        // Called after Hide, since ForgetSession expects the popup to be hidden.
        popup.view->ForgetSession();
    }
    VeilThePopupsUnderTheBanner();
}

Engine::SecureKeyStore& UIManager::SecureKeys() const
{
    // A key store given in the options takes precedence; otherwise the engine storage's own is
    // used.
    return _options.secureKeys ? *_options.secureKeys : _context.engine->GetStorage().KeyStore();
}

} // namespace Tarvolim::Ondrith
