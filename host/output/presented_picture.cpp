/*
 * Keeps one picture in step with the screen at the least cost. update either renders everything or
 * redoes the rows that staleRows names, and remember stores the state that the next call compares
 * with. Changes add up over several updates until drawn clears them, so drawn must be called only
 * once the output really shows the picture.
 */
#include "host/output/presented_picture.h"

#include <cstring>

#include "host/output/message_overlay.h"
#include "machine/screen/screen.h"

namespace host {

namespace {

void addRows(std::bitset<Picture::kHeight>& rows, int first, int end) {
  for (int y = std::max(first, 0); y < std::min(end, Picture::kHeight); ++y) {
    rows.set(static_cast<std::size_t>(y));
  }
}

}  // namespace

PresentedPicture::Change PresentedPicture::update(const machine::Screen& screen, std::int64_t atNs,
                                                  Rgb border, const MessageLines& messages) {
  const BlinkPhase phase = blinkPhaseAt(atNs);
  const CursorPlace cursor = cursorPlace(screen, phase);
  // Becomes the shown border only in drawn, so a new border keeps asking for a whole change until
  // then.
  nextBorder_ = border;
  // Another screen, or one whose revisions went back, tells nothing by its rows: made anew.
  if (whole_ || border != shownBorder_ || pictureWidth(screen) != picture_->width ||
      &screen != screen_ || screen.revision() < revision_) {
    renderPicture(screen, phase, *picture_);
    drawMessages(messages, *picture_);
    remember(screen, phase, cursor, messages);
    whole_ = true;  // until drawn
    return Change::Whole;
  }
  if (screen.revision() != revision_ || phase != phase_ || messages != messages_) {
    // Must come before remember, which overwrites the old state compared here.
    const Rows stale = staleRows(screen, phase, cursor, messages);
    const std::size_t rowBytes = static_cast<std::size_t>(picture_->width) * 3;
    for (int y = 0; y < Picture::kHeight; ++y) {
      const auto row = static_cast<std::size_t>(y);
      if (!stale[row]) continue;
      std::uint8_t* shown = &picture_->rgb[row * rowBytes];
      // The row is finished in row_, messages included, before comparing; without them, unchanged
      // rows under a message would look changed.
      renderPictureRow(screen, phase, y, row_.data());
      drawMessagesOnRow(messages, y, row_.data(), picture_->width);
      if (std::memcmp(row_.data(), shown, rowBytes) != 0) {
        std::memcpy(shown, row_.data(), rowBytes);
        changed_.set(row);
      }
    }
    remember(screen, phase, cursor, messages);
  }
  // Rows left from an earlier update not yet drawn are still reported, even when this call found
  // nothing new.
  return changed_.any() ? Change::Rows : Change::None;
}

PresentedPicture::Rows PresentedPicture::staleRows(const machine::Screen& screen, BlinkPhase phase,
                                                   CursorPlace cursor,
                                                   const MessageLines& messages) const {
  Rows stale;
  if (screen.revision() != revision_) {
    for (int y = 0; y < Picture::kHeight; ++y) {
      if (screen.rowRevision(y) > revision_) stale.set(static_cast<std::size_t>(y));
    }
  }
  // Only the text's phase is looked at: a cursor blinking off gets an empty place, which the next
  // test catches.
  if (phase.textShown != phase_.textShown) {
    for (int row = 1; row <= machine::Screen::kRows; ++row) {
      if (textRowBlinks(screen, row)) addRows(stale, (row - 1) * 8, row * 8);
    }
  }
  if (cursor != cursor_) {
    addRows(stale, cursor_.firstY, cursor_.endY);
    addRows(stale, cursor.firstY, cursor.endY);
  }
  if (messages != messages_) {
    // The old span is included so that rows a removed message covered show the screen again.
    for (const RowSpan span : {messageRows(messages_), messageRows(messages)}) {
      addRows(stale, span.first, span.end);
    }
  }
  return stale;
}

void PresentedPicture::remember(const machine::Screen& screen, BlinkPhase phase, CursorPlace cursor,
                                const MessageLines& messages) {
  screen_ = &screen;
  revision_ = screen.revision();
  phase_ = phase;
  cursor_ = cursor;
  messages_ = messages;
}

void PresentedPicture::drawn() {
  shownBorder_ = nextBorder_;
  changed_.reset();
  whole_ = false;
}

}  // namespace host
