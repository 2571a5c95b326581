// A long session of random presses, moves, releases (all three buttons) and F1 keys over every
// screen, from a fixed seed, checking after every event what the program relies on. Saves and
// loads happen along the way, through the gallery screens the random clicks open.
//
// MZ_RANDOM_EVENTS sets the length (default 20000); MZ_RANDOM_SEED the seed.
#include "ui/UiFixture.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>

using namespace mz;
using namespace mz::test;

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

// Points worth hitting more often than a uniform draw would: the buttons, selectors, palette
// swatches, gallery slots and print options, each with a little jitter.
const std::pair<int, int> HotSpots[] = {
    {100, 537}, {34, 539},  {165, 539}, {270, 537}, {203, 539}, {336, 539}, {420, 540},
    {590, 540}, {518, 540}, {700, 30},  {700, 90},  {700, 150}, {700, 230}, {700, 290},
    {720, 450}, {50, 520},  {100, 560}, {360, 560}, {230, 520}, {100, 270}, {215, 75},
    {420, 75},  {535, 270}, {320, 400}, {550, 420}, {200, 160}, {200, 260}, {400, 200},
    {198, 384}, {432, 384}, {300, 240}, {120, 120}, {500, 350}, {639, 479}, {640, 480},
};

} // namespace

TEST_F(UiTest, ALongRandomSessionKeepsEveryInvariant) {
    setenv("CUPS_SERVER", (Folder / "no-printer.sock").c_str(), 1); // never a real printer
    Start();
    const int events = EnvInt("MZ_RANDOM_EVENTS", 20000);
    std::mt19937 rng(static_cast<unsigned>(EnvInt("MZ_RANDOM_SEED", 20261215)));
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    TApplication& app = TApplication::Instance();

    int x = 300, y = 300;
    std::map<TScreenMode, int> modesSeen;
    size_t mostObjects = 0;
    for (int i = 0; i < events; ++i) {
        if (pick(3) == 0) {
            x = pick(801);
            y = pick(600);
        } else {
            const auto [hx, hy] = HotSpots[pick(static_cast<int>(std::size(HotSpots)))];
            x = hx + pick(9) - 4;
            y = hy + pick(9) - 4;
        }
        const TMouseButton button = pick(8) == 0   ? TMouseButton::mbRight
                                    : pick(8) == 0 ? TMouseButton::mbMiddle
                                                   : TMouseButton::mbLeft;
        switch (pick(10)) {
        case 0:
        case 1:
        case 2:
            app.Guard([&] { Form->MainDrawMouseDown(button, x, y); });
            break;
        case 3:
        case 4:
        case 5:
            app.Guard([&] { Form->MainDrawMouseUp(button, x, y); });
            break;
        case 9:
            if (pick(10) == 0) {
                app.Guard([&] { Form->FormKeyUp(VK_F1); });
                break;
            }
            [[fallthrough]];
        default:
            app.Guard([&] { Form->MainDrawMouseMove(x, y); });
            break;
        }

        SCOPED_TRACE("event " + std::to_string(i) + " at (" + std::to_string(x) + ", " +
                     std::to_string(y) + ")");
        ASSERT_TRUE(Form->Doc.Drawing.Canvas && Form->Doc.Drawing.Objects);
        ASSERT_EQ(Form->Doc.Drawing.Canvas->Width(), 640);
        ASSERT_EQ(Form->Doc.Drawing.Canvas->Height(), 480);
        for (const TPlacedObject& o : *Form->Doc.Drawing.Objects) {
            ASSERT_EQ(o.Width, o.Picture.Width());
            ASSERT_EQ(o.Height, o.Picture.Height());
        }
        const TScreenMode mode = Form->FMode;
        ++modesSeen[mode];
        mostObjects = std::max(mostObjects, Form->Doc.Drawing.Objects->size());
        ASSERT_TRUE(mode == smCompose || mode == smColour || mode == smPrint || mode == smSave ||
                    mode == smLoad || mode == smAbout)
            << mode;
        ASSERT_TRUE(
            Form->Screen.SelectedObject == -1 ||
            (Form->Screen.SelectedObject >= 0 &&
             Form->Screen.SelectedObject < static_cast<int>(Form->Doc.Drawing.Objects->size())))
            << Form->Screen.SelectedObject;
        ASSERT_GE(Form->FSceneIndex, 0);
        ASSERT_LT(Form->FSceneIndex, Form->ScnColImages.Count());
        ASSERT_GE(Form->FObjectIndex, 0);
        ASSERT_LT(Form->FObjectIndex, Form->ObjColImages.Count());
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
