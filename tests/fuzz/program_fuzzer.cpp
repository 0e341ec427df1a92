// The whole program on a headless host under a stream of keys from the input. Bytes are taken
// at every key wait and at every head of the main loop:
//
//   0x1D        nothing now: at a loop head no key for this iteration; at a key wait 1/60 s
//               passes without a key
//   0x1E n      the same for n + 1 loop heads, or (n + 1) / 60 s at a key wait
//   0x1F n ...  a burst: the next n % 16 + 1 bytes, all as keys at once
//   any other   one key (tests/fuzz/key_bytes.h)
//
// The run must end at a key wait with the stream spent, or at the program's own end, and
// never at a fatal error: the game's own calls stay within the services' limits whatever is
// typed. It must also end within a bound:
//
// - A game moves its missiles once every enemy power + 1 iterations (every iteration for a
//   power of 0 or less). A game needs 12 launch draws of the generator to come out at 0.96 or
//   more (11 launches, then the one that finds the wave spent); between two of them there are
//   at most G draws below 0.96 in a row, G being the longest such run anywhere in the
//   generator's cycle (it is counted below, over the whole cycle). One moving step carries out
//   the split instead of drawing. After the last launch every missile is down within 160
//   moves, and the next moving step is the victory, if no defeat came first. So a game takes
//   at most (power + 1) * (12 * (G + 1) + 1 + 160 + 2) iterations, whatever the keys do: keys
//   only take missiles out sooner.
// - Between two of these stopping points at most 10 s of virtual time pass: the longest
//   stretch is the title's six phases (3 s); a ground impact whose 31 tones each wait for the
//   one before takes about 1.7 s.
// Going past either bound is a finding. Streams that type an enemy power above 20 are set
// aside when their first game starts: their games are the same code at a slower cadence (the
// cadence has tests of its own), and following each of them for up to 160 million iterations
// would leave no time for anything else.

#include <algorithm>
#include <cstdint>

#include "core/game_state.h"
#include "host/headless/headless_host.h"
#include "machine/services/services.h"
#include "machine/system/random_generator.h"
#include "screens/program.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/key_bytes.h"
#include "tests/fuzz/screen_snapshot.h"
#include "tests/support/headless_rig.h"

namespace {

using fuzz::kBurst;
using fuzz::kIdle;
using fuzz::kIdleFor;

constexpr int kMaxFollowedEnemyPower = 20;
constexpr std::int64_t kNsPerFrame = 1'000'000'000 / 60;
constexpr std::int64_t kMaxNsBetweenStops = 10'000'000'000;

// The longest run of draws below the launch chance anywhere in the generator's cycle of 2^24
// states (the cycle is gone through once, plus enough to see a run that wraps round).
int longestRunWithoutLaunch() {
  machine::RandomGenerator generator;
  int run = 0;
  int longest = 0;
  for (std::uint32_t i = 0; i < (1u << 24) + 4096; ++i) {
    if (generator.next() < 0.96f) {
      longest = std::max(longest, ++run);
    } else {
      run = 0;
    }
  }
  return longest;
}

std::uint64_t movingStepsBound() {
  static const std::uint64_t bound = 12 * (longestRunWithoutLaunch() + 1) + 1 + 160 + 2;
  return bound;
}

// Thrown to end a run: the stream is spent at a key wait, or the run is set aside.
struct StreamEnd {};

class StreamPlayer final : public host::HeadlessDriver {
 public:
  StreamPlayer(fuzz::FuzzInput& input, const core::GameState& game, const machine::Screen& screen)
      : input_(input), game_(game), screen_(screen) {}

  void atMainLoopHead(host::HeadlessHost& host) override {
    stopped(host);
    if (!inGame_) startGame();
    fuzz::require(++gameIterations_ <= iterationBound_,
                  "a game ran longer than its enemy power allows");
    fuzz::require(game_.nextCursorX >= 5 && game_.nextCursorX <= 298 && game_.nextCursorY >= 1 &&
                      game_.nextCursorY <= 150,
                  "the target cursor left its bounds");
    if (idleLoopHeads_ > 0) {
      --idleLoopHeads_;
      return;
    }
    if (input_.empty()) return;  // the battle goes on to its end without keys
    const std::uint8_t byte = input_.byte();
    if (byte == kIdle) return;
    if (byte == kIdleFor) {
      idleLoopHeads_ = input_.byte();
      return;
    }
    push(host, byte);
  }

  void atKeyWait(host::HeadlessHost& host) override {
    stopped(host);
    inGame_ = false;
    fuzz::require(fuzz::screenStateInRange(screen_), "the screen left its ranges");
    if (input_.empty()) throw StreamEnd{};
    const std::uint8_t byte = input_.byte();
    if (byte == kIdle || byte == kIdleFor) {
      const int frames = byte == kIdle ? 1 : input_.byte() + 1;
      host.advanceTo(host.nowNs() + frames * kNsPerFrame);
      lastStopNs_ = host.nowNs();
      return;
    }
    // A burst cut short by the end of the stream may have typed nothing.
    if (push(host, byte) == 0) throw StreamEnd{};
  }

  void afterTimePassed(host::HeadlessHost& host) override {
    fuzz::require(host.nowNs() - lastStopNs_ <= kMaxNsBetweenStops,
                  "the program ran too long between two stopping points");
  }

  int games() const { return games_; }

 private:
  void stopped(host::HeadlessHost& host) {
    afterTimePassed(host);
    lastStopNs_ = host.nowNs();
  }

  void startGame() {
    inGame_ = true;
    ++games_;
    gameIterations_ = 0;
    if (game_.enemyPower > kMaxFollowedEnemyPower) throw StreamEnd{};
    const std::uint64_t power = static_cast<std::uint64_t>(std::max<int>(game_.enemyPower, 0));
    iterationBound_ = (power + 1) * movingStepsBound();
  }

  // Types the key of `byte`, or the burst it begins; returns how many keys were typed.
  int push(host::HeadlessHost& host, std::uint8_t byte) {
    if (byte != kBurst) {
      host.pushKey(fuzz::keyForByte(byte));
      return 1;
    }
    const int count = input_.byte() % 16 + 1;
    int typed = 0;
    for (; typed < count && !input_.empty(); ++typed) {
      host.pushKey(fuzz::keyForByte(input_.byte()));
    }
    return typed;
  }

  fuzz::FuzzInput& input_;
  const core::GameState& game_;
  const machine::Screen& screen_;
  bool inGame_ = false;
  int games_ = 0;
  std::uint64_t gameIterations_ = 0;
  std::uint64_t iterationBound_ = 0;
  int idleLoopHeads_ = 0;
  std::int64_t lastStopNs_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  movingStepsBound();  // counted once, before the first input
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  testing_support::HeadlessRig rig;
  StreamPlayer player(input, rig.game, rig.io->screen);
  rig.host.setDriver(&player);
  try {
    const int status = screens::runProgram(rig.game, *rig.io);
    fuzz::require(status == 0, "the program ended with a fatal error");
  } catch (const StreamEnd&) {
  }
  rig.host.setDriver(nullptr);
  return 0;
}
