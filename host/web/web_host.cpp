#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "machine/keyboard/keyboard_buffer.h"
#include "machine/screen/screen.h"
#include "machine/sound/speaker.h"

namespace host {

namespace {

// The page's side of the host (host/web/page/page.js). JavaScript, which clang-format
// would break.
// clang-format off
EM_JS(void, pageAttach, (void* host), { Module.korvalenPage.attach(host); });
// The settings kept in the page's storage, packed: volume (bits 0..7), muted (8), full screen
// (9), scale (10..11), border (12), pause on focus loss (13). Defaults for what is missing.
EM_JS(int, pageLoadSettings, (), { return Module.korvalenPage.loadSettings(); });
EM_JS(void, pageSaveSettings,
      (int volume, int muted, int fullScreen, int scale, int border, int pauseOnFocusLoss), {
        Module.korvalenPage.saveSettings(volume, muted, fullScreen, scale, border,
                                         pauseOnFocusLoss);
      });
// The audio output's frames per second, 0 when the browser has no Web Audio.
EM_JS(int, pageAudioRate, (), { return Module.korvalenPage.audioRate(); });
EM_JS(void, pageShowPaused, (int paused), { Module.korvalenPage.showPaused(paused != 0); });
EM_JS(void, pageShowSound, (int volume, int muted),
      { Module.korvalenPage.showSound(volume, muted != 0); });
EM_JS(void, pageEnded, (int status), { Module.korvalenPage.ended(status); });
EM_JS(void, pageTell, (const char* text, int length),
      { Module.korvalenPage.tell(UTF8ToString(text, length)); });
// 1 while the page's start overlay stands: the program is to stop at its first picture.
EM_JS(int, pageHoldsStart, (), { return Module.korvalenPage.holdsStart() ? 1 : 0; });
// Whether the page's audio is to run: it stops while nothing sounds, and starts again when told.
EM_JS(void, pageAudioNeeded, (int needed), { Module.korvalenPage.audioNeeded(needed != 0); });
EM_JS(void, pageWriteError, (const char* text, int length),
      { console.error("korvalen: " + UTF8ToString(text, length)); });
EM_JS(void, pageLog, (const char* text), { console.info("korvalen: " + UTF8ToString(text)); });
// The time of day on the page's clock, packed as HHMMSScc.
EM_JS(int, pageTimeOfDay, (), { return Module.korvalenPage.timeOfDay(); });
// Sleeps for `ms` milliseconds of the page's clock, or until the page wakes the program (a key,
// a resize, the end of a pause): the page's events run meanwhile.
EM_ASYNC_JS(void, pageSleep, (double ms), {
  await new Promise(function(resolve) { Module.korvalenPage.sleep(ms, resolve); });
});
EM_JS(void, pageWake, (), { Module.korvalenPage.wake(); });
// clang-format on

}  // namespace

WebHost::WebHost() : startMs_(emscripten_get_now()) {
  const int packed = pageLoadSettings();
  settings_.volume = std::clamp(packed & 0xFF, Settings::kLowestVolume, Settings::kHighestVolume);
  settings_.muted = (packed >> 8 & 1) != 0;
  settings_.fullscreen = (packed >> 9 & 1) != 0;
  const int scale = packed >> 10 & 3;
  settings_.scale = scale == 1   ? ScaleMode::Integer
                    : scale == 2 ? ScaleMode::Smooth
                                 : ScaleMode::Sharp;
  settings_.border = (packed >> 12 & 1) != 0 ? BorderMode::Black : BorderMode::Colour;
  settings_.pauseOnFocusLoss = (packed >> 13 & 1) != 0;
  canvas_.setLook(settings_.scale, settings_.border);
  pageShowSound(settings_.volume, settings_.muted ? 1 : 0);
  holdAtStart_ = pageHoldsStart() != 0;
  pageAttach(this);
}

WebHost::~WebHost() = default;

std::int64_t WebHost::realNs() const {
  return static_cast<std::int64_t>(std::llround((emscripten_get_now() - startMs_) * 1e6));
}

void WebHost::connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
                      const machine::Screen& screen) {
  keys_ = &keys;
  speaker_ = &speaker;
  screen_ = &screen;
  int rate = pageAudioRate();
  if (rate <= 0) {
    pageLog("sound is off (this browser has no Web Audio)");
    rate = 48000;
  }
  speaker.setFrameRate(rate);
  synth_ = std::make_unique<SpeakerSynth>(rate);
  audioBlock_.assign(16384, 0.0f);  // the largest block a script processor asks for
  // Browsers start sound only after a gesture; until the audio runs, every wait keeps its
  // length by draining the queue by the clock.
  clockDrain_.start(nowNs());
}

