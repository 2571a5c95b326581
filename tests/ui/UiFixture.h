// A main form over the built resource tree, in a private program folder (its own settings
// file, work folder and save slots), on SDL's off-screen video driver.
#pragma once

#include "document/Drawing.h"
#include "document/DrawingFile.h"
#include "platform/Application.h"
#include "platform/Error.h"
#include "support/TestSupport.h"
#include "ui/Scenes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace mz {
// Screens named by their number in test messages.
inline std::ostream& operator<<(std::ostream& os, TScreenMode mode) {
    return os << static_cast<int>(mode);
}
} // namespace mz

namespace mz::test {

inline std::string BuiltResources() {
    if (const char* res = std::getenv("MZ_RES_DIR")) return res;
    const char* build = std::getenv("MZ_BUILD_DIR");
    return std::string(build ? build : ".") + "/res";
}

// The program folder: res/ links to the built tree, except res/dessins which is private, so
// saves made by tests never touch the build's slots.
class TProgramFolder {
  public:
    TProgramFolder() {
        namespace fs = std::filesystem;
        fs::create_directories(FDir / "res/dessins");
        for (const auto& entry : fs::directory_iterator(BuiltResources())) {
            const std::string name = entry.path().filename().string();
            if (name == "dessins") continue;
            fs::create_symlink(entry.path(), fs::path(FDir / "res") / name);
        }
        for (int k = 1; k <= 5; ++k)
            fs::create_directories(FDir / ("res/dessins/drw" + std::to_string(k)));
        // Windowed: the off-screen driver has no 800x600 mode to take.
        Settings("[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n");
    }
    const std::string& Path() const { return FDir.Path(); }
    std::string operator/(const std::string& rel) const { return FDir / rel; }
    void Settings(const std::string& bytes) const { WriteFileBytes(FDir / "mazurelle.ini", bytes); }

  private:
    TTempDir FDir;
};

// Records the error boxes instead of showing them.
class TErrorBoxes {
  public:
    TErrorBoxes() {
        FOld = SetErrorBoxHandler([this](const std::string& m) { Messages.push_back(m); });
    }
    ~TErrorBoxes() { SetErrorBoxHandler(FOld); }
    std::vector<std::string> Messages;

  private:
    TErrorBoxHandler FOld;
};

// A point of the screen, and points named from the screens' geometry (ui/ScreenGeometry.h).
struct TPoint {
    int x, y;
};
inline int MiddleX(const TRect& area) {
    return (area.Left + area.Right - 1) / 2;
}
inline int MiddleY(const TRect& area) {
    return (area.Top + area.Bottom - 1) / 2;
}
inline TPoint MiddleOf(const TRect& area) {
    return {MiddleX(area), MiddleY(area)};
}
// An area's edge pixels: its first and last columns and rows.
inline int FirstX(const TRect& area) {
    return area.Left;
}
inline int LastX(const TRect& area) {
    return area.Right - 1;
}
inline int FirstY(const TRect& area) {
    return area.Top;
}
inline int LastY(const TRect& area) {
    return area.Bottom - 1;
}
// The middle of the gap between two areas, one left of the other or one above the other.
inline int GapX(const TRect& left, const TRect& right) {
    return (left.Right + right.Left) / 2;
}
inline int GapY(const TRect& above, const TRect& below) {
    return (above.Bottom + below.Top) / 2;
}
// Places in the drawing area, from its size alone, for a test that needs somewhere in the
// drawing (or several places apart): its middle and the middles of its four quarters.
inline TPoint DrawingMiddle() {
    return MiddleOf(DrawingArea);
}
enum class TQuarter { TopLeft, TopRight, BottomLeft, BottomRight };
inline TPoint InQuarter(TQuarter q) {
    const int w = DrawingArea.Width() / 2, h = DrawingArea.Height() / 2;
    const bool right = q == TQuarter::TopRight || q == TQuarter::BottomRight;
    const bool bottom = q == TQuarter::BottomLeft || q == TQuarter::BottomRight;
    const int left = DrawingArea.Left + (right ? w : 0), top = DrawingArea.Top + (bottom ? h : 0);
    return MiddleOf({left, top, left + w, top + h});
}

class UiTest : public ::testing::Test {
  public:
    // The pointer, as the window hands its events to the form.
    void Press(int x, int y, TMouseButton b = TMouseButton::mbLeft) {
        Form->MainDrawMouseDown(b, x, y);
    }
    void Move(int x, int y) { Form->MainDrawMouseMove(x, y); }
    void Release(int x, int y, TMouseButton b = TMouseButton::mbLeft) {
        Form->MainDrawMouseUp(b, x, y);
    }
    void Click(int x, int y, TMouseButton b = TMouseButton::mbLeft) {
        Press(x, y, b);
        Release(x, y, b);
    }
    // The same in the middle of one of the screens' hit areas, or at a point.
    void Press(const TRect& area, TMouseButton b = TMouseButton::mbLeft) {
        Press(MiddleX(area), MiddleY(area), b);
    }
    void Move(const TRect& area) { Move(MiddleX(area), MiddleY(area)); }
    void Release(const TRect& area, TMouseButton b = TMouseButton::mbLeft) {
        Release(MiddleX(area), MiddleY(area), b);
    }
    void Click(const TRect& area, TMouseButton b = TMouseButton::mbLeft) {
        Press(area, b);
        Release(area, b);
    }
    void Press(TPoint p, TMouseButton b = TMouseButton::mbLeft) { Press(p.x, p.y, b); }
    void Move(TPoint p) { Move(p.x, p.y); }
    void Release(TPoint p, TMouseButton b = TMouseButton::mbLeft) { Release(p.x, p.y, b); }
    void Click(TPoint p, TMouseButton b = TMouseButton::mbLeft) { Click(p.x, p.y, b); }
    // As the running program calls a handler: a failure ends it and shows the error box.
    void Guarded(const std::function<void()>& handler) { TApplication::Instance().Guard(handler); }

