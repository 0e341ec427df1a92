// korvalen-fatal-probe: the program in its real window, with one illegal service call made when
// it first waits for a key (the main menu's number input). The game's own calls never fail, so
// this is how the window tests see a fatal error report on the screen and on standard error and
// the status that follows. A test tool only; never installed.

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/game_state.h"
#include "host/sdl/sdl_host.h"
#include "machine/services/services.h"
#include "machine/system/host.h"
#include "screens/program.h"

namespace {

// Passes everything to the SDL host; the first key wait instead calls locate(0, 0), which the
// screen service refuses with the fatal error, raised from inside the running program.
class IllegalCallHost final : public machine::Host {
 public:
  explicit IllegalCallHost(machine::Host& host) : host_(host) {}

  void attach(machine::Services& io) { io_ = &io; }

  void connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
               const machine::Screen& screen) override {
    host_.connect(keys, speaker, screen);
  }
  void disconnect() override { host_.disconnect(); }
  std::int64_t nowNs() override { return host_.nowNs(); }
  machine::TimeOfDay timeOfDay() override { return host_.timeOfDay(); }
  void present() override { host_.present(); }
  void waitUntil(std::int64_t deadlineNs, machine::Wake wake) override {
    if (wake == machine::Wake::Key && !called_ && io_ != nullptr) {
      called_ = true;
      io_->screen.locate(0, 0);
    }
    host_.waitUntil(deadlineNs, wake);
  }
  void atMainLoopHead() override { host_.atMainLoopHead(); }
  void writeErrorLine(std::string_view line) override { host_.writeErrorLine(line); }

 private:
  machine::Host& host_;
  machine::Services* io_ = nullptr;
  bool called_ = false;
};

}  // namespace

int main() {
  const std::unique_ptr<host::SdlHost> sdl = host::openSdlHost("korvalen-fatal-probe");
  if (sdl == nullptr) return 2;
  IllegalCallHost host(*sdl);
  machine::Services io(host);
  host.attach(io);
  core::GameState game{};
  return screens::runProgram(game, io);
}
