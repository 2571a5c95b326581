#include "platform/Printer.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace mz;
using namespace mz::test;
namespace fs = std::filesystem;

TEST(PrinterPage, PrintableAreaFollowsTheMediaAndTheOrientation) {
    // The generic PDF printer's A4: 18 pt margins left and right, 36 pt top and bottom.
    const TMediaSize a4pdf{21000, 29700, 635, 1270, 635, 1270};
    const TMediaSize letter{21590, 27940, 0, 0, 0, 0};
    struct Case {
        TMediaSize media;
        TPrinterOrientation orientation;
        int width, height, originX, originY;
        double sheetW, sheetH;
    } cases[] = {
        {A4Media, TPrinterOrientation::poPortrait, 2480, 3508, 0, 0, 595.3, 841.9},
        {A4Media, TPrinterOrientation::poLandscape, 3508, 2480, 0, 0, 841.9, 595.3},
        {a4pdf, TPrinterOrientation::poPortrait, 2330, 3208, 75, 150, 595.3, 841.9},
        {a4pdf, TPrinterOrientation::poLandscape, 3208, 2330, 150, 75, 841.9, 595.3},
        {letter, TPrinterOrientation::poLandscape, 3300, 2550, 0, 0, 792, 612},
    };
    for (const Case& c : cases) {
        const TPageLayout page = LayOutPage(c.media, c.orientation);
        SCOPED_TRACE(testing::Message() << c.media.Width << "x" << c.media.Length << " "
                                        << (c.orientation == TPrinterOrientation::poPortrait));
        EXPECT_EQ(page.PageWidth, c.width);
        EXPECT_EQ(page.PageHeight, c.height);
        EXPECT_EQ(page.OriginX, c.originX);
        EXPECT_EQ(page.OriginY, c.originY);
        EXPECT_NEAR(page.SheetWidthPt, c.sheetW, 0.1);
        EXPECT_NEAR(page.SheetHeightPt, c.sheetH, 0.1);
    }
}

