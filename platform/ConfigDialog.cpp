#include "platform/ConfigDialog.h"

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/QuitRequest.h"
#include "platform/Settings.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Round_Button.H>
#include <FL/fl_draw.H>

#include <memory>
#include <vector>

namespace mz {

// ---- the dialog's state and handlers -------------------------------------------------------

TfrmConfig::TfrmConfig(std::string settingsPath, std::string bannerPath, TConfigLocks locks)
    : FSettingsPath(std::move(settingsPath)), FBannerPath(std::move(bannerPath)), FLocks(locks) {
    const bool windowed = FLocks.Windowed.value_or(true);
    RadioButton4 = {windowed, !FLocks.Windowed};
    RadioButton5 = {!windowed, !FLocks.Windowed};
    const int depth = FLocks.Depth.value_or(32);
    RadioButton1 = {depth == 8, false};
    RadioButton2 = {depth == 16, false};
    RadioButton3 = {depth != 8 && depth != 16, false};
    if (!windowed) RadioButton5Click();
}

TfrmConfig::~TfrmConfig() = default;

TRadioButton& TfrmConfig::Radio(int index) {
    switch (index) {
    case 1:
        return RadioButton1;
    case 2:
        return RadioButton2;
    case 3:
        return RadioButton3;
    case 4:
        return RadioButton4;
    default:
        return RadioButton5;
    }
}

void TfrmConfig::Button1Click() {
    TSettingsFile settings(FSettingsPath); // a missing file is created by the first write
    if (!FLocks.Windowed) settings.WriteInteger("Général", "Fenêtre", RadioButton4.Checked ? 1 : 0);
    // The depth goes in whichever mode was chosen: in a window it is simply the choice last
    // checked, which the next full-screen start will use.
    const int depth = RadioButton1.Checked ? 8 : RadioButton2.Checked ? 16 : 32;
    if (!FLocks.Depth) settings.WriteInteger("Général", "Couleur", depth);
    Close();
}

void TfrmConfig::BitBtn2Click() {
    Close();
}

void TfrmConfig::RadioButton4Click() {
    RadioButton1.Enabled = false;
    RadioButton2.Enabled = false;
    RadioButton3.Enabled = false;
}

void TfrmConfig::RadioButton5Click() {
    const bool free = !FLocks.Depth;
    RadioButton1.Enabled = free;
    RadioButton2.Enabled = free;
    RadioButton3.Enabled = free;
}

void TfrmConfig::ClickRadio(int index) {
    if (index < 1 || index > 5) return;
    TRadioButton& clicked = Radio(index);
    if (!clicked.Enabled || clicked.Checked) return;
    const int first = index <= 3 ? 1 : 4, last = index <= 3 ? 3 : 5;
    for (int i = first; i <= last; ++i)
        Radio(i).Checked = i == index;
    if (index == 4) RadioButton4Click();
    if (index == 5) RadioButton5Click();
}

void TfrmConfig::ClickOK() {
    // The dialog closes whatever the handler meets: a file that cannot be written is said in
    // the error box, and the first-run loop simply asks again.
    Close();
    try {
        Button1Click();
    } catch (const std::exception& e) {
        ShowErrorBox(e.what());
    }
}

void TfrmConfig::ClickCancel() {
    BitBtn2Click();
}
// Annuler is the cancel button: Escape presses it.
void TfrmConfig::PressEscape() {
    BitBtn2Click();
}
void TfrmConfig::CloseBox() {
    Close();
}

// ---- who answers -----------------------------------------------------------------------------

namespace {
TConfigPrompts& Prompts() {
    static TConfigPrompts prompts;
    return prompts;
}
} // namespace

TConfigPrompts SetConfigPrompts(TConfigPrompts prompts) {
    TConfigPrompts old = std::move(Prompts());
    Prompts() = std::move(prompts);
    return old;
}

bool ConfigPromptsAvailable() {
    return Prompts().Dialog || HasRealDisplay();
}

void ShowConfigWarning(const std::string& caption, const std::string& text) {
    if (Prompts().Warning)
        Prompts().Warning(caption, text);
    else
        ShowWarningBox(caption, text);
}

// ---- the FLTK window -------------------------------------------------------------------------

namespace {

// The dialog face of the desktop the program was made for; the dialog looks like a dialog
// to the grown-ups who meet it.
const Fl_Color clBtnFace = fl_rgb_color(0xd4, 0xd0, 0xc8);
const Fl_Color clWindowText = FL_BLACK;
constexpr int FontSize = 11; // "MS Sans Serif", 11 pixels high

// A group box: an etched frame whose top edge runs through the middle of its caption.
class TGroupBox : public Fl_Group {
  public:
    TGroupBox(int x, int y, int w, int h, const char* caption) : Fl_Group(x, y, w, h, caption) {
        box(FL_NO_BOX);
        align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT); // the caption is ours to draw, on the frame
        color(clBtnFace);
        labelsize(FontSize);
        labelcolor(clWindowText);
    }

