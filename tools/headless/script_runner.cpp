#include "tools/headless/script_runner.h"

#include <memory>
#include <ostream>

#include "platform/headless/headless_host.h"
#include "platform/system/services.h"
#include "tools/headless/script_driver.h"
#include "tools/headless/sound_log.h"

namespace tools {

int runScript(const Script& script, Program program, std::ostream& out, std::ostream& err) {
  // Declared in this order so that each part goes after what refers to it.
  auto host = std::make_unique<platform::HeadlessHost>();
  std::unique_ptr<SoundLog> soundLog;
  if (script.hasSoundCommand) {
    soundLog = std::make_unique<SoundLog>(*host, platform::HeadlessHost::kSpeakerFrameRate);
  }
  auto io = std::make_unique<platform::Services>(*host);
  auto game = std::make_unique<core::GameState>();
  if (soundLog) {
    io->sound.setObserver(soundLog.get());
    io->speaker().setObserver(soundLog.get());
  }
  ScriptDriver driver(script, *game, *io, *host, soundLog.get(), err);
  host->setDriver(&driver);

  struct Detach {
    platform::HeadlessHost& host;
    platform::Services& io;
    ~Detach() {
      host.setDriver(nullptr);
      io.sound.setObserver(nullptr);
      io.speaker().setObserver(nullptr);
    }
  } detach{*host, *io};

  driver.runLeadingCommands();
  if (driver.failed()) return kRunnerFailure;
  if (driver.done()) return 0;

  int status = 0;
  try {
    status = program(*game, *io);
  } catch (const ScriptStop&) {
    return driver.failed() ? kRunnerFailure : 0;
  } catch (const platform::HeadlessStall&) {
    err << "korvalen-headless: the program waits for a key and the script has none\n";
    return kRunnerFailure;
  }
  // After a fatal error the program holds its report until a key comes, and lets nothing
  // through: a failed output shows only in the driver.
  if (driver.failed()) return kRunnerFailure;
  out << "korvalen-headless: exit status " << status << '\n' << std::flush;
  return status;
}

int runScriptText(std::string_view text, Program program, std::ostream& out, std::ostream& err) {
  auto parsed = parseScript(text);
  if (const auto* error = std::get_if<ScriptError>(&parsed)) {
    err << "korvalen-headless: line " << error->line << ": " << error->message << '\n';
    return kRunnerFailure;
  }
  return runScript(std::get<Script>(parsed), program, out, err);
}

}  // namespace tools
