/*
 * Drives Comforts, which turns a host's inputs into settings, messages, pauses and a program
 * clock, with made-up real times, so that no test has to wait. An input returns the effects the
 * host has to carry out, and the resulting state is read from the object afterwards. The table
 * test passes its steps through feed() and compares effects and messages as short strings. Two
 * more tests follow the mapping between real and program time, and the last one counts
 * allocations. Input times never go back within a test, since each input builds on the state left
 * by those before it.
 */
#include "host/shell/comforts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/support/allocation_counter.h"

namespace host {
namespace {

// Comforts takes nanoseconds; the tests write milliseconds and multiply by this.
constexpr std::int64_t kMs = 1'000'000;

// One input of a host, at a real time.
enum class In : std::uint8_t {
  Act,         // act(action)
  Focus,       // focusChanged(flag)
  Shown,       // visibilityChanged(flag)
  FullScreen,  // fullScreenChanged(flag)
  Placed,      // windowPlaced(a place `value` wide)
  Playback,    // playbackChanged(flag)
  Screenshot,  // screenshotTaken(flag: saved)
  KeyDown,     // keyChanged(usage `value`, down)
  KeyUp,       // keyChanged(usage `value`, up)
  Chosen,      // chosen(the settings with the volume `value`, the scale integer)
  Look,        // no input: only what shows at that time
};

// One row of a scenario: an input, then what must hold right after it at the same time. The state
// fields are absolute, not changes, so a row repeats the volume, mute and pause that earlier rows
// left behind.
struct Step {
  In input;
  int value;  // the action, the flag, the width
  std::int64_t atMs;
  const char* effects;   // the effects' letters (see letters())
  const char* messages;  // the lines shown at that time, joined by '|'
  int volume;            // the settings after it, -1 where the volume is not the point
  bool muted;
  bool paused;
  // A row that leaves out the last two fields expects no timed change and normal speed, so a row
  // with a passing message has to give its end time.
  std::int64_t nextChangeMs = -1;  // when the messages next change by time (-1: not by time)
  int speed = 1;                   // the program's clock's speed after it
};

// Lets an action stand in the int field Step::value; feed() casts it back to HostAction.
constexpr int A(HostAction action) {
  return static_cast<int>(action);
}
constexpr int kFullScreen = A(HostAction::ToggleFullScreen);
constexpr int kPause = A(HostAction::TogglePause);
constexpr int kMute = A(HostAction::ToggleMute);
constexpr int kDown = A(HostAction::VolumeDown);
constexpr int kUp = A(HostAction::VolumeUp);
constexpr int kTab = Comforts::kFastPlaybackKey;
constexpr int kLeftArrow = 80;

// The steps run in order on one Comforts made from `start`, so removing or moving a step changes
// what the later ones should expect.
struct Scenario {
  const char* what;
  Settings start;
  std::vector<Step> steps;
};

// Sets the three settings the scenarios depend on explicitly, so those do not follow a change of
// the defaults in Settings. The rest keep their defaults.
Settings startingWith(int volume, bool muted = false, bool pauseOnFocusLoss = true) {
  Settings s;
  s.volume = volume;
  s.muted = muted;
  s.pauseOnFocusLoss = pauseOnFocusLoss;
  return s;
}

// K keep the settings, P the pause changed, G set the gain, F switch full screen, Q quit,
// S take a screenshot, M the messages changed, T the clock's speed changed.
std::string letters(const ComfortEffects& e) {
  // The order of these lines is the order of letters in the table: a kept setting with a new gain
  // and message is "KGM", and "GKM" would never match. No effects give an empty string.
  std::string out;
  if (e.keepSettings) out += 'K';
  if (e.pauseChanged) out += 'P';
  if (e.gainChanged) out += 'G';
  if (e.switchFullScreen) out += 'F';
  if (e.quit) out += 'Q';
  if (e.takeScreenshot) out += 'S';
  if (e.messagesChanged) out += 'M';
  if (e.speedChanged) out += 'T';
  return out;
}

// Keeps the order of the lines, so the table also checks which message stands first. No lines give
// an empty string.
std::string shown(const MessageLines& lines) {
  std::string out;
  for (int i = 0; i < lines.count; ++i) {
    if (i > 0) out += '|';
    out += lines.lines[static_cast<std::size_t>(i)].text();
  }
  return out;
}

// Turns a row into the one call it stands for, with its time in nanoseconds. Full screen, window
// place and chosen settings take no time, so for them atMs only sets when the messages are read.
ComfortEffects feed(Comforts& comforts, const Step& step) {
  const std::int64_t at = step.atMs * kMs;
  const bool flag = step.value != 0;
  switch (step.input) {
    case In::Act:
      return comforts.act(static_cast<HostAction>(step.value), at);
    case In::Focus:
      return comforts.focusChanged(flag, at);
    case In::Shown:
      return comforts.visibilityChanged(flag, at);
    case In::FullScreen:
      return comforts.fullScreenChanged(flag);
    case In::Placed:
      // Only the width varies: 960 gives a place 960 x 720 at 10, 20. The same width twice is
      // therefore the same place, which must not be kept again.
      return comforts.windowPlaced(WindowPlace{10, 20, step.value, step.value * 3 / 4});
    case In::Playback:
      return comforts.playbackChanged(flag, at);
    case In::Screenshot:
      return comforts.screenshotTaken(flag, at);
    case In::KeyDown:
    case In::KeyUp:
      return comforts.keyChanged(static_cast<KeyUsage>(step.value), step.input == In::KeyDown, at);
    case In::Chosen: {
      // Starts from the current settings, so only volume and scale can differ. Choosing 100 at
      // first still gives K, because the scale becomes Integer; the same choice again changes
      // nothing.
      Settings s = comforts.settings();
      s.volume = step.value;
      s.scale = ScaleMode::Integer;
      return comforts.chosen(s);
    }
    case In::Look:
      // Falls through to the empty effects below, so a Look row expects no letters and only checks
      // what time alone has done to the messages.
      break;
  }
  return {};
}

// Reasons for a pause add up: hidden at 200, without the focus at 300 and shown at 400, the
// program stays paused until the focus returns at 500. The pause key clears the automatic reasons
// at once, while the player's own pause is not ended by the focus coming back.
TEST(Comforts, everyHostsRulesAsInputsAndEffects) {
  // A passing line lasts 2000 ms and gives way to the next one: VOLUME 90% at 0 would end at 2000,
  // but VOLUME 80% at 500 replaces it and ends at 2500. The end is exclusive: a line ending at
  // 2800 still shows at 2799 and is gone at 2800. PLAYBACK and PAUSED last as long as their state
  // and stand before the passing line, in that order. The volume moves by 10 and stops at 0 and
  // 100, where a further press with no mute to end gives only M.
  const Scenario scenarios[] = {
      {"volume and mute: one rule, a volume key ends a mute up or down",
       startingWith(100),
       {
           {In::Act, kDown, 0, "KGM", "VOLUME 90%", 90, false, false, 2000},
           {In::Act, kDown, 500, "KGM", "VOLUME 80%", 80, false, false, 2500},
           {In::Act, kUp, 600, "KGM", "VOLUME 90%", 90, false, false, 2600},
           {In::Act, kUp, 700, "KGM", "VOLUME 100%", 100, false, false, 2700},
           // At the top: nothing changes, but the player sees why.
           {In::Act, kUp, 800, "M", "VOLUME 100%", 100, false, false, 2800},
           {In::Look, 0, 2799, "", "VOLUME 100%", 100, false, false, 2800},
           {In::Look, 0, 2800, "", "", 100, false, false},
           {In::Act, kMute, 3000, "KGM", "SOUND OFF", 100, true, false, 5000},
           {In::Act, kDown, 3100, "KGM", "VOLUME 90%", 90, false, false, 5100},
           {In::Act, kMute, 3200, "KGM", "SOUND OFF", 90, true, false, 5200},
           {In::Act, kMute, 3300, "KGM", "SOUND ON", 90, false, false, 5300},
           {In::Act, kMute, 3400, "KGM", "SOUND OFF", 90, true, false, 5400},
           {In::Act, kUp, 3500, "KGM", "VOLUME 100%", 100, false, false, 5500},
       }},
      {"the bottom of the volume: 0 is silent, as muted is",
       startingWith(10, true),
       {
           {In::Act, kDown, 0, "KM", "VOLUME 0%", 0, false, false, 2000},
           {In::Act, kDown, 100, "M", "VOLUME 0%", 0, false, false, 2100},
           {In::Act, kMute, 200, "KM", "SOUND OFF", 0, true, false, 2200},
           {In::Act, kUp, 300, "KGM", "VOLUME 10%", 10, false, false, 2300},
       }},
      {"the pause key: PAUSED for as long as it lasts, host keys still work",
       startingWith(100),
       {
           {In::Act, kPause, 1000, "PM", "PAUSED", 100, false, true},
           {In::Act, kDown, 1500, "KGM", "PAUSED|VOLUME 90%", 90, false, true, 3500},
           {In::Look, 0, 60'000, "", "PAUSED", 90, false, true},
           {In::Act, kPause, 61'000, "PM", "", 90, false, false},
       }},
      {"focus and visibility: automatic reasons hold together, the key ends them all",
       startingWith(100),
       {
           {In::Focus, 0, 0, "PM", "PAUSED", 100, false, true},
           {In::Focus, 1, 100, "PM", "", 100, false, false},
           {In::Shown, 0, 200, "PM", "PAUSED", 100, false, true},
           {In::Focus, 0, 300, "", "PAUSED", 100, false, true},
           {In::Shown, 1, 400, "", "PAUSED", 100, false, true},  // still without the focus
           {In::Focus, 1, 500, "PM", "", 100, false, false},
           {In::Act, kPause, 600, "PM", "PAUSED", 100, false, true},
           {In::Focus, 0, 700, "", "PAUSED", 100, false, true},
           {In::Focus, 1, 800, "", "PAUSED", 100, false, true},  // the player's pause outlasts it
           {In::Act, kPause, 900, "PM", "", 100, false, false},
           {In::Focus, 0, 1000, "PM", "PAUSED", 100, false, true},
           {In::Act, kPause, 1100, "PM", "", 100, false, false},  // the key ends it too
           {In::Shown, 0, 1200, "PM", "PAUSED", 100, false, true},
           {In::Act, kPause, 1300, "PM", "", 100, false, false},
       }},
      {"focus lost where the settings say not to pause: only hiding pauses",
       startingWith(100, false, false),
       {
           {In::Focus, 0, 0, "", "", 100, false, false},
           {In::Shown, 0, 100, "PM", "PAUSED", 100, false, true},
           {In::Shown, 1, 200, "PM", "", 100, false, false},
           {In::Focus, 1, 300, "", "", 100, false, false},
       }},
      {"full screen: the host switches, the settings keep what the output shows",
       startingWith(100),
       {
           {In::Act, kFullScreen, 0, "F", "", 100, false, false},
           {In::FullScreen, 1, 10, "K", "", 100, false, false},
           {In::FullScreen, 1, 20, "", "", 100, false, false},   // said again: nothing new
           {In::FullScreen, 0, 30, "K", "", 100, false, false},  // the system left it
           {In::Act, kFullScreen, 40, "F", "", 100, false, false},
           {In::FullScreen, 0, 50, "", "", 100, false, false},  // refused: nothing to keep
       }},
      {"quit, screenshots, the window's place",
       startingWith(100),
       {
           {In::Act, A(HostAction::None), 0, "", "", 100, false, false},
           {In::Act, A(HostAction::Screenshot), 0, "S", "", 100, false, false},
           {In::Screenshot, 1, 10, "M", "SCREENSHOT SAVED", 100, false, false, 2010},
           {In::Screenshot, 0, 20, "M", "SCREENSHOT FAILED", 100, false, false, 2020},
           {In::Placed, 960, 30, "K", "SCREENSHOT FAILED", 100, false, false, 2020},
           {In::Placed, 960, 40, "", "SCREENSHOT FAILED", 100, false, false, 2020},
           {In::Act, A(HostAction::Quit), 50, "Q", "SCREENSHOT FAILED", 100, false, false, 2020},
       }},
      {"settings chosen in a host's own options: kept, the gain set where it changed",
       startingWith(100),
       {
           {In::Chosen, 100, 0, "K", "", 100, false, false},
           {In::Chosen, 100, 10, "", "", 100, false, false},  // the same again: nothing
           {In::Chosen, 50, 20, "KG", "", 50, false, false},
       }},
      {"a playback: PLAYBACK all along, over the others",
       startingWith(100),
       {
           {In::Playback, 1, 0, "M", "PLAYBACK", 100, false, false},
           {In::Playback, 1, 5, "", "PLAYBACK", 100, false, false},
           {In::Act, kPause, 10, "PM", "PLAYBACK|PAUSED", 100, false, true},
           {In::Act, kMute, 20, "KGM", "PLAYBACK|PAUSED|SOUND OFF", 100, true, true, 2020},
           {In::Act, kPause, 30, "PM", "PLAYBACK|SOUND OFF", 100, true, false, 2020},
           {In::Look, 0, 2020, "", "PLAYBACK", 100, true, false},
           {In::Playback, 0, 3000, "M", "", 100, true, false},
       }},
      {"a playback plays fast while Tab is held; the other keys, and Tab outside one, do nothing",
       startingWith(100),
       {
           {In::KeyDown, kTab, 0, "", "", 100, false, false},
           {In::KeyUp, kTab, 10, "", "", 100, false, false},
           {In::Playback, 1, 20, "M", "PLAYBACK", 100, false, false},
           {In::KeyDown, kLeftArrow, 30, "", "PLAYBACK", 100, false, false},
           {In::KeyDown, kTab, 40, "MT", "PLAYBACK x4", 100, false, false, -1, 4},
           {In::KeyDown, kTab, 50, "", "PLAYBACK x4", 100, false, false, -1, 4},
           {In::KeyUp, kLeftArrow, 55, "", "PLAYBACK x4", 100, false, false, -1, 4},
           // A pause stops the fast clock as any other; Tab let go in it still counts.
           {In::Act, kPause, 60, "PM", "PLAYBACK x4|PAUSED", 100, false, true, -1, 4},
           {In::KeyUp, kTab, 70, "MT", "PLAYBACK|PAUSED", 100, false, true},
           {In::Act, kPause, 80, "PM", "PLAYBACK", 100, false, false},
           {In::KeyDown, kTab, 90, "MT", "PLAYBACK x4", 100, false, false, -1, 4},
           // Focus lost: Tab's release will not come.
           {In::Focus, 0, 100, "PMT", "PLAYBACK|PAUSED", 100, false, true},
           {In::Focus, 1, 110, "PM", "PLAYBACK", 100, false, false},
           {In::KeyDown, kTab, 120, "MT", "PLAYBACK x4", 100, false, false, -1, 4},
           {In::Playback, 0, 130, "MT", "", 100, false, false},
           {In::KeyDown, kTab, 140, "", "", 100, false, false},
       }},
  };
  for (const Scenario& scenario : scenarios) {
    Comforts comforts(scenario.start);
    int n = 0;
    for (const Step& step : scenario.steps) {
      // A copy, taken before feed(), because the checks below compare the state on both sides of
      // the input.
      const Settings before = comforts.settings();
      const float gainBefore = comforts.gain();
      const ComfortEffects effects = feed(comforts, step);
      const std::int64_t at = step.atMs * kMs;
      // The label counts steps from 0, so a failure can be traced to its row in the table.
      const std::string where = std::string(scenario.what) + ", step " + std::to_string(n++);
      EXPECT_EQ(letters(effects), step.effects) << where;
      EXPECT_EQ(shown(comforts.messagesAt(at)), step.messages) << where;
      EXPECT_EQ(comforts.settings().volume, step.volume) << where;
      EXPECT_EQ(comforts.settings().muted, step.muted) << where;
      EXPECT_EQ(comforts.paused(), step.paused) << where;
      EXPECT_EQ(comforts.speed(), step.speed) << where;
      // INT64_MAX stands for no change by time, as when nothing shows or only PLAYBACK and PAUSED
      // do.
      EXPECT_EQ(comforts.nextMessageChangeNs(at),
                step.nextChangeMs < 0 ? INT64_MAX : step.nextChangeMs * kMs)
          << where;
      // The effects say all that changed: settings only with K, the gain only with G.
      EXPECT_EQ(comforts.settings() != before, effects.keepSettings) << where;
      // Checked in both directions, so a G without a new gain fails too. From a muted 10%, volume
      // down gives an unmuted 0%: the settings change but the output was silent already, hence
      // "KM" without G.
      EXPECT_EQ(comforts.gain() != gainBefore, effects.gainChanged) << where;
      EXPECT_EQ(comforts.gain(), outputGain(comforts.settings())) << where;
    }
  }
}

TEST(Comforts, theProgramsClockStandsStillThroughEveryKindOfPause) {
  Comforts comforts{Settings{}};
  comforts.act(HostAction::TogglePause, 1000 * kMs);
  comforts.act(HostAction::TogglePause, 1500 * kMs);
  comforts.focusChanged(false, 2000 * kMs);
  comforts.focusChanged(true, 2200 * kMs);
  comforts.visibilityChanged(false, 3000 * kMs);
  // 500 ms went to the key's pause and 200 to the lost focus, so hiding at 3000 stops the clock at
  // 2300. Asking for 9000 must not move anything, since the next input comes at 3300.
  EXPECT_EQ(comforts.programNs(9000 * kMs), 2300 * kMs) << "paused: where the pause began";
  comforts.visibilityChanged(true, 3300 * kMs);
  // The hidden stretch adds 300 ms, which makes 1000 ms of pauses in all: 4000 real is 3000 for
  // the program, and the next line checks the way back.
  EXPECT_EQ(comforts.programNs(4000 * kMs), 3000 * kMs);
  EXPECT_EQ(comforts.realNsAt(3000 * kMs), 4000 * kMs);
}

TEST(Comforts, aFastPlaybacksClockRunsFourTimesAsFastWhileTabIsHeldAndNeverJumps) {
  Comforts comforts{Settings{}};
  comforts.playbackChanged(true, 0);
  comforts.keyChanged(Comforts::kFastPlaybackKey, true, 1000 * kMs);
  EXPECT_EQ(comforts.programNs(1000 * kMs), 1000 * kMs);
  // 1000 ms at normal speed, then 500 real ms at four times the pace: 1000 + 2000 = 3000.
  EXPECT_EQ(comforts.programNs(1500 * kMs), 3000 * kMs);
  // A deadline of the program's comes a quarter as long after in real time.
  EXPECT_EQ(comforts.realNsAt(3000 * kMs), 1500 * kMs);
  comforts.act(HostAction::TogglePause, 2000 * kMs);
  // The fast stretch ran from 1000 to 2000, so the clock stopped at 1000 + 4000 = 5000.
  EXPECT_EQ(comforts.programNs(7000 * kMs), 5000 * kMs) << "paused: still";
  comforts.act(HostAction::TogglePause, 8000 * kMs);
  // Tab is still held when the pause ends at 8000, so the next 100 ms count as 400.
  EXPECT_EQ(comforts.programNs(8100 * kMs), 5400 * kMs) << "fast again after the pause";
  comforts.keyChanged(Comforts::kFastPlaybackKey, false, 8500 * kMs);
  // Letting go changes the pace from here on and not the time already reached: 5000 + 4 * 500 =
  // 7000. Applying the new speed to the whole stretch would make the clock jump back.
  EXPECT_EQ(comforts.programNs(8500 * kMs), 7000 * kMs);
  EXPECT_EQ(comforts.programNs(9500 * kMs), 8000 * kMs) << "at its own pace from there";
  EXPECT_EQ(comforts.realNsAt(8000 * kMs), 9500 * kMs);
}

TEST(Comforts, inputsAndMessagesAllocateNothing) {
  Comforts comforts{Settings{}};
  comforts.act(HostAction::VolumeDown, 0);  // anything made once, made before counting
  // Read after the first input and before the loop, so only what the loop itself allocates is
  // counted.
  const std::uint64_t before = testing_support::allocationCount();
  std::int64_t at = 0;
  int shownLines = 0;
  for (int i = 0; i < 100; ++i) {
    // Real time moves on 100 ms a pass, less than a passing line's 2000 ms, so new messages keep
    // replacing ones that still show.
    at += 100 * kMs;
    comforts.act(i % 2 == 0 ? HostAction::VolumeDown : HostAction::ToggleMute, at);
    comforts.act(HostAction::TogglePause, at);
    comforts.focusChanged(i % 3 != 0, at);
    comforts.playbackChanged(i % 5 == 0, at);
    // The different divisors mix the states. At i = 10 the focus is there, a playback begins and
    // Tab goes down, so the fast clock is covered as well; the next pass ends the playback.
    comforts.keyChanged(Comforts::kFastPlaybackKey, i % 2 == 0, at);
    comforts.screenshotTaken(i % 7 == 0, at);
    // Reading the messages inside the loop puts building them under the count too.
    shownLines += comforts.messagesAt(at).count;
  }
  EXPECT_EQ(testing_support::allocationCount() - before, 0u);
  // The screenshot message alone gives one line a pass, 100 in all, so more than 100 shows that
  // PLAYBACK or PAUSED lines were built as well.
  EXPECT_GT(shownLines, 100);
}

}  // namespace
}  // namespace host
