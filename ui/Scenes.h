// The main form: start-up and shutdown, the screens, and what the child does on them. One
// class whose methods live in several files by concern (Startup, Redraw, Compositor, ...).
#pragma once

#include "document/Document.h"
#include "document/Drawing.h"
#include "document/Regions.h"
#include "platform/Application.h"
#include "platform/PictureLibrary.h"
#include "platform/Settings.h"
#include "platform/Splash.h"
#include "platform/Surface.h"
#include "ui/Classroom.h"
#include "ui/KeptDrawing.h"
#include "ui/ScreenGeometry.h"
#include "ui/ScreenLayers.h"
#include "ui/ScreenMode.h"
#include "ui/ScreenState.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mz {

// How a drawing is composed.
enum class TRenderStyle { rsLineArt, rsColoured };
using enum TRenderStyle;

class TfrmScenes : public IFormEvents {
  public:
    // appDir: the program's folder (the resource tree is appDir/res); args: the command line
    // after the program's name; installed: appDir is an installation's shared data folder,
    // which is never written, however writable it may be (to root).
    TfrmScenes(std::string appDir, std::vector<std::string> args, bool installed = false);
    ~TfrmScenes() override;

    // ---- what the form shows, read-only from outside --------------------------------------
    const std::string& AppDir() const { return FAppDir; }
    const std::string& WorkDir() const { return FWorkDir; }
    TPictureStyle PictureStyle() const { return FPictureStyle; }
    TScreenMode Mode() const { return FMode; }
    TScreenMode ReturnMode() const { return FReturnMode; }
    int SceneIndex() const { return FSceneIndex; }
    int ObjectIndex() const { return FObjectIndex; }
    int CurrentColour() const { return FCurrentColour; } // -1: none chosen yet
    bool Windowed() const { return FWindowed; }
    // The areas the buttons answer in: grown over the gaps with the visible aids ("Repères").
    const TButtonAreas& Buttons() const { return FAids ? AidedButtons : PlainButtons; }
    // The window's picture as the last redraw left it.
    const TSurfaceControl& Surface() const { return MainDraw; }
    // The child's drawing and its undo history.
    const TDocument& Document() const { return Doc; }
    // What the screens keep from one event to the next (the hand, the trash, the thumbnails).
    const TScreenState& State() const { return Screen; }
    // The picture libraries: the interface's, and the selectors' in either look.
    const TPictureLibrary& ToolLibrary() const { return ToolImages; }
    const TPictureLibrary& SceneLibrary(TPictureStyle style) const {
        return style == psColour ? ScnColImages : ScnBinImages;
    }
    const TPictureLibrary& ObjectLibrary(TPictureStyle style) const {
        return style == psColour ? ObjColImages : ObjBinImages;
    }
    // Where the drawing in progress is kept, and how the last keep went.
    const TKeeping& Keeping() const { return FKeeping; }

    // ---- named operations -------------------------------------------------------------
    // The screen becomes `mode`, to come back to `comingBackTo` (the about, gallery and print
    // screens go back there), as the toolbar's buttons make it; nothing is redrawn yet. A
    // gallery entered looks at every slot's files again at its next drawing.
    void EnterScreen(TScreenMode mode, TScreenMode comingBackTo);
    // Told of every picture of the interface library a screen draws and of the rectangle it
    // covers (larger than the picture where it is stretched). The artwork tool listens, to
    // check the pictures against the hit areas; nothing listens in the program.
    void OnToolDrawn(std::function<void(const TPictureItem& picture, const TRect& where)> f) {
        FOnToolDrawn = std::move(f);
    }

    // What the school's settings decide, as read at start-up.
    const TClassroomRules& Rules() const { return FRules; }

    // Something taken from a selector is in hand.
    bool Carrying() const { return Screen.Hand.Carrying(); }

    // ---- start-up and shutdown ------------------------------------------------------
    // The running program's boxes are real ones, over this form's window, which the main loop
    // serves (the screen tests record theirs instead and run no loop).
    void UseRealErrorBoxes() { UseRealErrorBox(MainDraw); }
    void FormCreate();
    void FormActivate() override;
    void FormDestroy();
    // The selectors' object libraries become scene `n`'s (1-based), as a scene arrow reads them.
    void LoadSceneObjects(int n);
    // Makes `next` the drawing, releasing the one before; what the screens kept of the former
    // drawing goes with it (a load, the resume, a clear).
    void ReplaceDrawing(TDrawing next);
    // Progress reached by the splash form during the last start-up (0 when none was shown).
    int SplashProgress() const { return FSplashProgress; }

    // ---- the drawing in progress, kept between runs (DrawingKeeping.cpp) -------------------
    // After each action: a keep is scheduled when the drawing or the choices changed.
    void ActionDone() override;
    int PendingWorkDue() override;
    void RunPendingWork() override;
    void KeepDrawingNow();

