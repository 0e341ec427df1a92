#pragma once
// The colour of the letterbox around the picture: what a real monitor's border shows, or black,
// as the player set it; and its shade while the host is paused. Pure; the hosts call it on the
// game thread when they draw the window.

#include "host/output/picture.h"
#include "host/shell/settings.h"
#include "machine/screen/screen.h"

namespace host {

// BorderMode::Colour: the graphics background in the graphics mode, black in text (where the
// adapter's border stays black); BorderMode::Black: black.
Rgb borderColour(const machine::Screen& screen, BorderMode mode);

// The letterbox while paused: the border colour halfway to a dark grey, so that even a black
// border changes visibly while the picture itself stays exact.
Rgb pausedBorderColour(Rgb border);

}  // namespace host