void WebHost::disconnect() {
  // The picture stays as the program left it, to the last change.
  if (screen_ != nullptr && !paused()) canvas_.present(*screen_, nowNs());
  keys_ = nullptr;
  speaker_ = nullptr;
  screen_ = nullptr;
  clockDrain_.stop();
}

std::int64_t WebHost::nowNs() {
  return pause_.programNs(realNs());
}

machine::TimeOfDay WebHost::timeOfDay() {
  const int packed = pageTimeOfDay();
  return machine::TimeOfDay{packed / 1000000, packed / 10000 % 100, packed / 100 % 100,
                            packed % 100};
}

void WebHost::drainByClock() {
  if (speaker_ != nullptr) clockDrain_.drainTo(*speaker_, nowNs());
}

void WebHost::present() {
  drainByClock();
  audioMayBeNeeded();
  if (screen_ == nullptr || paused()) return;
  canvas_.present(*screen_, nowNs());
}

void WebHost::audioMayBeNeeded() {
  if (audioNeeded_ || speaker_ == nullptr || paused() || speaker_->idle()) return;
  audioNeeded_ = true;
  quietFrames_ = 0;
  pageAudioNeeded(1);
}

void WebHost::audioLost() {
  audioNeeded_ = true;
  quietFrames_ = 0;
  if (speaker_ != nullptr && !clockDrain_.running()) clockDrain_.start(nowNs());
  pageWake();
}

void WebHost::waitUntil(std::int64_t deadlineNs, machine::Wake wake) {
  struct Waiting {  // the flag holds while this wait sleeps with the buffer empty
    bool& flag;
    ~Waiting() { flag = false; }
  } waiting{waitingForKey_};
  for (;;) {
    if (!paused()) {
      const std::int64_t now = nowNs();
      if (keys_ != nullptr) {
        const int before = keys_->size();
        keyTranslator_.repeatDue(now, *keys_);
        noteKeysSince(before);
      }
      drainByClock();
      if (wake == machine::Wake::Key && keys_ != nullptr && !keys_->empty()) return;
      waitingForKey_ = wake == machine::Wake::Key && deadlineNs == machine::kNoDeadline;
      present();
      if (holdAtStart_) {
        // The page's start overlay: the program stands at its first picture, its clock still,
        // until the player starts it, so that it begins for them where it began.
        holdAtStart_ = false;
        const bool was = paused();
        pause_.set(PauseState::Reason::Player, true, realNs());
        pauseChanged(was);
        continue;
      }
      if (now >= deadlineNs) return;
      const std::int64_t wakeAt =
          std::min({deadlineNs, screen_ != nullptr ? nextBlinkChangeNs(*screen_, now) : INT64_MAX,
                    keyTranslator_.nextRepeatNs()});
      // The page's timers count milliseconds; a wake a little late is made up by the absolute
      // deadlines of the pacing.
      pageSleep(static_cast<double>(std::max<std::int64_t>(wakeAt - now, 0)) / 1e6);
    } else {
      // Paused: nothing runs until the page wakes the program.
      pageSleep(-1);
    }
  }
}

void WebHost::writeErrorLine(std::string_view line) {
  pageWriteError(line.data(), static_cast<int>(line.size()));
}

void WebHost::start() {
  holdAtStart_ = false;
  const bool was = paused();
  pause_.set(PauseState::Reason::Player, false, realNs());
  pauseChanged(was);
}

KeyUse WebHost::keyDown(std::string_view code, std::string_view key, KeyModifiers modifiers,
                        bool browserRepeat) {
  const KeyDown down = keyDownFor(code, key, modifiers);
  switch (down.use) {
    case KeyUse::Pause:
      if (!browserRepeat) togglePause();
      return down.use;
    case KeyUse::Mute:
      if (!browserRepeat) toggleMute();
      return down.use;
    case KeyUse::FullScreen:  // the page asks the browser, within the key's event
    case KeyUse::Browser:
      return down.use;
    case KeyUse::Game:
    case KeyUse::Shared:
      break;
  }
  // Keys other than the host's are dropped while paused.
  if (keys_ == nullptr || paused()) return down.use;
  const int before = keys_->size();
  keyTranslator_.keyDown(code, key, modifiers, browserRepeat, nowNs(), *keys_);
  noteKeysSince(before);
  pageWake();
  return down.use;
}

