"""Screenshots of a rectangle of an X display's root window through GetImage (python3-xlib):
what a screenshot tool reads, without a process per picture, so that watching a window many
times a second costs little."""

from Xlib import X
from Xlib import display as xdisplay

ALL_PLANES = 0xFFFFFFFF


class Capture:
    def __init__(self, display_name):
        try:
            self.display = xdisplay.Display(display_name)
        except Exception as error:  # the library's connection errors have no common base
            raise RuntimeError(f"cannot open the X display {display_name}: {error}") from error
        screen = self.display.screen()
        self.root = screen.root
        depth = screen.root_depth
        formats = [f for f in self.display.display.info.pixmap_formats if f.depth == depth]
        visuals = [v for d in screen.allowed_depths if d.depth == depth for v in d.visuals
                   if v.visual_id == screen.root_visual]
        if (not formats or formats[0].bits_per_pixel != 32 or not visuals
                or self.display.display.info.image_byte_order != X.LSBFirst
                or visuals[0].red_mask != 0xFF0000):
            self.close()
            raise RuntimeError("a screen of 32-bit little-endian pixels is needed")

    def close(self):
        if self.display:
            self.display.close()
            self.display = None

    def grab(self, x, y, width, height):
        """The rectangle's pixels as (bytes, bytes a row), each pixel b g r x."""
        image = self.root.get_image(x, y, width, height, X.ZPixmap, ALL_PLANES)
        # 32-bit pixels fill whole scanline units: a row is its pixels, unpadded.
        row_bytes = width * 4
        if len(image.data) < row_bytes * height:
            raise RuntimeError("GetImage returned too little")
        return image.data, row_bytes
