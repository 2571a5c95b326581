// A picture of each saved drawing in the user's Pictures folder, so the parents find it where
// they look for pictures and can show or send it.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Settings.h"

#include <functional>
#include <string>

namespace mz {

// The folder below the user's Pictures folder, and the picture of a slot in it.
std::string DrawingPicturesFolder();
std::string DrawingPicturePath(int slot); // "<Pictures>/Mazurelle/dessin-<slot>.png"
// Where every save also leaves a picture of its own that no later save replaces.
std::string DrawingAlbumFolder(); // "<Pictures>/Mazurelle/album"

// Called once the slot is saved: writes the current drawing as the composition screen shows
// its drawing area (640x480, each object in its look, as `compose` makes it) to the slot's
// picture, replacing the earlier one ("Images=0" turns it off), and to a new picture in the
// album folder, named by the date, the time and the slot ("2027-01-02 14h05 dessin 3.png",
// numbered on when taken; "Album=0" turns it off). The slot is what matters: a picture that
// cannot be written is reported in one line on standard error, and one box for the save says
// first that the drawing is saved, then why its picture is not (the disk full, say). The back
// buffer is left as it was.
void LeaveDrawingPicture(const TSettings& settings, const std::function<Bitmap()>& compose,
                         int slot);

// Removes the temporary pictures a killed run left in the folder (those of a copy still
// running are left alone).
void RemoveLeftoverDrawingPictures();

} // namespace mz
