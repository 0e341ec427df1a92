#!/usr/bin/env python3
"""The window's comforts as a player meets them, under Xvfb with keys through the X server:
the host keys, the pause from each state of a run, the scale modes and the border, and the
desktop's manners (icon, class, the window's place kept from one run to the next).

Usage: comforts_test.py --korvalen PATH --headless PATH SCENARIO

host_keys: at the main menu, each host key (Pause, F12, Ctrl+M, Ctrl+Minus, Ctrl+Plus, Ctrl+=,
  the keypad's minus and plus with Ctrl) does its work (the title bar, the settings kept, the
  volume shown in the picture) and the game never sees it: the number input stays empty, and a
  7 typed after them shows. Ctrl+Q ends the program with status 0. On the controls page, which
  waits for any key, none of them ends the wait; a space does.
messages: in a 1280 x 960 window at the menu, Pause shows PAUSED in the picture within 0.5 s,
  and within 4 s of the pause's end the picture is the machine's again, to the pixel; Ctrl+M
  shows SOUND OFF, gone within 4 s.
volume: the beep of a full number line, recorded by SDL's disk audio driver, at volume 100, 50
  (Ctrl+Minus five times: 15 dB down), muted (Ctrl+M: no sound at all), and 60 (Ctrl+Plus, which
  ends the mute: 12 dB down).
volume_options: the same beep with --volume 100, 90, 20 and 10: 90 peaks at 0.71 of 100, and 10
  at 0.71 of 20 (3 dB a step); with --mute it is silent.
pause_STATE (title, menu, battle, impact, tone): F12 in that state; while paused the picture
  stands still with PAUSED over it, the title bar says so, keys are dropped; F12 again goes on,
  and the frame log shows the program's clock stood still: the title's phases, the battle's
  iteration grid and the timed waits go on as if no time had passed.
scale_border: --scale integer in a 1000 x 700 window puts the menu at 640 x 480 in the middle
  with a black letterbox (text mode); the paused letterbox is shaded, the picture kept exact;
  --scale smooth blends across pixel edges where sharp does not.
desktop: WM_CLASS and _NET_WM_ICON (xprop); the window's size and place kept across two runs
  with one XDG_CONFIG_HOME; a kept place off every screen is ignored.
"""

import argparse
import os
import subprocess
import sys
import time
import tomllib

sys.dont_write_bytecode = True

from harness import sound_analysis
from harness.game_states import Model, Session, fill_number_line, reach, sanitizer_env
from harness.model_pictures import MESSAGE_AREA, in_outside_messages
from harness.x_session import Game, check, private_display, run_check, wait_for

PAUSED_TITLE = "KORVALEN - paused"
FRAME_NS = 1_000_000_000 // 60
PAUSE_S = 1.5
# How soon a host key's message shows in the picture, and how soon after its end the picture
# is the machine's again (a message shows for 2 s).
MESSAGE_SHOWS_S = 0.5
MESSAGE_GONE_S = 4.0
STANDARD_COLOURS = {(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0),
                    (170, 0, 170), (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255),
                    (85, 255, 85), (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85),
                    (255, 255, 255)}


def window_name(game):
    return game.xvfb.xdotool("getwindowname", str(game.window)).strip()


def kept_settings(game):
    with open(game.settings_file(), "rb") as f:
        return tomllib.load(f)


def xprop(game, name):
    return subprocess.run(["xprop", "-display", game.xvfb.display, "-id", str(game.window), name],
                          capture_output=True, text=True, timeout=30).stdout


def close_window(game):
    game.xvfb.send_delete_window(game.window)
    status, _ = game.wait_exit(10)
    check(status == 0, f"exit status {status} after closing the window: {game.stderr()[-2000:]}")


def menu_untouched(session, model, what):
    """The number input still empty and waiting: any key the game had seen would show. (A
    host key's message may show over the top right corner meanwhile.)"""
    picture = session.picture()
    check(in_outside_messages(picture, model.menu), f"the menu changed after {what}")


def wait_for_message(session, model, text, timeout, line=0):
    """Waits until `text` shows as line `line` of the messages over the picture; the picture."""
    return wait_for(lambda: (p := session.picture()) and model.glyphs.message_shows(p, line, text)
                    and p, timeout, f"{text} over the picture", interval=0.02)


# --- host keys ----------------------------------------------------------------------------


