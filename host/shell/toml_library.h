#pragma once
// The TOML library (toml++, header-only) as the settings' text uses it, the same in every build:
// it reads numbers with <charconv> rather than through a string stream, and its formatters are
// left out (the settings' text writes its own lines), so that nothing of it needs the iostreams.
// A stream would bring in the C++ library's locales, which cost the page's module about 70 KB
// gzipped of its 300. The page's C++ library (LLVM 14's libc++) has the integer conversions of
// <charconv> but not the floating-point ones: they are made here from strtod and snprintf, which
// round correctly, as the number input does everywhere.

#include <charconv>

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

// The standard's declarations, which this library lacks; nothing else in the program calls them.
namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  // strtod wants a terminated string, and reads what the library has already checked is a
  // decimal number (the point is ".": the program never sets a locale).
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  const char* stop = first + (end - text.c_str());
  if (stop == first) return {first, errc::invalid_argument};
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = read;
  return {stop, errc{}};
}

namespace toml_library_detail {

template <typename... Args>
to_chars_result printed(char* first, char* last, const char* format, Args... args) {
  const int length = std::snprintf(first, static_cast<std::size_t>(last - first), format, args...);
  if (length < 0 || length >= last - first) return {last, errc::value_too_large};
  return {first + length, errc{}};
}

}  // namespace toml_library_detail

// Numbers the library would print; its printing is left out (TOML_ENABLE_FORMATTERS), but its
// code names them. Seventeen digits read back as the same double.
inline to_chars_result to_chars(char* first, char* last, double value) {
  return toml_library_detail::printed(first, last, "%.17g", value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  return toml_library_detail::printed(first, last, format == chars_format::hex ? "%a" : "%.17g",
                                      value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  return toml_library_detail::printed(first, last, format == chars_format::hex ? "%.*a" : "%.*g",
                                      precision, value);
}

}  // namespace std
#endif

#define TOML_INT_CHARCONV 1
#define TOML_FLOAT_CHARCONV 1
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>
