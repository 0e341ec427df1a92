/*
 * Turns SIGINT and SIGTERM into SDL_QUIT on a thread of its own, which loops in sigwait from
 * construction until the destructor wakes and joins it.
 */
#include "platform/sdl/signal_watcher.h"

#include <SDL.h>
#include <pthread.h>

namespace platform {

SignalWatcher::SignalWatcher() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals_, &previousMask_);
  thread_ = std::thread([this] { watch(); });
}

SignalWatcher::~SignalWatcher() {
  // Set before the signal is sent, so that the woken watcher returns instead of posting a quit.
  stopping_.store(true, std::memory_order_release);
  pthread_kill(thread_.native_handle(), SIGTERM);
  thread_.join();
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void SignalWatcher::watch() {
  for (;;) {
    int signal = 0;
    if (sigwait(&signals_, &signal) != 0) continue;
    if (stopping_.load(std::memory_order_acquire)) return;
    interrupted_.store(true, std::memory_order_release);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);  // thread-safe; wakes SDL_WaitEventTimeout
  }
}

}  // namespace platform