namespace {

// Runs a command with the test's environment (CUPS_SERVER included); its exit status.
int Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// A print server of the test's own: its configuration, socket, spool and logs in a temporary
// folder, the machine's CUPS set-up untouched. CUPS_SERVER points at it while it lives.
class TPrivateCups {
  public:
    TPrivateCups() {
        FSocket = FDir / "cups.sock";
        for (const char* sub : {"spool", "tmp", "cache", "state", "log", "ppd", "out"})
            fs::create_directories(FDir / sub);
        // The scheduler's own user writes the spool and the printed files.
        fs::permissions(FDir.Path(),
                        fs::perms::all ^ fs::perms::others_write ^ fs::perms::group_write);
        fs::permissions(FDir / "out", fs::perms::all);
        WriteFileBytes(FDir / "cupsd.conf", "Listen " + FSocket +
                                                "\nBrowsing No\nWebInterface No\n"
                                                "DefaultAuthType None\nLogLevel warn\n"
                                                "<Location />\n  Order allow,deny\n  Allow all\n"
                                                "</Location>\n<Policy default>\n  <Limit All>\n"
                                                "    Order deny,allow\n  </Limit>\n</Policy>\n");
        WriteFileBytes(FDir / "cups-files.conf",
                       "FileDevice Yes\nServerRoot " + FDir.Path() + "\nRequestRoot " +
                           (FDir / "spool") + "\nTempDir " + (FDir / "tmp") + "\nCacheDir " +
                           (FDir / "cache") + "\nStateDir " + (FDir / "state") + "\nAccessLog " +
                           (FDir / "log/access_log") + "\nErrorLog " + (FDir / "log/error_log") +
                           "\nPageLog " + (FDir / "log/page_log") +
                           "\nSystemGroup root\nUser lp\nGroup lp\n");
        const std::string conf = FDir / "cupsd.conf", files = FDir / "cups-files.conf";
        const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
        if (posix_spawn(&FPid, "/usr/sbin/cupsd", nullptr, nullptr, const_cast<char**>(argv),
                        environ) != 0)
            FPid = 0;
        for (int i = 0; i < 100 && FPid && !Answers(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        setenv("CUPS_SERVER", FSocket.c_str(), 1);
    }
    ~TPrivateCups() {
        if (FPid) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
        unsetenv("CUPS_SERVER");
    }
    bool Running() const { return FPid && Answers(); }

    // A queue that writes what it prints into out/<name>.pdf, made the default.
    bool AddPdfQueue(const std::string& name, const std::string& media) {
        return Shell("lpadmin -p " + name + " -v file://" + Output(name) +
                     " -m lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd -o PageSize=" + media +
                     " -E") == 0 &&
               Shell("lpadmin -d " + name) == 0;
    }
    std::string Output(const std::string& name) const { return FDir / ("out/" + name + ".pdf"); }

    // Waits until the queue has nothing left to do; the bytes it printed.
    std::string Printed(const std::string& name) const {
        for (int i = 0; i < 300; ++i) {
            if (fs::exists(Output(name)) && fs::file_size(Output(name)) > 0 &&
                std::system(("test -z \"$(lpstat -o " + name + " 2>/dev/null)\"").c_str()) == 0)
                return ReadFileBytes(Output(name));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

  private:
    bool Answers() const {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        FSocket.copy(addr.sun_path, sizeof(addr.sun_path) - 1);
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
        close(fd);
        return ok;
    }
    TTempDir FDir;
    std::string FSocket;
    pid_t FPid = 0;
};

// Runs the scheduler only where it can: it must start as root to become its own user.
#define REQUIRE_PRIVATE_CUPS(cups)                                                                 \
    if (geteuid() != 0 || !fs::exists("/usr/sbin/cupsd"))                                          \
        GTEST_SKIP() << "a private cupsd needs root and the cups package";                         \
    TPrivateCups cups;                                                                             \
    ASSERT_TRUE(cups.Running()) << "the private cupsd did not start"

std::string FailureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EPlatformError& e) {
        return e.what();
    }
    return "no failure";
}

void PrintOnePage(TPrinter& printer, TPrinterOrientation orientation) {
    printer.SelectDefault();
    printer.BeginDoc(orientation);
    Bitmap b(2, 1);
    b.SetPixel(0, 0, 0x0000FF);
    printer.StretchDraw({0, 0, 200, 100}, b);
    printer.EndDoc();
}

} // namespace

TEST(CupsPrinter, WithoutAPrintServerSaysSoInFrench) {
    TTempDir dir;
    setenv("CUPS_SERVER", (dir / "nobody-listens.sock").c_str(), 1);
    auto printer = NewCupsPrinter();
    EXPECT_EQ(FailureOf([&] { printer->SelectDefault(); }), MsgNoPrintService());
    // Beginning a document looks for the printer first.
    EXPECT_EQ(FailureOf([&] { printer->BeginDoc(TPrinterOrientation::poPortrait); }),
              MsgNoPrintService());
    unsetenv("CUPS_SERVER");
}

TEST(CupsPrinter, AServerWithoutPrintersHasNoDefault) {
    REQUIRE_PRIVATE_CUPS(cups);
    auto printer = NewCupsPrinter();
    EXPECT_EQ(FailureOf([&] { printer->SelectDefault(); }), MsgNoPrinter());
}

TEST(CupsPrinter, PrintsOnePdfPageOnTheDefaultQueueWithItsPaper) {
    REQUIRE_PRIVATE_CUPS(cups);
    ASSERT_TRUE(cups.AddPdfQueue("letters", "Letter"));
    auto printer = NewCupsPrinter();
    printer->SelectDefault();
    printer->BeginDoc(TPrinterOrientation::poLandscape);
    // Letter on the generic PDF printer: 576 x 720 pt printable, turned.
    EXPECT_EQ(printer->PageWidth(), 3000);
    EXPECT_EQ(printer->PageHeight(), 2400);
    printer->BeginDoc(TPrinterOrientation::poPortrait);
    EXPECT_EQ(printer->PageWidth(), 2400);
    EXPECT_EQ(printer->PageHeight(), 3000);
    PrintOnePage(*printer, TPrinterOrientation::poLandscape);
    // The generic PDF printer wraps the PDF it receives in a few printer-language lines.
    const std::string pdf = cups.Printed("letters");
    ASSERT_NE(pdf.find("%PDF-"), std::string::npos);
    EXPECT_NE(pdf.find("/Count 1"), std::string::npos) << "one page";
    EXPECT_NE(pdf.find(ApplicationTitle), std::string::npos) << "the job's title";
    EXPECT_NE(pdf.find("/Interpolate false"), std::string::npos) << "image smoothing off";

    // The default moves to another queue: the next print takes it and its paper.
    ASSERT_TRUE(cups.AddPdfQueue("a4", "A4"));
    printer->SelectDefault();
    printer->BeginDoc(TPrinterOrientation::poPortrait);
    // CUPS gives A4 as 209.90 x 297.04 mm, from the PPD's 595 x 842 pt.
    EXPECT_EQ(printer->PageWidth(), 2329);
    EXPECT_EQ(printer->PageHeight(), 3208);
}

TEST(CupsPrinter, AQueueRefusingJobsFailsThePrintAndTheNextOneWorks) {
    REQUIRE_PRIVATE_CUPS(cups);
    ASSERT_TRUE(cups.AddPdfQueue("pdf", "A4"));
    ASSERT_EQ(Shell("cupsreject pdf"), 0);
    auto printer = NewCupsPrinter();
    const std::string failure =
        FailureOf([&] { PrintOnePage(*printer, TPrinterOrientation::poPortrait); });
    EXPECT_EQ(failure.rfind(MsgPrintFailed(""), 0), 0u) << failure;
    EXPECT_GT(failure.size(), MsgPrintFailed("").size()) << "the reason is given";

    // A document dropped half-way (begun, never ended) does not block the next one.
    ASSERT_EQ(Shell("cupsaccept pdf"), 0);
    printer->BeginDoc(TPrinterOrientation::poPortrait);
    PrintOnePage(*printer, TPrinterOrientation::poPortrait);
    EXPECT_NE(cups.Printed("pdf").find("%PDF-"), std::string::npos);
}
