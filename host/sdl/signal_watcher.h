#pragma once
// The terminal's ways of ending the program end it at once, even while the game blocks in a
// wait: Ctrl+C (SIGINT) and SIGTERM on POSIX systems (posix/signal_watcher.cpp), Ctrl+C,
// Ctrl+Break and closing the console on Windows (windows/signal_watcher.cpp). Either way the
// watcher posts SDL_QUIT, which wakes the window system's wait; the build picks one file.

#include <memory>

namespace host {

class SignalWatcher {
 public:
  // Before SDL starts any thread (POSIX: every thread started later inherits the blocked
  // signals, so that only the watcher takes them).
  SignalWatcher();
  // Stops watching and gives the signals back their earlier handling.
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

  // Game thread: a signal came (also when it came before the event queue existed).
  bool interrupted() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace host
