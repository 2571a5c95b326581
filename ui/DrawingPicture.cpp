#include "ui/DrawingPicture.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/PngFile.h"
#include "platform/Settings.h"
#include "platform/UserPictures.h"
#include "ui/Scenes.h"

#include <cstdio>
#include <exception>

namespace mz {

std::string DrawingPicturesFolder() {
    return UserPicturesFolder() + "/Mazurelle";
}

std::string DrawingPicturePath(int slot) {
    return DrawingPicturesFolder() + "/dessin-" + std::to_string(slot) + ".png";
}

namespace {

// Whatever happens while the drawing is composed for the picture, the back buffer's drawing
// area gets back what the screen showed: colours are read from it, and the next flip shows it.
class TKeptDrawingArea {
  public:
    explicit TKeptDrawingArea(TSurfaceControl& control) : FControl(control) {
        FKept.CopyRect(Area, FControl.Surface(), Area);
    }
    ~TKeptDrawingArea() {
        FControl.Surface().CopyRect(Area, FKept, Area);
        FControl.ReleaseCanvas();
    }
    TKeptDrawingArea(const TKeptDrawingArea&) = delete;
    TKeptDrawingArea& operator=(const TKeptDrawingArea&) = delete;

    static constexpr TRect Area{0, 0, DrawingWidth, DrawingHeight};

  private:
    TSurfaceControl& FControl;
    Bitmap FKept{DrawingWidth, DrawingHeight};
};

Bitmap ComposedDrawing(TfrmScenes& form) {
    TKeptDrawingArea kept(form.MainDraw);
    form.RenderDrawing(form.Doc.Drawing, false, rsColoured);
    Bitmap picture(DrawingWidth, DrawingHeight);
    picture.CopyRect(TKeptDrawingArea::Area, form.MainDraw.Surface(), TKeptDrawingArea::Area);
    return picture;
}

} // namespace

void LeaveDrawingPicture(TfrmScenes& form, int slot) {
    if (!form.FSettings.ReadBool(SettingsSection, KeyDrawingPictures, true)) return;
    const std::string path = DrawingPicturePath(slot);
    try {
        const Bitmap picture = ComposedDrawing(form);
        if (!ForceDirectories(DrawingPicturesFolder()))
            Fail(MsgCannotWrite(DrawingPicturesFolder()));
        SavePngFile(picture, path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Mazurelle : image du dessin %d non enregistrée : %s\n", slot,
                     e.what());
    }
}

} // namespace mz
