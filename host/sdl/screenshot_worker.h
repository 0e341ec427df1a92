#pragma once
// Screenshots saved off the game's loop. The game thread renders the machine's picture (the
// picture alone: no letterbox, none of the shell's messages) into a buffer made at the start and
// hands it to the worker's own thread, which scales it sharply to the 4:3 shape of the original
// monitor at 1280 x 960 and has it saved, so that encoding and writing a file never hold up the
// game's pacing. One screenshot at a time: one asked for while another is being saved is dropped.

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "host/output/picture.h"
#include "host/output/screenshot_picture.h"

namespace host {

// A screenshot to save: kHeight rows of kWidth pixels, r g b bytes, top row first.
struct ScreenshotImage {
  static constexpr int kWidth = ScreenshotPicture::kWidth;
  static constexpr int kHeight = ScreenshotPicture::kHeight;
  std::span<const std::uint8_t> rgb;
  std::time_t takenAt = 0;  // when the player asked for it
};

// Encodes and writes a screenshot, on the worker's thread: what the player is to be told, saved
// (true) or failed (false), or nothing (a failure told already).
using ScreenshotSaver = std::function<std::optional<bool>(const ScreenshotImage&)>;

class ScreenshotWorker {
 public:
  // At the start, before the game: makes the buffers and starts the thread, which calls `save`
  // for each screenshot and then, when there is something to tell, `told` (to wake the game
  // thread, which then takes the outcome).
  ScreenshotWorker(ScreenshotSaver save, std::function<void()> told);
  // A screenshot asked for is saved before the thread ends.
  ~ScreenshotWorker();
  ScreenshotWorker(const ScreenshotWorker&) = delete;
  ScreenshotWorker& operator=(const ScreenshotWorker&) = delete;

  // Game thread: renders `screen` as it shows in `phase`, asked for at `takenAt`, to be saved;
  // false (and nothing done) while the last one is still being saved. Allocates nothing.
  bool take(const machine::Screen& screen, BlinkPhase phase, std::time_t takenAt);
  // Game thread, after `told`: what the last screenshot has to tell, once.
  std::optional<bool> takeOutcome();

 private:
  void run();

  ScreenshotSaver save_;
  std::function<void()> told_;
  // The picture as the game thread rendered it, and the screenshot scaled from it; made before
  // the game and left unfilled until a first screenshot, so that they cost no memory until then.
  std::unique_ptr<Picture> picture_{new Picture};
  ScreenshotPicture scaled_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool asked_ = false;  // a picture is to be saved, or being saved
  bool ending_ = false;
  std::time_t takenAt_ = 0;
  std::optional<bool> outcome_;
  std::thread thread_;  // last: starts once everything above is made
};

}  // namespace host
