// fuzz_program_seed_recorder GAMES FILE: plays GAMES games as the soak does (tools/soak) and
// writes the keys it typed as a stream for the whole-program fuzz target, so that the target's
// seeds reach won games, both end screens and every way on. Replayed by fuzz_program, the
// stream gives the same run: the same keys at the same stopping points.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/game_state.h"
#include "host/headless/headless_host.h"
#include "machine/services/services.h"
#include "screens/program.h"
#include "tests/fuzz/key_bytes.h"
#include "tools/soak/soak_player.h"

namespace {

using fuzz::kBurst;
using fuzz::kIdle;
using fuzz::kIdleFor;

// Runs `inner` and writes down, at each stopping point, the keys it typed.
class Recorder final : public host::HeadlessDriver {
 public:
  Recorder(host::HeadlessDriver& inner, machine::KeyboardBuffer& buffer)
      : inner_(inner), buffer_(buffer) {}

  void atMainLoopHead(host::HeadlessHost& host) override {
    const std::vector<machine::Key> keys = typedBy([&] { inner_.atMainLoopHead(host); });
    if (keys.empty()) {
      ++idleHeads_;
      return;
    }
    flushIdleHeads();
    record(keys);
  }
  void atKeyWait(host::HeadlessHost& host) override {
    flushIdleHeads();
    record(typedBy([&] { inner_.atKeyWait(host); }));
  }
  void afterTimePassed(host::HeadlessHost& host) override { inner_.afterTimePassed(host); }

  const std::vector<std::uint8_t>& stream() const { return stream_; }

 private:
  template <typename Typing>
  std::vector<machine::Key> typedBy(Typing typing) {
    const int before = buffer_.size();
    typing();
    std::vector<machine::Key> all;
    machine::Key key;
    while (buffer_.pop(key)) all.push_back(key);
    for (const machine::Key k : all) buffer_.push(k);
    return std::vector<machine::Key>(all.begin() + before, all.end());
  }

  void flushIdleHeads() {
    while (idleHeads_ > 0) {
      const int run = std::min(idleHeads_, 256);
      if (run == 1) {
        stream_.push_back(kIdle);
      } else {
        stream_.push_back(kIdleFor);
        stream_.push_back(static_cast<std::uint8_t>(run - 1));
      }
      idleHeads_ -= run;
    }
  }

  void record(const std::vector<machine::Key>& keys) {
    if (keys.size() > 1) {
      stream_.push_back(kBurst);
      stream_.push_back(static_cast<std::uint8_t>(keys.size() - 1));
    }
    for (const machine::Key key : keys) stream_.push_back(byteFor(key));
  }

  static std::uint8_t byteFor(machine::Key key) {
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      if (byte != kIdle && byte != kIdleFor && byte != kBurst && fuzz::keyForByte(byte) == key) {
        return byte;
      }
    }
    std::fprintf(stderr, "no byte types the key %d/%d\n", key.character, key.scanCode);
    std::exit(1);
  }

  host::HeadlessDriver& inner_;
  machine::KeyboardBuffer& buffer_;
  std::vector<std::uint8_t> stream_;
  int idleHeads_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_program_seed_recorder GAMES FILE\n");
    return 2;
  }
  const int games = std::atoi(argv[1]);
  host::HeadlessHost host;
  auto io = std::make_unique<machine::Services>(host);
  auto game = std::make_unique<core::GameState>();
  tools::SoakPlayer player(*game, games);
  Recorder recorder(player, io->keyboardBuffer());
  host.setDriver(&recorder);
  const int status = screens::runProgram(*game, *io);
  host.setDriver(nullptr);
  if (status != 0) return 1;

  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr) return 1;
  const std::vector<std::uint8_t>& stream = recorder.stream();
  const bool written = std::fwrite(stream.data(), 1, stream.size(), file) == stream.size();
  const tools::SoakFigures& f = player.figures();
  std::printf("%zu bytes: %d games, %d defeats, %d victories\n", stream.size(), f.games, f.defeats,
              f.victories);
  return std::fclose(file) == 0 && written ? 0 : 1;
}