def scenario_host_keys(korvalen, headless, xvfb):
    model = Model(headless)
    with Session(korvalen, xvfb) as session:
        game = session.game
        reach(session, model, "menu")
        for key in ("F12", "Pause"):
            game.keys(key)
            wait_for(lambda: window_name(game) == PAUSED_TITLE, 5, f"the paused title after {key}")
            game.keys(key)
            wait_for(lambda: window_name(game) == "KORVALEN", 5, f"the title back after {key}")
            menu_untouched(session, model, key)
        # Volume 100 down by three, up by one with each of the other plus keys: 70, 80, 90, 100,
        # then down by one with the keypad: 90; mute on.
        steps = [("ctrl+minus", 90), ("ctrl+minus", 80), ("ctrl+minus", 70), ("ctrl+plus", 80),
                 ("ctrl+equal", 90), ("ctrl+KP_Add", 100), ("ctrl+KP_Subtract", 90)]
        for key, volume in steps:
            game.keys(key)
            wait_for(lambda: os.path.exists(game.settings_file()) and
                     kept_settings(game).get("volume") == volume, 5,
                     f"volume {volume} kept after {key}")
            wait_for_message(session, model, f"VOLUME {volume}%", 5)
            menu_untouched(session, model, key)
        game.keys("ctrl+m")
        wait_for(lambda: kept_settings(game).get("muted") is True, 5, "muted kept after Ctrl+M")
        menu_untouched(session, model, "Ctrl+M")
        game.keys("ctrl+m")
        wait_for(lambda: kept_settings(game).get("muted") is False, 5, "unmuted after Ctrl+M")
        # The keypad's minus and plus without Ctrl are the game's: they type.
        game.type("7")
        wait_for(lambda: session.picture() not in model.menu, 5, "the typed 7 to show")
        game.keys("ctrl+q")
        status, seconds = game.wait_exit(10)
        check(status == 0, f"exit status {status} after Ctrl+Q")
        print(f"Ctrl+Q ended the program in {seconds * 1000:.0f} ms")

    # The controls page waits for any key: no host key is one.
    with Session(korvalen, xvfb) as session:
        game = session.game
        reach(session, model, "controls")
        for key in ("F12", "F12", "Pause", "Pause", "ctrl+m", "ctrl+m", "ctrl+minus",
                    "ctrl+plus", "ctrl+KP_Subtract", "ctrl+KP_Add"):
            game.keys(key)
        time.sleep(0.5)
        check(in_outside_messages(session.picture(), model.controls),
              "the controls page ended on a host key")
        game.type(" ")
        wait_for(lambda: session.picture() not in model.controls, 5, "the battle after a space")
        close_window(game)


def beep_peaks(samples, rate=48000):
    """The peak level of each burst of sound, bursts apart by at least 0.2 s of silence."""
    peaks = []
    quiet = rate // 5
    level, silent, sounding = 0.0, quiet, False
    for x in samples:
        if abs(x) > 1e-3:
            level = max(level, abs(x))
            silent = 0
            sounding = True
        else:
            silent += 1
            if sounding and silent >= quiet:
                peaks.append(level)
                level, sounding = 0.0, False
    if sounding:
        peaks.append(level)
    return peaks


def scenario_volume(korvalen, headless, xvfb):
    model = Model(headless)
    with Session(korvalen, xvfb) as session:
        game = session.game
        reach(session, model, "menu")
        fill_number_line(session, model)

        def beep():
            game.type("1")
            time.sleep(0.6)
        beep()
        for _ in range(5):
            game.keys("ctrl+minus")
        beep()
        game.keys("ctrl+m")
        beep()
        game.keys("ctrl+plus")
        beep()
        close_window(game)
        peaks = beep_peaks(sound_analysis.read_f32(game.audio_file))
        print("beep peaks: " + ", ".join(f"{p:.4f}" for p in peaks))
        # The muted beep is no burst at all.
        check(len(peaks) == 3, f"{len(peaks)} bursts of sound, wanted 3 (one muted)")
        for got, volume in zip(peaks[1:], (50, 60)):
            want = 10 ** (-(100 - volume) * 3 / 10 / 20)
            check(abs(got / peaks[0] - want) < 0.02,
                  f"a beep at volume {volume} at {got / peaks[0]:.3f} of full volume, wanted "
                  f"{want:.3f}")


