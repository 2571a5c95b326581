#include "tools/art/ScreenDriver.h"

#include "platform/Error.h"
#include "platform/Settings.h"
#include "ui/Scenes.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace mz::art {

namespace fs = std::filesystem;

const char* ScreenName(TScreen s) {
    constexpr const char* Names[] = {"composition", "colouring", "save", "load", "print", "about"};
    return Names[static_cast<int>(s)];
}

namespace {

struct TPoint {
    int X, Y;
};
TPoint Middle(const TRect& r) {
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// Where the layout sheets show the sample objects: their middles.
constexpr struct {
    int Object, X, Y;
} SampleObjects[] = {{1, 140, 330}, {5, 330, 360}, {9, 520, 300}};

} // namespace

// The program folder, made for the run and removed with everything in it.
struct TScreenDriver::TFolder {
    std::string Path;
    TErrorBoxHandler FormerBoxes;

    explicit TFolder(const std::string& res) {
        std::string pattern = (fs::temp_directory_path() / "mazurelle-art-XXXXXX").string();
        if (!mkdtemp(pattern.data())) Fail("Impossible de créer un dossier temporaire");
        Path = pattern;
        try {
            Fill(res);
        } catch (...) {
            std::error_code ignored;
            fs::remove_all(Path, ignored);
            throw;
        }
        // A box the program would show is a failure of the run.
        FormerBoxes = SetErrorBoxHandler([](const std::string& message) { Fail(message); });
    }
    ~TFolder() {
        SetErrorBoxHandler(FormerBoxes);
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }

    // res/ showing every entry of `res` but the save slots, and the settings.
    void Fill(const std::string& res) const {
        const fs::path ownRes = fs::path(Path) / "res";
        fs::create_directories(ownRes / "dessins");
        for (const auto& entry : fs::directory_iterator(res)) {
            const std::string name = entry.path().filename().string();
            if (name != "dessins") fs::create_symlink(fs::absolute(entry.path()), ownRes / name);
        }
        for (int k = 1; k <= SlotCount; ++k)
            fs::create_directories(ownRes / "dessins" / ("drw" + std::to_string(k)));
        TSettingsFile settings(SettingsFileIn(Path));
        settings.WriteInteger(SettingsSection, KeyWindowed, 1);
        settings.WriteInteger(SettingsSection, KeyDepth, 32);
        settings.WriteInteger(SettingsSection, KeySound, 0);
        settings.WriteInteger(SettingsSection, KeyVoice, 0);
        settings.WriteInteger(SettingsSection, KeyDrawingPictures, 0);
    }
};

TScreenDriver::TScreenDriver(const std::string& res) {
    // Never a window: the off-screen drivers, whatever the desktop.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FFolder = std::make_unique<TFolder>(res);
    FForm = std::make_unique<TfrmScenes>(FFolder->Path, std::vector<std::string>{});
    FForm->OnToolDrawn([this](const TPictureItem& picture, const TRect& where) {
        FDrawn.push_back({picture, where});
    });
    FForm->FormCreate();
    FForm->FormActivate();
}

TScreenDriver::~TScreenDriver() {
    FForm->FormDestroy();
}

const TPictureLibrary& TScreenDriver::Tools() const {
    return FForm->ToolLibrary();
}

void TScreenDriver::ClickAt(int x, int y) {
    FForm->MainDrawMouseDown(TMouseButton::mbLeft, x, y);
    FForm->MainDrawMouseUp(TMouseButton::mbLeft, x, y);
}

void TScreenDriver::Click(const TRect& area) {
    const TPoint p = Middle(area);
    ClickAt(p.X, p.Y);
}

void TScreenDriver::Move(const TRect& area) {
    const TPoint p = Middle(area);
    FForm->MainDrawMouseMove(p.X, p.Y);
}

// The screen drawn again from nothing kept, so that every picture on it is drawn and told.
TShot TScreenDriver::ShotOf(const std::function<void()>& show) {
    FDrawn.clear();
    show();
    return {FForm->Surface().Surface(), FDrawn};
}

TShot TScreenDriver::Visit(TScreen screen, const std::function<void()>& beforeShot) {
    auto afresh = [&] { FForm->RedrawAfresh(false); };
    auto shotAfter = [&](const std::function<void()>& show) {
        return ShotOf([&] {
            show();
            if (beforeShot) beforeShot();
        });
    };
    TShot shot;
    switch (screen) {
    case TScreen::Composition:
        shot = shotAfter(afresh);
        break;
    case TScreen::Colouring:
        Click(ColouringArea);
        shot = shotAfter(afresh);
        Click(SceneButtonArea);
        break;
    case TScreen::About:
        Click(AboutArea);
        shot = shotAfter(afresh);
        Click(DrawingArea); // any release leaves the about picture
        break;
    case TScreen::Save:
    case TScreen::Load: {
        const TRect& button = screen == TScreen::Save ? SaveArea : LoadArea;
        shot = shotAfter([&] { Click(button); }); // the gallery opens at the press
        Click(GalleryCancelArea);
        break;
    }
    case TScreen::Print:
        shot = shotAfter([&] {
            afresh(); // the box is drawn over the screen it is entered from
            Click(PrintArea);
        });
        Click(PrintCancelArea);
        break;
    }
    return shot;
}

// The selectors turn round: more clicks than the program has scenes or objects mean it does
// not have the one asked for.
constexpr int MostClicks = 64;

void TScreenDriver::ShowScene(int scene) {
    for (int n = 0; FForm->SceneIndex() != scene - 1; ++n) {
        if (n == MostClicks) Fail("mazurelle-art: pas de scène " + std::to_string(scene));
        Click(NextSceneArea);
    }
}

void TScreenDriver::ShowObject(int object) {
    for (int n = 0; FForm->ObjectIndex() != object - 1; ++n) {
        if (n == MostClicks) Fail("mazurelle-art: pas d'objet " + std::to_string(object));
        Click(NextObjectArea);
    }
}

void TScreenDriver::ComposeSample(int scene) {
    ShowScene(scene);
    SetScene();
    for (const auto& o : SampleObjects) {
        ShowObject(o.Object);
        Click(ObjectCellArea); // in hand
        ClickAt(o.X, o.Y);     // placed, centred there
    }
}

void TScreenDriver::SetScene() {
    Click(SceneCellArea); // in hand
    Click(DrawingArea);
}

void TScreenDriver::Save(int slot) {
    Click(SaveArea);
    Move(GallerySlots[slot - 1].Area);
    Click(GallerySlots[slot - 1].Area);
}

void TScreenDriver::Load(int slot) {
    Click(LoadArea);
    Move(GallerySlots[slot - 1].Area);
    Click(GallerySlots[slot - 1].Area);
}

void TScreenDriver::Clear() {
    Click(TrashArea);
    Click(TrashArea);
}

} // namespace mz::art
