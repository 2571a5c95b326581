// The printer: the system's default printer, one page at a time. A page is drawn in printer
// pixels (300 per inch) from the top-left corner of the printable area, then sent as a
// one-page PDF to the default CUPS destination.
#pragma once

#include "platform/Bitmap.h"

#include <memory>
#include <string>

namespace mz {

enum class TPrinterOrientation { poPortrait, poLandscape };

constexpr int PrinterDpi = 300;

// A paper size as CUPS gives it: hundredths of millimetres, the sheet held upright, with the
// margins the printer cannot print on.
struct TMediaSize {
    int Width = 0, Length = 0;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TMediaSize&) const = default;
};

// What is used when the printer does not say which paper it holds.
constexpr TMediaSize A4Media{21000, 29700, 0, 0, 0, 0};

// Where a page lies for one orientation: the sheet in PDF points, the printable area in
// printer pixels, and its top-left corner on the sheet.
struct TPageLayout {
    double SheetWidthPt = 0, SheetHeightPt = 0;
    int OriginX = 0, OriginY = 0; // printer pixels from the sheet's top-left corner
    int PageWidth = 0, PageHeight = 0;
};

// A landscape page is the upright sheet turned a quarter to the left: its left margin is the
// sheet's bottom one and its top margin the sheet's left one.
TPageLayout LayOutPage(const TMediaSize& media, TPrinterOrientation orientation);

// The printer as the program uses it. One document of one page: SelectDefault, BeginDoc,
// StretchDraw as often as needed, EndDoc. Every failure throws EPlatformError with a French
// message for the error box; a document left unfinished by a failure is dropped by the next
// BeginDoc.
class TPrinter {
  public:
    virtual ~TPrinter() = default;
    // Takes the system's default printer and the paper it holds.
    virtual void SelectDefault() = 0;
    virtual void BeginDoc(TPrinterOrientation orientation) = 0;
    // The printable area of the document begun, in printer pixels.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // Draws the bitmap scaled into the rectangle (printer pixels from the printable area's
    // top-left corner) by nearest pixel, so an enlarged drawing keeps its crisp edges. An
    // empty rectangle draws nothing.
    virtual void StretchDraw(const TRect& dest, const Bitmap& bmp) = 0;
    // Ends the page and hands the document to the printer.
    virtual void EndDoc() = 0;
};

// The printer of the program: the CUPS one unless another was installed.
TPrinter& Printer();
// Installs a printer in place of the current one (tests); returns the previous one. Passing
// null goes back to the CUPS printer.
std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> printer);
std::unique_ptr<TPrinter> NewCupsPrinter();

// The program's printing messages.
std::string MsgNoPrinter();                         // "Aucune imprimante n'est installée"
std::string MsgNoPrintService();                    // no print server answers
std::string MsgPrintFailed(const std::string& why); // "L'impression a échoué : %s"

} // namespace mz
