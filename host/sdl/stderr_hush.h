#pragma once
// The sound libraries SDL tries (ALSA, PulseAudio, JACK, ...) print their own complaints on
// standard error when a machine has no sound device, before SDL reports it; the host says it
// once in its own words ("sound is off (...)"). While one of these lives, standard error goes
// to /dev/null (NUL on Windows: posix/ and windows/stderr_hush.cpp). Game thread, around SDL's
// audio start-up and device opening, while no other thread of the program writes to standard error.

namespace host {

class StderrHush {
 public:
  StderrHush();
  ~StderrHush();
  StderrHush(const StderrHush&) = delete;
  StderrHush& operator=(const StderrHush&) = delete;

 private:
  int saved_ = -1;  // standard error as it was; -1 when it could not be set aside
};

}  // namespace host
