#include "host/sdl/x11_error_filter.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>

#if defined(KORVALEN_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace host {

#if defined(KORVALEN_HAVE_X11)

namespace {

int filterError(Display* display, XErrorEvent* error);

// Xlib's handlers take no context: the handler that the filter replaced is kept here, set once
// when the filter is installed and only read afterwards.
XErrorHandler replacedHandler() {
  static const XErrorHandler replaced = XSetErrorHandler(&filterError);
  return replaced;
}

// The watched window, and whom to tell; set once by the host's thread, read by whichever
// thread meets an error (SDL's wake-ups come from other threads too).
std::atomic<unsigned long> watchedWindow{0};
std::atomic<void (*)()> windowDestroyedWatcher{nullptr};

int filterError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  const unsigned long watched = watchedWindow.load(std::memory_order_acquire);
  if (watched != 0 && error->resourceid == watched &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    if (void (*watcher)() = windowDestroyedWatcher.exchange(nullptr); watcher != nullptr) {
      watcher();
    }
    return 0;
  }
  const XErrorHandler replaced = replacedHandler();
  return replaced != nullptr ? replaced(display, error) : 0;
}

}  // namespace

void installX11ErrorFilter() {
  replacedHandler();
}

void watchForDestroyedWindowId(unsigned long windowId, void (*windowDestroyed)()) {
  windowDestroyedWatcher.store(windowDestroyed, std::memory_order_relaxed);
  watchedWindow.store(windowId, std::memory_order_release);
}

void watchForDestroyedWindow(SDL_Window* window, void (*windowDestroyed)()) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  watchForDestroyedWindowId(info.info.x11.window, windowDestroyed);
}

#else

void installX11ErrorFilter() {}

void watchForDestroyedWindowId(unsigned long, void (*)()) {}

void watchForDestroyedWindow(SDL_Window*, void (*)()) {}

#endif

}  // namespace host
