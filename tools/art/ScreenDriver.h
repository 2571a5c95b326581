// The screens as the program itself puts them together: its main form, headless, over a
// resource tree, driven with the pointer as a child drives it, and telling which interface
// pictures it draws and where. The layout checks and sheets look at nothing else.
#pragma once

#include "platform/Bitmap.h"
#include "platform/PictureLibrary.h"
#include "ui/ScreenGeometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mz {
class TfrmScenes;
}

namespace mz::art {

enum class TScreen { Composition, Colouring, Save, Load, Print, About };
constexpr TScreen AllScreens[] = {TScreen::Composition, TScreen::Colouring, TScreen::Save,
                                  TScreen::Load,        TScreen::Print,     TScreen::About};
const char* ScreenName(TScreen s);

// An interface picture as a screen drew it: a copy of the picture with the transparency it had,
// and the rectangle it covered (larger than the picture where it was stretched).
struct TDrawnPicture {
    TPictureItem Picture;
    TRect Where;
};

// A screen as shown: its pixels, and the interface pictures drawn for it, in the order drawn.
struct TShot {
    Bitmap Surface;
    std::vector<TDrawnPicture> Pictures;
};

class TScreenDriver {
  public:
    // A private program folder whose resource tree shows every entry of `res` but the save
    // slots, which are its own and empty; the form started there as the program starts it,
    // windowed, silent, leaving no pictures for the parents. Throws on failure.
    explicit TScreenDriver(const std::string& res);
    ~TScreenDriver(); // and neither copied nor moved: the form reports to this driver

    // From the composition screen: to `screen` (the print screen over the composition screen),
    // shown afresh, and back. `beforeShot` runs on `screen` just before the shot is taken, as
    // the pointer is moved to show a hover.
    TShot Visit(TScreen screen, const std::function<void()>& beforeShot = {});

    // The interface library as the program prepared it at start-up.
    const TPictureLibrary& Tools() const;

    // The pointer, at the middle of a hit area.
    void Click(const TRect& area);
    void Move(const TRect& area);

    // On the composition screen: scene `scene` (1-based) set as the background, with objects
    // 1, 5 and 9 of its set centred where the layout sheets show them.
    void ComposeSample(int scene);
    // Sets the scene shown in the selector as the background. Set again, the drawing looks
    // the same, and there is something to undo.
    void SetScene();
    // Saves the drawing into `slot`, or loads it from there, through the gallery.
    void Save(int slot);
    void Load(int slot);
    // Two clicks on the trash: a blank drawing, nothing to undo.
    void Clear();

  private:
    void ClickAt(int x, int y);
    TShot ShotOf(const std::function<void()>& show);
    void ShowScene(int scene);
    void ShowObject(int object);

    struct TFolder;
    std::unique_ptr<TFolder> FFolder;
    std::unique_ptr<TfrmScenes> FForm;
    std::vector<TDrawnPicture> FDrawn;
};

} // namespace mz::art
