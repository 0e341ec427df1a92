#pragma once
// Xlib's default error handler ends the process with status 1 and a protocol error on standard
// error. Two kinds of error mean only that the window has gone, and this filter turns them into
// an orderly end instead, passing every other error to the handler it replaced:
// - On X11, SDL wakes its waiting thread by sending an event to the window over a second
//   connection to the X server. When the program ends right after such a wake-up (the window
//   closed, a signal), the X server may take that event only after the window is gone; the
//   error of an event sent to a window that no longer exists is dropped (there is no one left
//   to receive it).
// - Another client may destroy the window outright (a window manager's force close, a tool
//   such as "xdotool windowclose") instead of asking it to close. The requests that SDL then
//   makes on it fail; those errors are dropped and the watcher is told, once, so that the
//   program ends as it does when the close button is pressed.

struct SDL_Window;

namespace host {

// Installs the filter; before SDL starts, so that SDL's own handler passes errors on to it.
// Does nothing where there is no X11.
void installX11ErrorFilter();

// Called once by the host after it made its window: `windowDestroyed` is called when a request
// on that window fails because the window does not exist any more. It runs once, on the thread
// whose request failed, inside Xlib's error handling, so it may not make requests on the
// window's connection (pushing an SDL event is fine). Does nothing where the window is not an
// X11 window.
void watchForDestroyedWindow(SDL_Window* window, void (*windowDestroyed)());

// The same for a window known by its X id (what watchForDestroyedWindow passes on); for tools.
void watchForDestroyedWindowId(unsigned long windowId, void (*windowDestroyed)());

}  // namespace host
