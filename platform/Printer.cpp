// The default CUPS printer. The page is drawn with cairo into a one-page PDF held in memory and
// sent to the default destination of the CUPS server the environment names (CUPS_SERVER, the
// user's client.conf, or the local scheduler).
#include "platform/Printer.h"

#include "platform/CairoImage.h"
#include "platform/Error.h"
#include "platform/SharedLibrary.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mz {

std::string MsgNoPrinter() {
    return "Aucune imprimante n'est installée";
}
std::string MsgNoPrintService() {
    return "Aucune imprimante n'est disponible : le service d'impression ne répond pas";
}
std::string MsgPrintFailed(const std::string& why) {
    return "L'impression a échoué : " + why;
}

namespace {

// libcups and what it brings (TLS, Kerberos, service discovery) are loaded at the first print,
// not at program start: most runs never print.
#define MZ_CUPS_FUNCTIONS(F)                                                                       \
    F(cupsCancelDestJob)                                                                           \
    F(cupsCopyDestInfo)                                                                            \
    F(cupsCreateDestJob)                                                                           \
    F(cupsEncryption)                                                                              \
    F(cupsFindDestDefault)                                                                         \
    F(cupsFinishDestDocument)                                                                      \
    F(cupsFreeDestInfo)                                                                            \
    F(cupsFreeDests)                                                                               \
    F(cupsGetDestMediaByName)                                                                      \
    F(cupsGetDestMediaDefault)                                                                     \
    F(cupsGetNamedDest)                                                                            \
    F(cupsGetOption)                                                                               \
    F(cupsLastError)                                                                               \
    F(cupsLastErrorString)                                                                         \
    F(cupsServer)                                                                                  \
    F(cupsSetServer)                                                                               \
    F(cupsStartDestDocument)                                                                       \
    F(cupsWriteRequestData)                                                                        \
    F(httpClose)                                                                                   \
    F(httpConnect2)                                                                                \
    F(ippErrorString)                                                                              \
    F(ippGetString)                                                                                \
    F(ippPort)
// Holds one pointer for each name in the list above, typed from the CUPS header. A function added
// to that list is both declared here and bound by LoadCups, and must be called through this table.
// The pointers are null until LoadCups has succeeded.
struct TCupsApi {
#define MZ_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    MZ_CUPS_FUNCTIONS(MZ_CUPS_POINTER)
#undef MZ_CUPS_POINTER
};
TSharedLibrary CupsLibrary("libcups.so.2");
TCupsApi Cups;

// Loads libcups at the first call; a system without it cannot print, and the box says so.
void LoadCups() {
    // Set only after full success, so a failed load is tried again at the next print.
    static bool bound = false;
    if (bound) return;
    // Bound into a local table first: if one function is missing, the shared table is not left
    // half filled. Binding stops at the first failure, so the error text belongs to it.
    TCupsApi api;
    bool found = CupsLibrary.Open();
#define MZ_CUPS_BIND(name) found = found && CupsLibrary.Bind(api.name, #name);
    MZ_CUPS_FUNCTIONS(MZ_CUPS_BIND)
#undef MZ_CUPS_BIND
    if (!found) Fail(MsgPrintFailed(CupsLibrary.Error()));
    Cups = api;
    bound = true;
}

int ToPrinterPixels(int hundredthsOfMm) {
    // An inch is 2540 hundredths of a millimetre. A4 width: 21000 * 300 / 2540 = 2480.3, rounded
    // to 2480.
    return static_cast<int>(std::lround(hundredthsOfMm * double(PrinterDpi) / 2540.0));
}
double ToPoints(int hundredthsOfMm) {
    // Not rounded, since PDF sheet sizes may be fractional: 21000 gives 595.28 points.
    return hundredthsOfMm * 72.0 / 2540.0;
}

} // namespace

