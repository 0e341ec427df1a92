/*
 * Turns host events into changes of the settings, the pause state, the playback flag and the shown
 * message, and answers with flags that tell the host what to do next. Changes of settings pass
 * through changeSettings, which compares them with settings_ and stays silent where nothing
 * differs. Pause inputs read paused() before they touch pause_ and hand the old value to
 * changePause, so that only a real change is reported. Speed goes through playFast and messages
 * through show, and an input that causes several things joins their flags with |=.
 */
#include "host/shell/comforts.h"

#include <array>
#include <cstdint>

namespace host {

namespace {

// "VOLUME 90%", made without allocating.
MessageLine volumeLine(int volume) {
  std::array<char, MessageLine::kMostCharacters> text{};
  constexpr std::string_view kWord = "VOLUME ";
  std::size_t length = 0;
  for (const char c : kWord) text[length++] = c;
  std::array<char, 4> digits{};
  std::size_t count = 0;
  int rest = volume < 0 ? 0 : volume;
  // The digits come out last first and are then copied backwards: 90 gives '0', '9' and is written
  // as "90". The loop tests at its end so that 0 still yields one digit.
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0 && count < digits.size());
  while (count > 0) text[length++] = digits[--count];
  text[length++] = '%';
  return MessageLine::of(std::string_view(text.data(), length));
}

}  // namespace

// Flags only ever get set here, so joining keeps what an earlier step asked for. A flag added to
// the struct needs its line here too, or joined effects would lose it.
ComfortEffects& ComfortEffects::operator|=(const ComfortEffects& other) {
  keepSettings |= other.keepSettings;
  pauseChanged |= other.pauseChanged;
  gainChanged |= other.gainChanged;
  switchFullScreen |= other.switchFullScreen;
  quit |= other.quit;
  takeScreenshot |= other.takeScreenshot;
  messagesChanged |= other.messagesChanged;
  speedChanged |= other.speedChanged;
  return *this;
}

Comforts::Comforts(const Settings& settings) : settings_(settings) {}

ComfortEffects Comforts::act(HostAction action, std::int64_t realNs) {
  ComfortEffects effects;
  Settings now = settings_;
  switch (action) {
    case HostAction::None:
      break;
    case HostAction::ToggleFullScreen:
      // The setting is left alone: it follows when the host reports through fullScreenChanged, so
      // a refused switch does not leave a wrong value behind.
      effects.switchFullScreen = true;
      break;
    case HostAction::TogglePause: {
      // Read before the toggle, as changePause can only tell a change from the earlier state.
      const bool wasPaused = paused();
      pause_.togglePlayer(realNs);
      effects = changePause(wasPaused);
      break;
    }
    case HostAction::ToggleMute:
      now.muted = !now.muted;
      effects = changeSettings(now);
      effects |= show(MessageLine::of(now.muted ? "SOUND OFF" : "SOUND ON"), realNs);
      break;
    case HostAction::VolumeDown:
    case HostAction::VolumeUp:
      now.volume = steppedVolume(now.volume, action == HostAction::VolumeUp ? 1 : -1);
      // Cleared before changeSettings, so that the step and the end of the mute count as one
      // change and the gain is compared once.
      now.muted = false;
      effects = changeSettings(now);
      // Shown even where the volume is at its end already: the player sees why nothing changed.
      effects |= show(volumeLine(now.volume), realNs);
      break;
    case HostAction::Quit:
      effects.quit = true;
      break;
    case HostAction::Screenshot:
      effects.takeScreenshot = true;
      break;
  }
  return effects;
}

ComfortEffects Comforts::keyChanged(KeyUsage key, bool down, std::int64_t realNs) {
  if (!playback_ || key != kFastPlaybackKey) return {};
  return playFast(down, realNs);
}