    // Enter belongs to the dialog's default button. Left to itself a group that holds the
    // pointer (the radio button just clicked is in it) would take Enter to move the focus.
    int handle(int event) override {
        const int key = Fl::event_key();
        if (event == FL_SHORTCUT && (key == FL_Enter || key == FL_KP_Enter)) {
            for (int i = 0; i < children(); ++i)
                if (child(i)->takesevents() && child(i)->handle(FL_SHORTCUT)) return 1;
            return 0;
        }
        return Fl_Group::handle(event);
    }

  protected:
    void draw() override {
        fl_font(labelfont(), labelsize());
        const int textHeight = fl_height();
        const int top = y() + textHeight / 2;
        fl_rectf(x(), y(), w(), h(), color());
        fl_draw_box(FL_ENGRAVED_FRAME, x(), top, w(), h() - (top - y()), color());
        const int textWidth = static_cast<int>(fl_width(label()));
        fl_color(color());
        fl_rectf(x() + 6, y(), textWidth + 4, textHeight);
        fl_color(labelcolor());
        fl_draw(label(), x() + 8, y() + textHeight - fl_descent());
        draw_children();
    }
};

// A push button with a glyph before its caption: the green check mark of OK, the red cross
// of Annuler. The default button wears a dark outline and answers Enter from anywhere in
// the dialog; a focused button answers Enter itself, so Enter on Annuler never writes.
class TGlyphButton : public Fl_Button {
  public:
    enum TGlyph { gkOK, gkCancel };
    TGlyphButton(int x, int y, int w, int h, const char* caption, TGlyph glyph, bool isDefault)
        : Fl_Button(x, y, w, h, caption), FGlyph(glyph), FDefault(isDefault) {
        box(FL_UP_BOX);
        down_box(FL_DOWN_BOX);
        color(clBtnFace);
        labelsize(FontSize);
        labelcolor(clWindowText);
    }

    int handle(int event) override {
        const int key = Fl::event_key();
        const bool enter = key == FL_Enter || key == FL_KP_Enter;
        if (event == FL_KEYBOARD && enter && Fl::focus() == this) {
            do_callback();
            return 1;
        }
        if (event == FL_SHORTCUT && enter && FDefault) {
            do_callback();
            return 1;
        }
        // Whichever button holds the focus is the one Enter presses and the one outlined:
        // the other button's outline changes with it.
        if ((event == FL_FOCUS || event == FL_UNFOCUS) && window()) window()->redraw();
        return Fl_Button::handle(event);
    }

  protected:
    void draw() override {
        const bool pressed = value() != 0;
        int bx = x(), by = y(), bw = w(), bh = h();
        const bool otherButtonFocused =
            Fl::focus() != this && dynamic_cast<TGlyphButton*>(Fl::focus()) != nullptr;
        if (Fl::focus() == this || (FDefault && !otherButtonFocused)) {
            fl_color(FL_BLACK);
            fl_rect(bx, by, bw, bh);
            ++bx, ++by, bw -= 2, bh -= 2;
        }
        fl_draw_box(pressed ? down_box() : box(), bx, by, bw, bh, color());

        fl_font(labelfont(), labelsize());
        const int glyphSize = 11, gap = 4;
        const int textWidth = static_cast<int>(fl_width(label()));
        const int shift = pressed ? 1 : 0;
        const int left = bx + (bw - glyphSize - gap - textWidth) / 2 + shift;
        const int middle = by + bh / 2 + shift;
        const int gy = middle - glyphSize / 2;
        if (FGlyph == gkOK) {
            fl_color(active_r() ? fl_rgb_color(0x00, 0x80, 0x00) : FL_INACTIVE_COLOR);
            fl_line_style(FL_SOLID | FL_CAP_ROUND | FL_JOIN_ROUND, 2);
            fl_line(left + 1, gy + 6, left + 4, gy + 9, left + 10, gy + 2);
        } else {
            fl_color(active_r() ? fl_rgb_color(0xc0, 0x00, 0x00) : FL_INACTIVE_COLOR);
            fl_line_style(FL_SOLID | FL_CAP_ROUND, 2);
            fl_line(left + 2, gy + 2, left + 9, gy + 9);
            fl_line(left + 2, gy + 9, left + 9, gy + 2);
        }
        fl_line_style(0);
        fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
        fl_draw(label(), left + glyphSize + gap, by + shift, textWidth + 2, bh, FL_ALIGN_LEFT);
        if (Fl::focus() == this && Fl::visible_focus())
            draw_focus(FL_FLAT_BOX, bx + 2, by + 2, bw - 4, bh - 4);
    }