TPageLayout LayOutPage(const TMediaSize& m, TPrinterOrientation orientation) {
    TPageLayout page;
    if (orientation == TPrinterOrientation::poPortrait) {
        page.SheetWidthPt = ToPoints(m.Width);
        page.SheetHeightPt = ToPoints(m.Length);
        page.OriginX = ToPrinterPixels(m.Left);
        page.OriginY = ToPrinterPixels(m.Top);
        // The margins are taken off before converting, so the size is rounded once instead of
        // adding up three roundings.
        page.PageWidth = ToPrinterPixels(m.Width - m.Left - m.Right);
        page.PageHeight = ToPrinterPixels(m.Length - m.Top - m.Bottom);
    } else {
        // Example on A4 with left and right margins of 500, top 300 and bottom 1000: the origin is
        // (118, 59), from the bottom and left margins, and the printable area is 28400 by 20000
        // hundredths of a millimetre, or 3354 by 2362 pixels.
        page.SheetWidthPt = ToPoints(m.Length);
        page.SheetHeightPt = ToPoints(m.Width);
        page.OriginX = ToPrinterPixels(m.Bottom);
        page.OriginY = ToPrinterPixels(m.Left);
        page.PageWidth = ToPrinterPixels(m.Length - m.Top - m.Bottom);
        page.PageHeight = ToPrinterPixels(m.Width - m.Left - m.Right);
    }
    return page;
}

