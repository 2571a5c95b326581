// The undo as the screens use it: the snapshot taken just before each change of the drawing,
// the undo button, and the put-down of an object picked up from the drawing.
#include "ui/Scenes.h"

#include "document/Undo.h"
#include "platform/Error.h"
#include "ui/SoundCues.h"

namespace mz {

void TfrmScenes::TakeUndoSnapshot() {
    // The snapshot is kept in memory whatever the disk does: a full disk must never stop the
    // child drawing, nor take the undo away. Its file failing is said once, until the disk
    // takes it again, not at every click.
    const int fault = SaveUndo(Doc);
    if (fault == 0) {
        FSnapshotFaultShown = false;
    } else if (!FSnapshotFaultShown) {
        FSnapshotFaultShown = true;
        ShowErrorBox(MsgSnapshotNotWritten(fault));
    }
}

void TfrmScenes::UndoClick() {
    const bool undoing = Doc.Undo.Available();
    if (RestoreUndo(Doc, FAppDir)) Screen.DrawingReplaced();
    RedrawScreen(true);
    PlayEffect(undoing ? TSoundEffect::seUndo : TSoundEffect::seNothing);
}

void TfrmScenes::PutDownSelected() {
    if (Screen.Hand.Selected() == -1) return;
    Screen.Hand.Deselect();
    // Put down where it was taken: the snapshot of its pick-up holds what the drawing shows.
    Doc.Undo.DropIfUnchanged(Doc.Drawing);
}

} // namespace mz