void WebHost::noteKeysSince(int before) {
  for (int k = before; k < keys_->size() && keysNoted_ < kKeysNoted; ++k) {
    keyHeads_[static_cast<std::size_t>(keysNoted_++)] = iterationHeads_;
  }
}

int WebHost::keysPending() const {
  return keys_ != nullptr ? keys_->size() : 0;
}

std::uint64_t WebHost::keyReads() const {
  return keys_ != nullptr ? keys_->reads() : 0;
}

void WebHost::keyUp(std::string_view code) {
  keyTranslator_.keyUp(code);
}

void WebHost::pauseChanged(bool wasPaused) {
  const bool now = paused();
  if (now == wasPaused) return;
  if (now) keyTranslator_.releaseAll();
  canvas_.setPaused(now);
  // The dimmed letterbox shows at once, though the program stands still.
  if (screen_ != nullptr) canvas_.present(*screen_, nowNs());
  pageShowPaused(now ? 1 : 0);
  audioMayBeNeeded();
  pageWake();
}

void WebHost::setHidden(bool hidden) {
  const bool was = paused();
  pause_.set(PauseState::Reason::Minimised, hidden, realNs());
  pauseChanged(was);
}

void WebHost::setFocused(bool focused) {
  const bool was = paused();
  if (!focused) keyTranslator_.releaseAll();
  pause_.set(PauseState::Reason::FocusLost, !focused && settings_.pauseOnFocusLoss, realNs());
  pauseChanged(was);
}

void WebHost::togglePause() {
  const bool was = paused();
  pause_.togglePlayer(realNs());
  pauseChanged(was);
}

void WebHost::settingsChanged() {
  pageSaveSettings(settings_.volume, settings_.muted ? 1 : 0, settings_.fullscreen ? 1 : 0,
                   static_cast<int>(settings_.scale), static_cast<int>(settings_.border),
                   settings_.pauseOnFocusLoss ? 1 : 0);
  pageShowSound(settings_.volume, settings_.muted ? 1 : 0);
}

void WebHost::toggleMute() {
  settings_.muted = !settings_.muted;
  settingsChanged();
}

void WebHost::stepVolume(int steps) {
  settings_.volume = steppedVolume(settings_.volume, steps);
  if (steps > 0) settings_.muted = false;
  settingsChanged();
}

void WebHost::setFullScreen(bool fullScreen) {
  if (settings_.fullscreen == fullScreen) return;
  settings_.fullscreen = fullScreen;
  settingsChanged();
}

void WebHost::resizeCanvas(Size devicePixels) {
  canvas_.resize(devicePixels);
  // The resized canvas is blank: drawn again at once, paused or not (the clock stands still while
  // paused, so the picture is the one that stood).
  if (screen_ != nullptr) canvas_.present(*screen_, nowNs());
}

const float* WebHost::renderAudio(int frames) {
  frames = std::clamp(frames, 0, static_cast<int>(audioBlock_.size()));
  float* out = audioBlock_.data();
  if (speaker_ == nullptr || synth_ == nullptr) {
    std::fill_n(out, frames, 0.0f);
    return out;
  }
  if (clockDrain_.running()) {
    // The audio runs from here on: what the clock has not drained yet, it plays.
    drainByClock();
    clockDrain_.stop();
  }
  // While paused the speaker stands still where it is, after what sounded has faded out.
  synth_->setGain(outputGain(settings_));
  synth_->setPaused(paused());
  synth_->render(*speaker_, std::span<float>(out, static_cast<std::size_t>(frames)));
  // Paused, or with nothing queued, the audio is suspended after a while: the page then costs
  // nothing while it waits for a key. The while keeps it from stopping between close tones.
  if (synth_->quiet() && (paused() || speaker_->idle())) {
    quietFrames_ += frames;
  } else {
    quietFrames_ = 0;
  }
  if (audioNeeded_ &&
      quietFrames_ >= machine::framesElapsed(kQuietBeforeSuspendNs, synth_->framesPerSecond())) {
    audioNeeded_ = false;
    pageAudioNeeded(0);
  }
  return out;
}

const Picture& WebHost::renderedPicture(BlinkPhase phase) {
  if (testPicture_ == nullptr) testPicture_ = std::make_unique<Picture>();
  if (screen_ != nullptr) renderPicture(*screen_, phase, *testPicture_);
  return *testPicture_;
}

void WebHost::programEnded(int status) {
  pageEnded(status);
}

void WebHost::tellPlayer(std::string_view message) {
  pageTell(message.data(), static_cast<int>(message.size()));
}

}  // namespace host
