#pragma once
// The messages for the player drawn over the presented picture, never into the machine's screen:
// each line in the machine's own 8x8 glyphs, white on a black backing one pixel wider than the
// text all round, right-aligned in the top right corner where they hide the least, one line
// under the other. Pure; the hosts' presents call it on the game thread.

#include <cstdint>

#include "host/output/picture.h"
#include "host/shell/message_lines.h"

namespace host {

// Picture rows [first, end).
struct RowSpan {
  int first = 0;
  int end = 0;
  bool empty() const { return end <= first; }
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// The picture rows that `messages` cover (backing included); empty when there are none.
RowSpan messageRows(const MessageLines& messages);

// Draws `messages` over `picture` (of either width); what lies under them is lost, so a picture
// without them is rendered afresh, and then nothing of them is left.
void drawMessages(const MessageLines& messages, Picture& picture);
// The same for picture row `y` alone: `row` holds `width` pixels of r g b.
void drawMessagesOnRow(const MessageLines& messages, int y, std::uint8_t* row, int width);

}  // namespace host
