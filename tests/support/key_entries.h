#pragma once
// The keyboard buffer's entries as the key tests compare them.

#include <ostream>
#include <vector>

#include "machine/keyboard/keyboard_buffer.h"

namespace machine {

inline void PrintTo(const Key& k, std::ostream* os) {
  *os << "{" << int(k.character) << ", " << int(k.scanCode) << "}";
}

// Takes every entry out of `buffer`, oldest first.
inline std::vector<Key> takeAll(KeyboardBuffer& buffer) {
  std::vector<Key> keys;
  Key k;
  while (buffer.pop(k)) keys.push_back(k);
  return keys;
}

}  // namespace machine
