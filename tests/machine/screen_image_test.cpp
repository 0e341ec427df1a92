// Image buffers: the byte format of captureImage and exclusive-or placement with putImageXor.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "machine/screen/screen.h"
#include "tests/machine/screen_fixture.h"

namespace {

using machine::imageBufferBytes;
using machine::Point;
using machine::ScreenOperation;
using screen_testing::GraphicsScreenTest;
using screen_testing::litPixels;
using screen_testing::raisesIllegalFunctionCall;

using Bytes = std::vector<std::uint8_t>;

// Copies the pixels out, so that a picture taken before a call can be compared with the screen
// after it.
Bytes pixelsOf(const machine::Screen& screen) {
  return Bytes(screen.pixels().begin(), screen.pixels().end());
}

// The cursor picture of the battle: a circle and four ticks in a 21 x 21 square.
void drawCursorPicture(machine::Screen& screen) {
  // The circle reaches x 105 and 115, where the horizontal ticks meet it. The whole picture lies
  // within 100..120 on both axes, and its centre (110, 110) stays index 0, which the placement
  // test relies on.
  screen.drawCircle(110, 110, 5);
  screen.drawLine(100, 110, 105, 110);
  screen.drawLine(115, 110, 120, 110);
  screen.drawLine(110, 100, 110, 105);
  screen.drawLine(110, 115, 110, 120);
}

TEST(ImageBufferBytes, isTheHeaderAndWholeBytesARow) {
  // Four header bytes, then two bits a pixel rounded up to whole bytes for each row: 21 pixels are
  // 42 bits, so 6 bytes, and 4 + 6 * 21 = 130.
  EXPECT_EQ(imageBufferBytes(21, 21), 130U);
  EXPECT_EQ(imageBufferBytes(1, 1), 5U);
  EXPECT_EQ(imageBufferBytes(4, 3), 7U);
  EXPECT_EQ(imageBufferBytes(5, 2), 8U);
  EXPECT_EQ(imageBufferBytes(320, 200), 4U + 80U * 200U);
}

TEST_F(GraphicsScreenTest, captureWritesWidthInBitsHeightAndPackedRows) {
  // Row 0: indices 1 2 3 0 3, row 1: 0 0 0 0 2.
  const int row0[] = {1, 2, 3, 0, 3};
  for (int x = 0; x < 5; ++x) screen.plot(40 + x, 30, row0[x]);
  screen.plot(44, 31, 2);
  // Four bytes more than the 8 the image takes, filled with a marker so that a write past its end
  // shows up.
  Bytes buffer(12, 0xEE);
  screen.captureImage(40, 30, 44, 31, buffer);
  const Bytes expected = {
      10,   0,    2,    0,     // 5 pixels = 10 bits wide, 2 rows
      0x6C, 0xC0,              // 01 10 11 00 | 11 (padded with zero bits)
      0x00, 0x80,              // 00 00 00 00 | 10
      0xEE, 0xEE, 0xEE, 0xEE,  // past the image: untouched
  };
  EXPECT_EQ(buffer, expected);
  EXPECT_EQ(screen.lastPoint(), (Point{44, 31}));
}

TEST_F(GraphicsScreenTest, captureTakesTheCornersInAnyOrder) {
  drawCursorPicture(screen);
  Bytes ordered(130);
  Bytes reversed(130);
  screen.captureImage(100, 100, 120, 120, ordered);
  screen.captureImage(120, 120, 100, 100, reversed);
  EXPECT_EQ(ordered, reversed);
  // The header gives the width in bits, 21 * 2 = 42, but the height in plain rows.
  EXPECT_EQ(ordered[0], 42);
  EXPECT_EQ(ordered[2], 21);
  // The second corner as passed in the latest call, not the lower right one of the sorted
  // rectangle.
  EXPECT_EQ(screen.lastPoint(), (Point{100, 100}));
}

TEST_F(GraphicsScreenTest, capturingChangesNothingShown) {
  drawCursorPicture(screen);
  const auto revision = screen.revision();
  const Bytes before = pixelsOf(screen);
  // Four bytes longer than the 130 that the picture takes; a larger buffer is accepted.
  std::array<std::uint8_t, 134> buffer{};
  screen.captureImage(100, 100, 120, 120, buffer);
  EXPECT_EQ(pixelsOf(screen), before);
  // Equal pixels alone would not show this: a capture must not count as a change of the screen
  // either.
  EXPECT_EQ(screen.revision(), revision);
}

TEST_F(GraphicsScreenTest, placingTwiceRestoresTheScreen) {
  drawCursorPicture(screen);
  std::array<std::uint8_t, 134> cursor{};
  screen.captureImage(100, 100, 120, 120, cursor);
  screen.clearScreen();
  screen.fillBox(0, 0, 319, 199, 1);
  screen.drawLine(0, 0, 319, 199, 2);
  const Bytes before = pixelsOf(screen);

  screen.putImageXor(cursor, 150, 60);
  // Each pixel is the screen's index XOR the picture's.
  EXPECT_EQ(screen.pixel(150, 70), 1 ^ 3);  // the left tick's first pixel
  EXPECT_EQ(screen.pixel(160, 70), 1);      // the picture's centre is index 0
  EXPECT_EQ(screen.lastPoint(), (Point{150, 60}));
  // Exclusive-or undoes itself: 1 ^ 3 is 2, and 2 ^ 3 is 1 again.
  screen.putImageXor(cursor, 150, 60);
  EXPECT_EQ(pixelsOf(screen), before);
}

TEST_F(GraphicsScreenTest, placingTheCapturedPictureOnABlankScreenRedrawsIt) {
  drawCursorPicture(screen);
  const std::vector<Point> drawn = litPixels(screen);
  std::array<std::uint8_t, 134> cursor{};
  screen.captureImage(100, 100, 120, 120, cursor);
  screen.clearScreen();
  screen.putImageXor(cursor, 100, 100);
  EXPECT_EQ(litPixels(screen), drawn);
}

TEST_F(GraphicsScreenTest, aCornerLeftOfOrAboveTheScreenIsPlacedAtTheEdge) {
  drawCursorPicture(screen);
  std::array<std::uint8_t, 134> cursor{};
  screen.captureImage(100, 100, 120, 120, cursor);
  screen.clearScreen();
  screen.putImageXor(cursor, 0, 0);
  const Bytes atCorner = pixelsOf(screen);
  screen.clearScreen();
  // Each negative coordinate is taken as 0 for the placement, while the last point keeps the
  // values as they were passed.
  screen.putImageXor(cursor, -7, -300);
  EXPECT_EQ(pixelsOf(screen), atCorner);
  EXPECT_EQ(screen.lastPoint(), (Point{-7, -300}));
}

TEST_F(GraphicsScreenTest, thePictureMustEndOnTheScreen) {
  drawCursorPicture(screen);
  std::array<std::uint8_t, 134> cursor{};
  screen.captureImage(100, 100, 120, 120, cursor);
  // The last column is x + 20, the last row y + 20.
  screen.putImageXor(cursor, 299, 150);
  // Each placement is made twice so that the pair cancels out. 299 + 20 = 319 and 179 + 20 = 199
  // are the last column and row.
  screen.putImageXor(cursor, 299, 150);
  screen.putImageXor(cursor, 150, 179);
  screen.putImageXor(cursor, 150, 179);
  const Bytes before = pixelsOf(screen);
  // The last two corners have one negative coordinate, which is moved to the edge, but the other
  // one still runs off the screen and the call is refused.
  for (const Point corner : {Point{300, 150}, Point{150, 180}, Point{-5, 180}, Point{400, -5}}) {
    EXPECT_TRUE(raisesIllegalFunctionCall([&] { screen.putImageXor(cursor, corner.x, corner.y); },
                                          ScreenOperation::PutImageXor))
        << corner.x << "," << corner.y;
  }
  EXPECT_EQ(pixelsOf(screen), before);
}

TEST_F(GraphicsScreenTest, aBufferThatCaptureCouldNotHaveWrittenIsRefused) {
  // A non-zero ground under the corner makes a partly placed picture visible, and gives the good
  // buffer at the end something to combine with.
  screen.fillBox(0, 0, 3, 3, 2);
  const Bytes good = {8, 0, 1, 0, 0xFF};  // 4 x 1, all index 3
  const Bytes cases[] = {
      {},                       // no header
      {8, 0, 1},                // half a header
      {8, 0, 1, 0},             // no rows
      {8, 0, 2, 0, 0xFF},       // one row short
      {7, 0, 1, 0, 0xFF},       // half a pixel wide
      {0, 0, 1, 0, 0xFF},       // no width
      {8, 0, 0, 0, 0xFF},       // no height
      {0xFF, 0xFF, 1, 0, 0xFF}  // wider than anything
  };
  const Bytes before = pixelsOf(screen);
  for (const Bytes& buffer : cases) {
    EXPECT_TRUE(raisesIllegalFunctionCall([&] { screen.putImageXor(buffer, 0, 0); },
                                          ScreenOperation::PutImageXor))
        << buffer.size();
  }
  // One comparison after the loop covers all the refused buffers, since none of them may have
  // drawn anything.
  EXPECT_EQ(pixelsOf(screen), before);
  screen.putImageXor(good, 0, 0);
  EXPECT_EQ(screen.pixel(3, 0), 2 ^ 3);
}

TEST_F(GraphicsScreenTest, captureNeedsRoomForTheWholePictureAndCornersOnTheScreen) {
  Bytes exact(imageBufferBytes(21, 21));
  screen.captureImage(0, 0, 20, 20, exact);
  // One byte short of the 130 needed, and filled with a marker.
  Bytes small(imageBufferBytes(21, 21) - 1, 0x5A);
  EXPECT_TRUE(raisesIllegalFunctionCall([&] { screen.captureImage(0, 0, 20, 20, small); },
                                        ScreenOperation::CaptureImage));
  // The size has to be checked before the first byte is written, or the header would already have
  // replaced some markers.
  EXPECT_EQ(small, Bytes(129, 0x5A));

  // Room for the full screen, so the refusals below can come from the corners alone and not from
  // the buffer's size.
  Bytes whole(imageBufferBytes(320, 200));
  screen.captureImage(0, 0, 319, 199, whole);
  struct Corners {
    int x1, y1, x2, y2;
  };
  // Each case puts a single coordinate one step outside, so the four edges are tested separately.
  for (const Corners c :
       {Corners{-1, 0, 5, 5}, Corners{0, -1, 5, 5}, Corners{0, 0, 320, 5}, Corners{0, 0, 5, 200}}) {
    EXPECT_TRUE(raisesIllegalFunctionCall(
        [&] { screen.captureImage(c.x1, c.y1, c.x2, c.y2, whole); }, ScreenOperation::CaptureImage))
        << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

}  // namespace
