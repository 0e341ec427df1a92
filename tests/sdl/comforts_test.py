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
  and the frame log shows the program's clock stood still and nothing ran meanwhile: the
  title's phases and the timed waits go on as if no time had passed, and after each of two
  pauses in a battle the frames fall on the grid of before it (its phase), but where the
  program, late by more than two frames, begins a new one as it does after any stall.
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
from harness.frame_log import FRAME_NS
from harness.game_states import (Model, Session, fill_number_line, looks_like_title, reach,
                                 sanitizer_env, title_palette, typed_on_menu)
from harness.model_pictures import MESSAGE_AREA, in_outside_messages
from harness.x_session import (Game, TestFailure, check, holds, private_display, run_check,
                               wait_for)

PAUSED_TITLE = "KORVALEN - paused"
PAUSE_S = 1.5
# The frames after a pause whose deadlines are held to the grid of before it, and how far off
# it one may be: each deadline is rounded up to the nanosecond on its own.
GRID_FRAMES = 10
GRID_TOLERANCE_NS = 2
# How soon a host key's message shows in the picture, and how soon after its end the picture
# is the machine's again (a message shows for 2 s).
MESSAGE_SHOWS_S = 0.5
MESSAGE_GONE_S = 4.0
STANDARD_COLOURS = {(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0),
                    (170, 0, 170), (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255),
                    (85, 255, 85), (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85),
                    (255, 255, 255)}


