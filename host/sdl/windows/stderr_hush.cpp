// Windows: standard error set aside through the C runtime's descriptors, to the NUL device.

#include "host/sdl/stderr_hush.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace host {

StderrHush::StderrHush() {
  std::fflush(stderr);
  const int null = _open("NUL", _O_WRONLY | _O_NOINHERIT);
  if (null < 0) return;
  saved_ = _dup(_fileno(stderr));
  if (saved_ >= 0 && _dup2(null, _fileno(stderr)) < 0) {
    _close(saved_);
    saved_ = -1;
  }
  _close(null);
}

StderrHush::~StderrHush() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  _dup2(saved_, _fileno(stderr));
  _close(saved_);
}

}  // namespace host
