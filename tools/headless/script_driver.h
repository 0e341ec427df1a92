#pragma once
// Runs a parsed script against the program as it runs on the headless host: the host calls
// back at every main-loop head, every key wait with the buffer empty and every passing of
// virtual time, and the driver runs the script's commands from there.
//
// With `play`, the runner puts a PlaybackHost (host/recording) between the program and the
// headless host, in its hand-back mode: the recording gives the keys and the time of day, its
// waits for keys pass on the virtual clock as they did, and `play` finishes at the first
// callback after the recording's end; from then on the playback passes everything through and
// the script's own keys and outputs go on from there. With `record`, a RecordingHost stands
// there instead and writes the run down.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "core/game_state.h"
#include "host/headless/headless_host.h"
#include "host/output/picture.h"
#include "tools/headless/script.h"

namespace host {
class PlaybackHost;
}  // namespace host
namespace machine {
class Services;
}  // namespace machine

namespace tools {

class SoundLog;

// Thrown out of the driver to stop the program: the script has ended, or an output could not
// be written. The runner catches it.
struct ScriptStop {};

class ScriptDriver final : public host::HeadlessDriver {
 public:
  // Everything referred to outlives the driver. `soundLog` is null when the script has no
  // `sound` command, `playback` when it has no `play`. Messages go to `err`.
  ScriptDriver(const Script& script, core::GameState& game, machine::Services& io,
               host::HeadlessHost& host, const SoundLog* soundLog, host::PlaybackHost* playback,
               std::ostream& err);
  ~ScriptDriver();

  // Before the program starts: runs the leading immediate commands. Does not throw.
  void runLeadingCommands();
  // Every command has run (or the run failed).
  bool done() const { return next_ == script_.commands.size(); }
  // An output could not be written; the message is on `err`.
  bool failed() const { return failed_; }

  void atMainLoopHead(host::HeadlessHost& host) override;
  void atKeyWait(host::HeadlessHost& host) override;
  void afterTimePassed(host::HeadlessHost& host) override;

 private:
  enum class Stop : std::uint8_t { BeforeStart, LoopHead, TimePassed, KeyWait };

  // Runs commands from the current one until one must wait for the program, or the end.
  void proceed(Stop where);
  void begin(const Command& command);
  bool finished(const Command& command, Stop where);
  // Runs an immediate command; false when its output could not be written.
  bool runImmediate(const Command& command);
  void pushKeys(const Command& command);
  bool writeOutput(const Command& command);
  void report(const Command& command, const std::string& what);

  const Script& script_;
  core::GameState& game_;
  machine::Services& io_;
  host::HeadlessHost& host_;
  const SoundLog* soundLog_;
  host::PlaybackHost* playback_;
  std::ostream& err_;

  std::size_t next_ = 0;  // the command that runs now (or next)
  bool started_ = false;  // the current waiting command has taken its starting point
  std::uint64_t targetIteration_ = 0;
  std::int64_t targetNs_ = 0;
  bool failed_ = false;

  // Made once, before the program runs, and reused for every output.
  std::unique_ptr<host::Picture> picture_;
  std::string output_;
};

}  // namespace tools
