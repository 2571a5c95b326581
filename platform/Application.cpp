#include "platform/Application.h"

#include "platform/Error.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace mz {

TApplication& TApplication::Instance() {
    static TApplication app;
    return app;
}

void TApplication::Guard(const std::function<void()>& handler, TEventKind kind) {
    if (kind == TEventKind::Action) FLastRedrawFailure.clear();
    bool failed = false;
    try {
        handler();
    } catch (const std::exception& e) {
        const std::string message = DescribeFailure(e);
        if (kind == TEventKind::Redraw && message == FLastRedrawFailure) return;
        if (kind == TEventKind::Redraw) FLastRedrawFailure = message;
        ShowErrorBox(message);
        failed = true;
    }
    // The box took the focus; giving it back activates the main window again. That
    // activation must never itself start another one.
    if (failed && FForm && !FActivating && HasRealDisplay()) {
        FActivating = true;
        try {
            FForm->FormActivate();
        } catch (const std::exception& e) {
            ShowErrorBox(DescribeFailure(e));
        }
        FActivating = false;
    }
}

namespace {
TMouseButton ButtonOf(Uint8 b) {
    if (b == SDL_BUTTON_RIGHT) return TMouseButton::mbRight;
    if (b == SDL_BUTTON_MIDDLE) return TMouseButton::mbMiddle;
    return TMouseButton::mbLeft;
}
int KeyOf(SDL_Keycode k) {
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    if (k >= 'a' && k <= 'z') return k - 'a' + 'A';
    return static_cast<int>(k);
}
} // namespace

void TApplication::Dispatch(const void* p) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(p);
    IFormEvents& f = *FForm;
    switch (e.type) {
    case SDL_QUIT:
        Close();
        break;
    case SDL_MOUSEBUTTONDOWN:
        Guard([&] { f.MouseDown(ButtonOf(e.button.button), e.button.x, e.button.y); });
        break;
    case SDL_MOUSEBUTTONUP:
        Guard([&] { f.MouseUp(ButtonOf(e.button.button), e.button.x, e.button.y); });
        break;
    case SDL_MOUSEMOTION:
        Guard([&] { f.MouseMove(e.motion.x, e.motion.y); }, TEventKind::Redraw);
        break;
    case SDL_KEYUP:
        Guard([&] { f.KeyUp(KeyOf(e.key.keysym.sym)); });
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
            Guard([&] { f.FormPaint(); }, TEventKind::Redraw);
        break;
    default:
        break;
    }
}

void TApplication::Run(IFormEvents& form) {
    FForm = &form;
    Guard([&] { form.FormActivate(); });
    if (!FClosing) Guard([&] { form.FormPaint(); });
    SDL_Event e;
    while (!FClosing && SDL_WaitEvent(&e))
        Dispatch(&e);
    FForm = nullptr;
}

void TApplication::ProcessMessages() {
    if (!FForm || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e;
    while (!FClosing && SDL_PollEvent(&e))
        Dispatch(&e);
}

bool HasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver) return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    const char* env = std::getenv("SDL_VIDEODRIVER");
    return !(env && (std::strcmp(env, "dummy") == 0 || std::strcmp(env, "offscreen") == 0));
}

bool OpenDisplay(std::string& why) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (!StartVideo(why)) return false;
    // Without a desktop SDL may settle for a driver that shows nothing (a console or an
    // off-screen one): the program would then run with no window at all. Only the tests ask
    // for the off-screen driver, by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool desktop =
        driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
    const bool requested = driver && asked && *asked && std::strstr(asked, driver) != nullptr;
    if (!desktop && !requested) {
        why = std::string("aucun bureau graphique (pilote ") + (driver ? driver : "aucun") + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

void UseRealErrorBox(TSurfaceControl& surface) {
    SetErrorBoxHandler([&surface](const std::string& message) {
        auto* window = static_cast<SDL_Window*>(surface.WindowHandle());
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, TApplication::Instance().Title.c_str(),
                                     message.c_str(), window) != 0)
            std::fprintf(stderr, "%s: %s\n", ApplicationTitle, message.c_str());
    });
}

void ShowWarningBox(const std::string& caption, const std::string& text) {
    if (!HasRealDisplay() || SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(),
                                                      text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

} // namespace mz
