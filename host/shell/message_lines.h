#pragma once
// The lines of text a host shows over the picture for the player (what a host key did, a pause,
// a playback): fixed-size, so that making, copying and comparing them allocates nothing. Plain
// values; made by the comforts, drawn by host/output's message overlay.

#include <array>
#include <cstdint>
#include <string_view>

namespace host {

// One line: up to kMostCharacters characters of code page 437 (the messages use plain ASCII).
struct MessageLine {
  static constexpr int kMostCharacters = 20;
  std::array<char, kMostCharacters> characters{};
  std::uint8_t length = 0;

  // A line of `text`, cut to kMostCharacters.
  static MessageLine of(std::string_view text);
  std::string_view text() const { return {characters.data(), length}; }
  friend bool operator==(const MessageLine& a, const MessageLine& b) {
    return a.text() == b.text();
  }
};

// The lines to show, top to bottom; none most of the time.
struct MessageLines {
  static constexpr int kMostLines = 3;
  std::array<MessageLine, kMostLines> lines{};
  int count = 0;

  bool empty() const { return count == 0; }
  // Called by whoever makes the lines: `line` goes below the others (dropped when full).
  void add(const MessageLine& line) {
    if (count < kMostLines) lines[static_cast<std::size_t>(count++)] = line;
  }
  friend bool operator==(const MessageLines& a, const MessageLines& b) {
    for (int i = 0; i < a.count && i < b.count; ++i) {
      if (!(a.lines[static_cast<std::size_t>(i)] == b.lines[static_cast<std::size_t>(i)])) {
        return false;
      }
    }
    return a.count == b.count;
  }
};

inline MessageLine MessageLine::of(std::string_view text) {
  MessageLine line;
  line.length =
      static_cast<std::uint8_t>(text.size() < kMostCharacters ? text.size() : kMostCharacters);
  for (std::size_t i = 0; i < line.length; ++i) line.characters[i] = text[i];
  return line;
}

}  // namespace host
