// A long session of random presses, moves, releases (all three buttons) and F1 keys over every
// screen, from a fixed seed, checking after every event what the program relies on. Saves and
// loads happen along the way, through the gallery screens the random clicks open.
//
// MZ_RANDOM_EVENTS sets the length (default 20000); MZ_RANDOM_SEED the seed.
#include "ui/RandomSession.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace mz;
using namespace mz::test;

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

} // namespace

TEST_F(UiTest, ALongRandomSessionKeepsEveryInvariant) {
    setenv("CUPS_SERVER", (Folder / "no-printer.sock").c_str(), 1); // never a real printer
    Start();
    const int events = EnvInt("MZ_RANDOM_EVENTS", 20000);
    const TPictureItem& box = Form->ToolLibrary().Find(PrintBoxPictureName);
    TRandomSession session(static_cast<unsigned>(EnvInt("MZ_RANDOM_SEED", 20261215)),
                           PrintBoxPicture(box.Width(), box.Height()));
    TApplication& app = TApplication::Instance();

    std::map<TScreenMode, int> modesSeen;
    size_t mostObjects = 0;
    for (int i = 0; i < events; ++i) {
        const TRandomEvent e = session.Next();
        const int x = e.X, y = e.Y;
        app.Guard([&] { TRandomSession::Send(*Form, e); });

        SCOPED_TRACE("event " + std::to_string(i) + " at (" + std::to_string(x) + ", " +
                     std::to_string(y) + ")");
        ASSERT_TRUE(Form->Document().Drawing.Canvas && Form->Document().Drawing.Objects);
        ASSERT_EQ(Form->Document().Drawing.Canvas->Width(), 640);
        ASSERT_EQ(Form->Document().Drawing.Canvas->Height(), 480);
        for (const TPlacedObject& o : *Form->Document().Drawing.Objects) {
            ASSERT_EQ(o.Width, o.Picture.Width());
            ASSERT_EQ(o.Height, o.Picture.Height());
        }
        const TScreenMode mode = Form->Mode();
        ++modesSeen[mode];
        mostObjects = std::max(mostObjects, Form->Document().Drawing.Objects->size());
        ASSERT_TRUE(mode == smCompose || mode == smColour || mode == smPrint || mode == smSave ||
                    mode == smLoad || mode == smAbout)
            << mode;
        ASSERT_TRUE(Form->State().Hand.Selected() == -1 ||
                    (Form->State().Hand.Selected() >= 0 &&
                     Form->State().Hand.Selected() <
                         static_cast<int>(Form->Document().Drawing.Objects->size())))
            << Form->State().Hand.Selected();
        ASSERT_GE(Form->SceneIndex(), 0);
        ASSERT_LT(Form->SceneIndex(), Form->SceneLibrary(psColour).Count());
        ASSERT_GE(Form->ObjectIndex(), 0);
        ASSERT_LT(Form->ObjectIndex(), Form->ObjectLibrary(psColour).Count());
        // The only failure a session may meet here is the missing printer.
        for (const std::string& m : Boxes.Messages)
            ASSERT_TRUE(m.find("imprim") != std::string::npos ||
                        m.find("Imprim") != std::string::npos)
                << m;
    }
    unsetenv("CUPS_SERVER");
    // The session went everywhere: every screen, objects placed, drawings saved.
    if (events >= 5000) {
        for (TScreenMode mode : {smCompose, smColour, smPrint, smSave, smLoad, smAbout})
            EXPECT_GT(modesSeen[mode], 0) << "screen " << mode << " never visited";
        EXPECT_GE(mostObjects, 3u);
        int saved = 0;
        for (int k = 1; k <= 5; ++k)
            saved += FileExists(Form->SlotPath(k));
        EXPECT_GT(saved, 0);
    }
}
