// korvalen-gamepad-probe: the program in its real window with a virtual game controller
// plugged in (SDL's virtual joystick: its events go through SDL's own controller path, as a
// real pad's do), driven by commands on standard input, so that the window tests can play
// with a gamepad where no input device can be made. A test tool only; never installed.
//
// Commands, one a line:
//   plug              attach the controller (it arrives as a hot-plugged one does)
//   unplug            detach it
//   button NAME 0|1   a button up or down: a b x y start up down left right
//   axis NAME VALUE   an axis of the left stick (leftx, lefty) to -32768..32767
//   report            at the program's next present: "state cursor X Y shots N" on standard
//                     output, N the shots launched so far (seen at the presents)

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "core/game_state.h"
#include "host/sdl/sdl_host.h"
#include "machine/services/services.h"
#include "machine/system/host.h"
#include "screens/program.h"

namespace {

// Passes everything to the SDL host; counts the shots launched (a blast begun since the last
// present) and, at a present asked for, reports the battle's state.
class ReportingHost final : public machine::Host {
 public:
  ReportingHost(machine::Host& host, const core::GameState& game) : host_(host), game_(game) {}

  void askReport() { asked_.store(true); }

  void connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
               const machine::Screen& screen) override {
    host_.connect(keys, speaker, screen);
  }
  void disconnect() override { host_.disconnect(); }
  std::int64_t nowNs() override { return host_.nowNs(); }
  machine::TimeOfDay timeOfDay() override { return host_.timeOfDay(); }
  void present() override {
    host_.present();
    if (game_.blastActive != 0 && !blasting_) ++shots_;
    blasting_ = game_.blastActive != 0;
    if (asked_.exchange(false)) {
      std::printf("state cursor %g %g shots %d\n", game_.cursorX, game_.cursorY, shots_);
      std::fflush(stdout);
    }
  }
  void waitUntil(std::int64_t deadlineNs, machine::Wake wake) override {
    host_.waitUntil(deadlineNs, wake);
  }
  void atMainLoopHead() override { host_.atMainLoopHead(); }
  void writeErrorLine(std::string_view line) override { host_.writeErrorLine(line); }

 private:
  machine::Host& host_;
  const core::GameState& game_;
  std::atomic<bool> asked_{false};
  bool blasting_ = false;
  int shots_ = 0;
};

int buttonNamed(std::string_view name) {
  if (name == "a") return SDL_CONTROLLER_BUTTON_A;
  if (name == "b") return SDL_CONTROLLER_BUTTON_B;
  if (name == "x") return SDL_CONTROLLER_BUTTON_X;
  if (name == "y") return SDL_CONTROLLER_BUTTON_Y;
  if (name == "start") return SDL_CONTROLLER_BUTTON_START;
  if (name == "up") return SDL_CONTROLLER_BUTTON_DPAD_UP;
  if (name == "down") return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
  if (name == "left") return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  if (name == "right") return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  return -1;
}

// Reads the commands and drives the virtual controller; SDL's joystick calls lock for
// themselves, so this thread may make them while the game thread pumps events.
void driveController(ReportingHost& host) {
  SDL_Joystick* joystick = nullptr;
  int device = -1;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command, name;
    int value = 0;
    words >> command >> name >> value;
    if (command == "plug" && device < 0) {
      SDL_VirtualJoystickDesc desc{};
      desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      desc.naxes = SDL_CONTROLLER_AXIS_MAX;
      desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
      desc.name = "korvalen test pad";
      device = SDL_JoystickAttachVirtualEx(&desc);
      joystick = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
      if (joystick == nullptr) std::fprintf(stderr, "gamepad probe: %s\n", SDL_GetError());
    } else if (command == "unplug" && device >= 0) {
      SDL_JoystickClose(joystick);
      SDL_JoystickDetachVirtual(device);
      joystick = nullptr;
      device = -1;
    } else if (command == "button" && joystick != nullptr && buttonNamed(name) >= 0) {
      SDL_JoystickSetVirtualButton(joystick, buttonNamed(name), static_cast<Uint8>(value));
    } else if (command == "axis" && joystick != nullptr) {
      const int axis = name == "leftx" ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY;
      SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(value));
    } else if (command == "report") {
      host.askReport();
    } else {
      std::fprintf(stderr, "gamepad probe: cannot %s\n", line.c_str());
    }
  }
}

}  // namespace

int main() {
  const std::unique_ptr<host::SdlHost> sdl = host::openSdlHost("korvalen-gamepad-probe");
  if (sdl == nullptr) return 2;
  core::GameState game{};
  ReportingHost host(*sdl, game);
  // Ends with the process: standard input is read until the test closes it or the program ends.
  std::thread(driveController, std::ref(host)).detach();
  machine::Services io(host);
  return screens::runProgram(game, io);
}
