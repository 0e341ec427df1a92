/*
 * Answers the program's key waits as a state machine: next_ names the wait expected next, and each
 * answer that leads on sets it, so waits must arrive in that order. A game opens at the first loop
 * head with inGame_ false and closes at the next end-screen wait. Allocation counts taken at these
 * two points split the run into time in games and time between them.
 */
#include "tools/soak/soak_player.h"

#include "machine/keyboard/scan_codes.h"
#include "tools/support/allocation_counter.h"

namespace tools {

namespace {

constexpr char kEnter = '\r';
constexpr char kMenuEnemyPower = '3';
constexpr int kSampledGame = 10;

}  // namespace

void SoakPlayer::type(host::HeadlessHost& host, char character) {
  const auto c = static_cast<std::uint8_t>(character);
  host.pushKey(machine::Key{c, machine::scan::forCharacter(c)});
}

void SoakPlayer::atMainLoopHead(host::HeadlessHost& host) {
  // Must come first, since it decides aiming_ for the game that this loop head opens.
  if (!inGame_) startOfGame();
  if (aiming_) aim_.atMainLoopHead(host);
}

void SoakPlayer::startOfGame() {
  inGame_ = true;
  const std::uint64_t allocations = testing_support::allocationCount();
  // Game 1 has no earlier end screen to measure from, so start-up allocations are left out.
  if (figures_.games > 0) figures_.allocationsBetweenGames += allocations - allocationsAtEnd_;
  allocationsAtStart_ = allocations;

  int local = 0;
  // The same call path gives the same address; a replay nested inside the previous game's calls
  // would shift it.
  const auto mark = reinterpret_cast<std::uintptr_t>(&local);
  if (figures_.games == 0) {
    figures_.firstStackMark = mark;
  } else if (mark != figures_.firstStackMark) {
    ++figures_.gamesOnAnotherStack;
  }
  ++figures_.games;
  if (figures_.games == kSampledGame) figures_.atGame10 = readProcessMemory();
  if (figures_.games == games_) figures_.atLastGame = readProcessMemory();
  // Games 4, 8, 12 and so on are left unaimed.
  aiming_ = figures_.games % 4 != 0;
}

void SoakPlayer::endOfGame() {
  inGame_ = false;
  allocationsAtEnd_ = testing_support::allocationCount();
  figures_.allocationsInGames += allocationsAtEnd_ - allocationsAtStart_;
}

void SoakPlayer::atKeyWait(host::HeadlessHost& host) {
  switch (next_) {
    case Wait::Menu:
      type(host, kMenuEnemyPower);
      type(host, kEnter);
      next_ = Wait::Power;
      return;
    case Wait::Power:
      // Every power in turn, 3 to 9.
      type(host, static_cast<char>('3' + briefings_++ % 7));
      next_ = Wait::Controls;
      return;
    case Wait::Controls:
      type(host, ' ');
      expectGame();
      return;
    case Wait::EndScreen:
      endOfGame();
      answerEndScreen(host);
      return;
    case Wait::ChangePower:
      // Every other victory goes through the briefing again.
      if (figures_.victories % 2 == 0) {
        ++figures_.briefingsAgain;
        type(host, 'Y');
        next_ = Wait::Power;
      } else {
        // The victory is already counted here, so the first (1) comes this way and the second (2)
        // takes the briefing.
        ++figures_.straightReplays;
        type(host, 'N');
        expectGame();
      }
      return;
  }
}

void SoakPlayer::answerEndScreen(host::HeadlessHost& host) {
  bool citiesStanding = false;
  for (const core::City& city : game_.cities) citiesStanding = citiesStanding || city.alive == 1;
  // Games are counted as they start, so the final game's end screen already sees the full number.
  const bool last = figures_.games >= games_;
  if (citiesStanding) {
    ++figures_.victories;
    if (last) {
      type(host, 'N');  // "ANOTHER ONE ?" N ends the program
      return;
    }
    type(host, 'Y');
    next_ = Wait::ChangePower;
    return;
  }
  ++figures_.defeats;
  if (last) {
    type(host, 'N');
    return;
  }
  ++figures_.defeatReplays;
  type(host, 'Y');
  expectGame();
}

}  // namespace tools
