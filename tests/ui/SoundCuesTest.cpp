// Which sound each action asks for, and the grown-ups' switches: the screens driven through
// the mouse and key handlers, the sounds caught by a recorder instead of the audio device.
#include "ui/UiFixture.h"

#include "platform/Printer.h"
#include "ui/SoundCues.h"

#include <functional>
#include <tuple>
#include <utility>

using namespace mz;
using namespace mz::test;

namespace {

using TSounds = std::vector<std::string>;

// Sounds are compared as file paths, so effects, names, colours and phrases can share one ordered
// list of strings.
std::string Fx(TSoundEffect effect) {
    return EffectSoundPath(effect);
}
std::string Named(int sceneIndex, int objectIndex) {
    return NameSoundPath(sceneIndex, objectIndex);
}
// The expected values go through the same path functions as the recorder, so a renamed sound file
// changes both sides together.
const std::string PickUp = Fx(TSoundEffect::sePickUp), Place = Fx(TSoundEffect::sePlace),
                  FillFx = Fx(TSoundEffect::seFill), Armed = Fx(TSoundEffect::seTrashArmed),
                  Emptied = Fx(TSoundEffect::seTrashEmptied), UndoFx = Fx(TSoundEffect::seUndo),
                  SceneFx = Fx(TSoundEffect::seSceneSet), Saved = Fx(TSoundEffect::seSaveDone),
                  Printed = Fx(TSoundEffect::sePrintSent), Nothing = Fx(TSoundEffect::seNothing);
std::string Said(TPhrase phrase) {
    return PhraseSoundPath(phrase);
}
const std::string SaveScreen = Said(TPhrase::phSaveScreen),
                  LoadScreen = Said(TPhrase::phLoadScreen),
                  PrintScreen = Said(TPhrase::phPrintScreen), SavedSaid = Said(TPhrase::phSaved),
                  PrintedSaid = Said(TPhrase::phPrintSent), SlotArmed = Said(TPhrase::phSlotArmed),
                  ArmedSaid = Said(TPhrase::phTrashArmed),
                  ChooseFirst = Said(TPhrase::phChooseLayout);

// Stands in for the audio device and turns each request into the path of its file. Effects, names,
// phrases and colours go into one list, so a test sees the order between the kinds as well as
// within each.
class TSoundRecorder : public ISoundSink {
  public:
    // Starting the device sets a flag but adds nothing to Heard, so the expected lists never have
    // to mention it.
    void Start(const std::string&) override { Started = true; }
    void Stop() override {}
    void Effect(TSoundEffect effect) override { Heard.push_back(Fx(effect)); }
    void Name(int sceneIndex, int objectIndex) override {
        Heard.push_back(Named(sceneIndex, objectIndex));
    }
    void Phrase(TPhrase phrase) override { Heard.push_back(PhraseSoundPath(phrase)); }
    void Colour(int swatchIndex) override { Heard.push_back(ColourSoundPath(swatchIndex)); }
    // What was heard since the last call.
    TSounds Take() { return std::exchange(Heard, {}); }

