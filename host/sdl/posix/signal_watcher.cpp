// POSIX: a thread takes SIGINT and SIGTERM with sigwait and posts SDL_QUIT. (A signal handler
// could only set a flag, and the event wait would sleep on until its timeout.)

#include "host/sdl/signal_watcher.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace host {

struct SignalWatcher::State {
  void watch();

  sigset_t signals{};
  sigset_t previousMask{};
  std::atomic<bool> stopping{false};
  std::atomic<bool> interrupted{false};
  std::thread thread;
};

SignalWatcher::SignalWatcher() : state_(std::make_unique<State>()) {
  State& s = *state_;
  sigemptyset(&s.signals);
  sigaddset(&s.signals, SIGINT);
  sigaddset(&s.signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &s.signals, &s.previousMask);
  s.thread = std::thread([&s] { s.watch(); });
}

SignalWatcher::~SignalWatcher() {
  State& s = *state_;
  s.stopping.store(true, std::memory_order_release);
  pthread_kill(s.thread.native_handle(), SIGTERM);
  s.thread.join();
  pthread_sigmask(SIG_SETMASK, &s.previousMask, nullptr);
}

bool SignalWatcher::interrupted() const {
  return state_->interrupted.load(std::memory_order_acquire);
}

void SignalWatcher::State::watch() {
  for (;;) {
    int signal = 0;
    if (sigwait(&signals, &signal) != 0) continue;
    if (stopping.load(std::memory_order_acquire)) return;
    interrupted.store(true, std::memory_order_release);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);  // thread-safe; wakes SDL_WaitEventTimeout
  }
}

}  // namespace host