  private:
    TGlyph FGlyph;
    bool FDefault;
};

// The banner with its automatic transparency (the colour of the bottom-left pixel) turned into
// an alpha channel, then stretched into its box. The see-through pixels carry the dialog
// face as their colour so the smoothing at the rounded corners blends toward the face and not
// toward the key colour. A missing picture leaves the box empty: it is only decoration.
std::unique_ptr<Fl_RGB_Image> LoadBanner(const std::string& path, int width, int height) {
    Bitmap picture;
    if (path.empty() || !FileExists(path)) return nullptr;
    try {
        picture.LoadFromFile(path);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (picture.Empty()) return nullptr;
    const int w = picture.Width(), h = picture.Height();
    const TColor key = picture.Pixel(0, h - 1);
    unsigned char faceR, faceG, faceB;
    Fl::get_color(clBtnFace, faceR, faceG, faceB);
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor c = picture.Pixel(x, y);
            unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            if (c == key) {
                p[0] = faceR, p[1] = faceG, p[2] = faceB, p[3] = 0;
            } else {
                p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF, p[3] = 0xFF;
            }
        }
    Fl_RGB_Image full(rgba.data(), w, h, 4);
    const Fl_RGB_Scaling previous = Fl_Image::RGB_scaling();
    Fl_Image::RGB_scaling(FL_RGB_SCALING_BILINEAR);
    std::unique_ptr<Fl_RGB_Image> scaled(static_cast<Fl_RGB_Image*>(full.copy(width, height)));
    Fl_Image::RGB_scaling(previous);
    return scaled;
}

// A radio button that repaints the dialog face behind itself (its caption would otherwise
// thicken each time it is drawn again over itself) and keeps that face when disabled: only
// its caption and circle grey out.
class TRadio : public Fl_Round_Button {
  public:
    using Fl_Round_Button::Fl_Round_Button;

  protected:
    void draw() override {
        fl_rectf(x(), y(), w(), h(), color());
        Fl_Round_Button::draw();
    }
};

class TConfigWindow {
  public:
    explicit TConfigWindow(TfrmConfig& form);
    void Run();

  private:
    static void OnRadio(Fl_Widget* w, void* self);
    static void OnOK(Fl_Widget*, void* self);
    static void OnCancel(Fl_Widget*, void* self);
    static void OnWindow(Fl_Widget*, void* self);
    Fl_Round_Button* NewRadio(int x, int y, int w, int h, const char* caption);
    void Show(); // the model's state on the widgets, or the window away once it closed