    // Stays set once the device has started. Take() does not reset it, so a test that starts
    // several times must clear it itself.
    bool Started = false;
    TSounds Heard;
};

// Prints nothing, or fails at the end of the page when told to.
class TQuietPrinter : public TPrinter {
  public:
    // May be changed between two pages, through a pointer kept after the printer has been handed
    // over.
    bool FailAtEnd = false;
    void SelectDefault() override {}
    void BeginDoc(TPrinterOrientation) override {}
    // A fixed page, wider than tall whatever orientation BeginDoc is given.
    int PageWidth() const override { return 3208; }
    int PageHeight() const override { return 2329; }
    void StretchDraw(const TRect&, const Bitmap&) override {}
    void EndDoc() override {
        // The failure comes after every drawing call has succeeded, so a sound asked for before
        // the page has really ended would be caught.
        if (FailAtEnd) Fail(MsgPrintFailed("bourrage"));
    }
};

// The accented letters are single bytes (E9, EA), not UTF-8. A hex escape swallows every hex digit
// after it; the n, r and t that follow here are not hex digits, so each escape stops after two.
// The text ends with a line break so that further keys can be appended to the same section.
const std::string DefaultSettings = "[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n";

// Drives the real screens with the recorder as the sound sink. Tests act, then compare what Take()
// returns; since Take() also empties the list, each comparison covers only what happened since the
// one before.
class SoundCuesTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The recorder must be in place before the test calls Start(), or the start of the device
        // would go to the former sink.
        FFormer = SetSoundSink(&Recorder);
    }
    void TearDown() override {
        // The base is taken down while the recorder is still installed, so any sound asked for on
        // the way out cannot reach the former sink.
        UiTest::TearDown();
        SetSoundSink(FFormer);
    }
    // A step of a session: what the child does, and what must be heard then, in order.
    struct TStep {
        const char* What;
        std::function<void()> Do;
        // The exact list, in order; an empty one means the step must be silent.
        TSounds Expected;
    };
    // The steps form one session, each starting from the state the one before left, so reordering
    // them changes what is expected. A wrong sound is reported and the run goes on; a message box
    // ends Run, but not the test that called it.
    void Run(const std::vector<TStep>& steps) {
        for (const TStep& step : steps) {
            Guarded(step.Do);
            EXPECT_EQ(Recorder.Take(), step.Expected) << step.What;
            ASSERT_TRUE(Boxes.Messages.empty()) << step.What << ": " << Boxes.Messages.front();
        }
    }
    // A point of the topmost placed object that belongs to it (neither its see-through corner
    // colour nor an outline), well inside it.
    std::pair<int, int> OnTopObject() const {
        // Needs at least one placed object. The last in the list is the topmost, so no other
        // object can cover the point found.
        const TPlacedObject& o = Form->Document().Drawing.Objects->back();
        const TColor key = o.Picture.Pixel(0, 0);
        // The search starts halfway down and a quarter of the way in: for a 60 by 60 picture, at
        // row 30, column 15. The first pixel that is neither the corner's colour nor black is
        // returned in drawing coordinates.
        for (int y = o.Height / 2; y < o.Height; ++y)
            for (int x = o.Width / 4; x < o.Width; ++x)
                if (o.Picture.Pixel(x, y) != key && o.Picture.Pixel(x, y) != clBlack)
                    return {o.Left + x, o.Top + y};
        // The failure is recorded but does not stop the test, which goes on with the drawing's
        // corner.
        ADD_FAILURE() << "no point of the object";
        return {0, 0};
    }
    void PressOnTopObject() {
        // Leaves the button down, with the object in hand for the caller to move and release.
        const auto [x, y] = OnTopObject();
        Press(x, y);
    }

    TSoundRecorder Recorder;

  private:
    // The sink that was installed before this test, put back by TearDown.
    ISoundSink* FFormer = nullptr;
};

} // namespace

