#include "platform/sdl/x11_error_filter.h"

#if defined(KORVALEN_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace platform {

#if defined(KORVALEN_HAVE_X11)

namespace {

int filterError(Display* display, XErrorEvent* error);

// Xlib's handlers take no context: the handler that the filter replaced is kept here, set once
// when the filter is installed and only read afterwards.
XErrorHandler replacedHandler() {
  static const XErrorHandler replaced = XSetErrorHandler(&filterError);
  return replaced;
}

int filterError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  const XErrorHandler replaced = replacedHandler();
  return replaced != nullptr ? replaced(display, error) : 0;
}

}  // namespace

void ignoreEventsSentToVanishedWindows() {
  replacedHandler();
}

#else

void ignoreEventsSentToVanishedWindows() {}

#endif

}  // namespace platform
