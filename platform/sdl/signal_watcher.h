#pragma once
// Ctrl+C in the terminal (SIGINT) and SIGTERM end the program at once, even while the game
// blocks in a wait: a thread takes the signals with sigwait and posts SDL_QUIT, which wakes
// the window system's wait. (A signal handler could only set a flag, and the event wait
// would sleep on until its timeout.)

#include <signal.h>

#include <atomic>
#include <thread>

namespace platform {

class SignalWatcher {
 public:
  // Before SDL starts any thread: blocks SIGINT and SIGTERM in this thread, so that every
  // thread started later inherits the block and only the watcher takes them.
  SignalWatcher();
  // Stops the watcher and restores the signal mask.
  ~SignalWatcher();
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;

  // Game thread: a signal came (also when it came before the event queue existed).
  bool interrupted() const { return interrupted_.load(std::memory_order_acquire); }

 private:
  void watch();

  sigset_t signals_{};
  sigset_t previousMask_{};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> interrupted_{false};
  std::thread thread_;
};

}  // namespace platform
