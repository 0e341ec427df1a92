#pragma once
// The host for play: a window that shows the screen at 4:3 with sharp scaling, the audio
// device that plays the speaker, the keyboard, and the wall clock. Game thread only, except
// for the audio callback and the signal watcher, which own nothing the game touches.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>

#include "host/sdl/screenshot_worker.h"
#include "host/shell/settings.h"
#include "machine/system/host.h"

namespace host {

// The window could not be opened (no display, no video driver); openSdlHost reports it.
class SdlStartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SdlHost final : public machine::Host {
 public:
  // Opens the window, the audio subsystem and the keyboard, as `settings` say; the first
  // picture comes with the first present. The host calls `settingsChanged` (when given) each
  // time the player changes a setting in the window. Throws SdlStartError when there is no
  // window to be had.
  SdlHost(const Settings& settings, SettingsChanged settingsChanged);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Host
  void connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
               const machine::Screen& screen) override;
  void disconnect() override;
  std::int64_t nowNs() override;
  machine::TimeOfDay timeOfDay() override;
  void present() override;
  void waitUntil(std::int64_t deadlineNs, machine::Wake wake) override;
  void atMainLoopHead() override;
  // "korvalen: " and the line on standard error.
  void writeErrorLine(std::string_view line) override;

  // The program, at start: the window's icon, `size` x `size` pixels, rows of r g b a bytes.
  void setWindowIcon(std::span<const std::uint8_t> rgba, int size);
  // The program, at start: a recording plays in the window (the player's keys do not reach the
  // program), which the picture says for as long as it plays; Tab held plays it fast.
  void setPlayback(bool playing);
  // The program, at start, before the game: Print (and Ctrl+P) save the machine's picture
  // through `save`, on a thread of its own, and the picture says what came of it. Without it
  // those keys do nothing.
  void setScreenshotSaver(ScreenshotSaver save);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The host for a program's main, or none when there is no window to be had: then the reason is
// on standard error as "<programName>: <reason>", and main ends with status 2.
// `settings` and `settingsChanged` as for SdlHost.
std::unique_ptr<SdlHost> openSdlHost(const char* programName, const Settings& settings = {},
                                     SettingsChanged settingsChanged = {});

}  // namespace host
