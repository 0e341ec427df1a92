/*
 * Carries a script out while the program runs, as a state machine that the host's callbacks push
 * forward. Each callback hands its kind of stop to proceed(), which runs immediate commands in a
 * row until it meets one that must wait, and leaves next_, started_ and the targets for the next
 * callback to go on from. Outputs are built in memory and written as whole files. Once the script
 * is done or an output has failed, the callback throws ScriptStop through the program;
 * runLeadingCommands, called before the program starts, leaves that end to the runner.
 */
#include "tools/headless/script_driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "host/recording/playback_host.h"
#include "machine/services/services.h"
#include "tools/headless/image_files.h"
#include "tools/headless/sound_log.h"
#include "tools/headless/state_json.h"

namespace tools {
namespace {

// Writes `bytes` to `path`, replacing it; the reason on failure.
bool writeFile(const std::string& path, const std::string& bytes, std::string& reason) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Kept now because fclose may change errno. The file is closed even after a failed write, and
  // fclose writes out what is still buffered, so a full disk may show only there.
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    reason = std::strerror(written ? errno : writeErrno);
    return false;
  }
  return true;
}

}  // namespace

ScriptDriver::ScriptDriver(const Script& script, core::GameState& game, machine::Services& io,
                           host::HeadlessHost& host, const SoundLog* soundLog,
                           host::PlaybackHost* playback, std::ostream& err)
    : script_(script),
      game_(game),
      io_(io),
      host_(host),
      soundLog_(soundLog),
      playback_(playback),
      err_(err),
      picture_(std::make_unique<host::Picture>()) {
  output_.reserve(1 << 20);
}

ScriptDriver::~ScriptDriver() = default;

void ScriptDriver::runLeadingCommands() {
  proceed(Stop::BeforeStart);
}

void ScriptDriver::atMainLoopHead(host::HeadlessHost&) {
  proceed(Stop::LoopHead);
  if (done()) throw ScriptStop{};
}

void ScriptDriver::afterTimePassed(host::HeadlessHost&) {
  proceed(Stop::TimePassed);
  if (done()) throw ScriptStop{};
}

void ScriptDriver::atKeyWait(host::HeadlessHost&) {
  proceed(Stop::KeyWait);
  // Every waiting command finishes in a key wait with the buffer empty, so the driver only
  // comes back here with keys for the program to read.
  if (done()) throw ScriptStop{};
}

// One callback can finish several commands: two `input` lines in a row both end at the same key
// wait, while a `key a` between them makes the second wait until the program has read it.
void ScriptDriver::proceed(Stop where) {
  const std::size_t end = script_.commands.size();
  while (next_ < end) {
    const Command& command = script_.commands[next_];
    if (isImmediate(command.kind)) {
      if (!runImmediate(command)) {
        // Jumping to the end makes done() true, so the calling callback stops the program and no
        // later command runs.
        failed_ = true;
        next_ = end;
        return;
      }
      ++next_;
      continue;
    }
    // The targets are taken once; taking them anew at every callback would keep moving them ahead
    // of the program.
    if (!started_) {
      begin(command);
      started_ = true;
    }
    if (!finished(command, where)) return;
    ++next_;
    started_ = false;
  }
}

void ScriptDriver::begin(const Command& command) {
  targetIteration_ = io_.system.iterations() + command.count;
  targetNs_ = host_.nowNs() + command.durationNs;
}

bool ScriptDriver::finished(const Command& command, Stop where) {
  const bool stalled = where == Stop::KeyWait && io_.keyboardBuffer().empty();
  switch (command.kind) {
    case CommandKind::Input:
      return stalled;
    case CommandKind::Iterations:
      if (where == Stop::LoopHead && io_.system.iterations() >= targetIteration_) return true;
      // Without a key the count cannot be reached, so the command ends early with a message and
      // the script goes on; this is no failure.
      if (stalled) {
        report(command, "the program waits for a key");
        return true;
      }
      return false;
    case CommandKind::Seconds:
      // Checked at every kind of stop, so the command may end somewhat past its target, at the
      // first callback that finds it reached.
      if (host_.nowNs() >= targetNs_) return true;
      if (stalled) {
        // Nothing runs in a key wait: the time simply passes.
        host_.advanceTo(targetNs_);
        return true;
      }
      return false;
    case CommandKind::Play:
      return playback_ == nullptr || playback_->over();
    default:
      return true;
  }
}

bool ScriptDriver::runImmediate(const Command& command) {
  switch (command.kind) {
    case CommandKind::Clock:
      host_.setTimeOfDay(command.time);
      return true;
    case CommandKind::Keys:
      pushKeys(command);
      return true;
    // `record` lands here too and writes nothing: the runner opened its file before the program
    // started.
    default:
      return writeOutput(command);
  }
}

void ScriptDriver::pushKeys(const Command& command) {
  int dropped = 0;
  for (const machine::Key& key : command.keys) {
    if (!host_.pushKey(key)) ++dropped;
  }
  if (dropped > 0) {
    report(command, "the keyboard buffer is full: " + std::to_string(dropped) +
                        (dropped == 1 ? " key was" : " keys were") + " dropped");
  }
}

bool ScriptDriver::writeOutput(const Command& command) {
  output_.clear();
  switch (command.kind) {
    case CommandKind::Screen:
      if (command.format == ImageFormat::Pgm) {
        encodePgm(io_.screen.pixels(), output_);
      } else {
        host::renderPicture(io_.screen, host::blinkPhaseAt(host_.nowNs()), *picture_);
        if (command.format == ImageFormat::Png) {
          encodePng(*picture_, output_);
        } else {
          encodePpm(*picture_, output_);
        }
      }
      break;
    case CommandKind::State:
      appendStateJson(game_, io_,
                      RunPosition{io_.system.iterations(), host_.waitingForKey(), host_.nowNs()},
                      output_);
      break;
    case CommandKind::Sound:
      if (soundLog_ != nullptr) soundLog_->appendCsv(output_);
      break;
    default:
      return true;
  }
  std::string reason;
  if (!writeFile(command.file, output_, reason)) {
    report(command, "cannot write \"" + command.file + "\": " + reason);
    return false;
  }
  return true;
}

void ScriptDriver::report(const Command& command, const std::string& what) {
  err_ << "korvalen-headless: line " << command.line << ": " << what << '\n' << std::flush;
}

}  // namespace tools
