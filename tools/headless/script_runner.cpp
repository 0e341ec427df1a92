/*
 * Sets up one run of the program under a script and turns its outcome into an exit code. The
 * headless host is at the bottom and, for play or record, a playback or recording host is put on
 * top; the program's services talk to the top one, while the driver and the sound log work on the
 * headless host directly. Leading commands run first, then the program, until it returns or an
 * exception ends it. A bad script, a file that cannot be used or a run that gets stuck gives
 * kRunnerFailure.
 */
#include "tools/headless/script_runner.h"

#include <memory>
#include <ostream>

#include "host/headless/headless_host.h"
#include "host/recording/file_paths.h"
#include "host/recording/playback_host.h"
#include "host/recording/program_version.h"
#include "host/recording/recording_format.h"
#include "host/recording/recording_host.h"
#include "host/recording/recording_writer.h"
#include "machine/services/services.h"
#include "tools/headless/script_driver.h"
#include "tools/headless/sound_log.h"

namespace tools {

int runScript(const Script& script, Program program, std::ostream& out, std::ostream& err) {
  // Declared in this order so that each part goes after what refers to it.
  auto host = std::make_unique<host::HeadlessHost>();
  machine::Host* programHost = host.get();

  // A recording to play is read, and one to make is opened, before anything runs: a bad file
  // is reported and nothing else happens.
  host::Recording recording;
  std::unique_ptr<host::PlaybackHost> playback;
  if (!script.playFile.empty()) {
    auto loaded = host::loadRecording(host::pathFromUtf8(script.playFile));
    if (const auto* problem = std::get_if<std::string>(&loaded)) {
      err << "korvalen-headless: " << *problem << '\n';
      return kRunnerFailure;
    }
    recording = std::get<host::Recording>(std::move(loaded));
    playback = std::make_unique<host::PlaybackHost>(*programHost, recording,
                                                    host::PlaybackHost::Mode::HandBack);
    programHost = playback.get();
  }
  auto writer = std::make_unique<host::RecordingWriter>();
  std::unique_ptr<host::RecordingHost> recorder;
  // parseScript refuses a script with both play and record, so a parsed script puts at most one of
  // the two on top.
  if (!script.recordFile.empty()) {
    std::string problem;
    if (!writer->open(host::pathFromUtf8(script.recordFile), host::programVersion(), problem)) {
      err << "korvalen-headless: cannot record to \"" << script.recordFile << "\": " << problem
          << '\n';
      return kRunnerFailure;
    }
    recorder = std::make_unique<host::RecordingHost>(*programHost, *writer);
    programHost = recorder.get();
  }

  std::unique_ptr<SoundLog> soundLog;
  if (script.hasSoundCommand) {
    soundLog = std::make_unique<SoundLog>(*host, host::HeadlessHost::kSpeakerFrameRate);
  }
  auto io = std::make_unique<machine::Services>(*programHost);
  auto game = std::make_unique<core::GameState>();
  if (soundLog) {
    io->sound.setObserver(soundLog.get());
    io->speaker().setObserver(soundLog.get());
  }
  ScriptDriver driver(script, *game, *io, *host, soundLog.get(), playback.get(), err);
  host->setDriver(&driver);

  // Declared last, so it is destroyed first, on a return as well as on an exception: the host and
  // the sound parts let go of the driver and the log before those are gone.
  struct Detach {
    host::HeadlessHost& host;
    machine::Services& io;
    ~Detach() {
      host.setDriver(nullptr);
      io.sound.setObserver(nullptr);
      io.speaker().setObserver(nullptr);
    }
  } detach{*host, *io};

  driver.runLeadingCommands();
  // Tested before done(), which a failure makes true as well.
  if (driver.failed()) return kRunnerFailure;
  // A script with no command that waits, such as a lone `clock`, ends here without the program
  // ever starting.
  if (driver.done()) return 0;

  int status = 0;
  try {
    status = program(*game, *io);
  } catch (const ScriptStop&) {
    // The script ended the run, so there is no status of the program's own to print.
    return driver.failed() ? kRunnerFailure : 0;
  } catch (const host::HeadlessStall&) {
    err << "korvalen-headless: the program waits for a key and the script has none\n";
    return kRunnerFailure;
  } catch (const host::PlaybackMismatch& mismatch) {
    err << "korvalen-headless: " << script.playFile << ": line " << mismatch.line << ": "
        << mismatch.what << " (the recording does not fit this program)\n";
    return kRunnerFailure;
  }
  // After a fatal error the program holds its report until a key comes, and lets nothing
  // through: a failed output shows only in the driver.
  if (driver.failed()) return kRunnerFailure;
  out << "korvalen-headless: exit status " << status << '\n' << std::flush;
  return status;
}

// A script with a bad line returns before any host is made or file opened.
int runScriptText(std::string_view text, Program program, std::ostream& out, std::ostream& err) {
  auto parsed = parseScript(text);
  if (const auto* error = std::get_if<ScriptError>(&parsed)) {
    err << "korvalen-headless: line " << error->line << ": " << error->message << '\n';
    return kRunnerFailure;
  }
  return runScript(std::get<Script>(parsed), program, out, err);
}

}  // namespace tools
