#pragma once
// On X11, SDL wakes its waiting thread by sending an event to the window over a second
// connection to the X server. When the program ends right after such a wake-up (the window
// closed, a signal), the X server may take that event only after the window is gone; its
// BadWindow error then reaches SDL while it closes the connection, and Xlib's default handler
// ends the process with status 1 and a protocol error on standard error. This filter drops
// exactly that error, an event sent to a window that no longer exists (there is no one left to
// receive it), and passes every other error to the handler it replaced.

namespace platform {

// Installs the filter; before SDL starts, so that SDL's own handler passes errors on to it.
// Does nothing where there is no X11.
void ignoreEventsSentToVanishedWindows();

}  // namespace platform
