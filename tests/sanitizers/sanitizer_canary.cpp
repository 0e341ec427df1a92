// Does on purpose what each sanitizer must report: built with the project's flags in a
// sanitizer build, it shows that the reports are on and that a report ends the run with a
// failure, so a run of the suite with zero reports means something.
//   sanitizer_canary undefined   signed overflow
//   sanitizer_canary address     a write past the end of a heap block
//   sanitizer_canary thread      two threads writing one int without a lock

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

volatile int sink = 0;

int overflow() {
  volatile int big = 2147483647;
  return big + 1;
}

int writePastTheEnd() {
  char* block = new char[8];
  volatile int at = 8;
  block[at] = 1;
  const int value = block[0];
  delete[] block;
  return value;
}

int race() {
  int shared = 0;
  std::thread other([&] { shared = 1; });
  shared = 2;
  other.join();
  return shared;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const auto is = [&](const char* mode) { return std::strcmp(argv[1], mode) == 0; };
  if (is("undefined")) {
    sink = overflow();
  } else if (is("address")) {
    sink = writePastTheEnd();
  } else if (is("thread")) {
    sink = race();
  } else {
    return 2;
  }
  std::puts("no report");
  return 0;
}
