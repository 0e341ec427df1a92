#pragma once
// Numbers as the runner's outputs write them: locale-independent and the same on every machine.

#include <cstdint>
#include <string>

namespace tools {

// A whole number.
void appendInteger(std::string& out, std::int64_t value);
// A single-precision number so that reading it back as single gives the same value: nine
// significant digits, whole numbers without a fraction ("100", "-0", "0.349999994").
void appendSingle(std::string& out, float value);
// Nanoseconds as decimal seconds, exactly, without trailing zeros ("0", "1.5", "0.016666666").
void appendSeconds(std::string& out, std::int64_t nanoseconds);

}  // namespace tools
