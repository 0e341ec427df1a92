#pragma once
// The host for a browser page: the canvas that shows the screen with the player's messages over
// it, Web Audio that plays the speaker once the player has touched the page, the keyboard, the
// on-page pad and the gamepads, the page's clock, and waiting through the browser's event loop
// (emscripten_sleep under ASYNCIFY, so the game's blocking waits leave the page live). What the
// player sets and does (pause, sound, volume, full screen, the settings, the messages) is the
// shell's Comforts: the host turns the page's events into its inputs and applies its effects.
// Everything runs on the page's one thread: the page's events and the audio callback call in
// between the game's waits.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/output/speaker_synth.h"
#include "host/shell/comforts.h"
#include "host/shell/host_action.h"
#include "host/shell/settings.h"
#include "host/web/web_canvas.h"
#include "host/web/web_gamepad.h"
#include "host/web/web_keys.h"
#include "machine/sound/clock_drain.h"
#include "machine/system/frame_time.h"
#include "machine/system/host.h"

namespace host {

class WebHost final : public machine::Host {
 public:
  // Binds the page to this host (its events call the entry points below), with the player's
  // settings as kept; `settingsChanged` is called with all of them after each change the player
  // makes, to keep them.
  WebHost(const Settings& settings, SettingsChanged settingsChanged);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Host
  void connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
               const machine::Screen& screen) override;
  void disconnect() override;
  std::int64_t nowNs() override;
  machine::TimeOfDay timeOfDay() override;
  void present() override;
  void waitUntil(std::int64_t deadlineNs, machine::Wake wake) override;
  // Counts the main loop's iterations (the tests set the page beside the headless runner).
  void atMainLoopHead() override { ++iterationHeads_; }
  // The fatal error report, on the page's console.
  void writeErrorLine(std::string_view line) override;

  // Main, before the program: a recording plays in this run (PLAYBACK shows while it does).
  void setPlayback(bool playing);

  // The page, from its event handlers (between the game's waits).
  // The player started the page (its start overlay): the program, held at its first picture
  // until now, goes on.
  void start();
  // A key went down (its place as a USB usage, event.key): what it is for, so that the page knows
  // whether to keep the browser from acting on it; a host key's action is taken here.
  KeyDown keyDown(KeyUsage usage, std::string_view key, KeyModifiers modifiers, bool browserRepeat);
  // What a key-down would be for, without taking it (the page's start overlay asks).
  KeyDown keyUse(KeyUsage usage, std::string_view key, KeyModifiers modifiers) const {
    return keyTranslator_.peek(usage, key, modifiers);
  }
  void keyUp(KeyUsage usage);
  // One of the page's buttons (pause, sound, volume, full screen): the host action it stands for.
  void act(HostAction action);
  // A button of gamepad `pad` (the browser's index, its standard mapping's number) went down or
  // up; an axis moved to `value` (-1 to 1); the pad went.
  void padButton(int pad, int button, bool pressed);
  void padAxis(int pad, int axis, double value);
  void padGone(int pad);
  // The page was hidden or shown again; it lost or got the keyboard focus.
  void setHidden(bool hidden);
  void setFocused(bool focused);
  // The page went into full screen or out of it (kept with the settings).
  void setFullScreen(bool fullScreen);
  // The page's settings panel: the player chose these settings.
  void choose(const Settings& chosen);
  // The settings as they are now (the panel shows them).
  const Settings& settings() const { return comforts_.settings(); }
  // The canvas has this many device pixels now.
  void resizeCanvas(Size devicePixels);
  // The audio callback: renders `frames` frames of the speaker into the buffer returned (valid
  // until the next call); silence faded in and out while paused. The first call ends the
  // draining by the clock that stood in for the audio until the player's first gesture. Once
  // nothing has sounded for kQuietBeforeSuspendNs (paused, or nothing queued), the page is told
  // that the audio may stop, and told again as soon as the program queues a tone.
  const float* renderAudio(int frames);
  static constexpr std::int64_t kQuietBeforeSuspendNs = machine::kNsPerSecond;
  // The page's audio stopped and cannot go on (the browser would not resume it): the queue
  // drains by the clock again, so that the program's waits keep their lengths.
  void audioLost();
  // The picture as drawn last, messages included, before scaling (the tests read it).
  const Picture& shownPicture() const { return canvas_.shown(); }
  // The model's picture at this moment in the given blink phase, before scaling (the tests
  // compare it with the headless runner's).
  const Picture& renderedPicture(BlinkPhase phase);
  // The program waits for a key and the buffer is empty (the tests wait for it).
  bool waitingForKey() const { return waitingForKey_; }
  // Keys in the buffer, not yet read.
  int keysPending() const;
  // Main-loop iterations begun since the start, and the count at which each of the first keys
  // went into the buffer, pressed or repeated (the tests replay them in the headless runner at
  // the same iteration).
  static constexpr int kKeysNoted = 256;
  std::int64_t iterationHeads() const { return iterationHeads_; }
  int keysNoted() const { return keysNoted_; }
  std::int64_t keyNotedAt(int index) const { return keyHeads_[static_cast<std::size_t>(index)]; }
  // The program ended with `status`: the page says so.
  void programEnded(int status);
  // What the page is to tell the player (a recording that stopped fitting the program).
  void tellPlayer(std::string_view message);

  // While the program runs (between connect and disconnect): the keyboard buffer's reads so far,
  // where a recording of the session as it stands would end.
  bool connected() const { return keys_ != nullptr; }
  std::uint64_t keyReads() const;

 private:
  // The page's clock since the start (ns), standing still while the start overlay holds the
  // program, so that the program begins for the player where it began.
  std::int64_t realNs() const;
  bool paused() const { return comforts_.paused(); }
  // What an input of the comforts asks of the page, the sound, the keys and the settings kept.
  void apply(const ComfortEffects& effects);
  void pauseChanged();
  // The canvas shows the program's picture with the messages of this moment, at once.
  void showNow();
  void drainByClock();
  // After the program may have queued a tone: the page's audio runs again if it had stopped.
  void audioMayBeNeeded();
  // The keys that went into the buffer since it held `before`: noted at this iteration.
  void noteKeysSince(int before);
  // What a pad's report released and pressed: presses go in as keys (none while paused).
  void takePad(const WebGamepads::Change& change);

  Comforts comforts_;
  SettingsChanged settingsChanged_;
  WebCanvas canvas_;
  WebKeyTranslator keyTranslator_;
  WebGamepads gamepads_;
  machine::KeyboardBuffer* keys_ = nullptr;
  machine::Speaker* speaker_ = nullptr;
  const machine::Screen* screen_ = nullptr;

  double startMs_ = 0;

  // Until the audio callback first runs, the queue drains by the clock at the audio's rate.
  machine::ClockDrain clockDrain_;
  std::unique_ptr<SpeakerSynth> synth_;
  std::vector<float> audioBlock_;

  // Whether the page has been told that its audio is needed, and for how many frames it has
  // rendered nothing but silence.
  bool audioNeeded_ = true;
  std::int64_t quietFrames_ = 0;

  // The page's start overlay stands until the player starts: the program stops at its first
  // picture (holdAtStart_ until it is drawn, then held_), its clock standing still.
  bool holdAtStart_ = false;
  bool held_ = false;
  double heldSinceMs_ = 0;

  std::unique_ptr<Picture> testPicture_;
  bool waitingForKey_ = false;
  std::int64_t iterationHeads_ = 0;
  std::array<std::int64_t, kKeysNoted> keyHeads_{};
  int keysNoted_ = 0;
};

}  // namespace host
