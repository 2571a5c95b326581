// Pointer moves waiting together in the queue make one frame: the form sees the last of them,
// and every press or release still comes between the moves around it.
#include "platform/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mz;

namespace {

// Turns the pointer calls into text such as "move 129,200", so that one comparison checks their
// kind, order and position.
struct TRecordingForm : IFormEvents {
    std::vector<std::string> Seen;
    void FormActivate() override {}
    void FormPaint() override {}
    void MouseDown(TMouseButton, int x, int y) override { Record("down", x, y); }
    void MouseMove(int x, int y) override { Record("move", x, y); }
    void MouseUp(TMouseButton, int x, int y) override { Record("up", x, y); }
    void KeyUp(int) override {}
    void Record(const char* what, int x, int y) {
        Seen.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }
};

void PushMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x, e.motion.y = y;
    // SDL copies the event into its queue, so a local one is enough.
    SDL_PushEvent(&e);
}

void PushButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x, e.button.y = y;
    SDL_PushEvent(&e);
}

} // namespace

TEST(PointerMoves, QueuedMovesAreDrawnOnceAtTheLastPositionButButtonsKeepTheirPlace) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    // Events left in the queue by earlier tests would be recorded too.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Positions run from 100 to 129; only the last, 129,200, may reach the form.
    for (int k = 0; k < 30; ++k)
        PushMove(100 + k, 200);
    PushButton(SDL_MOUSEBUTTONDOWN, 129, 200);
    // These end at 134,214. The press before them keeps them from merging with the first thirty.
    for (int k = 0; k < 5; ++k)
        PushMove(130 + k, 210 + k);
    PushButton(SDL_MOUSEBUTTONUP, 134, 214);
    PushMove(300, 300); // alone: drawn as it is
    // Queued last, it ends Run once the form has had everything before it.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    TRecordingForm form;
    TApplication& app = TApplication::Instance();
    app.Run(form);
    // The application is a single shared instance, so the close requested by the quit event is not
    // left standing for later tests.
    app.CancelClose();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    // The 36 moves queued come down to three, one for each run between buttons.
    const std::vector<std::string> expected{"move 129,200", "down 129,200", "move 134,214",
                                            "up 134,214", "move 300,300"};
    EXPECT_EQ(form.Seen, expected);
}
