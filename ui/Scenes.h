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

// What is in hand from the selectors: one value, so that whether something is carried and
// what it is cannot disagree. A placed object picked up from the drawing is not carried: it
// is Screen.SelectedObject, and the two never go together.
enum class TCarryKind {
    ckNothing,
    ckScene,  // the scene shown in the scene selector
    ckObject, // the object shown in the object selector, its pictures in Screen.HandPicture
    // A scene whose picture could not be set: in hand, with nothing to show, until it is
    // thrown away or dropped; it is neither set again nor placed.
    ckUnusableScene,
};
using enum TCarryKind;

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

    // ---- fields, in the order and with the meaning of the main form ---------------------
    std::string FAppDir;
    std::string FWorkDir;
    TPictureStyle FPictureStyle = psColour;
    TScreenMode FMode = smNone;
    TScreenMode FReturnMode = smNone;
    int FSceneIndex = 0;
    int FObjectIndex = 0;
    TCarryKind FCarryKind = ckNothing;
    int FCurrentColour = 0;
    bool FWindowed = false;

    TSurfaceControl MainDraw;
    // What the redraw keeps from one frame to the next.
    TRedrawCache FRedraw;
    // Told of every picture of the interface library a screen draws and of the rectangle it
    // covers (larger than the picture where it is stretched). The artwork tool listens, to
    // check the pictures against the hit areas; nothing listens in the program.
    std::function<void(const TPictureItem& picture, const TRect& where)> FOnToolDrawn;
    // The child's drawing and its undo history.
    TDocument Doc;
    // What the screens keep from one event to the next.
    TScreenState Screen;
    // The five picture libraries, alive for the whole run; only their contents are reloaded.
    TPictureLibrary ToolImages, ObjBinImages, ObjColImages, ScnBinImages, ScnColImages;

    // Where the settings, the work folder and the save slots live: beside the program when
    // its folder can be written (a portable copy, the build folder), else in the user's own
    // folders (an installation for the whole system). The pictures are always read from
    // FAppDir. An installation also reads the system-wide settings (FSharedSettingsDirs) for
    // what the user's own file does not say.
    bool FPortable = true;
    std::string FSettingsDir;
    std::vector<std::string> FSharedSettingsDirs;
    std::string FDataDir;
    TSettings FSettings; // as read at start-up

    // Something taken from a selector is in hand.
    bool Carrying() const { return FCarryKind != ckNothing; }

    // ---- start-up and shutdown ------------------------------------------------------
    void FormCreate();
    void FormActivate() override;
    void FormDestroy();
    void SplashStep(const std::string& text);
    void LoadSceneObjects(int n);
    // The document and the screens' state of a new run: an empty drawing, no undo, nothing
    // in hand, no thumbnail, preview or choice kept.
    void StartRunState();
    // Makes `next` the drawing, releasing the one before; what the screens kept of the former
    // drawing goes with it.
    void ReplaceDrawing(TDrawing next);
    void PrepareObjectLibraries();
    void PrepareToolImages();
    // Progress reached by the splash form during the last start-up (0 when none was shown).
    int SplashProgress() const { return FSplashProgress; }

    // ---- the drawing in progress, kept between runs (DrawingKeeping.cpp) -------------------
    // Folder: the user's state folder, or the work folder of a portable copy.
    TKeeping FKeeping;
    // At the start: the kept drawing becomes the drawing (unless the settings say Reprendre=0);
    // one that cannot be read is set aside and the start is blank.
    void ResumeKeptDrawing();
    // After each action: a keep is scheduled when the drawing or the choices changed.
    void ActionDone() override;
    int PendingWorkDue() override;
    void RunPendingWork() override;
    void KeepDrawingNow();
    // At the end of the run, whatever ends it: what is not kept yet is kept now.
    void KeepDrawingAtEnd();

    // ---- screens ----------------------------------------------------------------------
    void FormPaint() override;
    void FirstFrameShown() override;
    void RedrawScreen(bool flip);
    // The screen drawn again from nothing kept, so that every picture on it is drawn anew (and
    // told to FOnToolDrawn).
    void RedrawAfresh(bool flip);
    void DrawSelectors(const TInterfaceView& view);
    void DrawSelectorCell(int index, const TPictureLibrary& library, TSurfaceControl& control,
                          int left, int top);
    void DrawPalette();
    void RenderDrawing(TDrawing& drawing, bool flip, TRenderStyle style);
    // The drawing area as RenderDrawing draws it, made apart: the back buffer is left alone.
    Bitmap ComposedDrawing(TDrawing& drawing, TRenderStyle style);
    void SetClipRects(const std::vector<TRect>& rects);
    void ClearClip();

    // ---- composition screen --------------------------------------------------------------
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

    // ---- colouring screen ---------------------------------------------------------------
    void ColourMouseUp(TMouseButton button, int x, int y);

    // ---- save and load gallery ----------------------------------------------------------
    void DrawGalleryScreen();
    void GalleryMouseMove(int x, int y);
    void GalleryMouseUp(int x, int y);
    std::string SlotPath(int slot) const; // "\res\dessins\drw<slot>\drw.drw"

    // ---- print screen -------------------------------------------------------------------
    void DrawPrintScreen();
    void PrintDrawing();
    void PrintMouseDown(int x, int y);
    void PrintMouseMove(int x, int y);
    void PrintMouseUp(int x, int y);

    // ---- toolbar ------------------------------------------------------------------------
    void ToolbarPressStep(int x, int y);
    void ToolbarReleaseStep(int x, int y);
    void TooltipStep(int x, int y);
    void CursorStep();
    std::string UndoPath() const { return FWorkDir + "/st1.drw"; }
    // Just before each change of the drawing. When the snapshot's file cannot be written the
    // snapshot is kept in memory and the change still made; one box says why, once.
    void TakeUndoSnapshot();
    void UndoClick();

    // ---- configuration ------------------------------------------------------------------
    // The gate at the very start of the creation: "CONFIG" as first argument, and the
    // first-run loop while there is no settings file.
    void ConfigurationGate();
    // The user's own settings file: the one the configuration dialog writes.
    std::string SettingsPath() const;
    // The own file, then the system-wide ones.
    TSettings ReadSettings() const;
    // The folder of the drawings and scratch files: one running copy at a time uses it.
    const std::string& DataDir() const { return FDataDir; }

    // ---- events -----------------------------------------------------------------------
    void MouseDown(TMouseButton button, int x, int y) override { MainDrawMouseDown(button, x, y); }
    void MouseMove(int x, int y) override { MainDrawMouseMove(x, y); }
    void MouseUp(TMouseButton button, int x, int y) override { MainDrawMouseUp(button, x, y); }
    void KeyUp(int key) override { FormKeyUp(key); }
    void MainDrawMouseDown(TMouseButton button, int x, int y);
    void MainDrawMouseMove(int x, int y);
    void MainDrawMouseUp(TMouseButton button, int x, int y);
    void FormKeyUp(int key);

    // A resource path: the program's folder followed by a fixed relative part such as
    // "\res\sc1\S_clr.bmp", matched on disk without regard to letter case.
    std::string ResPath(const std::string& relative) const;

  private:
    void DrawTool(const std::string& name, int x, int y);
    void DrawTool(const TPlacedPicture& placed) { DrawTool(placed.Name, placed.X, placed.Y); }
    void DrawToolItem(const TPictureItem& picture, int x, int y);
    void StretchToolItem(const TPictureItem& picture, const TRect& where);
    void WhiteStart();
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

    std::vector<std::string> FArgs;
    std::unique_ptr<TSplashForm> frmSplash;
    bool FSnapshotFaultShown = false; // the box for a snapshot file not written was shown
    int FSplashProgress = 0;
};

} // namespace mz
