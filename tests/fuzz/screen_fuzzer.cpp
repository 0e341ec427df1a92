// Any sequence of screen services with any arguments, decoded from the input. Each call works
// or raises the fatal error "Illegal function call"; a call that fails leaves every observable
// part of the model as it was, and one that works leaves it inside its ranges. Circles of a
// radius small enough to trace point by point are checked pixel for pixel against the
// algorithm followed literally.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/headless/headless_host.h"
#include "machine/services/services.h"
#include "machine/system/fatal_error.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/screen_snapshot.h"
#include "tests/support/circle_walk.h"
#include "tests/support/headless_rig.h"

namespace {

using machine::LineEnd;
using machine::Screen;

// An input byte modulo this number picks the operation, so byte 47 gives 47 % 24 = 23, which run()
// handles in its default branch. A new case 24 would need 25 here, or no input reaches it.
constexpr int kOperations = 24;
constexpr int kMaxCalls = 64;

// Turns input bytes into one service call at a time. The image buffer outlives a call, so
// operation 20 can draw what an earlier 19 captured, what an earlier 21 loaded, or the empty
// buffer it starts with.
class Calls {
 public:
  Calls(fuzz::FuzzInput& input, Screen& screen) : in_(input), screen_(screen) {}

  void run(int operation) {
    switch (operation) {
      case 0:
        screen_.setScreenMode(in_.integer());
        break;
      case 1:
        screen_.setScreenMode(in_.integer(), in_.integer());
        break;
      case 2:
        screen_.setTextWidth(in_.integer());
        break;
      case 3:
        screen_.setColours(in_.integer());
        break;
      case 4:
        screen_.setColours(in_.integer(), in_.integer());
        break;
      case 5:
        screen_.clearScreen();
        break;
      case 6:
        screen_.hideKeyLabels();
        break;
      case 7:
        screen_.locate(in_.integer(), in_.integer());
        break;
      case 8:
        screen_.setCursorShape(in_.integer(), in_.integer(), in_.integer());
        break;
      case 9:
        screen_.printText(in_.text(), lineEnd());
        break;
      case 10:
        screen_.printNumber(in_.integer(), lineEnd());
        break;
      case 11:
        screen_.printNumber(anyFloat(), lineEnd());
        break;
      case 12:
        screen_.plot(in_.integer(), in_.integer(), in_.integer());
        break;
      case 13:
        screen_.drawLine(in_.integer(), in_.integer(), in_.integer(), in_.integer(), in_.integer());
        break;
      case 14:
        screen_.fillBox(in_.integer(), in_.integer(), in_.integer(), in_.integer(), in_.integer());
        break;
      case 15:
        drawCircle();
        break;
      case 16:
        screen_.paint(in_.integer(), in_.integer(), in_.integer());
        break;
      case 17:
        screen_.paint(in_.integer(), in_.integer(), in_.integer(), in_.integer());
        break;
      // The command string names a stored string by the byte after an X, so with two strings here
      // the bytes 0 and 1 find one and higher bytes refer past the end.
      case 18: {
        const std::string_view stored[] = {in_.text(), in_.text()};
        screen_.drawTurtle(in_.text(), stored);
        break;
      }
      case 19:
        capture();
        break;
      case 20:
        screen_.putImageXor(image_, in_.integer(), in_.integer());
        break;
      case 21: {
        // A buffer of any bytes, its header included.
        const std::string_view bytes = in_.text();
        image_.assign(bytes.begin(), bytes.end());
        screen_.putImageXor(image_, in_.integer(), in_.integer());
        break;
      }
      case 22:
        screen_.plot(in_.integer(), in_.integer());
        break;
      default:
        screen_.drawLine(in_.integer(), in_.integer(), in_.integer(), in_.integer());
        break;
    }
  }

 private:
  LineEnd lineEnd() { return in_.byte() & 1 ? LineEnd::End : LineEnd::Keep; }

  // Selectors below 0x80 give whole numbers and those below 0xC0 sevenths, such as 1/7, which no
  // float holds exactly. The rest take four bytes as a raw bit pattern, high byte first, so 7F 80
  // 00 00 becomes positive infinity and NaNs can occur too.
  float anyFloat() {
    const std::uint8_t selector = in_.byte();
    if (selector < 0x80) return static_cast<float>(in_.integer());
    if (selector < 0xC0) return static_cast<float>(in_.integer()) / 7.0f;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | in_.byte();
    return std::bit_cast<float>(bits);
  }

  // Predicts the picture on a copy taken before the call, and keeps the arguments in locals
  // because the walk needs them again. When the service throws, the exception passes through here
  // and the snapshot check in the main loop takes over.
  void drawCircle() {
    const int x = in_.integer();
    const int y = in_.integer();
    const int radius = in_.integer();
    const int colour = in_.integer();
    std::array<std::uint8_t, 320 * 200> expected;
    std::memcpy(expected.data(), screen_.pixels().data(), expected.size());
    screen_.drawCircle(x, y, radius, colour);
    if (radius > (1 << 16)) return;  // too many points to trace one by one here
    // Keeps the low two bits, so an accepted colour of 5 is expected as 1 and -1 as 3.
    const auto index = static_cast<std::uint8_t>(colour & 3);
    // Points come as long long because centre plus radius can pass the range of int; those off the
    // 320 by 200 picture are dropped before indexing. Point (5, 10) lands at 10 * 320 + 5 = 3205.
    testing_support::walkCirclePoints(x, y, radius, [&](long long px, long long py) {
      if (px >= 0 && px < 320 && py >= 0 && py < 200) expected[py * 320 + px] = index;
    });
    fuzz::require(std::memcmp(expected.data(), screen_.pixels().data(), expected.size()) == 0,
                  "drawCircle set other pixels than its points");
  }

  void capture() {
    // The mask bounds the size to 0..32767 bytes, for negative integers too: -1 gives 32767. The
    // zeroed buffer stays even if captureImage then throws, since image_ is no part of the screen
    // snapshot.
    image_.assign(static_cast<std::size_t>(in_.integer() & 0x7FFF), 0);
    screen_.captureImage(in_.integer(), in_.integer(), in_.integer(), in_.integer(), image_);
  }

  fuzz::FuzzInput& in_;
  Screen& screen_;
  std::vector<std::uint8_t> image_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  testing_support::HeadlessRig rig;
  Screen& screen = rig.io->screen;
  Calls calls(input, screen);

  for (int call = 0; call < kMaxCalls && !input.empty(); ++call) {
    const fuzz::ScreenSnapshot before(screen);
    try {
      calls.run(input.byte() % kOperations);
    } catch (const machine::FatalError& error) {
      fuzz::require(std::string_view(error.message()) == machine::kIllegalFunctionCall,
                    "a screen service failed with another message");
      // The comparison includes the revision counters, so a failing call may not even mark a row
      // as changed.
      fuzz::require(fuzz::ScreenSnapshot(screen) == before,
                    "a screen service that failed changed the model");
      continue;  // the program would end here; the model is as it was, so go on
    }
    fuzz::require(fuzz::screenStateInRange(screen), "the screen left its ranges");
    fuzz::require(fuzz::changedRowsMarked(before, screen),
                  "a screen service changed a row without marking it");
  }
  fuzz::require(fuzz::pixelsInRange(screen), "a pixel is no colour index");
  return 0;
}
