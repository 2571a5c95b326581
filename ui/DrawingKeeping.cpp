// The drawing in progress kept between runs, and taken up again at the next start.
#include "ui/Scenes.h"

#include "platform/Error.h"
#include "platform/Settings.h"

#include <cstdio>
#include <exception>

namespace mz {

namespace {
TKeptChoices ChoicesOf(const TfrmScenes& f) {
    return {f.PictureStyle(), f.SceneIndex(), f.ObjectIndex()};
}
} // namespace

void TfrmScenes::ResumeKeptDrawing() {
    FKeeping.Schedule = {};
    const bool resume = FSettings.ReadBool(SettingsSection, KeyResume, true);
    TDrawing kept = NewBlankDrawing();
    TKeptChoices choices;
    try {
        if (resume && ReadKeptDrawing(FAppDir, FKeeping.Folder, kept, choices)) {
            // The selectors show the kept scene's objects: read before anything is changed,
            // so a failure leaves the blank start whole.
            if (choices.SceneIndex != FSceneIndex) LoadSceneObjects(choices.SceneIndex + 1);
            FSceneIndex = choices.SceneIndex;
            FObjectIndex = choices.ObjectIndex;
            FPictureStyle = choices.Look;
            ReplaceDrawing(std::move(kept));
        }
    } catch (const std::exception& e) {
        // The child meets a blank drawing, not a box; the parent finds the file kept aside.
        FreeDrawing(kept);
        std::string where;
        try {
            where = "mis de côté dans " + SetKeptDrawingAside(FKeeping.Folder);
        } catch (const std::exception& aside) {
            where = "laissé en place : " + DescribeFailure(aside);
        }
        std::fprintf(stderr, "Mazurelle : le dessin en cours n'a pas pu être repris (%s) ; %s.\n",
                     DescribeFailure(e).c_str(), where.c_str());
    }
    FKeeping.Last.Take(Doc.Drawing, ChoicesOf(*this));
    FKeeping.Active = true;
}

void TfrmScenes::ActionDone() {
    if (!FKeeping.Active || FKeeping.Schedule.Due()) return;
    if (!FKeeping.Last.Holds(Doc.Drawing, ChoicesOf(*this)))
        FKeeping.Schedule.Changed(TKeepSchedule::TClock::now());
}

int TfrmScenes::PendingWorkDue() {
    return FKeeping.Schedule.MillisecondsUntilDue(TKeepSchedule::TClock::now());
}

void TfrmScenes::RunPendingWork() {
    if (PendingWorkDue() == 0) KeepDrawingNow();
}

void TfrmScenes::KeepDrawingNow() {
    FKeeping.Schedule.Kept(TKeepSchedule::TClock::now());
    if (!FKeeping.Active) return;
    const TKeptChoices choices = ChoicesOf(*this);
    try {
        KeepDrawing(FKeeping.Folder, Doc.Drawing, choices);
        FKeeping.Last.Take(Doc.Drawing, choices);
        FKeeping.LastFailure.clear();
    } catch (const std::exception& e) {
        // The drawing on screen stays as it is; the next change tries again. A full disk is
        // said once, not at every change.
        const std::string message = DescribeFailure(e);
        if (message != FKeeping.LastFailure)
            std::fprintf(stderr, "Mazurelle : dessin en cours non conservé : %s\n",
                         message.c_str());
        FKeeping.LastFailure = message;
    }
}

void TfrmScenes::KeepDrawingAtEnd() {
    if (FKeeping.Active && !FKeeping.Last.Holds(Doc.Drawing, ChoicesOf(*this))) KeepDrawingNow();
    FKeeping.Active = false;
}

} // namespace mz
