// The random sessions of the screen tests: events from a fixed seed, aimed more often at the
// screens' controls than a uniform draw would be, each with a little jitter. The controls are
// the screens' own hit areas (ui/ScreenGeometry.h), so a control moved there is still aimed at.
// One driver for every check that follows a random session.
#pragma once

#include "ui/UiFixture.h"

#include <random>
#include <vector>

namespace mz::test {

struct TRandomEvent {
    enum class TKind { Press, Release, Move, KeyF1 };
    TKind Kind = TKind::Move;
    TMouseButton Button = TMouseButton::mbLeft;
    int X = 0, Y = 0;
};

class TRandomSession {
  public:
    // `printBox`: where the print box lies, whose options are aimed at from its corner.
    TRandomSession(unsigned seed, const TPlacedPicture& printBox) : FRng(seed) {
        for (const TRect& r :
             {SceneCellArea, PreviousSceneArea, NextSceneArea, ObjectCellArea, PreviousObjectArea,
              NextObjectArea, StyleArea, UndoArea, TrashArea, QuitArea, SaveArea, LoadArea,
              PrintArea, ColouringArea, SceneButtonArea, AboutArea, GalleryCancelArea,
              PrintButtonArea, PrintCancelArea})
            Aim(r);
        for (const TSwatch& s : PaletteSwatches)
            Aim(s.Area);
        for (const TGallerySlot& s : GallerySlots)
            Aim(s.Area);
        for (const TPrintOption& o : PrintOptions)
            Aim(Offset(o.Hit, printBox.X, printBox.Y));
        // The selector cells' frames, the drawing, and its last pixel and the one past it.
        Aim(CellFrame(SceneCell));
        Aim(CellFrame(ObjectCell));
        for (const TPoint p : {DrawingMiddle(), InQuarter(TQuarter::TopLeft),
                               InQuarter(TQuarter::BottomRight), InQuarter(TQuarter::TopRight)})
            FSpots.push_back({p.x, p.y});
        FSpots.push_back({DrawingWidth - 1, DrawingHeight - 1});
        FSpots.push_back({DrawingWidth, DrawingHeight});
    }

    int Pick(int n) { return static_cast<int>(FRng() % static_cast<unsigned>(n)); }

    // The next event: a press, a release (either of any button), a run of moves (each one
    // event, a few pixels apart, as a drag makes them) or, now and then, F1.
    TRandomEvent Next() {
        if (FMovesLeft > 0) {
            --FMovesLeft;
            FLast.X += 3;
            FLast.Y += 2;
            return FLast;
        }
        TRandomEvent e;
        if (Pick(3) == 0) {
            e.X = Pick(SurfaceWidth + 1);
            e.Y = Pick(SurfaceHeight);
        } else {
            const auto [x, y] = FSpots[static_cast<size_t>(Pick(static_cast<int>(FSpots.size())))];
            e.X = x + Pick(9) - 4;
            e.Y = y + Pick(9) - 4;
        }
        e.Button = Pick(8) == 0   ? TMouseButton::mbRight
                   : Pick(8) == 0 ? TMouseButton::mbMiddle
                                  : TMouseButton::mbLeft;
        const int what = Pick(10);
        if (what < 3) {
            e.Kind = TRandomEvent::TKind::Press;
        } else if (what < 6) {
            e.Kind = TRandomEvent::TKind::Release;
        } else if (what == 9 && Pick(10) == 0) {
            e.Kind = TRandomEvent::TKind::KeyF1;
        } else {
            e.Kind = TRandomEvent::TKind::Move;
            FMovesLeft = Pick(4);
        }
        FLast = e;
        return e;
    }

    // Hands the event to the form as the window does.
    static void Send(TfrmScenes& form, const TRandomEvent& e) {
        switch (e.Kind) {
        case TRandomEvent::TKind::Press:
            form.MouseDown(e.Button, e.X, e.Y);
            break;
        case TRandomEvent::TKind::Release:
            form.MouseUp(e.Button, e.X, e.Y);
            break;
        case TRandomEvent::TKind::Move:
            form.MouseMove(e.X, e.Y);
            break;
        case TRandomEvent::TKind::KeyF1:
            form.KeyUp(VK_F1);
            break;
        }
    }

  private:
    void Aim(const TRect& r) { FSpots.push_back({MiddleX(r), MiddleY(r)}); }

    std::mt19937 FRng;
    std::vector<std::pair<int, int>> FSpots;
    TRandomEvent FLast;
    int FMovesLeft = 0;
};

} // namespace mz::test
