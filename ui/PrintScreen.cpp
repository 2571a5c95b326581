// The print screen and printing on the default printer. The screen shows a box with a preview
// of each of the three ways to print: the drawing in colour, as a colouring page, or both on
// one upright page.
#include "ui/Scenes.h"
#include "ui/SoundCues.h"

#include "platform/Printer.h"

namespace mz {

namespace {

constexpr TColor PrintHighlightColour = 0x00FFFF; // yellow

// The box is centred on the drawing area.
TPlacedPicture PrintBoxOf(const TPictureLibrary& tools) {
    const TPictureItem& box = tools.Find(PrintBoxPictureName);
    return PrintBoxPicture(box.Width(), box.Height());
}

// The first option whose hit area holds the point, or 0.
int OptionAt(const TPlacedPicture& box, int x, int y) {
    for (int k = 0; k < 3; ++k)
        if (Offset(PrintOptions[k].Hit, box.X, box.Y).Contains(x, y)) return k + 1;
    return 0;
}

Bitmap Thumb(const Bitmap& shot) {
    Bitmap thumb(PreviewWidth, PreviewHeight);
    thumb.StretchDraw({0, 0, PreviewWidth, PreviewHeight}, shot);
    return thumb;
}

const Bitmap& PreviewOf(const TScreenState& s, int option) {
    return option == 1 ? *s.PrintColourThumb : option == 2 ? *s.PrintLineThumb : *s.PrintBothThumb;
}

} // namespace

void TfrmScenes::DrawPrintScreen() {
    // The previews cost two compositions, each made apart as the gallery's: built once a visit,
    // reused by every move.
    if (!Screen.PrintPreviewReady) {
        Screen.PrintColourShot = ComposedDrawing(Doc.Drawing, rsColoured);
        Screen.PrintColourThumb = Thumb(*Screen.PrintColourShot);
        Screen.PrintLineShot = ComposedDrawing(Doc.Drawing, rsLineArt);
        Screen.PrintLineThumb = Thumb(*Screen.PrintLineShot);
        Screen.PrintBothThumb.emplace(PreviewWidth, 2 * PreviewHeight);
        Screen.PrintBothThumb->Draw(0, 0, *Screen.PrintColourThumb);
        Screen.PrintBothThumb->Draw(0, PreviewHeight, *Screen.PrintLineThumb);
        Screen.PrintPreviewReady = true;
    }

    // Only the drawing area is drawn: around it the screen keeps the interface it was
    // entered from.
    RenderDrawing(Doc.Drawing, false, rsColoured);
    const TPlacedPicture box = PrintBoxOf(ToolImages);
    const int x0 = box.X, y0 = box.Y;
    DrawToolItem(ToolImages.Find(PrintBoxPictureName), x0, y0);
    for (int k = 1; k <= 3; ++k) {
        const TPrintOption& o = PrintOptions[k - 1];
        // The outline follows the pointer until a choice is made, then stays on the choice.
        if ((Screen.PrintHover == k && Screen.PrintChoice == -1) || Screen.PrintChoice == k) {
            MainDraw.PenColor = PrintHighlightColour;
            MainDraw.PenWidth = 3;
            MainDraw.Rectangle(Offset(o.Highlight, x0, y0));
            MainDraw.PenColor = clBlack;
            MainDraw.PenWidth = 1;
            MainDraw.ReleaseCanvas();
        }
        const Bitmap& preview = PreviewOf(Screen, k);
        MainDraw.CopyRect(Offset(o.Place, x0, y0), preview,
                          {0, 0, preview.Width(), preview.Height()});
        MainDraw.ReleaseCanvas();
        if (o.Framed) {
            // The frame is in the brush colour, left white by the screen entered from.
            MainDraw.PenColor = clBlack;
            MainDraw.PenWidth = 1;
            MainDraw.FrameRect(Offset(o.Highlight, x0, y0));
            MainDraw.ReleaseCanvas();
        }
    }
    if (FAids && Screen.PrintChoice >= 1 && Screen.PrintChoice <= 3)
        DrawAidOutline(Offset(PrintOptions[Screen.PrintChoice - 1].Highlight, x0, y0));
}

void TfrmScenes::PrintDrawing() {
    // Nothing chosen yet: nothing is printed and the screen stays; the child is told to choose.
    if (Screen.PrintChoice < 1 || Screen.PrintChoice > 3) {
        FMode = smPrint;
        CueChooseLayoutFirst();
        return;
    }
    const bool both = Screen.PrintChoice == 3;
    const Bitmap& surface = MainDraw.Surface();
    Bitmap page(surface.Width(), both ? 2 * DrawingHeight : surface.Height());
    if (both) {
        RenderDrawing(Doc.Drawing, false, rsColoured);
        page.CopyRect(DrawingArea, surface, DrawingArea);
        MainDraw.ReleaseCanvas();
        RenderDrawing(Doc.Drawing, false, rsLineArt);
        page.CopyRect(Offset(DrawingArea, 0, DrawingHeight), surface, DrawingArea);
        MainDraw.ReleaseCanvas();
    } else {
        RenderDrawing(Doc.Drawing, false, Screen.PrintChoice == 2 ? rsLineArt : rsColoured);
        page.CopyRect(DrawingArea, surface, DrawingArea);
        MainDraw.ReleaseCanvas();
    }
    // The page goes through the scratch file, which stays until the next print.
    const std::string scratch = FWorkDir + "/temp.bmp";
    page.SaveToFile(scratch);
    page.LoadFromFile(scratch);
    page.Transparent = false;

    TPrinter& printer = Printer();
    printer.SelectDefault();
    printer.BeginDoc(both ? TPrinterOrientation::poPortrait : TPrinterOrientation::poLandscape);
    // A whole scale only, so every pixel of the page becomes the same square of dots. A page
    // smaller than the bitmap gives 0 and a blank sheet.
    const int k = both ? printer.PageHeight() / page.Height() : printer.PageWidth() / page.Width();
    printer.StretchDraw({0, 0, k * page.Width(), k * page.Height()}, page);
    printer.EndDoc();
    FPrintPace.Printed(TPrintPace::TClock::now());
    CuePrintSent();
    RenderDrawing(Doc.Drawing, true, rsColoured);

    Screen.ReleasePrintPreviews();
    Screen.PrintChoice = -1;
    FMode = FReturnMode;
    SetScreenCursor(TCursor::crHandPoint);
}

void TfrmScenes::PrintMouseMove(int x, int y) {
    Screen.PrintHover = OptionAt(PrintBoxOf(ToolImages), x, y);
    DrawPrintScreen();
    MainDraw.Flip();
}

void TfrmScenes::PrintMouseDown(int x, int y) {
    // The choice is the option the last move found; a press elsewhere only drops the hover.
    if (OptionAt(PrintBoxOf(ToolImages), x, y) != 0)
        Screen.PrintChoice = Screen.PrintHover;
    else
        Screen.PrintHover = 0;
    DrawPrintScreen();
    MainDraw.Flip();
}

void TfrmScenes::PrintMouseUp(int x, int y) {
    if (PrintButtonArea.Contains(x, y)) {
        PrintDrawing();
    } else if (PrintCancelArea.Contains(x, y)) {
        FMode = FReturnMode;
        SetScreenCursor(TCursor::crHandPoint);
        Screen.ReleasePrintPreviews();
        Screen.PrintChoice = -1;
        FormPaint();
    }
}

} // namespace mz
