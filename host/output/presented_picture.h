#pragma once
// What a host's present puts on its output: the screen's picture in the blink phase of the
// moment with the player's messages over it, with the letterbox's colour, and how it differs from
// what the output shows already: nothing (the present draws nothing), some rows (only the output
// rows showing them are drawn), or everything (a new output size, picture width or border, or an
// output that lost its picture). Pure; the hosts call it on the game thread at every present.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "host/output/picture.h"
#include "host/output/sharp_scaler.h"
#include "host/shell/message_lines.h"

namespace host {

class PresentedPicture {
 public:
  enum class Change : std::uint8_t { None, Rows, Whole };

  // The output lost its picture (resized, exposed, restyled, paused): the next change is Whole.
  void needWhole() { dirty_ = true; }
  // The picture of `screen` at `atNs` (ns since the host started) with `messages` over it and
  // the letterbox `border`, made into next() unless neither the screen, the blink phase nor the
  // messages changed since the last call.
  Change update(const machine::Screen& screen, std::int64_t atNs, Rgb border,
                const MessageLines& messages = {});
  // The picture to draw, and the one the output shows.
  const Picture& next() const { return *next_; }
  const Picture& shown() const { return *shown_; }
  // After the change was drawn: next() becomes the picture shown.
  void drawn();

  // For a change of Rows: calls run(first, end) for each run of output rows [first, end) of
  // `scaler` that shows a picture row differing between shown() and next(), in order, runs that
  // touch joined into one.
  template <typename Run>
  void forEachChangedRun(const SharpScaler& scaler, Run run) const {
    const std::size_t rowBytes = static_cast<std::size_t>(next_->width) * 3;
    int runFirst = -1;
    int runEnd = -1;
    for (int row = 0; row < Picture::kHeight; ++row) {
      const std::size_t at = static_cast<std::size_t>(row) * rowBytes;
      if (std::memcmp(&next_->rgb[at], &shown_->rgb[at], rowBytes) == 0) continue;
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
  // Double buffer: the picture drawn last and the one being made. Each is rendered before it is
  // read, and the game shows 320-pixel pictures only: left unfilled, half of each is never
  // made resident.
  // (`new Picture` leaves the pixels unset, as make_unique_for_overwrite would, which the page's
  // C++ library does not have.)
  std::unique_ptr<Picture> shown_{new Picture};
  std::unique_ptr<Picture> next_{new Picture};
  bool anythingShown_ = false;
  bool dirty_ = true;
  std::uint64_t lastRevision_ = ~0ULL;
  BlinkPhase lastPhase_{};
  MessageLines lastMessages_{};
  Rgb shownBorder_{};
  Rgb nextBorder_{};
};

}  // namespace host