    TfrmConfig& FForm;
    std::unique_ptr<Fl_RGB_Image> FBanner; // outlives the window that shows it
    const std::string FCaption;            // the window keeps a pointer to its label
    Fl_Double_Window FWindow;
    Fl_Round_Button* FRadios[5] = {};
};

TConfigWindow::TConfigWindow(TfrmConfig& form)
    : FForm(form), FBanner(LoadBanner(form.BannerPath(), 369, 81)),
      FCaption(std::string(ApplicationTitle) + " - Configuration"),
      FWindow(384, 285, FCaption.c_str()) {
    FWindow.color(clBtnFace);
    FWindow.labelsize(FontSize);
    FWindow.callback(OnWindow, this);

    // Created in the tab order: the depth group, OK, Annuler, then the window group.
    auto* colours = new TGroupBox(160, 120, 185, 97, "Nombre de couleurs");
    // 113 pixels held "16 millions (32 bits)" in the narrow system font of old; the sans
    // font here is wider, so these buttons reach across the group rather than cut it short.
    const int depthWidth = 185 - 16 - 8;
    FRadios[0] = NewRadio(160 + 16, 120 + 24, depthWidth, 17, "256 (8 bits)");
    FRadios[1] = NewRadio(160 + 16, 120 + 48, depthWidth, 17, "65536 (16 bits)");
    FRadios[2] = NewRadio(160 + 16, 120 + 72, depthWidth, 17, "16 millions (32 bits)");
    colours->end();
    auto* ok = new TGlyphButton(96, 248, 75, 25, "OK", TGlyphButton::gkOK, true);
    ok->callback(OnOK, this);
    auto* cancel = new TGlyphButton(192, 248, 75, 25, "Annuler", TGlyphButton::gkCancel, false);
    cancel->callback(OnCancel, this);
    auto* windowed = new TGroupBox(32, 120, 105, 97, "Mode fenêtré");
    FRadios[3] = NewRadio(32 + 16, 120 + 24, 65, 17, "Oui");
    FRadios[4] = NewRadio(32 + 16, 120 + 48, 65, 17, "Non");
    windowed->end();
    auto* image = new Fl_Box(8, 8, 369, 81);
    image->box(FL_NO_BOX);
    if (FBanner) image->image(FBanner.get());
    FWindow.end();

    FWindow.size_range(384, 285, 384, 285); // a fixed dialog border
    FWindow.position((Fl::w() - 384) / 2, (Fl::h() - 285) / 2);
    FWindow.set_modal();
    Show();
}

Fl_Round_Button* TConfigWindow::NewRadio(int x, int y, int w, int h, const char* caption) {
    auto* r = new TRadio(x, y, w, h, caption);
    r->type(FL_RADIO_BUTTON);
    r->color(clBtnFace);
    r->selection_color(clWindowText);
    r->labelsize(FontSize);
    r->labelcolor(clWindowText);
    r->callback(OnRadio, this);
    return r;
}

void TConfigWindow::Show() {
    for (int i = 0; i < 5; ++i) {
        const TRadioButton& state = FForm.Radio(i + 1);
        FRadios[i]->value(state.Checked ? 1 : 0);
        if (state.Enabled)
            FRadios[i]->activate();
        else
            FRadios[i]->deactivate();
    }
    if (FForm.Closed()) FWindow.hide();
}

void TConfigWindow::OnRadio(Fl_Widget* w, void* self) {
    auto& me = *static_cast<TConfigWindow*>(self);
    for (int i = 0; i < 5; ++i)
        if (me.FRadios[i] == w) me.FForm.ClickRadio(i + 1);
    me.Show();
}

void TConfigWindow::OnOK(Fl_Widget*, void* self) {
    auto& me = *static_cast<TConfigWindow*>(self);
    me.FWindow.hide(); // off the screen before a possible error box
    Fl::check();
    me.FForm.ClickOK();
    me.Show();
}

void TConfigWindow::OnCancel(Fl_Widget*, void* self) {
    auto& me = *static_cast<TConfigWindow*>(self);
    me.FForm.ClickCancel();
    me.Show();
}

// The window's own callback: Escape pressed where nothing else took it, or the close box.
void TConfigWindow::OnWindow(Fl_Widget*, void* self) {
    auto& me = *static_cast<TConfigWindow*>(self);
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        me.FForm.PressEscape();
    else
        me.FForm.CloseBox();
    me.Show();
}

void TConfigWindow::Run() {
    FWindow.show();
    while (FWindow.shown())
        Fl::wait();
    // Without this the closed dialog stays painted on the screen and swallows clicks.
    Fl::check();
    // Closed by a quit request: the program ends here, before anything else is asked.
    if (QuitRequested()) EndOnQuitRequest();
}

} // namespace

void TfrmConfig::ShowModal() {
    if (Prompts().Dialog) {
        Prompts().Dialog(*this);
        return;
    }
    if (!HasRealDisplay()) return; // nobody to answer: as if cancelled
    PrepareDesktopWindows();
    TConfigWindow window(*this);
    window.Run();
}

} // namespace mz
