#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "host/web/page_console.h"
#include "machine/keyboard/keyboard_buffer.h"
#include "machine/screen/screen.h"
#include "machine/sound/speaker.h"

namespace host {

namespace {

// The page's side of the host (host/web/page/page.js). JavaScript, which clang-format
// would break.
// clang-format off
EM_JS(void, pageAttach, (void* host), { Module.korvalenPage.attach(host); });
// The audio output's frames per second, 0 when the browser has no Web Audio.
EM_JS(int, pageAudioRate, (), { return Module.korvalenPage.audioRate(); });
// What the page shows outside the picture: paused or not (the title, the pause button), the
// volume and the sound on or off (the sound buttons).
EM_JS(void, pageShowPaused, (int paused), { Module.korvalenPage.showPaused(paused != 0); });
EM_JS(void, pageShowSound, (int volume, int muted),
      { Module.korvalenPage.showSound(volume, muted != 0); });
// Full screen on or off, within the event of the key or button that asked for it (browsers
// allow it only then); the page reports what came of it (korvalen_set_full_screen).
EM_JS(void, pageToggleFullScreen, (), { Module.korvalenPage.toggleFullScreen(); });
EM_JS(void, pageEnded, (int status), { Module.korvalenPage.ended(status); });
EM_JS(void, pageTell, (const char* text, int length),
      { Module.korvalenPage.tell(UTF8ToString(text, length)); });
// 1 while the page's start overlay stands: the program is to stop at its first picture.
EM_JS(int, pageHoldsStart, (), { return Module.korvalenPage.holdsStart() ? 1 : 0; });
// Whether the page's audio is to run: it stops while nothing sounds, and starts again when told.
EM_JS(void, pageAudioNeeded, (int needed), { Module.korvalenPage.audioNeeded(needed != 0); });
// The time of day on the page's clock, packed as HHMMSScc.
EM_JS(int, pageTimeOfDay, (), { return Module.korvalenPage.timeOfDay(); });
// Sleeps for `ms` milliseconds of the page's clock (never, when negative), or until the page
// wakes the program (a key, a resize, the end of a pause): the page's events run meanwhile.
EM_ASYNC_JS(void, pageSleep, (double ms), {
  await new Promise(function(resolve) { Module.korvalenPage.sleep(ms, resolve); });
});
EM_JS(void, pageWake, (), { Module.korvalenPage.wake(); });
// clang-format on

double msUntil(std::int64_t ns) {
  return static_cast<double>(std::max<std::int64_t>(ns, 0)) / 1e6;
}

}  // namespace

WebHost::WebHost(const Settings& settings, SettingsChanged settingsChanged)
    : comforts_(settings),
      settingsChanged_(std::move(settingsChanged)),
      keyTranslator_(settings.keys, settings.repeat),
      startMs_(emscripten_get_now()) {
  canvas_.setLook(settings.scale, settings.border);
  pageShowSound(settings.volume, settings.muted ? 1 : 0);
  holdAtStart_ = pageHoldsStart() != 0;
  pageAttach(this);
}

WebHost::~WebHost() = default;

std::int64_t WebHost::realNs() const {
  const double nowMs = held_ ? heldSinceMs_ : emscripten_get_now();
  return static_cast<std::int64_t>(std::llround((nowMs - startMs_) * 1e6));
}

void WebHost::setPlayback(bool playing) {
  apply(comforts_.playbackChanged(playing, realNs()));
}

void WebHost::connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
                      const machine::Screen& screen) {
  keys_ = &keys;
  speaker_ = &speaker;
  screen_ = &screen;
  int rate = pageAudioRate();
  if (rate <= 0) {
    consoleInfo("sound is off (this browser has no Web Audio)");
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
  // The picture stays as the program left it, to the last change, with no message over it: the
  // page shows it until the next run.
  comforts_.playbackChanged(false, realNs());
  if (screen_ != nullptr) canvas_.present(*screen_, nowNs(), MessageLines{});
  keys_ = nullptr;
  speaker_ = nullptr;
  screen_ = nullptr;
  clockDrain_.stop();
}

std::int64_t WebHost::nowNs() {
  return comforts_.programNs(realNs());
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
  showNow();
}

void WebHost::showNow() {
  if (screen_ != nullptr) canvas_.present(*screen_, nowNs(), comforts_.messagesAt(realNs()));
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
    if (held_) {
      // The page's start overlay: nothing runs until the player starts.
      pageSleep(-1);
      continue;
    }
    if (paused()) {
      // Paused: the program stands still until the page wakes it; the messages change on their
      // own (a volume's goes after a while).
      showNow();
      const std::int64_t change = comforts_.nextMessageChangeNs(realNs());
      pageSleep(change == INT64_MAX ? -1.0 : msUntil(change - realNs()));
      continue;
    }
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
      // The program stands at its first picture, its clock still, until the player starts it,
      // so that it begins for them where it began.
      holdAtStart_ = false;
      heldSinceMs_ = emscripten_get_now();
      held_ = true;
      continue;
    }
    if (now >= deadlineNs) return;
    const std::int64_t messageChange = comforts_.nextMessageChangeNs(realNs());
    const std::int64_t wakeAt =
        std::min({deadlineNs, screen_ != nullptr ? nextBlinkChangeNs(*screen_, now) : INT64_MAX,
                  keyTranslator_.nextRepeatNs(),
                  messageChange == INT64_MAX ? INT64_MAX : comforts_.programNs(messageChange)});
    // The page's timers count milliseconds; a wake a little late is made up by the absolute
    // deadlines of the pacing.
    pageSleep(msUntil(wakeAt - now));
  }
}

