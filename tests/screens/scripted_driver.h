#pragma once
// A HeadlessDriver for the screens' tests: what happens at each key wait is a step given in
// advance (type keys, look at the screen, or both); past the last step the run stops.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/headless/headless_host.h"
#include "machine/keyboard/keyboard_buffer.h"
#include "machine/keyboard/scan_codes.h"

namespace screens_test {

// Thrown by the driver to end a run that has nothing more to do.
struct StopRun {};

inline machine::Key characterKey(char c) {
  const auto character = static_cast<std::uint8_t>(c);
  if (character == '\r') return machine::Key{13, machine::scan::kEnter};
  if (character == 27) return machine::Key{27, machine::scan::kEsc};
  return machine::Key{character, machine::scan::forCharacter(character)};
}
inline machine::Key extendedKey(std::uint8_t scanCode) {
  return machine::Key{0, scanCode};
}

// Types every character of `text`, "\r" as Enter.
inline void type(host::HeadlessHost& host, std::string_view text) {
  for (char c : text) host.pushKey(characterKey(c));
}

class ScriptedDriver final : public host::HeadlessDriver {
 public:
  using Step = std::function<void(host::HeadlessHost&)>;

  // The next key wait runs `step`.
  void atNextKeyWait(Step step) { steps_.push_back(std::move(step)); }
  // The next key wait types `text`.
  void typeAtNextKeyWait(std::string_view text) {
    atNextKeyWait([keys = std::string(text)](host::HeadlessHost& host) { type(host, keys); });
  }
  // Types `text` as soon as the virtual clock has reached `ns` (while the program sleeps).
  void typeOnceTimeReaches(std::int64_t ns, std::string_view text) {
    onTimePassed = [this, ns, keys = std::string(text)](host::HeadlessHost& host) {
      if (typedOnTime_ || host.nowNs() < ns) return;
      type(host, keys);
      typedOnTime_ = true;
    };
  }
  bool typedOnTime() const { return typedOnTime_; }
  std::size_t keyWaits() const { return next_; }

  std::function<void(host::HeadlessHost&)> onLoopHead;
  std::function<void(host::HeadlessHost&)> onTimePassed;

  void atMainLoopHead(host::HeadlessHost& host) override {
    if (onLoopHead) onLoopHead(host);
  }
  void atKeyWait(host::HeadlessHost& host) override {
    if (next_ == steps_.size()) throw StopRun{};
    steps_[next_++](host);
  }
  void afterTimePassed(host::HeadlessHost& host) override {
    if (onTimePassed) onTimePassed(host);
  }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  bool typedOnTime_ = false;
};

}  // namespace screens_test