    // ---- screens ----------------------------------------------------------------------
    void FormPaint() override;
    void FirstFrameShown() override;
    void RedrawScreen(bool flip);
    // The screen drawn again from nothing kept, so that every picture on it is drawn anew (and
    // told to FOnToolDrawn).
    void RedrawAfresh(bool flip);
    void RenderDrawing(TDrawing& drawing, bool flip, TRenderStyle style);
    void SetClipRects(const std::vector<TRect>& rects);
    void ClearClip();
    void DrawGalleryScreen();
    void PrintDrawing();

    // ---- files ------------------------------------------------------------------------
    std::string SlotPath(int slot) const; // "\res\dessins\drw<slot>\drw.drw"
    std::string UndoPath() const { return FWorkDir + "/st1.drw"; }
    // The user's own settings file: the one the configuration dialog writes.
    std::string SettingsPath() const;
    // The folder of the drawings and scratch files: one running copy at a time uses it.
    const std::string& DataDir() const { return FDataDir; }

    // Just before each change of the drawing. When the snapshot's file cannot be written the
    // snapshot is kept in memory and the change still made; one box says why, once.
    void TakeUndoSnapshot();

    // ---- events -----------------------------------------------------------------------
    void MouseDown(TMouseButton button, int x, int y) override { MainDrawMouseDown(button, x, y); }
    void MouseMove(int x, int y) override { MainDrawMouseMove(x, y); }
    void MouseUp(TMouseButton button, int x, int y) override { MainDrawMouseUp(button, x, y); }
    void KeyUp(int key) override { FormKeyUp(key); }
    void WindowResized() override { MainDraw.Reshow(); }
    void KeyDown(int key, TShiftState shift) override { FormKeyDown(key, shift); }
    bool CloseQuery() override;
    void MainDrawMouseDown(TMouseButton button, int x, int y);
    void MainDrawMouseMove(int x, int y);
    void MainDrawMouseUp(TMouseButton button, int x, int y);
    void FormKeyUp(int key);
    void FormKeyDown(int key, TShiftState shift);
    void GalleryMouseMove(int x, int y);

  private:
    // ---- what the events and the operations above run -----------------------------------
    // Start-up.
    void SplashStep(const std::string& text);
    // The document and the screens' state of a new run: an empty drawing, no undo, nothing
    // in hand, no thumbnail, preview or choice kept.
    void StartRunState();
    void PrepareObjectLibraries();
    void PrepareToolImages();
    // At the start: the kept drawing becomes the drawing (unless the settings say Reprendre=0);
    // one that cannot be read is set aside and the start is blank.
    void ResumeKeptDrawing();
    // At the end of the run, whatever ends it: what is not kept yet is kept now.
    void KeepDrawingAtEnd();
    // The gate at the very start of the creation: "CONFIG" as first argument, and the
    // first-run loop while there is no settings file.
    void ConfigurationGate();
    // The own file, then the system-wide ones.
    TSettings ReadSettings() const;
    // A resource path: the program's folder followed by a fixed relative part such as
    // "\res\sc1\S_clr.bmp", matched on disk without regard to letter case.
    std::string ResPath(const std::string& relative) const;

    // Drawing the screens.
    void DrawSelectors(const TInterfaceView& view);
    void DrawSelectorCell(int index, const TPictureLibrary& library, TSurfaceControl& control,
                          int left, int top);
    void DrawPalette(const TInterfaceView& view);
    // The swatch of the colour in hand, marked with the visible aids; -1 without them or before
    // any choice.
    int MarkedSwatch() const;
    // The drawing area as RenderDrawing draws it, made apart: the back buffer is left alone.
    Bitmap ComposedDrawing(TDrawing& drawing, TRenderStyle style);
    // The same in the coloured look for a drawing read AsFiled, composed into `picture`, each
    // object repainted from its marks into `object` on its way: both keep their pixels for the
    // next drawing, so composing slot after slot allocates nothing. `picture` may be the
    // drawing's own canvas, then composed in place.
    void ComposeColouredInto(Bitmap& picture, Bitmap& object, TDrawing& drawing);
    void DrawPrintScreen();

    // The composition screen.
    void ScnUpClick();
    void ScnDownClick();
    void ObjUpClick();
    void ObjDownClick();
    void ComposeMouseDown(TMouseButton button, int x, int y);
    void ComposeMouseMove(int x, int y);
    void ComposeMouseUp(TMouseButton button, int x, int y);
    void LoadHandPictures();
    // A click on the trash, at the press on this screen and at the release on the colouring
    // screen: every second one clears the drawing and goes back to composing.
    void TrashClick();
    // An object picked up from the drawing is put down where it is now.
    void PutDownSelected();
    // The colouring screen, the gallery, the print screen and the toolbar.
    void ColourMouseUp(TMouseButton button, int x, int y);
    void GalleryMouseUp(int x, int y);
    // After a save: the drawing's picture into the class folder, when the settings name one.
    // A failure is one line on standard error, never a box: the save itself is done.
    void LeaveClassFolderPicture();
    void PrintMouseDown(int x, int y);
    void PrintMouseMove(int x, int y);
    void PrintMouseUp(int x, int y);
    void ToolbarPressStep(int x, int y);
    void ToolbarReleaseStep(int x, int y);
    void TooltipStep(int x, int y);
    void CursorStep();
    void UndoClick();