def window_name(game):
    return game.title()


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
        holds(lambda: in_outside_messages(session.picture(), model.controls), 1.0,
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


def beep(game, audible=True):
    """A key past the number input's full line, and its beep played to its end (before the
    next key changes the volume): 0.6 s by the audio device's clock, which the beep's two ticks
    keep, and a heard beep's burst over."""
    frame = len(sound_analysis.read_f32(game.audio_file))
    game.type("1")
    wait_for(lambda: len(sound_analysis.read_f32(game.audio_file)) >= frame + 0.6 * 48000
             and (not audible or sound_analysis.played_out(game.audio_file, frame)), 10,
             "the beep played to its end")


def scenario_volume(korvalen, headless, xvfb):
    model = Model(headless)
    with Session(korvalen, xvfb) as session:
        game = session.game
        reach(session, model, "menu")
        fill_number_line(session, model)
        beep(game)
        for _ in range(5):
            game.keys("ctrl+minus")
        beep(game)
        game.keys("ctrl+m")
        beep(game, audible=False)
        game.keys("ctrl+plus")
        beep(game)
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
            beep(session.game, audible=volume != "mute")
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


def battle_goes_on(session):
    """Returns once the battle has presented three new frames: an arrow key makes each one
    differ from the one before, whether or not a warhead moves."""
    for step in range(3):
        before = session.scene()
        session.keys.tap("Right" if step % 2 == 0 else "Left")
        wait_for(lambda: session.scene() != before, 10, "the battle to go on", interval=0.02)


def sound_since(game, frame):
    return sound_analysis.sound_seconds(sound_analysis.read_f32(game.audio_file), frame)


def pause_and_resume(session, model, state):
    """F12, then F12 again once the pause has been seen to hold: the picture stands still, the
    title bar says so, a key typed is dropped."""
    game = session.game
    session.keys.tap("F12")
    wait_for(lambda: window_name(game) == PAUSED_TITLE, 5, "the paused title")
    wait_for_message(session, model, "PAUSED", 5)
    still = session.scene()
    game.type("5")  # dropped: no key reaches the game while paused
    holds(lambda: session.scene() == still and window_name(game) == PAUSED_TITLE, PAUSE_S,
          "the picture moved or the title bar changed while paused")
    recorded = len(sound_analysis.read_f32(game.audio_file))
    session.keys.tap("F12")
    wait_for(lambda: window_name(game) == "KORVALEN", 5, "the title back after the pause")
    # The program goes on from where it stood: each state shows it in its own way.
    if state == "title":
        wait_for(lambda: session.picture() in model.menu, 10, "the menu after the title")
    elif state == "menu":
        # The 5 was dropped: a 7 typed now is all the line holds once it shows.
        game.type("7")
        typed = wait_for(lambda: typed_on_menu(session, model), 10, "the 7 typed on the menu")
        check(typed == "7", f"the menu's line holds {typed!r} after a 5 typed while paused")
    elif state == "battle":
        battle_goes_on(session)
    elif state == "impact":
        wait_for(lambda: session.scene() != still, 10, "the impact to go on", interval=0.02)
    elif state == "tone":
        wait_for(lambda: sound_since(game, recorded) >= 0.3, 10, "the beeps after the pause")


def grid_after_resume(log, paused_at, until):
    """The main loop's frames across a pause: the deadline of the last frame before it, then
    of the frames after it (up to `until`, at most GRID_FRAMES). Returns (how many frames after
    the pause kept the grid of before, how many there were, and, where one left it, how late
    the program was when it began a new grid there, in ms)."""
    before = log.frame_deadlines(0, paused_at)
    after = log.frame_deadlines(paused_at + 1, until)[:GRID_FRAMES]
    if not before:
        return 0, len(after), None
    reference = before[-1]
    for kept, deadline in enumerate(after):
        frames = (deadline - reference) / FRAME_NS
        if abs(frames - round(frames)) * FRAME_NS > GRID_TOLERANCE_NS:
            # A new grid starts one frame after the moment the program found itself late
            # by more than two frames: the lateness past the next frame of the old grid.
            last = after[kept - 1] if kept else reference
            return kept, len(after), (deadline - last - 2 * FRAME_NS) / 1e6
    return len(after), len(after), None


def scenario_pause(korvalen, headless, xvfb, state):
    model = Model(headless)
    with Session(korvalen, xvfb) as session:
        game = session.game
        reach(session, model, state)
        if state == "title":
            # Into the second phase: the emblem in the palette after the first.
            first = title_palette(session.picture())
            wait_for(lambda: title_palette(session.picture()) not in (None, first), 5,
                     "the title's second phase")
            game.focus()
        if state == "battle":
            battle_goes_on(session)  # well into the main loop
        if state == "tone":
            wait_for(lambda: sound_since(game, 0) >= 0.05, 10, "the beeps to sound")
        # Twice in a battle: the program's clock takes the second pause off as well as the
        # first.
        pauses = 2 if state == "battle" else 1
        for _ in range(pauses):
            pause_and_resume(session, model, state)
        close_window(game)

        log = session.frame_log()
        check(len(log.pauses) == pauses and len(log.resumes) == pauses,
              f"{len(log.pauses)} pauses and {len(log.resumes)} resumes in the frame log, "
              f"wanted {pauses}")
        problems = []
        resumed_late = False
        # A program that queues its next tone later than the audio device's buffer after its
        # time may find the sound before it played out.
        rate, buffer_frames = log.audio
        buffer_ms = buffer_frames / rate * 1000
        for n, ((paused_at, resumed_at), (between, across)) in enumerate(
                zip(zip(log.pauses, log.resumes), log.pauses_in_order())):
            if resumed_at != paused_at:
                problems.append(f"the program's clock ran on while paused "
                                f"({(resumed_at - paused_at) / 1e6:.1f} ms)")
            # Nothing runs while paused: no iteration, no wait ends.
            ran = sorted({kind for kind in between if kind in ("i", "w", "k")})
            if ran:
                problems.append(f"lines {ran} written between the pause and its resume")
            # The timed wait the pause fell in (or the first after it) ends by its deadline on
            # the program's clock, as if there had been no pause: a clock that ran on while
            # paused would show the whole pause here. (A key wait has no deadline: it only
            # stood still.) A third of the pause leaves room for a loaded machine and a
            # sanitizer build, whose waits end tens of milliseconds late.
            late_ms = (across[1] - across[0]) / 1e6 if across else None
            if state != "menu" and (late_ms is None or late_ms >= PAUSE_S * 1000 / 3):
                problems.append(f"the wait across the pause ended {late_ms} ms after its "
                                "deadline")
            resumed_late |= late_ms is not None and late_ms > buffer_ms
            print(f"{state}: pause {n + 1} of {PAUSE_S} s; the wait across it ended "
                  f"{late_ms or 0:.2f} ms after its deadline on the program's clock")
        if state == "title":
            lengths = [n / 1e6 for n in log.title_phase_lengths_ns()]
            if not (len(lengths) == 6 and all(abs(n - 500) < PAUSE_S * 1000 / 3
                                              for n in lengths)):
                problems.append(f"the title's phases lasted {lengths} ms with a pause in one")
        if state == "battle":
            # After each pause the frames fall on the grid of before it: its phase is kept.
            # The program starts a grid afresh where it finds itself more than two frames
            # late, as after any stall (a loaded machine, or a sanitizer build's first whole
            # picture after the pause); that lateness is its own rule at work. A grid begun
            # with less lateness, or with as much as the pause, is the pause moving the grid.
            ends = log.pauses[1:] + [float("inf")]
            for n, (paused_at, until) in enumerate(zip(log.pauses, ends)):
                kept, frames, late_ms = grid_after_resume(log, paused_at, until)
                print(f"battle: {kept} of the {frames} frames checked after pause {n + 1} on "
                      "the grid of before it" +
                      (f", then a new grid begun {late_ms:.1f} ms late" if late_ms is not None
                       else ""))
                if frames < 2:
                    problems.append(f"{frames} frames after pause {n + 1}, wanted 2 or more")
                elif late_ms is not None and not (
                        2 * FRAME_NS / 1e6 - 0.01 < late_ms < PAUSE_S * 1000 / 3):
                    problems.append(f"the grid moved after pause {n + 1}: {kept} frames kept, "
                                    f"then a new grid begun {late_ms:.1f} ms late")
        if state == "tone":
            try:
                check_sound_joins(session.game.audio_file, resumed_late)
            except TestFailure as failure:
                problems.append(str(failure))
        check(not problems, "; ".join(problems))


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


def check_sound_joins(audio_file, resumed_late=False, rate=48000):
    """The beeps of a full number line sound back to back, a clock tick each; a pause in them
    leaves a run of silence, the longest, and joins the sound on where it stood: with the
    silence taken out, every change of tone after the pause falls a whole number of ticks
    after the start of the sound, as it would have without the pause. A lost or repeated
    device buffer (10 ms) would show. Any other silence is the program, late on a busy
    machine (a sanitizer build's first picture after the resume above all), queueing its next
    tone after the last has ended: the sound then starts afresh there, and the join is measured
    within the sound around the pause. When that lateness falls at the resume itself
    (`resumed_late`: the wait across the pause ended later than a device buffer's worth), the
    sound after the pause may start afresh within the silence, and its changes are measured
    from the first of them: the join is not measured, the sound on each side still is."""
    samples = sound_analysis.read_f32(audio_file)
    loud = [i for i, x in enumerate(samples) if abs(x) > 1e-3]
    check(loud, "no sound recorded")
    first, last = loud[0], loud[-1]
    gaps = [(b - a, a, b) for a, b in zip(loud, loud[1:]) if b - a > rate // 100]
    check(gaps, "no silence in the beeps, wanted the pause's")
    pause = max(gaps)
    silence, gap_start, gap_end = pause
    # The device's clock need not keep pace with the wall's on a loaded machine (SDL's disk
    # driver sleeps between its buffers): a third of the pause is still more than anything
    # but the pause could leave.
    check(silence > PAUSE_S / 3 * rate,
          f"the longest silence in the beeps lasts {silence / rate:.3f} s, wanted the pause's")
    others = [g for g in gaps if g is not pause]
    start = max([first] + [b for _, a, b in others if b <= gap_start])
    end = min([last] + [a for _, a, b in others if a >= gap_end])
    tick = 32 / 582.6 * rate
    changes = [c for c in tone_changes(samples, first, last, rate) if start <= c <= end]
    after = [c for c in changes if c > gap_end]
    check(after, "no change of tone after the pause")
    offsets = []
    for change in changes:
        if change > gap_end:
            played = change - after[0] if resumed_late else change - start - silence
        else:
            played = change - start
        offsets.append((played / tick - round(played / tick)) * tick / rate * 1000)
    worst = max(offsets, key=abs)
    print(f"{len(changes)} changes of tone around a pause of {silence / rate:.3f} s of silence, "
          f"{len(after)} after it; {len(others)} other silences; at most {worst:+.2f} ms off "
          "the ticks of a run without the pause"
          f"{' (resumed late: after it, from its first change)' if resumed_late else ''}")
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
                holds(lambda: window_name(game) == "KORVALEN", 1.0,
                      f"paused on losing the focus with {args}")
            else:
                wait_for(lambda: window_name(game) == PAUSED_TITLE, 5, "a pause on losing focus")
                game.focus()
                wait_for(lambda: window_name(game) == "KORVALEN", 5, "going on with the focus")
                session.keys.tap("F12")
                wait_for(lambda: window_name(game) == PAUSED_TITLE, 5, "the paused title")
                game.xvfb.focus_nothing()
                game.focus()
                holds(lambda: window_name(game) == PAUSED_TITLE, 1.0,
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


def close_to(picture, candidates, most=100):
    """Whether each pixel of `picture` is within `most` in each channel of one of `candidates`:
    the same picture scaled smoothly, whose samples blend a little of their neighbours."""
    return any(all(abs(a - b) <= most for a, b in zip(picture, candidate))
               for candidate in candidates)


def integer_layout(shot, wx, wy):
    """Whether the screenshot shows the menu at 640 x 480 at (180, 110) in a 1000 x 700 window:
    black above and left of it, and the menu's heading inside."""
    return (all(screenshot_pixel(shot, x, y) == (0, 0, 0)
                for x, y in ((wx + 90, wy + 350), (wx + 500, wy + 50), (wx + 179, wy + 200))) and
            any(screenshot_pixel(shot, wx + 180 + x, wy + 110 + 46) != (0, 0, 0)
                for x in range(144, 450)))


def scenario_scale_border(korvalen, headless, xvfb):
    model = Model(headless)
    for scale in ("integer", "smooth", "sharp"):
        with Session(korvalen, xvfb, args=("--scale", scale)) as session:
            game = session.game
            if scale == "smooth":
                # Blended, the picture never equals the model's: the title, then the menu
                # close to the model's.
                wait_for(lambda: looks_like_title(session.picture()), 20, "the title")
                wait_for(lambda: close_to(session.picture(), model.menu), 30, "the main menu")
                session.focus()
            else:
                reach(session, model, "menu")
            game.xvfb.xdotool("windowsize", "--sync", str(game.window), "1000", "700")
            wx, wy, ww, wh = wait_for(lambda: (g := game.geometry())[2:] == (1000, 700) and g, 5,
                                      "the window at 1000 x 700")
            # Then the picture drawn for the window's new size.
            if scale == "integer":
                shot = wait_for(lambda: integer_layout(s := game.xvfb.screenshot(), wx, wy) and s,
                                10, "the menu at 640 x 480 in the middle, black around it")
            else:
                wait_for(lambda: close_to(session.picture(), model.menu), 10,
                         "the menu in the 4:3 rectangle of 1000 x 700")
                shot = game.xvfb.screenshot()
            if scale == "integer":
                # Paused: the letterbox shaded, the picture itself exactly as it was (but for
                # the PAUSED over its corner).
                mx, _, _, my = MESSAGE_AREA
                samples = [(x, y) for y in range(0, 480, 7) for x in range(0, 640, 5)
                           if not (x >= 2 * mx and y < 2 * my)]
                inside = [screenshot_pixel(shot, wx + 180 + x, wy + 110 + y) for x, y in samples]
                session.keys.tap("F12")
                wait_for(lambda: window_name(game) == PAUSED_TITLE, 5, "the paused title")
                paused = wait_for(lambda: screenshot_pixel(s := game.xvfb.screenshot(), wx + 90,
                                                           wy + 350) != (0, 0, 0) and s,
                                  5, "the letterbox shaded")
                shade = screenshot_pixel(paused, wx + 90, wy + 350)
                check(shade[0] == shade[1] == shade[2],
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
            # The program takes the window's events in the order they came: the move and the
            # new size before the close, which keeps them.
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
