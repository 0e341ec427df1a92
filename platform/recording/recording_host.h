#pragma once
// The recorder: a host between the services and the real host that writes down everything the
// program takes from outside (each key as it enters the keyboard buffer, each reading of the
// time of day) and the session's end.

#include <cstdint>

#include "platform/keyboard/keyboard_buffer.h"
#include "platform/recording/host_decorator.h"
#include "platform/recording/recording_writer.h"

namespace platform {

class RecordingHost final : public HostDecorator, private KeyboardBufferHooks {
 public:
  // Lines are written at least this often while the program runs, and at every wait for a
  // key (so at every game's end): a crash loses at most the last moments.
  static constexpr std::int64_t kFlushIntervalNs = kNsPerSecond;

  // `writer` is open and outlives the host.
  RecordingHost(Host& inner, RecordingWriter& writer) : HostDecorator(inner), writer_(writer) {}

  // Main, after the program: writes the end line (once) and flushes. disconnect does it too.
  void finish();

  void connect(KeyboardBuffer& keys, Speaker& speaker, const Screen& screen) override;
  void disconnect() override;
  TimeOfDay timeOfDay() override;
  void waitUntil(std::int64_t deadlineNs, Wake wake) override;

 private:
  void keyEntered(Key key, std::uint64_t readsBefore) override;
  void beforeRead(KeyboardBuffer&) override {}
  SessionPoint here(std::uint64_t reads) { return SessionPoint{reads, inner().nowNs(), 0}; }
  void flush();

  RecordingWriter& writer_;
  KeyboardBuffer* keys_ = nullptr;
  std::int64_t lastFlushNs_ = 0;
  bool finished_ = false;
};

}  // namespace platform