TEST_F(SoundCuesTest, EachCompositionActionAsksForItsSoundAndTheNameOfWhatIsPlaced) {
    Start();
    EXPECT_TRUE(Recorder.Started);
    // Kept outside the steps because the one that puts the object down releases at the very point
    // where the one before pressed.
    int x = 0, y = 0;
    Run({
        {"an object taken from its selector", [&] { Click(ObjectCellArea); }, {PickUp}},
        {"placed on the drawing", [&] { Click(DrawingMiddle()); }, {Place, Named(0, 0)}},
        {"the next object browsed: no sound", [&] { Click(NextObjectArea); }, {}},
        {"the second object placed",
         [&] {
             Click(ObjectCellArea);
             Click(InQuarter(TQuarter::BottomLeft));
         },
         {PickUp, Place, Named(0, 1)}},
        {"picked up again",
         [&] {
             // The object placed last, number 1, is on top, so it is the one picked up.
             std::tie(x, y) = OnTopObject();
             Press(x, y);
         },
         {PickUp}},
        {"put down where it is", [&] { Release(x, y); }, {Place}},
        {"a press on empty drawing: its top right pixel",
         [&] { Click(LastX(DrawingArea), FirstY(DrawingArea)); },
         {Nothing}},
        {"a right press on an object picks nothing up",
         [&] {
             std::tie(x, y) = OnTopObject();
             Click(x, y, TMouseButton::mbRight);
         },
         {Nothing}},
        {"the scene taken and set",
         [&] {
             // A scene is named with -1 in place of the object, as in Named(0, -1); an object
             // placed gives its own index, as in Named(0, 1) for the second.
             Click(SceneCellArea);
             Click(DrawingMiddle());
         },
         {PickUp, SceneFx, Named(0, -1)}},
        {"the scene set undone", [&] { Click(UndoArea); }, {UndoFx}},
        {"nothing left to undo", [&] { Click(UndoArea); }, {Nothing}},
        {"a placed object thrown on the trash",
         [&] {
             // Undoing the scene left both objects in place; this throws away the second and
             // leaves one. Dragged there, it is heard as emptied without the arming sound.
             PressOnTopObject();
             Move(TrashArea);
             Release(TrashArea);
         },
         {PickUp, Emptied}},
        {"an object in hand let go on the trash: the press arms it",
         [&] {
             // Here the trash gets a press of its own: the press arms it, then the release drops
             // the object. It stays armed afterwards, which is why a single click in the next step
             // clears the drawing.
             Click(ObjectCellArea);
             Click(TrashArea);
         },
         {PickUp, Armed, ArmedSaid, Emptied}},
        {"the trash pressed again clears the drawing", [&] { Click(TrashArea); }, {Emptied}},
        {"the trash pressed once more is armed", [&] { Click(TrashArea); }, {Armed, ArmedSaid}},
    });
    // Of the two objects placed, one was thrown away and the other went when the drawing was
    // cleared.
    EXPECT_TRUE(Form->Document().Drawing.Objects->empty());
}

TEST_F(SoundCuesTest, AFillIsHeardOnlyWhenItChangesWhatTheChildSees) {
    Start();
    // A black band ten pixels high, used as an outline to click on.
    const TRect outline{DrawingArea.Left, DrawingArea.Top, DrawingArea.Right, DrawingArea.Top + 10};
    LoadChanged([&](TDrawing& d) { d.Canvas->FillRect(outline, clBlack); }); // across the top
    // Below it the blank canvas is one region.
    const TPoint inRegion = DrawingMiddle(), elsewhereInRegion = InQuarter(TQuarter::BottomLeft);
    const TRect& lastSwatch = PaletteSwatches[15].Area;
    // Takes its column from swatch 15 and its row from the gap between swatches 7 and 15, so it
    // lies within the palette but on no swatch.
    const TPoint betweenSwatches{MiddleX(lastSwatch), GapY(PaletteSwatches[7].Area, lastSwatch)};
    // The outline is clicked after a colour is chosen, so the refusal comes from the black pixel
    // and not from a missing colour. The repeated fill uses another point of the same region: what
    // counts is whether the region would change, not whether the point is new.
    Run({
        {"to the colouring screen: no sound", [&] { Click(ColouringArea); }, {}},
        {"a click before any colour is chosen", [&] { Click(inRegion); }, {Nothing}},
        {"a colour chosen: its name",
         [&] { Click(PaletteSwatches[15].Area); },
         {ColourSoundPath(15)}},
        {"a click on an outline", [&] { Click(outline); }, {Nothing}},
        {"the region filled", [&] { Click(inRegion); }, {FillFx}},
        {"filled again with the same colour", [&] { Click(elsewhereInRegion); }, {Nothing}},
        {"a choice in the black gap between two swatches: nothing",
         [&] { Click(betweenSwatches); },
         {}},
        {"another colour", [&] { Click(PaletteSwatches[5].Area); }, {ColourSoundPath(5)}},
        {"the region filled with it", [&] { Click(elsewhereInRegion); }, {FillFx}},
        {"the trash armed from this screen", [&] { Click(TrashArea); }, {Armed, ArmedSaid}},
        {"and the drawing cleared", [&] { Click(TrashArea); }, {Emptied}},
    });
    // Clearing from the colouring screen also leads back to the composition screen.
    EXPECT_EQ(Form->Mode(), smCompose);
}

