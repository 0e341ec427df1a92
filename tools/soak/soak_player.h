#pragma once
// Plays a whole run of many games on the headless host and keeps the figures of a soak: it
// types the enemy power on the menu and a counter-missile power on every briefing, aims in
// three games of four (the battle tests' scripted player) and leaves the fourth alone, so
// that both end screens come, and answers them so that every way on is taken: after a defeat
// Y, after a victory Y and then, in turn, Y (the briefing again) or N; after the last game N.
// At the first main-loop head of every game it notes the allocations so far, where a local of
// its own lies on the stack, and the process's memory at game 10 and at the last game.
// It allocates nothing itself once the run has started.

#include <cstdint>

#include "core/game_state.h"
#include "host/headless/headless_host.h"
#include "tools/soak/process_memory.h"
#include "tools/support/scripted_player.h"

namespace tools {

struct SoakFigures {
  int games = 0;  // games started
  int defeats = 0;
  int victories = 0;
  int briefingsAgain = 0;                     // victory, Y, Y
  int straightReplays = 0;                    // victory, Y, N
  int defeatReplays = 0;                      // defeat, Y
  std::uint64_t allocationsInGames = 0;       // from a game's first loop head to its end screen
  std::uint64_t allocationsBetweenGames = 0;  // end screens and briefings between games
  std::uintptr_t firstStackMark = 0;
  int gamesOnAnotherStack = 0;  // games whose first loop head stood elsewhere on the stack
  ProcessMemory atGame10;
  ProcessMemory atLastGame;
};

class SoakPlayer final : public host::HeadlessDriver {
 public:
  SoakPlayer(const core::GameState& game, int games) : game_(game), games_(games), aim_(game) {}

  void atMainLoopHead(host::HeadlessHost& host) override;
  void atKeyWait(host::HeadlessHost& host) override;
  void afterTimePassed(host::HeadlessHost&) override {}

  const SoakFigures& figures() const { return figures_; }

 private:
  enum class Wait : std::uint8_t { Menu, Power, Controls, EndScreen, ChangePower };

  void startOfGame();
  void endOfGame();
  void answerEndScreen(host::HeadlessHost& host);
  void expectGame() { next_ = Wait::EndScreen; }
  static void type(host::HeadlessHost& host, char character);

  const core::GameState& game_;
  const int games_;
  battle_test::ScriptedPlayer aim_;
  SoakFigures figures_;
  Wait next_ = Wait::Menu;
  bool inGame_ = false;
  bool aiming_ = false;
  int briefings_ = 0;
  std::uint64_t allocationsAtStart_ = 0;
  std::uint64_t allocationsAtEnd_ = 0;
};

}  // namespace tools
