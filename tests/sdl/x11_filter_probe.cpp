// korvalen-x11-filter-probe vanished|destroyed|other: with the X11 error filter installed and
// one live window watched, makes a failing request on the display named by DISPLAY and then
// waits for the server's answer.
//   vanished   an event sent to a window that no longer exists: the filter drops the error, and
//              the probe prints "survived" and ends with status 0;
//   destroyed  the watched window destroyed, then two requests on it: the errors are dropped,
//              the watcher is told once ("told"), and the probe prints "survived", status 0;
//   other      a window destroyed that does not exist, not the watched one: the error goes on
//              to Xlib's own handler, which reports it and ends the process with status 1.
// A test tool only; never installed.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "host/sdl/x11_error_filter.h"

namespace {

void told() {
  std::puts("told");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  host::installX11ErrorFilter();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  const Window root = DefaultRootWindow(display);
  const Window watched = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
  host::watchForDestroyedWindowId(watched, &told);
  const Window window = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, window);
  if (std::strcmp(argv[1], "vanished") == 0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 8;
    XSendEvent(display, window, False, NoEventMask, &event);
  } else if (std::strcmp(argv[1], "destroyed") == 0) {
    XDestroyWindow(display, watched);
    XMapWindow(display, watched);
    XClearWindow(display, watched);
  } else {
    XDestroyWindow(display, window);
  }
  XSync(display, False);
  std::puts("survived");
  XCloseDisplay(display);
  return 0;
}