TEST_F(SoundCuesTest, AnObjectFillIsHeardAndAnUnchangedOneIsNot) {
    Start();
    Click(ObjectCellArea);
    Click(DrawingMiddle());
    Click(ColouringArea);
    Click(PaletteSwatches[5].Area); // red
    // Drops the sounds of the preparation, so that the first step sees only its own.
    Recorder.Take();
    const auto [x, y] = OnTopObject();
    Run({
        {"a region of the object filled", [&] { Click(x, y); }, {FillFx}},
        {"the same region, the same colour", [&] { Click(x, y); }, {Nothing}},
    });
    // The second click is not only refused by ear: it adds no entry to the object's fills either.
    EXPECT_EQ(Form->Document().Drawing.Objects->back().Fills.size(), 1u);
}

TEST_F(SoundCuesTest, TheGalleryTellsWhatItIsForAndWhatASaveDid) {
    Start();
    // Only the press is sent, as it is enough to open the screen; in the gallery it is the release
    // over a slot that saves or loads.
    const auto enterSave = [&] { Press(SaveArea); };
    Run({
        {"the save screen says what it is for", enterSave, {SaveScreen}},
        {"saved in an empty slot",
         [&] {
             Move(GallerySlots[0].Area);
             Release(GallerySlots[0].Area);
         },
         {Saved, SavedSaid}},
        {"the same slot, first click: nothing is written, the next click is told",
         [&] {
             // The slot is full now, so the first release only arms it. The next step releases
             // again without leaving the screen or moving, and that one overwrites.
             enterSave();
             Move(GallerySlots[0].Area);
             Release(GallerySlots[0].Area);
         },
         {SaveScreen, SlotArmed}},
        {"second click overwrites it", [&] { Release(GallerySlots[0].Area); }, {Saved, SavedSaid}},
        {"the load screen says something else", [&] { Press(LoadArea); }, {LoadScreen}},
        {"moving over the slots says nothing", [&] { Move(GallerySlots[0].Area); }, {}},
        {"a load is heard as the drawing it shows", [&] { Release(GallerySlots[0].Area); }, {}},
    });
    // The steps above would also pass if both phrases shared one file; this rules it out.
    EXPECT_NE(SaveScreen, LoadScreen);
    EXPECT_EQ(Form->Mode(), smCompose);
}

TEST_F(SoundCuesTest, APageSentToThePrinterIsHeardAndAFailedOneIsNot) {
    auto printer = std::make_unique<TQuietPrinter>();
    // Ownership passes to SetPrinter on the next line; this pointer stays good only until the
    // former printer is put back.
    TQuietPrinter* quiet = printer.get();
    auto former = SetPrinter(std::move(printer));
    Start();
    const TPictureItem& box = Form->ToolLibrary().Find("printbox");
    const TPlacedPicture at = PrintBoxPicture(box.Width(), box.Height());
    // The options' areas are relative to the print box, whose position depends on the size of its
    // picture, so they are shifted to where the box is drawn.
    const TRect optionOne = Offset(PrintOptions[0].Hit, at.X, at.Y);
    // A whole print from the composition screen: enter, choose the first layout, press the print
    // button.
    const auto printOptionOne = [&] {
        Click(PrintArea); // the print screen
        Move(optionOne);
        Click(optionOne);
        Click(PrintButtonArea); // print
    };
    Guarded(printOptionOne);
    EXPECT_EQ(Recorder.Take(), (TSounds{PrintScreen, Printed, PrintedSaid}));
    EXPECT_TRUE(Boxes.Messages.empty());

    // Entering again starts without a layout: the one chosen for the page before is not kept, as
    // the refusal below shows.
    Guarded([&] {
        Click(PrintArea);
        Move(PrintButtonArea);
    });
    EXPECT_EQ(Recorder.Take(), TSounds{PrintScreen}) << "entering, then nothing on a move";
    Guarded([&] { Click(PrintButtonArea); });
    EXPECT_EQ(Recorder.Take(), (TSounds{Nothing, ChooseFirst})) << "print before a layout";
    EXPECT_EQ(Form->Mode(), smPrint);
    // Leaves the print screen, silently, so that the next print starts from the composition screen
    // again.
    Guarded([&] { Click(PrintCancelArea); }); // cancel

    quiet->FailAtEnd = true;
    Guarded(printOptionOne);
    // Neither the effect nor the phrase for a sent page is heard; the failure shows as one message
    // box instead.
    EXPECT_EQ(Recorder.Take(), TSounds{PrintScreen});
    EXPECT_EQ(Boxes.Messages.size(), 1u);
    SetPrinter(std::move(former));
}

