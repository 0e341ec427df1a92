#pragma once
// What a host's present puts on its output: the screen's picture in the blink phase of the
// moment with the player's messages over it, with the letterbox's colour, and how it differs from
// what the output shows already: nothing (the present draws nothing), some rows (only the output
// rows showing them are drawn), or everything (a new output size, picture width or border, or an
// output that lost its picture). Only the picture rows that can have changed are converted and
// compared: those the screen changed since the last present, those the cursor left or entered,
// those whose blinking cells changed phase, and those the messages covered or cover. Pure; the
// hosts call it on the game thread at every present.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

#include "host/output/picture.h"
#include "host/output/sharp_scaler.h"
#include "host/shell/message_lines.h"

namespace host {

class PresentedPicture {
 public:
  enum class Change : std::uint8_t { None, Rows, Whole };

  // The output lost its picture (resized, exposed, restyled, paused): the next change is Whole.
  void needWhole() { whole_ = true; }
  // The picture of `screen` at `atNs` (ns since the host started) with `messages` over it and
  // the letterbox `border`, brought up to date in next() unless neither the screen, the blink
  // phase nor the messages changed since the last call. The change is counted from the picture
  // last drawn().
  Change update(const machine::Screen& screen, std::int64_t atNs, Rgb border,
                const MessageLines& messages = {});
  // The picture to draw.
  const Picture& next() const { return *picture_; }
  // The picture the output shows, for a host's tests to read between presents. There is one
  // picture, brought up to date in place: between an update() and its drawn() it is next().
  const Picture& shown() const { return *picture_; }
  // After the change was drawn: the output shows next().
  void drawn();

  // For a change of Rows: calls run(first, end) for each run of output rows [first, end) of
  // `scaler` that shows a picture row that changed, in order, runs that touch joined into one.
  template <typename Run>
  void forEachChangedRun(const SharpScaler& scaler, Run run) const {
    int runFirst = -1;
    int runEnd = -1;
    for (int row = 0; row < Picture::kHeight; ++row) {
      if (!changed_[static_cast<std::size_t>(row)]) continue;
      const int first = scaler.firstOutputRowShowing(row);
      const int end = scaler.endOutputRowShowing(row);
      if (runFirst >= 0 && runEnd >= first) {
        runEnd = std::max(runEnd, end);
        continue;
      }
      if (runFirst >= 0) run(runFirst, runEnd);
      runFirst = first;
      runEnd = end;
    }
    if (runFirst >= 0) run(runFirst, runEnd);
  }

 private:
  using Rows = std::bitset<Picture::kHeight>;

  // The rows of next() that may differ from the screen and the messages now.
  Rows staleRows(const machine::Screen& screen, BlinkPhase phase, CursorPlace cursor,
                 const MessageLines& messages) const;
  void remember(const machine::Screen& screen, BlinkPhase phase, CursorPlace cursor,
                const MessageLines& messages);

  // The picture as the output will show it once drawn: rendered whole before it is first read,
  // then row by row. The game shows 320-pixel pictures only: left unfilled, half of it is never
  // made resident. (`new Picture` leaves the pixels unset, as make_unique_for_overwrite would,
  // which the page's C++ library does not have.)
  std::unique_ptr<Picture> picture_{new Picture};
  // One row rendered anew, compared with the picture's before it replaces it.
  std::array<std::uint8_t, Picture::kMaxWidth * 3> row_;
  // Rows of next() that differ from what the output shows.
  Rows changed_;
  bool whole_ = true;
  // What next() was last brought up to.
  const machine::Screen* screen_ = nullptr;
  std::uint64_t revision_ = 0;
  BlinkPhase phase_{};
  CursorPlace cursor_{};
  MessageLines messages_{};
  Rgb shownBorder_{};
  Rgb nextBorder_{};
};

}  // namespace host
