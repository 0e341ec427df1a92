// Windows: the console calls a control handler, on a thread of its own, for Ctrl+C,
// Ctrl+Break and the closing of the console window; the handler posts SDL_QUIT.

#include "host/sdl/signal_watcher.h"

#include <SDL.h>
#include <windows.h>

#include <atomic>

namespace host {

namespace {

// The console hands its handlers the event alone, with no context: what the handler says
// lives here, for the process's one console and its one watcher.
std::atomic<bool> consoleInterrupted{false};

BOOL WINAPI onConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  consoleInterrupted.store(true, std::memory_order_release);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);  // thread-safe; wakes SDL_WaitEventTimeout
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
    // The process is ended as soon as the handler of a closing console returns: this one
    // waits instead, so that the game ends its own way, as after Ctrl+C. Leaving main ends
    // this thread too (and Windows ends the process some seconds on at the latest).
    Sleep(INFINITE);
  }
  return TRUE;
}

}  // namespace

struct SignalWatcher::State {};

SignalWatcher::SignalWatcher() : state_(std::make_unique<State>()) {
  consoleInterrupted.store(false, std::memory_order_release);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

SignalWatcher::~SignalWatcher() {
  SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

bool SignalWatcher::interrupted() const {
  return consoleInterrupted.load(std::memory_order_acquire);
}

}  // namespace host
