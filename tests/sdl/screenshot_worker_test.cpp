#include "host/sdl/screenshot_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "machine/screen/screen.h"
#include "tools/support/allocation_counter.h"

namespace host {
namespace {

// A saver that holds each screenshot until the test lets it go, then answers as it was told to
// when the screenshot came.
struct HeldSaver {
  std::mutex mutex;
  std::condition_variable changed;
  bool letGo = false;
  bool holding = true;  // false: each save answers at once
  int saves = 0;
  int told = 0;
  std::optional<bool> answer = true;
  Rgb firstPixel{};

  std::optional<bool> save(const ScreenshotImage& image) {
    std::unique_lock lock(mutex);
    ++saves;
    const std::optional<bool> result = answer;  // as it stood when the save began
    firstPixel = Rgb{image.rgb[0], image.rgb[1], image.rgb[2]};
    changed.notify_all();
    changed.wait(lock, [this] { return letGo || !holding; });
    letGo = false;
    return result;
  }
  void tell() {
    const std::lock_guard lock(mutex);
    ++told;
    changed.notify_all();
  }
  template <typename Condition>
  void waitFor(Condition condition) {
    std::unique_lock lock(mutex);
    changed.wait(lock, condition);
  }
  void release() {
    const std::lock_guard lock(mutex);
    letGo = true;
    changed.notify_all();
  }
};

TEST(ScreenshotWorker, onePictureAtATimeThePressesMeanwhileDroppedAndOnlyWhatIsToBeToldTold) {
  auto screen = std::make_unique<machine::Screen>();
  screen->setScreenMode(1, 0);
  screen->setColours(1);  // a blue background
  HeldSaver saver;
  std::optional<ScreenshotWorker> worker;
  worker.emplace([&saver](const ScreenshotImage& image) { return saver.save(image); },
                 [&saver] { saver.tell(); });

  ASSERT_TRUE(worker->take(*screen, BlinkPhase{}, 1000));
  saver.waitFor([&saver] { return saver.saves == 1; });
  EXPECT_FALSE(worker->take(*screen, BlinkPhase{}, 1001)) << "one is being saved";
  EXPECT_EQ(saver.firstPixel, (Rgb{0x00, 0x00, 0xAA}));
  saver.release();
  saver.waitFor([&saver] { return saver.told == 1; });
  EXPECT_EQ(worker->takeOutcome(), std::optional<bool>(true));
  EXPECT_EQ(worker->takeOutcome(), std::nullopt) << "told once";

  // Once the threads have run (the first time may make what a sanitizer's runtime keeps for a
  // thread), a whole screenshot allocates nothing: not on the game thread, nor on the worker's
  // with a saver that allocates nothing.
  const std::uint64_t before = testing_support::allocationCount();
  const bool taken = worker->take(*screen, BlinkPhase{}, 1002);
  saver.waitFor([&saver] { return saver.saves == 2; });
  saver.release();
  saver.waitFor([&saver] { return saver.told == 2; });
  const std::optional<bool> outcome = worker->takeOutcome();
  EXPECT_EQ(testing_support::allocationCount() - before, 0u);
  EXPECT_TRUE(taken);
  EXPECT_EQ(outcome, std::optional<bool>(true));

  // A failure told already says nothing: the game thread is not woken for it.
  saver.answer = std::nullopt;
  ASSERT_TRUE(worker->take(*screen, BlinkPhase{}, 1003));
  saver.waitFor([&saver] { return saver.saves == 3; });
  {
    const std::lock_guard lock(saver.mutex);
    saver.holding = false;
    saver.answer = false;
  }
  saver.release();
  // Taken as soon as the last is done; and one asked for as the worker ends is saved and told
  // before its thread goes.
  while (!worker->take(*screen, BlinkPhase{}, 1004)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  worker.reset();
  EXPECT_EQ(saver.saves, 4);
  EXPECT_EQ(saver.told, 3);
}

}  // namespace
}  // namespace host