    // ---- fields, in the order and with the meaning of the main form ---------------------
    TSurfaceControl MainDraw;
    // The child's drawing and its undo history.
    TDocument Doc;
    // What the screens keep from one event to the next.
    TScreenState Screen;
    // The five picture libraries, alive for the whole run; only their contents are reloaded.
    TPictureLibrary ToolImages, ObjBinImages, ObjColImages, ScnBinImages, ScnColImages;
    // The drawing in progress kept between runs. Folder: the user's state folder, or the work
    // folder of a portable copy.
    TKeeping FKeeping;
    // Where the gallery reads each slot's canvas, composes the slot and repaints its objects:
    // kept for the whole run (two drawing areas' pictures and an object's), so that no page
    // of them faults twice.
    Bitmap FSlotCanvas, FSlotPicture, FSlotObject;
    std::string FAppDir;
    std::string FWorkDir;
    TPictureStyle FPictureStyle = psColour;
    TScreenMode FMode = smNone;
    TScreenMode FReturnMode = smNone;
    int FSceneIndex = 0;
    int FObjectIndex = 0;
    int FCurrentColour = 0;
    bool FWindowed = false;
    // "Repères": the choices marked on the screens, the screens told apart by a picture, and
    // the palette's and buttons' areas grown over the gaps (ui/ScreenGeometry.h).
    bool FAids = false;
    // What the redraw keeps from one frame to the next.
    TRedrawCache FRedraw;
    std::function<void(const TPictureItem& picture, const TRect& where)> FOnToolDrawn;
    // Where the settings, the work folder and the save slots live: beside the program when
    // its folder can be written (a portable copy, the build folder), else in the user's own
    // folders (an installation for the whole system). The pictures are always read from
    // FAppDir. An installation also reads the system-wide settings (FSharedSettingsDirs) for
    // what the user's own file does not say.
    bool FPortable = true;
    bool FInstalled = false; // appDir is the installation's tree: its picture files are mapped
    std::string FSettingsDir;
    std::vector<std::string> FSharedSettingsDirs;
    std::string FDataDir;
    TSettings FSettings; // as read at start-up

    void DrawTool(const std::string& name, int x, int y);
    void DrawTool(const TPlacedPicture& placed) { DrawTool(placed.Name, placed.X, placed.Y); }
    void DrawToolItem(const TPictureItem& picture, int x, int y);
    void StretchToolItem(const TPictureItem& picture, const TRect& where);
    void WhiteStart();
    // The visible aids' thick outline just around `r`; the brush colour is left as it was.
    void DrawAidOutline(const TRect& r);
    void DrawUndoButton(const TInterfaceView& view);
    void DrawTrash(const TInterfaceView& view);
    void DrawColumnButtons();
    void DrawAboutScreen();
    void DrawAboutPicture();
    // What the interface pictures of the current screen show; they are drawn from it alone.
    TInterfaceView InterfaceView() const;
    void DrawComposeInterface(const TInterfaceView& view);
    void DrawColourInterface(const TInterfaceView& view);
    void DrawInterfaceOf(const TInterfaceView& view);
    TLayerKey CurrentLayerKey() const;
    // The composition, colouring and about screens from the kept interface; false when the
    // redraw must take the long way.
    bool ComposedRedraw(bool flip, bool onlySelectedMoved);
    void ShowTooltip(const std::string& name, int x, int y);

    // What the child does on the composition screen.
    TPlacedObject& SelectedPlaced(); // the placed object picked up
    void DrawCarried(int x, int y);
    void PickUpAt(TMouseButton button, int x, int y);
    void SwitchStyle(int x, int y);
    void SetCarriedScene();
    void PlaceCarriedObject(int x, int y);
    void DeleteSelected();
    void ShowNewScene();
    // ... and on the colouring screen.
    void ChooseColour(const TPictureItem& palette, int x, int y);
    // With the visible aids: the nearer swatch, a gap or border counting, and the choice shown;
    // false where no grown area holds the point.
    bool ChooseNearColour(int x, int y);
    void ChooseSwatch(size_t swatch);
    void FillRegionAt(int x, int y);
    // The save or load screen, from the screen to come back to.
    void OpenGallery(TScreenMode mode);
    // The gallery's thumbnails: of one slot (failing as the reader does), of every slot whose
    // files changed (the message of the first that failed, empty when none did).
    void BuildSlotThumbnails(int slot, const std::string& path, const TFileIdentity& text,
                             TPictureLookups& lookups);
    std::string BuildThumbnails();
    // The first run's display questions have their answers in a settings file.
    bool DisplayQuestionsAnswered() const;

    std::vector<std::string> FArgs;
    std::unique_ptr<TSplashForm> frmSplash;
    bool FSnapshotFaultShown = false; // the box for a snapshot file not written was shown
    TClassroomRules FRules;
    TPrintPace FPrintPace;
    int FSplashProgress = 0;
};

} // namespace mz