    std::string ScenePath(int n, const std::string& file) const {
        return Folder / ("res/sc" + std::to_string(n) + "/" + file);
    }
    // The scene folder becomes a fresh private copy of the built one, which the test may
    // damage (the link, or an earlier copy, goes; the built tree is never touched).
    void PrivateScene(int n) {
        namespace fs = std::filesystem;
        const std::string name = "sc" + std::to_string(n);
        fs::remove_all(Folder / ("res/" + name));
        fs::copy(fs::path(BuiltResources()) / name, Folder / ("res/" + name),
                 fs::copy_options::recursive);
    }
    // The interface library becomes a private copy of the built one changed by `edit` (a
    // picture replaced, broken or taken out), read at the next start.
    void PrivateTools(const std::function<void(std::vector<TPictureItem>&)>& edit) {
        TPictureLibrary tools;
        tools.LoadFromFile(BuiltResources() + "/tools.dxg");
        edit(tools.EditItems());
        std::filesystem::remove(Folder / "res/tools.dxg"); // the link to the built library
        tools.SaveToFile(Folder / "res/tools.dxg");
    }
    // The drawing shown becomes a copy of itself changed by `change`, as a drawing loaded
    // from a slot replaces it: nothing stays picked up, the trash is disarmed, the undo stays.
    void LoadChanged(const std::function<void(TDrawing&)>& change) {
        TDrawing next = Form->Document().Drawing;
        change(next);
        Form->ReplaceDrawing(std::move(next));
    }
    // Whether the undo's newest snapshot holds the drawing as it is now: one was taken since
    // the drawing last changed.
    bool SnapshotOfNow() const {
        const TUndoHistory& undo = Form->Document().Undo;
        return undo.Available() && undo.Newest().Text == DrawingText();
    }
    // The drawing's text part, as its file and its snapshots hold it.
    std::vector<std::uint8_t> DrawingText() const {
        return DrawingFileBytes(Form->Document().Drawing);
    }

  protected:
    void SetUp() override {
        Form = std::make_unique<TfrmScenes>(Folder.Path(), std::vector<std::string>{});
    }
    void TearDown() override {
        Form->FormDestroy();
        Form.reset();
    }
    // As the program's loop starts the form, the first frame's redraw aside.
    void Start() {
        Form->FormCreate();
        Form->FormActivate();
        Form->FirstFrameShown();
    }
    // The composition or the colouring screen, from either, by the button between them
    // ("coloriage" on the one, "Scene" on the other).
    void Show(TScreenMode screen) {
        if (Form->Mode() != screen) Click(screen == smColour ? ColouringArea : SceneButtonArea);
        ASSERT_EQ(Form->Mode(), screen);
    }
    // The run ends and a new one starts in the same program folder (its files as the test left
    // them), as the child quitting and starting again.
    void Restart() {
        UiTest::TearDown();
        UiTest::SetUp();
        Start();
    }
    TColor At(int x, int y) const { return Form->Surface().Pixel(x, y); }

    TProgramFolder Folder;
    TErrorBoxes Boxes;
    std::unique_ptr<TfrmScenes> Form;
};

} // namespace mz::test