namespace {

// These deleters call through the table filled by LoadCups. That holds because unique_ptr skips a
// null handle, and a handle that is not null can only have come from the loaded library.
struct THttpCloser {
    void operator()(http_t* h) const { Cups.httpClose(h); }
};
struct TDestFreer {
    // cupsFreeDests frees an array; a single named destination counts as an array of one.
    void operator()(cups_dest_t* d) const { Cups.cupsFreeDests(1, d); }
};
struct TInfoFreer {
    void operator()(cups_dinfo_t* i) const { Cups.cupsFreeDestInfo(i); }
};
using THttp = std::unique_ptr<http_t, THttpCloser>;
using TDest = std::unique_ptr<cups_dest_t, TDestFreer>;
using TInfo = std::unique_ptr<cups_dinfo_t, TInfoFreer>;

// Falls back to the text of the status code when CUPS left no message. Call it right after the
// failing call, because the next CUPS request replaces the error.
std::string LastCupsError() {
    const char* text = Cups.cupsLastErrorString();
    return text && *text ? text : Cups.ippErrorString(Cups.cupsLastError());
}

THttp ConnectToServer() {
    // libcups remembers the server it found first; forgetting it makes every print look at
    // CUPS_SERVER and client.conf again, so a print set-up changed while the program runs
    // is taken.
    LoadCups();
    Cups.cupsSetServer(nullptr);
    // Waits at most 30000 ms for the connection. A null result means that no server answered, and
    // the callers turn it into a message.
    return THttp(Cups.httpConnect2(Cups.cupsServer(), Cups.ippPort(), nullptr, AF_UNSPEC,
                                   Cups.cupsEncryption(), 1, 30000, nullptr));
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    // cairo delivers the PDF in pieces, in order, as it produces them.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The bitmap as a cairo picture. Its transparent colour, when on, becomes see-through.
TCairoSurface ToCairo(const Bitmap& bmp) {
    TCairoSurface image = CairoImageOf(bmp, TKeyedPixels::SeeThrough);
    if (!image) Fail(MsgPrintFailed(cairo_status_to_string(CAIRO_STATUS_NO_MEMORY)));
    return image;
}

// The connection, destination and paper are kept from one print to the next, while the PDF buffer,
// surface and context belong to one document. A context that is not null is the sign that a
// document is open: StretchDraw and EndDoc refuse to work without it.
class TCupsPrinter : public TPrinter {
  public:
    void SelectDefault() override {
        // The former choice is dropped before anything can fail, so after a failure BeginDoc sees
        // no destination and selects again. The paper goes back to A4, which stays unless the
        // printer gives a usable size below.
        FDest.reset();
        FMedia = A4Media;
        FHttp = ConnectToServer();
        if (!FHttp) Fail(MsgNoPrintService());
        // A null name asks for the default destination.
        FDest.reset(Cups.cupsGetNamedDest(FHttp.get(), nullptr, nullptr));
        if (!FDest) {
            // Tells a print service that cannot be reached from one that answers but has no
            // default printer, as each has its own message.
            const ipp_status_t status = Cups.cupsLastError();
            if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) Fail(MsgNoPrintService());
            Fail(MsgNoPrinter());
        }
        // Missing details are not fatal here: the page is then laid out on A4 and Send asks for
        // them once more.
        FInfo.reset(Cups.cupsCopyDestInfo(FHttp.get(), FDest.get()));
        cups_size_t size{};
        if (FInfo && DefaultMedia(size) && size.width > 0 && size.length > 0)
            FMedia = {size.width, size.length, size.left, size.top, size.right, size.bottom};
    }

    void BeginDoc(TPrinterOrientation orientation) override {
        // The order matters. Releasing an unfinished surface makes cairo write the rest of its PDF
        // into the buffer, and the context holds a reference to the surface. So the context goes
        // first, then the surface, and the buffer is emptied last.
        FCairo.reset();
        FSurface.reset();
        FPdf.clear();
        // A printer already selected is kept with its paper; only an explicit SelectDefault looks
        // for a new default.
        if (!FDest) SelectDefault();
        FPage = LayOutPage(FMedia, orientation);
        FSurface.reset(cairo_pdf_surface_create_for_stream(
            AppendToString, &FPdf, FPage.SheetWidthPt, FPage.SheetHeightPt));
        cairo_pdf_surface_set_metadata(FSurface.get(), CAIRO_PDF_METADATA_TITLE, ApplicationTitle);
        cairo_pdf_surface_set_metadata(FSurface.get(), CAIRO_PDF_METADATA_CREATOR,
                                       ApplicationTitle);
        FCairo.reset(cairo_create(FSurface.get()));
        // A context made on a failed surface carries that surface's error, so this one check
        // covers the creation of both.
        CheckCairo();
        // From here on the units are printer pixels from the printable area's corner.
        cairo_scale(FCairo.get(), 72.0 / PrinterDpi, 72.0 / PrinterDpi);
        // Must come after the scale, because the origin is in printer pixels: an origin of 118
        // lands 28.32 points from the sheet's edge.
        cairo_translate(FCairo.get(), FPage.OriginX, FPage.OriginY);
    }

    int PageWidth() const override { return FPage.PageWidth; }
    int PageHeight() const override { return FPage.PageHeight; }

    void StretchDraw(const TRect& dest, const Bitmap& bmp) override {
        if (!FCairo) Fail(MsgPrintFailed("aucun document n'est commencé"));
        // Besides having nothing to draw, an empty bitmap would mean dividing by zero below, and a
        // zero scale would put the context in an error state for the rest of the page.
        if (dest.Width() <= 0 || dest.Height() <= 0 || bmp.Empty()) return;
        TCairoSurface image = ToCairo(bmp);
        cairo_t* cr = FCairo.get();
        // The shift and scale below apply to this bitmap only. Without the save and restore the
        // next one would be placed relative to it.
        cairo_save(cr);
        cairo_translate(cr, dest.Left, dest.Top);
        // From here one unit is one bitmap pixel: a bitmap 100 wide in a rectangle 300 wide is
        // scaled by 3.
        cairo_scale(cr, double(dest.Width()) / bmp.Width(), double(dest.Height()) / bmp.Height());
        cairo_set_source_surface(cr, image.get(), 0, 0);
        // Whole-factor enlargements by nearest pixel: the printed outlines stay sharp and the
        // fills keep their exact colours.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, 0, 0, bmp.Width(), bmp.Height());
        cairo_fill(cr);
        cairo_restore(cr);
        // A cairo context keeps its first error and ignores later drawing, so one check after the
        // whole sequence is enough.
        CheckCairo();
    }

    void EndDoc() override {
        if (!FCairo) Fail(MsgPrintFailed("aucun document n'est commencé"));
        cairo_show_page(FCairo.get());
        CheckCairo();
        FCairo.reset();
        // Finishing writes the end of the PDF into the buffer, so the buffer is complete only
        // after this line. The status is read next, before the surface is released, to catch an
        // error in that last part.
        cairo_surface_finish(FSurface.get());
        const cairo_status_t status = cairo_surface_status(FSurface.get());
        FSurface.reset();
        if (status != CAIRO_STATUS_SUCCESS) Fail(MsgPrintFailed(cairo_status_to_string(status)));
        // Moved out before sending, so the document is over even if Send throws; trying again
        // means starting from BeginDoc.
        std::string pdf = std::move(FPdf);
        FPdf.clear();
        Send(pdf);
    }

  private:
    // The paper the printer takes when nothing else is asked: the user's own choice, then the
    // printer's media-default. cupsGetDestMediaDefault alone answers Letter for a queue set
    // to A4, so it only comes last.
    bool DefaultMedia(cups_size_t& size) {
        // Needs the destination's details, which SelectDefault checks before calling. Returns
        // false when no size could be found.
        http_t* http = FHttp.get();
        const char* name = Cups.cupsGetOption("media", FDest->num_options, FDest->options);
        if (!name)
            if (ipp_attribute_t* media =
                    Cups.cupsFindDestDefault(http, FDest.get(), FInfo.get(), "media"))
                name = Cups.ippGetString(media, 0, nullptr);
        // A name the printer does not know falls through to the last resort below instead of
        // failing.
        if (name && Cups.cupsGetDestMediaByName(http, FDest.get(), FInfo.get(), name,
                                                CUPS_MEDIA_FLAGS_DEFAULT, &size))
            return true;
        return Cups.cupsGetDestMediaDefault(http, FDest.get(), FInfo.get(),
                                            CUPS_MEDIA_FLAGS_DEFAULT, &size) != 0;
    }

    void CheckCairo() {
        // The status is read before anything is released. On an error both objects go, which
        // closes the document: a later StretchDraw or EndDoc then fails with its own message
        // instead of using a broken context.
        const cairo_status_t status =
            FCairo ? cairo_status(FCairo.get()) : cairo_surface_status(FSurface.get());
        if (status == CAIRO_STATUS_SUCCESS) return;
        FCairo.reset();
        FSurface.reset();
        Fail(MsgPrintFailed(cairo_status_to_string(status)));
    }

    void Send(const std::string& pdf) {
        if (!FHttp) FHttp = ConnectToServer();
        if (!FHttp) Fail(MsgNoPrintService());
        // Second try for the details SelectDefault may have gone without. This time they are
        // required, since each call below takes them.
        if (!FInfo) FInfo.reset(Cups.cupsCopyDestInfo(FHttp.get(), FDest.get()));
        if (!FInfo) Fail(MsgPrintFailed(LastCupsError()));
        http_t* http = FHttp.get();
        int job = 0;
        // A status of success is not enough: the job number must also be positive, as the calls
        // below rely on it.
        if (Cups.cupsCreateDestJob(http, FDest.get(), FInfo.get(), &job, ApplicationTitle, 0,
                                   nullptr) != IPP_STATUS_OK ||
            job <= 0)
            Fail(MsgPrintFailed(LastCupsError()));
        // The last argument marks this as the job's final document. Here and for each block
        // written, HTTP_STATUS_CONTINUE is the answer that means go on.
        const bool started =
            Cups.cupsStartDestDocument(http, FDest.get(), FInfo.get(), job, ApplicationTitle,
                                       CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
        bool sent = started;
        // Sends blocks of 64 KB and stops at the first refusal: 150000 bytes go as 65536, 65536
        // and 18928.
        for (size_t at = 0; sent && at < pdf.size(); at += 65536) {
            const size_t n = std::min<size_t>(65536, pdf.size() - at);
            sent = Cups.cupsWriteRequestData(http, pdf.data() + at, n) == HTTP_STATUS_CONTINUE;
        }
        // The answer to the document is read even after a failed write: it says why.
        const bool finished =
            started && Cups.cupsFinishDestDocument(http, FDest.get(), FInfo.get()) == IPP_STATUS_OK;
        if (!sent || !finished) {
            // Copied before the cancel, which is a request of its own and would replace the error.
            const std::string why = LastCupsError();
            // A job the printer never got whole must not stay held in the queue.
            Cups.cupsCancelDestJob(http, FDest.get(), job);
            Fail(MsgPrintFailed(why));
        }
    }

    THttp FHttp;
    TDest FDest;
    TInfo FInfo;
    TMediaSize FMedia = A4Media;
    TPageLayout FPage;
    // The buffer is declared before the surface so that it is destroyed after it: a surface
    // dropped unfinished still writes into it.
    std::string FPdf;
    TCairoSurface FSurface;
    TCairo FCairo;
};

// The one slot shared by Printer and SetPrinter, handed out by reference so that both can replace
// its content. It is empty until the first use.
std::unique_ptr<TPrinter>& CurrentPrinter() {
    static std::unique_ptr<TPrinter> printer;
    return printer;
}

} // namespace

std::unique_ptr<TPrinter> NewCupsPrinter() {
    return std::make_unique<TCupsPrinter>();
}

// Creates the CUPS printer only when the slot is empty. The reference is good until SetPrinter
// replaces the printer and its returned owner is destroyed, so fetch it again instead of keeping
// it.
TPrinter& Printer() {
    std::unique_ptr<TPrinter>& printer = CurrentPrinter();
    if (!printer) printer = NewCupsPrinter();
    return *printer;
}

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> printer) {
    // Returns null when no printer had been made yet. Giving that null back later leaves the slot
    // empty, and the next Printer call fills it with a new CUPS printer.
    std::unique_ptr<TPrinter> old = std::move(CurrentPrinter());
    CurrentPrinter() = std::move(printer);
    return old;
}

} // namespace mz
