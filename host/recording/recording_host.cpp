#include "host/recording/recording_host.h"

#include "machine/system/fatal_error.h"

namespace host {

void RecordingHost::connect(machine::KeyboardBuffer& keys, machine::Speaker& speaker,
                            const machine::Screen& screen) {
  keys_ = &keys;
  keys.setHooks(this);
  HostDecorator::connect(keys, speaker, screen);
}

void RecordingHost::disconnect() {
  finish();
  if (keys_ != nullptr) keys_->setHooks(nullptr);
  keys_ = nullptr;
  HostDecorator::disconnect();
}

void RecordingHost::finish() {
  if (finished_) return;
  finished_ = true;
  writer_.end(here(keys_ != nullptr ? keys_->reads() : 0));
  flush();
}

machine::TimeOfDay RecordingHost::timeOfDay() {
  const machine::TimeOfDay time = HostDecorator::timeOfDay();
  if (!finished_) writer_.clock(RecordedClock{here(keys_ != nullptr ? keys_->reads() : 0), time});
  return time;
}

void RecordingHost::waitUntil(std::int64_t deadlineNs, machine::Wake wake) {
  // A wait that may be long (for a key, or a timed one of a second or more) writes first; the
  // waits of frames write once a second.
  const std::int64_t now = inner().nowNs();
  if (!finished_ &&
      (deadlineNs - now >= kFlushIntervalNs || now - lastFlushNs_ >= kFlushIntervalNs)) {
    flush();
  }
  try {
    HostDecorator::waitUntil(deadlineNs, wake);
  } catch (const machine::ProgramExit&) {
    // The window closed or the program was interrupted: the session ends here.
    finish();
    throw;
  }
}

void RecordingHost::keyEntered(machine::Key key, std::uint64_t readsBefore) {
  if (!finished_) writer_.key(RecordedKey{here(readsBefore), key});
}

void RecordingHost::flush() {
  lastFlushNs_ = inner().nowNs();
  if (writer_.anyOpen() && !writer_.flush()) {
    inner().writeErrorLine("recording stopped: \"" + writer_.failedPath() + "\" cannot be written");
  }
}

}  // namespace host
