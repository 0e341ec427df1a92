#pragma once
// The host for a browser page: the canvas that shows the screen, Web Audio that plays the
// speaker once the player has touched the page, the keyboard and the on-page pad, the page's
// clock, and waiting through the browser's event loop (emscripten_sleep under ASYNCIFY, so the
// game's blocking waits leave the page live). Everything runs on the page's one thread: the
// page's events and the audio callback call in between the game's waits.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/output/speaker_synth.h"
#include "host/shell/pause_state.h"
#include "host/shell/settings.h"
#include "host/web/web_canvas.h"
#include "host/web/web_keys.h"
#include "machine/sound/clock_drain.h"
#include "machine/system/frame_time.h"
#include "machine/system/host.h"

namespace host {

class WebHost final : public machine::Host {
 public:
  // Binds the page to this host (its events call the entry points below) and reads the
  // player's settings from the page's storage.
  WebHost();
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

  // The page, from its event handlers (between the game's waits).
  // The player started the page (its start overlay): the program, held at its first picture
  // until now, goes on.
  void start();
  // A key went down (event.code, event.key): what it is for, so that the page knows whether to
  // keep the browser from acting on it and which of its own actions to take.
  KeyUse keyDown(std::string_view code, std::string_view key, KeyModifiers modifiers,
                 bool browserRepeat);
  void keyUp(std::string_view code);
  // The page was hidden or shown again; it lost or got the keyboard focus.
  void setHidden(bool hidden);
  void setFocused(bool focused);
  // The player's pause button or key.
  void togglePause();
  // The player's sound and volume buttons.
  void toggleMute();
  void stepVolume(int steps);
  // The page went into full screen or out of it (kept with the settings).
  void setFullScreen(bool fullScreen);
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
  // The model's picture as drawn last, before scaling (the tests read it).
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
  std::int64_t realNs() const;
  bool paused() const { return pause_.paused(); }
  // After anything that may pause or resume: the page and the keys follow.
  void pauseChanged(bool wasPaused);
  void settingsChanged();
  void drainByClock();
  // After the program may have queued a tone: the page's audio runs again if it had stopped.
  void audioMayBeNeeded();
  // The keys that went into the buffer since it held `before`: noted at this iteration.
  void noteKeysSince(int before);

  Settings settings_{};
  WebCanvas canvas_;
  WebKeyTranslator keyTranslator_;
  machine::KeyboardBuffer* keys_ = nullptr;
  machine::Speaker* speaker_ = nullptr;
  const machine::Screen* screen_ = nullptr;

  double startMs_ = 0;
  // Time stops for the program while paused: nowNs() is the page's clock less the time spent
  // paused, and stands still during a pause.
  PauseState pause_;

  // Until the audio callback first runs, the queue drains by the clock at the audio's rate.
  machine::ClockDrain clockDrain_;
  std::unique_ptr<SpeakerSynth> synth_;
  std::vector<float> audioBlock_;

  // Whether the page has been told that its audio is needed, and for how many frames it has
  // rendered nothing but silence.
  bool audioNeeded_ = true;
  std::int64_t quietFrames_ = 0;

  // The page's start overlay stands until the player starts: the program stops at its first
  // picture.
  bool holdAtStart_ = false;

  std::unique_ptr<Picture> testPicture_;
  bool waitingForKey_ = false;
  std::int64_t iterationHeads_ = 0;
  std::array<std::int64_t, kKeysNoted> keyHeads_{};
  int keysNoted_ = 0;
};

}  // namespace host
