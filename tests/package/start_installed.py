"""Starts an installed korvalen under a private Xvfb display, waits for its window and the title
picture, closes the window as a window manager would, and checks that it ends with status 0."""
import sys

from harness import x_session

binary = sys.argv[1]
with x_session.private_display() as xvfb:
    game = x_session.Game(binary, xvfb, audio_driver="dummy")
    try:
        # The title emblem draws its lines in colour 3: light grey in palette 1 or brown in
        # palette 0; wait until some of it is in the window.
        def emblem_shown():
            rows = game.picture()
            return any(pixel in ((170, 170, 170), (170, 85, 0)) for pixel in rows[45])
        x_session.wait_for(emblem_shown, 20, "the title emblem in the window")
        xvfb.send_delete_window(game.window)
        status, seconds = game.wait_exit(5)
        if status != 0:
            raise x_session.TestFailure(f"exit status {status}: {game.stderr()}")
        print(f"installed korvalen showed its title and ended in {seconds:.2f} s")
    finally:
        game.close()
