/*
 * Passes one picture at a time between two threads, with asked_ as the token: while it is false
 * the game thread may fill the picture, while it is true the picture belongs to the worker. The
 * mutex guards the flags, the time and the outcome, and is not held through the slow rendering,
 * scaling or saving.
 */
#include "host/sdl/screenshot_worker.h"

#include <utility>

namespace host {

ScreenshotWorker::ScreenshotWorker(ScreenshotSaver save, std::function<void()> told)
    : save_(std::move(save)), told_(std::move(told)) {
  thread_ = std::thread([this] { run(); });
}

ScreenshotWorker::~ScreenshotWorker() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

bool ScreenshotWorker::take(const machine::Screen& screen, BlinkPhase phase, std::time_t takenAt) {
  {
    const std::lock_guard lock(mutex_);
    if (asked_) return false;
  }
  // The worker does not touch the picture until asked.
  renderPicture(screen, phase, *picture_);
  {
    const std::lock_guard lock(mutex_);
    asked_ = true;
    takenAt_ = takenAt;
  }
  wake_.notify_one();
  return true;
}

std::optional<bool> ScreenshotWorker::takeOutcome() {
  const std::lock_guard lock(mutex_);
  return std::exchange(outcome_, std::nullopt);
}

void ScreenshotWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return asked_ || ending_; });
    // The request is tested before the end, so one still waiting at destruction is saved first.
    if (!asked_) return;
    const std::time_t takenAt = takenAt_;
    lock.unlock();
    scaled_.scale(*picture_);
    std::optional<bool> outcome;
    try {
      outcome = save_(ScreenshotImage{scaled_.rgb(), takenAt});
    } catch (...) {
      outcome = false;  // a saver that could not even say why: not saved
    }
    lock.lock();
    asked_ = false;
    if (!outcome) continue;
    outcome_ = outcome;
    // Unlocked, since told_ may lead straight to takeOutcome, which takes the same mutex.
    lock.unlock();
    told_();
    lock.lock();
  }
}

}  // namespace host
