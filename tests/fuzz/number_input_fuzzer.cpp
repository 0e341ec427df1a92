// The number input of the keyboard service, typed key by key on a headless host from any
// screen position and mode. It must return a 16-bit number or ask again; when the keys run
// out the driver presses Enter, so every input ends with a returned number. The lines that
// reach the editor are followed here key by key, and the number returned must be the one the
// last line spells.

#include <array>
#include <cstdint>
#include <string_view>

#include "host/headless/headless_host.h"
#include "machine/keyboard/number_parse.h"
#include "machine/services/services.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/key_bytes.h"
#include "tests/fuzz/screen_snapshot.h"
#include "tests/support/headless_rig.h"

namespace {

// The line as the player sees it: overwrite at the edit position, Backspace, Esc, the arrows.
class ExpectedLine {
 public:
  static constexpr int kMaxLength = 255;

  // Applies a key; true when Enter ends the line.
  bool apply(machine::Key key) {
    if (key.character == 0) {
      if (key.scanCode == machine::scan::kLeft && edit_ > 0) --edit_;
      if (key.scanCode == machine::scan::kRight && edit_ < length_) ++edit_;
      return false;
    }
    if (key.character == 13) return true;
    if (key.character == 8) {
      if (edit_ > 0) {
        for (int i = edit_; i < length_; ++i) text_[i - 1] = text_[i];
        --edit_;
        --length_;
      }
    } else if (key.character == 27) {
      length_ = 0;
      edit_ = 0;
    } else if (key.character >= 32 && edit_ < kMaxLength) {
      text_[edit_++] = static_cast<char>(key.character);
      if (edit_ > length_) length_ = edit_;
    }
    return false;
  }
  void clear() {
    length_ = 0;
    edit_ = 0;
  }
  std::string_view text() const { return std::string_view(text_.data(), length_); }

 private:
  std::array<char, kMaxLength> text_{};
  int length_ = 0;
  int edit_ = 0;
};

class Typist final : public host::HeadlessDriver {
 public:
  explicit Typist(fuzz::FuzzInput& input) : input_(input) {}

  void atMainLoopHead(host::HeadlessHost&) override {
    fuzz::fail("the number input reached a main-loop head");
  }
  void atKeyWait(host::HeadlessHost& host) override {
    fuzz::require(!answered_, "the number input asked again after a valid line");
    const machine::Key key =
        input_.empty() ? fuzz::kControlKeys[0] : fuzz::keyForByte(input_.byte());
    host.pushKey(key);
    if (line_.apply(key)) {
      const machine::TypedNumber number = machine::parseTypedNumber(line_.text());
      if (number.status == machine::TypedNumberStatus::Valid) {
        answered_ = true;
        expected_ = number.value;
      }
      line_.clear();
    }
  }
  void afterTimePassed(host::HeadlessHost&) override {}

  bool answered() const { return answered_; }
  std::int16_t expected() const { return expected_; }

 private:
  fuzz::FuzzInput& input_;
  ExpectedLine line_;
  bool answered_ = false;
  std::int16_t expected_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  testing_support::HeadlessRig rig;
  machine::Screen& screen = rig.io->screen;

  // Where the question is asked: text mode of 40 or 80 columns, or the graphics mode, at any
  // cell, with a prompt of up to 63 characters.
  const std::uint8_t layout = input.byte();
  if (layout & 1) {
    screen.setScreenMode(1, 0);
    screen.setColours(0, 1);
  } else {
    screen.setScreenMode(0, 1);
    screen.setTextWidth(layout & 2 ? 80 : 40);
  }
  screen.locate(1 + input.byte() % machine::Screen::kRows, 1 + input.byte() % screen.width());
  const std::string_view prompt = input.bytes(input.byte() % 64);

  Typist typist(input);
  rig.host.setDriver(&typist);
  const std::int16_t value = rig.io->keyboard.readNumber(prompt);
  rig.host.setDriver(nullptr);

  fuzz::require(typist.answered(), "readNumber returned before a valid line ended");
  fuzz::require(value == typist.expected(), "readNumber returned another number than typed");
  fuzz::require(fuzz::screenStateInRange(screen) && fuzz::pixelsInRange(screen),
                "the screen left its ranges");
  return 0;
}
