#pragma once
// The one error a service raises, and the end of the program.

#include <cstdint>

namespace machine {

// Where a fatal error was raised, shown in the report as two groups of four hexadecimal digits
// "SSSS:OOOO": the segment names the service group, the offset the operation.
struct FailingPlace {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// Service groups, used as the segment of a FailingPlace.
enum class ServiceGroup : std::uint16_t {
  Screen = 0x1000,
  Sound = 0x2000,
  Keyboard = 0x3000,
  System = 0x4000,
};

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";

// Raised (thrown) by a service given an argument outside its limits, before it changes anything.
// The program runner catches it; System::reportFatalError turns it into the report.
class FatalError {
 public:
  constexpr FatalError(const char* message, FailingPlace place) noexcept
      : message_(message), place_(place) {}
  constexpr const char* message() const noexcept { return message_; }
  constexpr FailingPlace place() const noexcept { return place_; }

 private:
  const char* message_;
  FailingPlace place_;
};

// Throws FatalError("Illegal function call") for operation `operation` of `group`.
[[noreturn]] void illegalFunctionCall(ServiceGroup group, std::uint16_t operation);

// Thrown to end the program: by System::endProgram (status 0), by a host when the window is
// closed or SIGINT/SIGTERM arrives (status 0), by the runner after a fatal report (status 1).
// main catches it, shuts the host down and returns `status`.
struct ProgramExit {
  int status = 0;
};

}  // namespace machine