ComfortEffects Comforts::focusChanged(bool focused, std::int64_t realNs) {
  const bool wasPaused = paused();
  // Gaining focus, or a setting that does not pause on focus loss, clears this reason; reasons set
  // elsewhere are not touched by this call.
  pause_.set(PauseState::Reason::FocusLost, !focused && settings_.pauseOnFocusLoss, realNs);
  ComfortEffects effects = changePause(wasPaused);
  if (!focused) effects |= playFast(false, realNs);
  return effects;
}

ComfortEffects Comforts::visibilityChanged(bool shown, std::int64_t realNs) {
  const bool wasPaused = paused();
  pause_.set(PauseState::Reason::Minimised, !shown, realNs);
  return changePause(wasPaused);
}

ComfortEffects Comforts::fullScreenChanged(bool fullScreen) {
  Settings now = settings_;
  now.fullscreen = fullScreen;
  return changeSettings(now);
}

ComfortEffects Comforts::windowPlaced(const WindowPlace& place) {
  Settings now = settings_;
  now.window = place;
  return changeSettings(now);
}

ComfortEffects Comforts::playbackChanged(bool playing, std::int64_t realNs) {
  // The speed goes back here because keyChanged ignores the fast key once playback_ is false, so
  // its later release would change nothing.
  ComfortEffects effects = playing ? ComfortEffects{} : playFast(false, realNs);
  effects.messagesChanged |= playing != playback_;
  playback_ = playing;
  return effects;
}

ComfortEffects Comforts::chosen(const Settings& settings) {
  return changeSettings(settings);
}

ComfortEffects Comforts::screenshotTaken(bool saved, std::int64_t realNs) {
  return show(MessageLine::of(saved ? "SCREENSHOT SAVED" : "SCREENSHOT FAILED"), realNs);
}

MessageLines Comforts::messagesAt(std::int64_t realNs) const {
  MessageLines lines;
  // The text below spells out "x4", so a change of the constant has to stop the build until the
  // text is changed with it.
  static_assert(kFastPlaybackSpeed == 4, "the fast playback's message says its speed");
  if (playback_) lines.add(MessageLine::of(speed() > 1 ? "PLAYBACK x4" : "PLAYBACK"));
  if (paused()) lines.add(MessageLine::of("PAUSED"));
  // The end is exclusive, and nextMessageChangeNs uses the same test: a message shown at 5 s is
  // gone at exactly 7 s, so a host that wakes at the time it was given finds the line already
  // away.
  if (realNs < messageEndNs_) lines.add(message_);
  return lines;
}

std::int64_t Comforts::nextMessageChangeNs(std::int64_t realNs) const {
  return realNs < messageEndNs_ ? messageEndNs_ : INT64_MAX;
}

ComfortEffects Comforts::changeSettings(const Settings& now) {
  ComfortEffects effects;
  if (now == settings_) return effects;
  effects.keepSettings = true;
  // Compared before settings_ is overwritten, as the old gain is worked out from it. A moved
  // window, for example, is kept without the sound being touched.
  effects.gainChanged = outputGain(now) != outputGain(settings_);
  settings_ = now;
  return effects;
}

ComfortEffects Comforts::changePause(bool wasPaused) {
  ComfortEffects effects;
  // Where paused() was true and still is, as when the window is minimised during the player's own
  // pause, neither flag is set.
  effects.pauseChanged = effects.messagesChanged = paused() != wasPaused;
  return effects;
}

ComfortEffects Comforts::playFast(bool fast, std::int64_t realNs) {
  ComfortEffects effects;
  const int speed = fast ? kFastPlaybackSpeed : 1;
  // Repeated downs of the held key end here, so the clock's speed is set once for each real
  // change.
  if (speed == pause_.speed()) return effects;
  pause_.setSpeed(speed, realNs);
  effects.speedChanged = effects.messagesChanged = true;
  return effects;
}

ComfortEffects Comforts::show(const MessageLine& line, std::int64_t realNs) {
  message_ = line;
  messageEndNs_ = realNs + kMessageNs;
  ComfortEffects effects;
  effects.messagesChanged = true;
  return effects;
}

}  // namespace host
