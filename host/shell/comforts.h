#pragma once
// The player's comforts, once for every host: the pause and its reasons, the volume and the
// mute, full screen, a playback's fast key, the messages shown over the picture, and which
// settings the player changed.
// A host only turns its events into these inputs (with the real time they came at, a monotonic
// clock's ns) and applies the effects each one returns; the rules are all here. Pure, allocates
// nothing after construction. Game thread of a host (the page's one thread).

#include <cstdint>

#include "host/shell/host_action.h"
#include "host/shell/message_lines.h"
#include "host/shell/pause_state.h"
#include "host/shell/settings.h"

namespace host {

// What a host does after an input, each at most once.
struct ComfortEffects {
  bool keepSettings = false;      // settings() changed: hand them on to be kept
  bool pauseChanged = false;      // paused() changed: stand still or go on (sound, keys, look)
  bool gainChanged = false;       // set the sound output's gain to gain()
  bool switchFullScreen = false;  // switch to the other of settings().fullscreen, then report
                                  // fullScreenChanged with what the output shows
  bool quit = false;              // end the program at once, as the close button does
  bool takeScreenshot = false;    // save the picture as shown, then report screenshotTaken
  bool messagesChanged = false;   // messagesAt() changed: present again
  bool speedChanged = false;      // the program's clock runs at speed() now: the sound follows,
                                  // the waits reckon their times anew

  ComfortEffects& operator|=(const ComfortEffects& other);
};

class Comforts {
 public:
  // How long a message of what a host key did shows.
  static constexpr std::int64_t kMessageNs = 2'000'000'000;
  // A playback plays this many times as fast while its fast key is held: Tab (as a USB usage).
  static constexpr int kFastPlaybackSpeed = 4;
  static constexpr KeyUsage kFastPlaybackKey = 43;

  // The run's settings as it starts (kept ones with the command line's on top).
  explicit Comforts(const Settings& settings);

  // --- inputs ---
  // The player asked for `action` (a host key, a button of the page) at `realNs`. The volume
  // keys end a mute as they step, up or down: a volume key is meant to be heard.
  ComfortEffects act(HostAction action, std::int64_t realNs);
  // A key of the keyboard went down or up at `realNs` (by its place; the system's repeats are
  // no new presses). Only a playback takes keys here, as the player's keys reach no program
  // then: the fast key held plays it kFastPlaybackSpeed times as fast; every other key, the
  // arrows too, does nothing.
  ComfortEffects keyChanged(KeyUsage key, bool down, std::int64_t realNs);
  // The window or page got or lost the keyboard focus: losing it pauses where the settings say
  // so, and a fast playback goes at its own pace again (the fast key's release would not come);
  // getting it back ends that pause (not the player's).
  ComfortEffects focusChanged(bool focused, std::int64_t realNs);
  // The window was minimised or hidden, or the page hidden (always pauses), or shown again.
  ComfortEffects visibilityChanged(bool shown, std::int64_t realNs);
  // The output is in full screen or not now: after a switch the host made (or that the window
  // system refused), or changed by the system itself (a browser's Esc).
  ComfortEffects fullScreenChanged(bool fullScreen);
  // The window's place when not in full screen, as the player left it, to keep.
  ComfortEffects windowPlaced(const WindowPlace& place);
  // A recording plays in the host (the player's keys do not reach the program), or not (then
  // at its own pace again).
  ComfortEffects playbackChanged(bool playing, std::int64_t realNs);
  // The player chose `settings` in the host's own options (the page's settings panel: the scale,
  // the border, pausing on focus loss, the keys): they hold from now on, and are kept.
  ComfortEffects chosen(const Settings& settings);
  // The screenshot asked for was saved, or could not be.
  ComfortEffects screenshotTaken(bool saved, std::int64_t realNs);

  // --- state ---
  // The run's settings as they are now.
  const Settings& settings() const { return settings_; }
  bool paused() const { return pause_.paused(); }
  // The sound output's gain, 0..1 (outputGain of the settings).
  float gain() const { return outputGain(settings_); }
  // How many times as fast as real time the program's clock runs when not paused: 1, or
  // kFastPlaybackSpeed while a playback plays fast.
  int speed() const { return pause_.speed(); }
  // The program's clock: real time less every pause, times the speed (PauseState).
  std::int64_t programNs(std::int64_t realNs) const { return pause_.programNs(realNs); }
  std::int64_t realNsAt(std::int64_t programNs) const { return pause_.realNsAt(programNs); }
  // The lines to show over the picture at `realNs`, top to bottom: PLAYBACK while a recording
  // plays (PLAYBACK x4 while it plays fast), PAUSED while paused, and what the last host key did
  // for kMessageNs after it.
  MessageLines messagesAt(std::int64_t realNs) const;
  // When messagesAt next changes by time alone, after `realNs` (INT64_MAX: not by time), for a
  // host's waits to wake and take a message away.
  std::int64_t nextMessageChangeNs(std::int64_t realNs) const;

 private:
  // The settings become `now`: the effects of that (kept, the gain).
  ComfortEffects changeSettings(const Settings& now);
  ComfortEffects changePause(bool wasPaused);
  ComfortEffects show(const MessageLine& line, std::int64_t realNs);
  // A playback plays fast (`fast`) or at its own pace from `realNs` on.
  ComfortEffects playFast(bool fast, std::int64_t realNs);

  Settings settings_;
  PauseState pause_;
  bool playback_ = false;
  MessageLine message_;
  std::int64_t messageEndNs_ = 0;  // the message shows while realNs < this
};

}  // namespace host
