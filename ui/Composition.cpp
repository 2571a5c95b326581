// The composition screen: taking scenes and objects from the selectors, placing, moving and
// throwing objects away.
#include "ui/Scenes.h"

namespace mz {

void TfrmScenes::ScnUpClick() {}
void TfrmScenes::ScnDownClick() {}
void TfrmScenes::ObjUpClick() {}
void TfrmScenes::ObjDownClick() {}
void TfrmScenes::ComposeMouseDown(TMouseButton button, int x, int y) {}
void TfrmScenes::ComposeMouseMove(int& x, int& y) {}
void TfrmScenes::ComposeMouseUp(TMouseButton button, int x, int y) {}
void TfrmScenes::LoadHandPictures() {}

} // namespace mz
