#include "platform/Splash.h"

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/QuitRequest.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Progress.H>

namespace mz {

struct TSplashForm::TWidgets {
    std::unique_ptr<Fl_Double_Window> Window;
    std::vector<unsigned char> PictureBytes; // red, green, blue: what Picture shows
    std::unique_ptr<Fl_RGB_Image> Picture;
    Fl_Box* Image = nullptr;
    Fl_Box* Label = nullptr;
    Fl_Progress* Progress = nullptr;
};

TSplashForm::TSplashForm(const std::string& picturePath) {
    if (!HasRealDisplay()) return;
    PrepareDesktopWindows();
    FWidgets = std::make_unique<TWidgets>();
    TWidgets& w = *FWidgets;
    w.Window = std::make_unique<Fl_Double_Window>(512, 256, "Mazurelle");
    w.Window->border(0);
    w.Window->color(FL_WHITE);
    w.Window->position((Fl::w() - 512) / 2, (Fl::h() - 256) / 2);
    w.Image = new Fl_Box(0, 0, 512, 256);
    // Read by the program's own reader, the file in one go: FLTK's reads it a byte at a
    // time, which cost more than the rest of the splash. A picture that cannot be read leaves
    // the splash white, with its steps.
    Bitmap picture;
    try {
        picture.LoadFromFile(picturePath);
    } catch (const EPlatformError&) { // the bitmap stays empty
    }
    if (!picture.Empty()) {
        w.PictureBytes.reserve(static_cast<size_t>(picture.Width()) * picture.Height() * 3);
        for (const TColor c : picture.Pixels())
            for (int shift : {0, 8, 16})
                w.PictureBytes.push_back(static_cast<unsigned char>(c >> shift));
        w.Picture = std::make_unique<Fl_RGB_Image>(w.PictureBytes.data(), picture.Width(),
                                                   picture.Height(), 3);
        w.Image->image(w.Picture.get());
    }
    w.Label = new Fl_Box(16, 208, 480, 20);
    w.Label->labelfont(FL_HELVETICA_BOLD_ITALIC);
    w.Label->labelsize(16);
    w.Label->labelcolor(FL_BLACK);
    w.Label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    w.Label->box(FL_NO_BOX);
    w.Progress = new Fl_Progress(16, 232, 249, 16);
    w.Progress->minimum(0);
    w.Progress->maximum(20);
    w.Progress->value(0);
    w.Progress->selection_color(fl_rgb_color(0x2a, 0x7f, 0xd4));
    w.Window->end();
}

TSplashForm::~TSplashForm() {
    if (FWidgets && FWidgets->Window) {
        FWidgets->Window->hide();
        Fl::check();
    }
}

void TSplashForm::Show() {
    if (FWidgets) FWidgets->Window->show();
    ProcessMessages();
}

void TSplashForm::SetLabel(const std::string& utf8) {
    FLabel = utf8;
    if (FWidgets) FWidgets->Label->copy_label(utf8.c_str());
}

void TSplashForm::StepIt() {
    FPosition = std::min(FPosition + 1, 20);
    if (FWidgets) FWidgets->Progress->value(static_cast<float>(FPosition));
}

void TSplashForm::ProcessMessages() {
    if (FWidgets) Fl::check();
    // Asked to end while starting: nothing has been written yet, so the program simply ends.
    if (QuitRequested()) EndOnQuitRequest();
}

} // namespace mz