// Son governs the effects and Voix the spoken words, both on when absent. F2 silences both at
// once, and a second press returns to what the settings say rather than to everything on: with
// Voix=0 and two presses, names stay off.
TEST_F(SoundCuesTest, SettingsKeysAndF2SwitchEffectsAndNamesApart) {
    struct Case {
        const char* Keys; // added to the settings file
        int F2Presses;
        // The device is left unstarted only when the settings turn both kinds off; F2 comes after
        // the start and cannot change that.
        bool Effects, Names, DeviceStarted;
    } cases[] = {
        {"", 0, true, true, true},
        {"Son=1\r\nVoix=1\r\n", 0, true, true, true},
        {"Son=0\r\n", 0, false, true, true},
        {"Voix=0\r\n", 0, true, false, true},
        {"Son=0\r\nVoix=0\r\n", 0, false, false, false},
        {"", 1, false, false, true},
        {"", 2, true, true, true},
        {"Voix=0\r\n", 2, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys \"") + c.Keys + "\", F2 x" + std::to_string(c.F2Presses));
        // The framework has already set the fixture up once, so each case takes it down before
        // setting it up anew. The pairs stay balanced, and the framework's own TearDown closes the
        // last case.
        TearDown();
        SetUp();
        // The recorder outlives the restart, so the flag of the case before would still be set.
        Recorder.Started = false;
        // Each run starts blank: the drawing of the one before is not taken up.
        Folder.Settings(DefaultSettings + "Reprendre=0\r\n" + c.Keys);
        Start();
        EXPECT_EQ(Recorder.Started, c.DeviceStarted);
        // Read after Start(), so that only what the key presses might write can make a difference.
        const std::string settings = ReadFileBytes(Folder / "mazurelle.ini");
        for (int k = 0; k < c.F2Presses; ++k)
            Form->FormKeyUp(VK_F2);
        EXPECT_EQ(ReadFileBytes(Folder / "mazurelle.ini"), settings) << "F2 writes nothing";
        Click(ObjectCellArea);
        Click(DrawingMiddle());
        TSounds expected;
        if (c.Effects) expected = {PickUp, Place};
        // With both kinds on the list is PickUp, Place, then the name; with Son=0 the name alone
        // is left.
        if (c.Names) expected.push_back(Named(0, 0));
        EXPECT_EQ(Recorder.Take(), expected);
        EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u) << "placed all the same";
        // The other words go with the names: a colour, a screen, an outcome.
        Click(ColouringArea);
        Click(PaletteSwatches[15].Area);
        Click(TrashArea);
        Press(SaveArea);
        expected.clear();
        if (c.Names) expected.push_back(ColourSoundPath(15));
        if (c.Effects) expected.push_back(Armed);
        // With everything on the list is the colour, Armed, ArmedSaid, SaveScreen. With Son=0 only
        // Armed drops out, and with Voix=0 only Armed remains.
        if (c.Names) expected.insert(expected.end(), {ArmedSaid, SaveScreen});
        EXPECT_EQ(Recorder.Take(), expected);
    }
}

TEST_F(SoundCuesTest, TheSessionSwitchStartsOnAtEachStart) {
    Start();
    Form->FormKeyUp(VK_F2);
    EXPECT_FALSE(SessionSoundOn());
    // A second start in the same process: the sound turned off in the first session must not stay
    // off in the next.
    TearDown();
    SetUp();
    Start();
    EXPECT_TRUE(SessionSoundOn());
    Form->FormKeyUp(VK_F1); // the tooltips' key leaves the sound alone
    EXPECT_TRUE(SessionSoundOn());
}
