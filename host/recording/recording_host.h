#pragma once
// The recorder: a host between the services and the real host that writes down everything the
// program takes from outside (each key as it enters the keyboard buffer, each reading of the
// time of day) and the session's end.

#include <cstdint>

#include "host/recording/host_decorator.h"
#include "host/recording/recording_writer.h"
#include "machine/keyboard/keyboard_buffer.h"

namespace host {

class RecordingHost final : public HostDecorator, private machine::KeyboardBufferHooks {
 public:
  // Lines are written at least this often while the program runs, and at every wait for a
  // key (so at every game's end): a crash loses at most the last moments.
  static constexpr std::int64_t kFlushIntervalNs = machine::kNsPerSecond;

  // `writer` is open and outlives the host.
  RecordingHost(machine::Host& inner, RecordingWriter& writer)
      : HostDecorator(inner), writer_(writer) {}

  // Main, after the program: writes the end line (once) and flushes. disconnect does it too.
  void finish();

  void connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
               const machine::Screen& screen) override;
  void disconnect() override;
  machine::TimeOfDay timeOfDay() override;
  void waitUntil(std::int64_t deadlineNs, machine::Wake wake) override;

 private:
  void keyEntered(machine::Key key, std::uint64_t readsBefore) override;
  void beforeRead(machine::KeyboardBuffer&) override {}
  SessionPoint here(std::uint64_t reads) { return SessionPoint{reads, inner().nowNs(), 0}; }
  void flush();

  RecordingWriter& writer_;
  machine::KeyboardBuffer* keys_ = nullptr;
  std::int64_t lastFlushNs_ = 0;
  bool finished_ = false;
};

}  // namespace host