def scenario_volume_options(korvalen, headless, xvfb):
    model = Model(headless)
    peaks = {}
    for volume in (100, 90, 20, 10, "mute"):
        args = ("--mute",) if volume == "mute" else ("--volume", str(volume))
        with Session(korvalen, xvfb, args=args) as session:
            reach(session, model, "menu")
            fill_number_line(session, model)
            session.game.type("1")
            time.sleep(0.6)
            close_window(session.game)
            bursts = beep_peaks(sound_analysis.read_f32(session.game.audio_file))
            check(len(bursts) == (0 if volume == "mute" else 1),
                  f"{len(bursts)} bursts of sound with {' '.join(args)}")
            peaks[volume] = bursts[0] if bursts else 0.0
    print("beep peaks: " + ", ".join(f"{v}: {p:.4f}" for v, p in peaks.items()))
    for low, high in ((90, 100), (10, 20)):
        ratio = peaks[low] / peaks[high]
        print(f"--volume {low} peaks at {ratio:.3f} of --volume {high}")
        check(abs(ratio - 0.71) <= 0.05, f"--volume {low} peaks at {ratio:.3f} of --volume {high}, "
              "wanted 0.71 (3 dB)")


# --- messages ---------------------------------------------------------------------------


def scenario_messages(korvalen, headless, xvfb):
    model = Model(headless)
    with Session(korvalen, xvfb) as session:
        game = session.game
        reach(session, model, "menu")
        size = game.geometry()[2:]
        check(size == (1280, 960), f"the window is {size}, wanted 1280 x 960")
        session.keys.tap("Pause")
        pressed = time.monotonic()
        wait_for_message(session, model, "PAUSED", 5)
        shown_s = time.monotonic() - pressed
        print(f"PAUSED showed {shown_s * 1000:.0f} ms after the key")
        check(shown_s <= MESSAGE_SHOWS_S, f"PAUSED showed {shown_s:.2f} s after the key")
        session.keys.tap("Pause")
        ended = time.monotonic()
        session.wait_for_picture(model.menu, MESSAGE_GONE_S, "the menu as it was after the pause")
        print(f"the picture was the machine's again {(time.monotonic() - ended) * 1000:.0f} ms "
              "after the pause")

        game.keys("ctrl+m")
        pressed = time.monotonic()
        wait_for_message(session, model, "SOUND OFF", 5)
        session.wait_for_picture(model.menu, MESSAGE_GONE_S + 1, "the menu without SOUND OFF")
        gone_s = time.monotonic() - pressed
        print(f"SOUND OFF showed for {gone_s:.2f} s")
        check(gone_s <= MESSAGE_GONE_S, f"SOUND OFF still showed {gone_s:.2f} s after Ctrl+M")
        close_window(game)


# --- pause ------------------------------------------------------------------------------


def scenario_pause(korvalen, headless, xvfb, state):
    model = Model(headless)
    with Session(korvalen, xvfb) as session:
        game = session.game
        reach(session, model, state)
        if state == "title":
            time.sleep(0.7)  # into the second phase
            game.focus()
        if state == "battle":
            time.sleep(1.0)  # well into the main loop
        session.keys.tap("F12")
        wait_for(lambda: window_name(game) == PAUSED_TITLE, 5, "the paused title")
        still = wait_for_message(session, model, "PAUSED", 5)
        game.type("5")  # dropped: no key reaches the game while paused
        time.sleep(PAUSE_S)
        check(session.picture() == still, "the picture moved while paused")
        check(window_name(game) == PAUSED_TITLE, "the title bar while paused")
        session.keys.tap("F12")
        wait_for(lambda: window_name(game) == "KORVALEN", 5, "the title back after the pause")
        if state == "menu":
            time.sleep(0.3)
            menu_untouched(session, model, "a 5 typed while paused")
        if state == "title":
            wait_for(lambda: session.picture() in model.menu, 10, "the menu after the title")
        else:
            time.sleep(0.8)
        close_window(game)

        log = session.frame_log()
        check(len(log.pauses) == 1 and len(log.resumes) == 1,
              f"{len(log.pauses)} pauses and {len(log.resumes)} resumes in the frame log")
        paused_at, resumed_at = log.pauses[0], log.resumes[0]
        check(resumed_at == paused_at, "the program's clock ran on while paused "
              f"({(resumed_at - paused_at) / 1e6:.1f} ms)")
        # The timed wait the pause fell in (or the first after it) ended by its deadline on the
        # program's clock, as if there had been no pause: a clock that ran on while paused would
        # show the whole pause here. (A key wait has no deadline: it only stood still. An
        # impact's frames and tones may end a frame late by themselves.)
        # The bounds leave room for a loaded machine and a sanitizer build, whose waits and
        # phases end tens of milliseconds late, and still catch the 1.5 s of a pause.
        after = [(r - d) / 1e6 for d, r in log.waits if r >= paused_at][:1]
        check(state == "menu" or (after and after[0] < PAUSE_S * 1000 / 3),
              f"the wait across the pause ended {after} ms after its deadline")
        if state == "title":
            lengths = [n / 1e6 for n in log.title_phase_lengths_ns()]
            check(len(lengths) == 6 and all(abs(n - 500) < PAUSE_S * 1000 / 3 for n in lengths),
                  f"the title's phases lasted {lengths} ms with a pause in one of them")
        if state == "battle":
            heads = ([t for t in log.iterations if t <= paused_at][-3:] +
                     [t for t in log.iterations if t > paused_at][:3])
            grid = [(b - a) / 1e6 for a, b in zip(heads, heads[1:])]
            check(len(grid) == 5 and max(grid) < 2.5 * FRAME_NS / 1e6,
                  f"iterations across the pause {grid} ms apart, wanted the 60 Hz grid")
        if state == "tone":
            check_sound_joins(session.game.audio_file)
        print(f"{state}: paused {PAUSE_S} s; the wait across it ended "
              f"{after[0] if after else 0:.2f} ms after its deadline on the program's clock")