void WebHost::writeErrorLine(std::string_view line) {
  consoleError(line);
}

void WebHost::start() {
  holdAtStart_ = false;
  if (!held_) return;
  // The page's clock goes on from where it stood.
  startMs_ += emscripten_get_now() - heldSinceMs_;
  held_ = false;
  pageWake();
}

void WebHost::apply(const ComfortEffects& effects) {
  // The page takes no screenshot, has no key to quit (closing its tab ends it) and no fast key
  // for a playback (its Tab moves between the page's controls): those effects never come from its
  // inputs. The gain is read at every audio block.
  if (effects.switchFullScreen) pageToggleFullScreen();
  if (effects.pauseChanged) pauseChanged();
  if (effects.keepSettings) {
    const Settings& now = comforts_.settings();
    pageShowSound(now.volume, now.muted ? 1 : 0);
    if (settingsChanged_) settingsChanged_(now);
  }
  if (effects.messagesChanged) {
    showNow();
    pageWake();  // the wait's wake time follows the messages
  }
}

KeyDown WebHost::keyDown(KeyUsage usage, std::string_view key, KeyModifiers modifiers,
                         bool browserRepeat) {
  const KeyDown down = keyTranslator_.peek(usage, key, modifiers);
  if (down.use == KeyUse::Host) {
    // Held, a host key neither repeats its action nor lets the key held before it repeat.
    if (!browserRepeat) {
      keyTranslator_.releaseAll();
      apply(comforts_.act(down.action, realNs()));
    }
    return down;
  }
  // Keys other than the host's are dropped while paused.
  if (keys_ == nullptr || paused() || down.use == KeyUse::Browser) return down;
  const int before = keys_->size();
  keyTranslator_.keyDown(usage, key, modifiers, browserRepeat, nowNs(), *keys_);
  noteKeysSince(before);
  pageWake();
  return down;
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

void WebHost::keyUp(KeyUsage usage) {
  keyTranslator_.keyUp(usage);
}

void WebHost::act(HostAction action) {
  apply(comforts_.act(action, realNs()));
}

void WebHost::padButton(int pad, int button, bool pressed) {
  takePad(gamepads_.button(pad, button, pressed));
}

void WebHost::padAxis(int pad, int axis, double value) {
  takePad(gamepads_.axis(pad, axis, value));
}

void WebHost::padGone(int pad) {
  gamepads_.gone(pad);
  keyTranslator_.releaseAll();  // what it held is let go
}

void WebHost::takePad(const WebGamepads::Change& change) {
  if (change.released) keyTranslator_.padUp(*change.released);
  if (!change.pressed || keys_ == nullptr || paused()) return;
  const int before = keys_->size();
  keyTranslator_.padDown(*change.pressed, nowNs(), *keys_);
  noteKeysSince(before);
  pageWake();
}

void WebHost::pauseChanged() {
  const bool now = paused();
  // Keys held into the pause neither repeat through it nor after it.
  keyTranslator_.releaseAll();
  // The dimmed letterbox shows at once, though the program stands still.
  canvas_.setPaused(now);
  showNow();
  pageShowPaused(now ? 1 : 0);
  audioMayBeNeeded();
  pageWake();
}

void WebHost::setHidden(bool hidden) {
  apply(comforts_.visibilityChanged(!hidden, realNs()));
}

void WebHost::setFocused(bool focused) {
  if (!focused) keyTranslator_.releaseAll();
  apply(comforts_.focusChanged(focused, realNs()));
}

void WebHost::setFullScreen(bool fullScreen) {
  apply(comforts_.fullScreenChanged(fullScreen));
}

void WebHost::choose(const Settings& chosen) {
  const Settings before = comforts_.settings();
  apply(comforts_.chosen(chosen));
  const Settings& now = comforts_.settings();
  if (now.keys != before.keys || now.repeat != before.repeat) {
    keyTranslator_ = WebKeyTranslator(now.keys, now.repeat);
  }
  if (now.scale != before.scale || now.border != before.border) {
    canvas_.setLook(now.scale, now.border);
    showNow();
  }
}

void WebHost::resizeCanvas(Size devicePixels) {
  canvas_.resize(devicePixels);
  // The resized canvas is blank: drawn again at once, paused or not (the clock stands still while
  // paused, so the picture is the one that stood).
  showNow();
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
  synth_->setGain(comforts_.gain());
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
