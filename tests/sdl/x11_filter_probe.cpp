// korvalen-x11-filter-probe vanished|other: with the X11 error filter installed, makes one
// failing request on the display named by DISPLAY and then waits for the server's answer.
//   vanished  an event sent to a window that no longer exists: the filter drops the error, and
//             the probe prints "survived" and ends with status 0;
//   other     a window destroyed that does not exist: the error goes on to Xlib's own handler,
//             which reports it and ends the process with status 1.
// A test tool only; never installed.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/x11_error_filter.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  platform::ignoreEventsSentToVanishedWindows();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, window);
  if (std::strcmp(argv[1], "vanished") == 0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 8;
    XSendEvent(display, window, False, NoEventMask, &event);
  } else {
    XDestroyWindow(display, window);
  }
  XSync(display, False);
  std::puts("survived");
  XCloseDisplay(display);
  return 0;
}
