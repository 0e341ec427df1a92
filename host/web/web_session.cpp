#include "host/web/web_session.h"

#include <emscripten.h>

#include <span>
#include <variant>

#include "host/recording/program_version.h"

namespace host {

namespace {

// The page's side (host/web/page/page.js).
// clang-format off
// The length in bytes of the recording that the page holds for this run, -1 when it holds none;
// then the bytes themselves into `to`.
EM_JS(int, pagePlaybackLength, (), { return Module.korvalenPage.playbackLength(); });
EM_JS(void, pagePlaybackCopy, (char* to), { Module.korvalenPage.playbackCopy(to); });
// The recording the page gave cannot be played: why, for the player.
EM_JS(void, pagePlaybackRefused, (const char* text, int length),
      { Module.korvalenPage.playbackRefused(UTF8ToString(text, length)); });
// The session that the page is to keep: this object, for its calls, then the recording's bytes as
// they are flushed. 1 when the page took them.
EM_JS(void, pageSessionAttach, (void* session), { Module.korvalenPage.sessionAttach(session); });
EM_JS(int, pageSessionWrite, (const char* bytes, int length),
      { return Module.korvalenPage.sessionWrite(bytes, length) ? 1 : 0; });
// clang-format on

}  // namespace

WebSession::WebSession(WebHost& host) : host_(host) {
  const int length = pagePlaybackLength();
  if (length >= 0) {
    std::string text(static_cast<std::size_t>(length), '\0');
    pagePlaybackCopy(text.data());
    auto parsed = parseRecording(text);
    if (auto* error = std::get_if<RecordingError>(&parsed)) {
      const std::string why = "line " + std::to_string(error->line) + ": " + error->message;
      pagePlaybackRefused(why.data(), static_cast<int>(why.size()));
    } else {
      recording_ = std::get<Recording>(std::move(parsed));
      playback_ = std::make_unique<PlaybackHost>(host_, *recording_, PlaybackHost::Mode::Window);
      // A session played back is the recorded one again: the page keeps the last one as it was.
      return;
    }
  }
  std::string problem;
  if (writer_.open(*this, "the page's storage", programVersion(), problem)) {
    recorder_ = std::make_unique<RecordingHost>(host_, writer_);
    pageSessionAttach(this);
  } else {
    host_.writeErrorLine("the session is not recorded: " + problem);
  }
}

WebSession::~WebSession() = default;

machine::Host& WebSession::host() {
  if (playback_ != nullptr) return *playback_;
  if (recorder_ != nullptr) return *recorder_;
  return host_;
}

const char* WebSession::endLineNow() {
  endLine_[0] = '\0';
  // Once the program has ended, the recording has its own end line.
  if (recorder_ == nullptr || !writer_.anyOpen() || !host_.connected()) return endLine_.data();
  writer_.flush();
  const SessionPoint now{host_.keyReads(), host_.nowNs(), 0};
  const std::size_t length =
      formatEndLine(now, std::span<char>(endLine_.data(), kLongestRecordingLine));
  endLine_[length] = '\0';
  return endLine_.data();
}

std::string WebSession::mismatchMessage(const PlaybackMismatch& mismatch) const {
  return "the recording stopped fitting this program at line " + std::to_string(mismatch.line) +
         ": " + mismatch.what;
}

bool WebSession::write(std::string_view bytes) {
  return pageSessionWrite(bytes.data(), static_cast<int>(bytes.size())) != 0;
}

}  // namespace host
