// What reaches the error box: one box per fault met while redrawing, and French words for
// what the standard library only names.
#include "platform/Application.h"
#include "platform/Error.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <new>
#include <vector>

using namespace mz;

namespace {

struct TBoxRecorder {
    std::vector<std::string> Messages;
    TErrorBoxHandler Previous;
    TBoxRecorder() {
        Previous = SetErrorBoxHandler([this](const std::string& m) { Messages.push_back(m); });
    }
    ~TBoxRecorder() { SetErrorBoxHandler(Previous); }
};

using Kind = TApplication::TEventKind;

} // namespace

TEST(ErrorBox, AFaultMetWhileRedrawingIsReportedOnceUntilTheChildActs) {
    TBoxRecorder boxes;
    TApplication& app = TApplication::Instance();
    auto failingRedraw = [] { Fail("Image 'fond' not found"); };
    app.Guard([] {}); // a fresh start: an action forgets what was reported
    for (int move = 0; move < 50; ++move)
        app.Guard(failingRedraw, Kind::Redraw);
    ASSERT_EQ(boxes.Messages.size(), 1u);
    app.Guard([] { Fail("Impossible d'ouvrir le fichier /x"); }, Kind::Redraw); // another fault
    EXPECT_EQ(boxes.Messages.size(), 2u);
    app.Guard(failingRedraw, Kind::Redraw);
    EXPECT_EQ(boxes.Messages.size(), 3u);
    app.Guard([] {}); // a click: the state may have changed, the next failure is told again
    app.Guard(failingRedraw, Kind::Redraw);
    app.Guard(failingRedraw, Kind::Redraw);
    EXPECT_EQ(boxes.Messages.size(), 4u);
    for (int click = 0; click < 3; ++click) // a failing action is told every time
        app.Guard(failingRedraw);
    EXPECT_EQ(boxes.Messages.size(), 7u);
}

TEST(ErrorBox, MemoryExhaustedIsToldInFrenchNeverByTheExceptionsName) {
    TBoxRecorder boxes;
    TApplication::Instance().Guard([] { throw std::bad_alloc(); });
    ASSERT_EQ(boxes.Messages.size(), 1u);
    EXPECT_EQ(boxes.Messages[0], "Mémoire insuffisante : l'opération n'a pas pu se terminer.");
}

TEST(ErrorBox, PointerMovesThatMeetTheSameFaultGiveOneBox) {
    // A screen whose picture is gone fails at every move of the pointer over it: the loop
    // itself must tell it once, not once per move.
    struct TFailingOnMove : IFormEvents {
        int Moves = 0;
        void FormActivate() override {}
        void FormPaint() override {}
        void MouseDown(TMouseButton, int, int) override {}
        void MouseMove(int, int) override {
            ++Moves;
            Fail("Image 'fond' not found");
        }
        void MouseUp(TMouseButton, int, int) override {}
        void KeyUp(int) override {}
    } form;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int move = 0; move < 20; ++move) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 100 + move;
        e.motion.y = 100;
        SDL_PushEvent(&e);
        // Something else between the moves, so that each is drawn apart.
        SDL_Event other{};
        other.type = SDL_USEREVENT;
        SDL_PushEvent(&other);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    TBoxRecorder boxes;
    TApplication& app = TApplication::Instance();
    app.Run(form);
    app.CancelClose();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(form.Moves, 20);
    EXPECT_EQ(boxes.Messages.size(), 1u);
}
