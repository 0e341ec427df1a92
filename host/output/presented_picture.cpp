#include "host/output/presented_picture.h"

#include "host/output/message_overlay.h"
#include "machine/screen/screen.h"

namespace host {

PresentedPicture::Change PresentedPicture::update(const machine::Screen& screen, std::int64_t atNs,
                                                  Rgb border, const MessageLines& messages) {
  const BlinkPhase phase = blinkPhaseAt(atNs);
  const std::uint64_t revision = screen.revision();
  if (!dirty_ && revision == lastRevision_ && phase == lastPhase_ && border == shownBorder_ &&
      messages == lastMessages_) {
    return Change::None;
  }
  lastRevision_ = revision;
  lastPhase_ = phase;
  lastMessages_ = messages;
  renderPicture(screen, phase, *next_);
  drawMessages(messages, *next_);
  nextBorder_ = border;
  if (dirty_ || !anythingShown_ || next_->width != shown_->width || border != shownBorder_) {
    return Change::Whole;
  }
  if (std::memcmp(next_->rgb.data(), shown_->rgb.data(),
                  static_cast<std::size_t>(next_->width) * Picture::kHeight * 3) == 0) {
    return Change::None;  // a blink phase that shows nothing different
  }
  return Change::Rows;
}

void PresentedPicture::drawn() {
  std::swap(next_, shown_);
  shownBorder_ = nextBorder_;
  anythingShown_ = true;
  dirty_ = false;
}

}  // namespace host
