// korvalen-fatal-probe: the program in its real window, with one illegal service call made when
// it first waits for a key (the main menu's number input). The game's own calls never fail, so
// this is how the window tests see a fatal error report on the screen and on standard error and
// the status that follows. A test tool only; never installed.

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/game_state.h"
#include "platform/sdl/sdl_host.h"
#include "platform/services/services.h"
#include "platform/system/host.h"
#include "screens/program.h"

namespace {

// Passes everything to the SDL host; the first key wait instead calls locate(0, 0), which the
// screen service refuses with the fatal error, raised from inside the running program.
class IllegalCallHost final : public platform::Host {
 public:
  explicit IllegalCallHost(platform::Host& host) : host_(host) {}

  void attach(platform::Services& io) { io_ = &io; }

  void connect(platform::KeyboardBuffer& keys, platform::Speaker& speaker,
               const platform::Screen& screen) override {
    host_.connect(keys, speaker, screen);
  }
  void disconnect() override { host_.disconnect(); }
  std::int64_t nowNs() override { return host_.nowNs(); }
  platform::TimeOfDay timeOfDay() override { return host_.timeOfDay(); }
  void present() override { host_.present(); }
  void waitUntil(std::int64_t deadlineNs, platform::Wake wake) override {
    if (wake == platform::Wake::Key && !called_ && io_ != nullptr) {
      called_ = true;
      io_->screen.locate(0, 0);
    }
    host_.waitUntil(deadlineNs, wake);
  }
  void atMainLoopHead() override { host_.atMainLoopHead(); }
  void writeErrorLine(std::string_view line) override { host_.writeErrorLine(line); }

 private:
  platform::Host& host_;
  platform::Services* io_ = nullptr;
  bool called_ = false;
};

}  // namespace

int main() {
  const std::unique_ptr<platform::SdlHost> sdl = platform::openSdlHost("korvalen-fatal-probe");
  if (sdl == nullptr) return 2;
  IllegalCallHost host(*sdl);
  platform::Services io(host);
  host.attach(io);
  core::GameState game{};
  return screens::runProgram(game, io);
}
