#include "platform/MessageBox.h"

#include "platform/DesktopIdentity.h"
#include "platform/Display.h"
#include "platform/Paths.h"
#include "platform/QuitRequest.h"

#include <FL/Fl.H>
#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <SDL.h>

#include <cstdlib>
#include <memory>

namespace mz {

namespace {
// FLTK waits in loops of its own while a dialog or a box is open, where the main loop never
// runs: this looks in on them ten times a second. A quit request (a signal, or the close of the
// main window, which only SDL's queue holds) closes every FLTK window so that the loop ends and
// its caller can end the program; a second start's request brings the dialog to the front.
void WatchWhileWaiting(void*) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) RequestQuit();
    }
    if (QuitRequested()) {
        while (Fl_Window* w = Fl::first_window())
            w->hide();
    } else if (TakeRaiseRequest()) {
        if (Fl_Window* w = Fl::modal() ? Fl::modal() : Fl::first_window()) w->show();
    }
    Fl::repeat_timeout(0.1, WatchWhileWaiting);
}
} // namespace

void PrepareDesktopWindows() {
    static bool done = false;
    if (done) return;
    done = true;
    Fl::scheme("gtk+");
    Fl::background(0xf0, 0xf0, 0xf0);
    fl_ok = "OK";
    fl_close = "OK";
    fl_cancel = "Annuler";
    fl_yes = "Oui";
    fl_no = "Non";
    Fl_Window::default_xclass(WindowClass);
    // FLTK's sans-serif faces ask fontconfig for "sans", which a machine holding only the
    // fonts this program needs may answer with a monospace face: the boxes name the face the
    // package brings (the screen's text uses it too).
    Fl::set_font(FL_HELVETICA, " Liberation Sans");
    Fl::set_font(FL_HELVETICA_BOLD, "BLiberation Sans");
    Fl::set_font(FL_HELVETICA_ITALIC, "ILiberation Sans");
    Fl::set_font(FL_HELVETICA_BOLD_ITALIC, "PLiberation Sans");
    static std::unique_ptr<Fl_PNG_Image> icon;
    if (FileExists(IconPath())) {
        icon = std::make_unique<Fl_PNG_Image>(IconPath().c_str());
        if (icon->w() > 0) Fl_Window::default_icon(icon.get());
    }
    Fl::add_timeout(0.1, WatchWhileWaiting);
}

bool ShowMessageBox(TBoxIcon icon, const std::string& caption, const std::string& text) {
    // FLTK speaks to the X server (directly, or through the desktop's X bridge).
    const char* x = std::getenv("DISPLAY");
    if (!HasRealDisplay() || !x || !*x) return false;
    PrepareDesktopWindows();
    Fl_Widget* sign = fl_message_icon();
    sign->box(FL_OVAL_BOX);
    sign->labelfont(FL_HELVETICA_BOLD);
    sign->labelsize(28);
    if (icon == TBoxIcon::biError) {
        sign->color(fl_rgb_color(0xd0, 0x24, 0x24));
        sign->labelcolor(FL_WHITE);
    } else {
        sign->color(fl_rgb_color(0xf5, 0xb8, 0x00));
        sign->labelcolor(FL_BLACK);
    }
    fl_message_title(caption.c_str());
    fl_alert("%s", text.c_str());
    // Without this the closed box stays painted on the screen and swallows clicks.
    Fl::check();
    if (QuitRequested()) EndOnQuitRequest();
    return true;
}

} // namespace mz