def tone_changes(samples, first, last, rate):
    """Where the beeps change between their high and their low tone, in frames, from the zero
    crossings either side of each change (the phase runs on through it)."""
    peak = max(abs(x) for x in samples[first:last + 1])
    times = sound_analysis.zero_crossings(samples, first, last + 1, 0.05 * peak)
    halves = [b - a for a, b in zip(times, times[1:])]
    known = [h for h in halves if h < 0.05 * rate]
    high = sound_analysis.median([h for h in known if h < 1.5 * min(known)])
    low = sound_analysis.median([h for h in known if h >= 1.5 * min(known)])
    frequency = {True: rate / (2 * high), False: rate / (2 * low)}
    changes = []
    for i in range(1, len(halves)):
        a, b = halves[i - 1], halves[i]
        if max(a, b) > 0.05 * rate or (a < 1.5 * high) == (b < 1.5 * high):
            continue
        f1, f2 = frequency[a < 1.5 * high], frequency[b < 1.5 * high]
        t1, t2 = times[i] / rate, times[i + 1] / rate
        changes.append((0.5 + f1 * t1 - f2 * t2) / (f1 - f2) * rate)
    return changes


def check_sound_joins(audio_file, rate=48000):
    """The beeps of a full number line sound back to back, a clock tick each; a pause in them
    leaves a run of silence and nothing else: with the silence taken out, every change of
    tone after the pause falls a whole number of ticks after the first sound, as it would have
    without the pause. A lost or repeated device buffer (10 ms) would show."""
    samples = sound_analysis.read_f32(audio_file)
    loud = [i for i, x in enumerate(samples) if abs(x) > 1e-3]
    check(loud, "no sound recorded")
    first, last = loud[0], loud[-1]
    gaps = [(b - a, a, b) for a, b in zip(loud, loud[1:]) if b - a > rate // 100]
    check(len(gaps) == 1, f"{len(gaps)} silences in the beeps, wanted only the pause's")
    silence, gap_start, gap_end = gaps[0]
    check(silence > 0.8 * PAUSE_S * rate,
          f"the silence in the beeps lasts {silence / rate:.3f} s, wanted the pause's")
    tick = 32 / 582.6 * rate
    changes = tone_changes(samples, first, last, rate)
    after = [c for c in changes if c > gap_end]
    check(len(after) >= 3, f"{len(after)} changes of tone after the pause")
    offsets = []
    for change in changes:
        played = change - first - (silence if change > gap_end else 0)
        offsets.append((played / tick - round(played / tick)) * tick / rate * 1000)
    worst = max(offsets, key=abs)
    print(f"{len(changes)} changes of tone, {len(after)} after a pause of {silence / rate:.3f} s "
          f"of silence: at most {worst:+.2f} ms off the ticks of a run without it")
    check(abs(worst) < 2.0, f"a change of tone {worst:+.2f} ms off the ticks: samples lost or "
          "repeated across the pause")


def scenario_pause_automatic(korvalen, headless, xvfb):
    """The window hidden (unmapped, as a minimised window is) always pauses and its coming
    back resumes; losing the focus pauses unless --no-pause-on-focus-loss; the pause key's
    pause outlasts the focus coming back."""
    model = Model(headless)
    for args in ((), ("--no-pause-on-focus-loss",)):
        with Session(korvalen, xvfb, args=args) as session:
            game = session.game
            reach(session, model, "menu")
            game.xvfb.xdotool("windowunmap", "--sync", str(game.window))
            wait_for(lambda: window_name(game) == PAUSED_TITLE, 5, "a pause when hidden")
            game.xvfb.xdotool("windowmap", "--sync", str(game.window))
            if not args:
                # Hidden, it lost the focus too; a window manager would give it back.
                game.focus()
            wait_for(lambda: window_name(game) == "KORVALEN", 5, "the run going on when shown")
            game.focus()
            game.xvfb.focus_nothing()
            if args:
                time.sleep(0.5)
                check(window_name(game) == "KORVALEN", f"paused on losing the focus with {args}")
            else:
                wait_for(lambda: window_name(game) == PAUSED_TITLE, 5, "a pause on losing focus")
                game.focus()
                wait_for(lambda: window_name(game) == "KORVALEN", 5, "going on with the focus")
                session.keys.tap("F12")
                wait_for(lambda: window_name(game) == PAUSED_TITLE, 5, "the paused title")
                game.xvfb.focus_nothing()
                game.focus()
                time.sleep(0.5)
                check(window_name(game) == PAUSED_TITLE,
                      "the pause key's pause ended with the focus coming back")
                session.keys.tap("F12")
                wait_for(lambda: window_name(game) == "KORVALEN", 5, "going on after F12")
            menu_untouched(session, model, "the pauses")
            close_window(game)
            log = session.frame_log()
            print(f"{args or 'default'}: {len(log.pauses)} pauses, {len(log.resumes)} resumes")
            check(len(log.pauses) == len(log.resumes) == (1 if args else 3),
                  f"{len(log.pauses)} pauses and {len(log.resumes)} resumes with {args}")


# --- picture ----------------------------------------------------------------------------


def screenshot_pixel(xvfb_shot, x, y):
    w, _, rgb = xvfb_shot
    i = (y * w + x) * 3
    return tuple(rgb[i:i + 3])


def scenario_scale_border(korvalen, headless, xvfb):
    model = Model(headless)
    for scale in ("integer", "smooth", "sharp"):
        with Session(korvalen, xvfb, args=("--scale", scale)) as session:
            game = session.game
            if scale == "smooth":
                # Blended, the picture never equals the model's: the title's three seconds.
                time.sleep(4.5)
            else:
                reach(session, model, "menu")
            game.xvfb.xdotool("windowsize", "--sync", str(game.window), "1000", "700")
            wx, wy, ww, wh = wait_for(lambda: (g := game.geometry())[2:] == (1000, 700) and g, 5,
                                      "the window at 1000 x 700")
            time.sleep(0.3)
            shot = game.xvfb.screenshot()
            if scale == "integer":
                # 2 x 320 x 240 at (180, 110): black above, left, and the menu's heading inside.
                for x, y in ((wx + 90, wy + 350), (wx + 500, wy + 50), (wx + 179, wy + 200)):
                    check(screenshot_pixel(shot, x, y) == (0, 0, 0), f"letterbox at {x},{y}")
                check(screenshot_pixel(shot, wx + 180 + 2 * 100, wy + 110 + 46) != (0, 0, 0) or
                      any(screenshot_pixel(shot, wx + 180 + x, wy + 110 + 46) != (0, 0, 0)
                          for x in range(144, 450)), "the menu's heading inside the rectangle")
                # Paused: the letterbox shaded, the picture itself exactly as it was (but for
                # the PAUSED over its corner).
                mx, _, _, my = MESSAGE_AREA
                samples = [(x, y) for y in range(0, 480, 7) for x in range(0, 640, 5)
                           if not (x >= 2 * mx and y < 2 * my)]
                inside = [screenshot_pixel(shot, wx + 180 + x, wy + 110 + y) for x, y in samples]
                session.keys.tap("F12")
                wait_for(lambda: window_name(game) == PAUSED_TITLE, 5, "the paused title")
                time.sleep(0.3)
                paused = game.xvfb.screenshot()
                shade = screenshot_pixel(paused, wx + 90, wy + 350)
                check(shade != (0, 0, 0) and shade[0] == shade[1] == shade[2],
                      f"the paused letterbox {shade}, wanted a grey shade")
                check([screenshot_pixel(paused, wx + 180 + x, wy + 110 + y)
                       for x, y in samples] == inside, "the picture changed when paused")
                session.keys.tap("F12")
            else:
                # The 4:3 rectangle of 1000 x 700: 933 x 700 at x 33. Count colours that are
                # no standard colour: blends at pixel edges.
                blended = sum(screenshot_pixel(shot, wx + 33 + x, wy + y) not in STANDARD_COLOURS
                              for y in range(0, 700, 3) for x in range(0, 933, 2))
                if scale == "smooth":
                    smooth_blends = blended
                else:
                    sharp_blends = blended
            close_window(game)
    print(f"blended samples: smooth {smooth_blends}, sharp {sharp_blends}")
    check(smooth_blends > 2 * sharp_blends,
          f"smooth scaling blends {smooth_blends} samples, sharp {sharp_blends}")


# --- desktop ----------------------------------------------------------------------------


def scenario_desktop(korvalen, headless, xvfb):
    config = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"korvalen-desktop-{os.getpid()}")
    env = {"XDG_CONFIG_HOME": config, **sanitizer_env()}
    try:
        game = Game(korvalen, xvfb, extra_env=env)
        try:
            wm_class = xprop(game, "WM_CLASS")
            check('"org.korvalen.Korvalen", "org.korvalen.Korvalen"' in wm_class,
                  f"the window's class: {wm_class.strip()}")
            icon = xprop(game, "_NET_WM_ICON")
            check("Icon (64 x 64)" in icon, f"the window's icon: {icon[:80]!r}")
            game.xvfb.xdotool("windowsize", "--sync", str(game.window), "960", "720")
            game.xvfb.xdotool("windowmove", "--sync", str(game.window), "100", "50")
            wait_for(lambda: game.geometry() == (100, 50, 960, 720), 5, "the window moved")
            time.sleep(0.3)
            close_window(game)
        finally:
            game.close()
        with open(os.path.join(config, "korvalen", "settings.toml"), "rb") as f:
            window = tomllib.load(f).get("window")
        check(window == {"x": 100, "y": 50, "width": 960, "height": 720},
              f"the window kept as {window}")

        game = Game(korvalen, xvfb, extra_env=env)
        try:
            geometry = wait_for(lambda: game.geometry(), 5, "the window's geometry")
            check(geometry == (100, 50, 960, 720), f"the second run's window at {geometry}")
            close_window(game)
        finally:
            game.close()

        # A place on a screen that is no longer there: the window comes up as on a first run.
        with open(os.path.join(config, "korvalen", "settings.toml"), "w") as f:
            f.write("[window]\nx = 5000\ny = 40\nwidth = 960\nheight = 720\n")
        game = Game(korvalen, xvfb, extra_env=env)
        try:
            geometry = game.geometry()
            check(geometry == (0, 32, 1280, 960), f"a window kept off the screen came up at "
                  f"{geometry}, wanted the first run's (0, 32, 1280, 960)")
            close_window(game)
        finally:
            game.close()
    finally:
        subprocess.run(["rm", "-rf", config], check=False)


SCENARIOS = {
    "host_keys": scenario_host_keys,
    "volume": scenario_volume,
    "volume_options": scenario_volume_options,
    "messages": scenario_messages,
    "scale_border": scenario_scale_border,
    "desktop": scenario_desktop,
    "pause_automatic": scenario_pause_automatic,
    **{f"pause_{state}": (lambda k, h, x, s=state: scenario_pause(k, h, x, s))
       for state in ("title", "menu", "battle", "impact", "tone")},
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True)
    parser.add_argument("--headless", required=True)
    parser.add_argument("scenario", choices=list(SCENARIOS))
    args = parser.parse_args()

    def body(_):
        with private_display() as xvfb:
            SCENARIOS[args.scenario](args.korvalen, args.headless, xvfb)
    return run_check(body, None, {})


if __name__ == "__main__":
    sys.exit(main())
