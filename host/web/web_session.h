#pragma once
// The page's session, in the recording format that the window writes: the recording that the page
// was asked to play (a shared link, a file the player opened) played at its own pace, or else this
// session recorded, its lines handed to the page as they are flushed, which keeps the last
// session in the browser's storage. Page thread, as the web host.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/recording/playback_host.h"
#include "host/recording/recording.h"
#include "host/recording/recording_format.h"
#include "host/recording/recording_host.h"
#include "host/recording/recording_writer.h"
#include "host/web/web_host.h"

namespace host {

class WebSession final : private RecordingSink {
 public:
  // Main, before the program: takes the recording that the page holds for this run, if any. One
  // that cannot be read is told on the page, and this session is recorded instead.
  explicit WebSession(WebHost& host);
  ~WebSession();
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  // The host that the services are to be bound to: the playback or the recorder over the page's.
  machine::Host& host();
  bool playing() const { return playback_ != nullptr; }

  // The page (leaving, or about to save or share the session), between the game's waits: hands
  // it the lines written so far and gives the end line of the session as it stands now, which the
  // page puts after them in its copy while the session goes on. NUL-terminated; valid until the
  // next call. Empty when nothing is recorded.
  const char* endLineNow();

  // The message for a recording that did not fit the program as it played.
  std::string mismatchMessage(const PlaybackMismatch& mismatch) const;

 private:
  bool write(std::string_view bytes) override;

  WebHost& host_;
  std::optional<Recording> recording_;
  std::unique_ptr<PlaybackHost> playback_;
  RecordingWriter writer_;
  std::unique_ptr<RecordingHost> recorder_;
  std::array<char, kLongestRecordingLine + 1> endLine_{};
};

}  // namespace host
