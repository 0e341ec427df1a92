#!/usr/bin/env python3
"""korvalen.exe in its window under Wine, on a private X display (Xvfb), with SDL's `windows`
video driver: what a player on Windows meets, read back from screenshots and compared with the
pictures of the headless runner built for this machine. Started as a script starts it (its
output to pipes), from a command prompt (cmd on Wine's console in a pseudo-terminal) and as
Explorer starts it (Wine's `start`: no console and no standard handles).

Usage: wine_window_test.py --korvalen WINE_WRAPPER --wine WINE_WRAPPER --package FOLDER
                           --version VERSION --headless PATH --wine-prefix PREFIX SCENARIO

Without a window manager, Wine waits up to 2 s for one to take a closing window away before it
destroys it; the program's end is timed with that wait allowed for.
"""

import argparse
import contextlib
import os
import pwd
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

from harness import model_pictures, sound_analysis
from harness.game_states import NumberLine, fill_number_line
from harness.model_pictures import WindowReader
from harness.x_session import (Game, TestFailure, check, holds, private_display, run_check,
                               wait_for)

# Wine's own wait for a window manager (above), and then some.
EXIT_SECONDS = 4.0
# How long a recorded session goes on showing what the test waits for in its playback.
PLAYED_SECONDS = 2.0
# The title sequence and a little more, in steps of one frame.
TITLE_SECONDS = 4.0
FRAME = 1 / 60


class Model:
    """The headless runner's pictures of what the test does in the window."""

    def __init__(self, headless):
        # From the first frame on: the moment of the start shows the text mode before it.
        steps = int(TITLE_SECONDS / FRAME)
        commands = []
        for i in range(steps):
            commands += [f"seconds {FRAME:.6f}", f"screen title{i}"]
        commands += ["input", *model_pictures.blink_commands("menu"),
                     "type 12", "input", *model_pictures.blink_commands("typed")]
        pictures = model_pictures.run_headless(headless, commands)
        self.title = []
        for i in range(steps):
            if pictures[f"title{i}"] not in self.title:
                self.title.append(pictures[f"title{i}"])
        self.menu = model_pictures.variants(pictures, "menu")
        self.typed = model_pictures.variants(pictures, "typed")
        self.headless = headless


class Places:
    """Where korvalen.exe keeps its files in the Wine prefix: the user's roaming application
    data (%APPDATA%, which Wine sets itself from the prefix's profile, named by $USER) for the
    settings and the local one (%LOCALAPPDATA%) for the last session."""

    def __init__(self, prefix, user=None):
        self.users = os.path.join(prefix, "drive_c", "users")
        user = os.path.join(self.users, user or pwd.getpwuid(os.getuid()).pw_name, "AppData")
        self.settings = os.path.join(user, "Roaming", "korvalen")
        self.local = os.path.join(user, "Local", "korvalen")

    def clear(self):
        for folder in (self.settings, self.local):
            shutil.rmtree(folder, ignore_errors=True)


def windows_path(path):
    """The name Windows programs under Wine give a file of this machine (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


@contextlib.contextmanager
def running(korvalen, xvfb, audio_driver="disk", extra_env=None, args=(),
            stdin=subprocess.DEVNULL):
    """korvalen.exe (or the command `korvalen` with `args`) on `xvfb` with its picture reader,
    ended however the scenario ends."""
    game = Game(korvalen, xvfb, audio_driver=audio_driver,
                extra_env={"SDL_VIDEODRIVER": "windows", **(extra_env or {})}, args=args,
                stdin=stdin)
    reader = WindowReader(game)
    try:
        yield game, reader
    finally:
        reader.close()
        game.close()


def game_lines(game):
    """The program's lines on standard error, without those of the sound library below Wine's
    own sound driver, which says on a machine without a sound card that it finds none."""
    return [line for line in game.stderr().splitlines()
            if line and not line.startswith("ALSA lib ")]


def wait_for_picture(reader, pictures, what, timeout=30):
    return wait_for(lambda: reader.picture() in pictures, timeout, what)


def wait_for_picture_under_messages(reader, pictures, what, timeout=10):
    """As wait_for_picture, with the window's messages (SOUND OFF after Ctrl+M) left out."""
    return wait_for(lambda: model_pictures.in_outside_messages(reader.picture(), pictures),
                    timeout, what)


def check_exit(game, after):
    status, seconds = game.wait_exit(10)
    check(status == 0, f"exit status {status} after {after}")
    check(seconds < EXIT_SECONDS, f"{after} took {seconds:.2f} s to end the program")
    print(f"{after}: status 0 after {seconds:.2f} s")


def close_and_check_exit(game):
    game.xvfb.send_delete_window(game.window)
    check_exit(game, "closing the window")


def scenario_title_menu_and_keys(args, model, xvfb, places):
    # The audio device Wine offers, as a player would have it: sound on, or one line saying
    # that it is off.
    with running(args.korvalen, xvfb, audio_driver="") as (game, reader):
        _, _, width, height = game.geometry()
        check(width * 3 == height * 4 and width % 320 == 0,
              f"window {width}x{height}: a whole multiple of 320x240")
        # Every picture of the title that the window shows is one of the model's; two of them
        # at least (its palettes change) before the menu.
        seen = set()

        def title_shown():
            picture = reader.picture()
            if picture in model.title:
                seen.add(model.title.index(picture))
            return len(seen) >= 2 or picture in model.menu
        wait_for(title_shown, 20, "the title")
        check(len(seen) >= 2, f"{len(seen)} of the title's pictures seen before the menu")
        wait_for_picture(reader, model.menu, "the main menu")
        game.focus()
        game.type("12")
        wait_for_picture(reader, model.typed, "the typed 12 on the menu", 10)
        lines = game_lines(game)
        check(not lines or (len(lines) == 1 and lines[0].startswith("korvalen: sound is off (")),
              f"standard error: {lines!r}")
        print(f"window {width}x{height}; title: {len(seen)} pictures; "
              f"sound: {lines[0] if lines else 'on'}")
        close_and_check_exit(game)


def scenario_sound(args, model, xvfb, places):
    with running(args.korvalen, xvfb) as (game, reader):
        wait_for_picture(reader, model.menu, "the main menu")
        # One character past the line's 255: 1000 Hz then 500 Hz, a clock tick each.
        game.focus()
        line = NumberLine(reader.picture, xvfb.display, model.headless)
        try:
            fill_number_line(line, line)
            line.keys.type_text("0")
        finally:
            line.close()
        wait_for(lambda: sound_analysis.played_out(game.audio_file), 10, "the beep played")
        close_and_check_exit(game)
        problems, summary = sound_analysis.line_full_beep(
            sound_analysis.read_f32(game.audio_file), 48000)
        check(not problems, "; ".join(problems))
        print(summary)


def scenario_interrupted(args, model, xvfb, places):
    # Started from a command prompt (cmd on Wine's console in a pseudo-terminal), the window
    # program takes the prompt's Ctrl+C: the game ends at once, its recording whole.
    exe = windows_path(os.path.join(args.package, "korvalen.exe"))
    with tempfile.TemporaryDirectory(prefix="korvalen-wine-") as tmp:
        record = os.path.join(tmp, "Игра.txt")
        # The prompt's console is a pseudo-terminal that `script` holds for as long as the
        # shell under it runs. Wine's cmd gives up its wait at Ctrl+C and ends, and a terminal
        # hung up ends the processes on it before the game has written its last line: the
        # shell keeps the console open, as a console window stays open, until the recording
        # is whole (or for a minute at most), then gives cmd's status.
        cmd = shlex.join([args.wine, "cmd", "/c", exe, "--record", windows_path(record)])
        prompt = (f"{cmd}; status=$?; i=0; while [ $i -lt 600 ] && "
                  f"! tail -n 1 {shlex.quote(record)} 2>/dev/null | grep -q '^end '; "
                  "do sleep 0.1; i=$((i + 1)); done; exit $status")
        with running("script", xvfb, args=["-qefc", prompt, "/dev/null"],
                     stdin=subprocess.PIPE) as (game, reader):
            record_typed_12(game, reader, model)
            game.proc.stdin.write("\x03")  # Ctrl+C typed in the prompt's window
            game.proc.stdin.flush()
            # The status is the prompt's, not the game's: cmd gives up its wait at Ctrl+C, and
            # Wine at times ends it by force (137) while the game ends its own way. That the
            # game ended at once and whole is in the time and the recording.
            status, seconds = game.wait_exit(10)
            check(seconds < EXIT_SECONDS, f"Ctrl+C in the prompt took {seconds:.2f} s to end "
                  "the game")
            print(f"Ctrl+C in the prompt: the game ended after {seconds:.2f} s (the prompt's "
                  f"status {status})")
        lines = check_whole_recording(record, model)
        print(f"Ctrl+C in the prompt: a whole recording of {lines} lines")


def scenario_sound_off(args, model, xvfb, places):
    with running(args.korvalen, xvfb, audio_driver="no-such-driver") as (game, reader):
        wait_for_picture(reader, model.menu, "the main menu")
        lines = game_lines(game)
        check(len(lines) == 1 and lines[0].startswith("korvalen: sound is off (") and
              lines[0].endswith(")"), f"standard error: {lines!r}")
        close_and_check_exit(game)


def scenario_settings_kept(args, model, xvfb, places):
    # Ctrl+M mutes: the settings file appears in %APPDATA%\korvalen, whole, its lines ended
    # the Windows way. A key a later version might write is added; the next run reads the file,
    # and its Ctrl+M replaces the file (over the old one) keeping that key.
    folder = places.settings
    path = os.path.join(folder, "settings.toml")

    def mute_toggled(want):
        with running(args.korvalen, xvfb) as (game, reader):
            wait_for_picture(reader, model.menu, "the main menu")
            game.focus()
            game.keys("ctrl+m")
            wait_for(lambda: os.path.exists(path) and f"muted = {want}" in
                     open(path, "rb").read().decode(), 10, f"muted = {want} in {path}")
            close_and_check_exit(game)
        with open(path, "rb") as f:
            return f.read()

    text = mute_toggled("true")
    check(text.count(b"\n") > 3 and text.count(b"\n") == text.count(b"\r\n"),
          f"settings lines not ended with CR LF: {text!r}")
    with open(path, "ab") as f:
        f.write(b"later_key = 3\r\n")
    text = mute_toggled("false")
    check(b"later_key = 3\r\n" in text, f"the unknown key was not kept: {text!r}")
    check(sorted(os.listdir(folder)) == ["settings.toml"],
          f"the settings folder holds {sorted(os.listdir(folder))}")
    print(f"settings kept in {path}, {len(text)} bytes")


def scenario_last_session(args, model, xvfb, places):
    # The session is recorded in %LOCALAPPDATA%\korvalen as on Linux, byte for byte the same
    # format, so that the runner built for this machine plays it to what the window showed.
    with running(args.korvalen, xvfb) as (game, reader):
        wait_for_picture(reader, model.menu, "the main menu")
        game.focus()
        game.type("12")
        wait_for_picture(reader, model.typed, "the typed 12 on the menu", 10)
        close_and_check_exit(game)
    path = os.path.join(places.local, "last-session.txt")
    check(os.path.exists(path), f"no last session at {path}")
    with open(path, "rb") as f:
        data = f.read()
    check(b"\r" not in data, "the recording's lines are not ended as on every other system")
    sessions = os.path.join(places.local, "sessions")
    kept = os.listdir(sessions) if os.path.isdir(sessions) else []
    check(len(kept) == 1, f"the sessions kept in {sessions}: {kept}")
    with open(os.path.join(sessions, kept[0]), "rb") as f:
        check(f.read() == data, f"the session kept as {kept[0]} is not the last session")
    linked = os.path.samefile(path, os.path.join(sessions, kept[0]))
    played = model_pictures.run_headless(model.headless, [f"play {path}", "screen end"])
    check(played["end"] in model.typed, "the native runner played the recording to another "
                                        "picture than the window showed")
    print(f"last session: {len(data)} bytes, {'a second name of' if linked else 'a copy of'} "
          f"{kept[0]}, played back natively to the typed 12")


def wait_for_wine_server(prefix):
    """Until the Wine server of `prefix` has ended (some seconds after its last program)."""
    subprocess.run(["wineserver", "-w"], env=dict(os.environ, WINEPREFIX=prefix), timeout=120,
                   check=True)


def played_natively(model, path):
    """The picture the native runner ends on when it plays the recording `path`."""
    return model_pictures.run_headless(model.headless, [f"play {path}", "screen end"])["end"]


def record_typed_12(game, reader, model):
    """In a game started to record: the menu, 12 typed and seen; the window closed."""
    wait_for_picture(reader, model.menu, "the main menu")
    game.focus()
    game.type("12")
    wait_for_picture(reader, model.typed, "the typed 12 on the menu", 10)


def shown_or_ended(game, reader, pictures):
    """"shown" when the window shows one of `pictures` (under the window's messages: PLAYBACK
    over a playback), "ended" when the program has ended (its window with it), else None."""
    try:
        if model_pictures.in_outside_messages(reader.picture(), pictures):
            return "shown"
    except TestFailure:  # the window went as it was read
        if game.proc.poll() is None:
            raise
    return "ended" if game.proc.poll() is not None else None


def check_whole_recording(path, model):
    check(os.path.exists(path), f"no recording at {path}")
    with open(path, "rb") as f:
        lines = f.read().splitlines()
    check(lines and lines[-1].startswith(b"end "), f"{path} has no end line: {lines[-1:]!r}")
    check(played_natively(model, path) in model.typed,
          f"the native runner played {path} to another picture than the window showed")
    return len(lines)


def scenario_user_named_outside_the_code_page(args, model, xvfb, places):
    # A Windows user whose name is not ASCII: the settings and the last session go into that
    # user's own folders, and no folder of another spelling of the name appears (as UTF-8 read
    # in the ANSI code page spells it: JosÃ©).
    user = "José"
    home = Places(args.wine_prefix, user)
    home.clear()
    # Wine takes the user's name and folders when its server starts for the prefix: a server
    # still up from the test before runs the program as that test's user; so this test waits
    # for it to end, and the next one for this test's.
    wait_for_wine_server(args.wine_prefix)

    def other_spellings():
        return [name for name in os.listdir(home.users) if name.startswith("Jos") and
                name != user]
    for name in other_spellings():  # left by a run that failed
        shutil.rmtree(os.path.join(home.users, name))
    try:
        with running(args.korvalen, xvfb, extra_env={"USER": user}) as (game, reader):
            wait_for_picture(reader, model.menu, "the main menu")
            game.focus()
            game.keys("ctrl+m")
            settings = os.path.join(home.settings, "settings.toml")
            wait_for(lambda: os.path.exists(settings), 30, f"the settings in {settings}")
            game.type("12")
            wait_for_picture_under_messages(reader, model.typed, "the typed 12 on the menu")
            close_and_check_exit(game)
        lines = check_whole_recording(os.path.join(home.local, "last-session.txt"), model)
        check(not other_spellings(), f"folders of another spelling of {user}: "
                                     f"{other_spellings()}")
        print(f"{user}: settings in {home.settings}, last session ({lines} lines) in "
              f"{home.local}")
    finally:
        home.clear()
        wait_for_wine_server(args.wine_prefix)


def scenario_recordings_named_outside_the_code_page(args, model, xvfb, places):
    # --record names no ANSI code page holds together: each file is made under its own name,
    # whole, and plays, natively, and in the window to its end: with --play, and given alone
    # as when it is dropped on korvalen.exe.
    names = ["Łukasz gra.txt", "Игра.txt"]
    with tempfile.TemporaryDirectory(prefix="korvalen-wine-") as tmp:
        for name in names:
            with running(args.korvalen, xvfb,
                         args=["--record", windows_path(os.path.join(tmp, name))]) as (game,
                                                                                       reader):
                record_typed_12(game, reader, model)
                # The session goes on a while with the typed 12, so that its playback shows it
                # as long, however slowly this machine takes its screenshots.
                time.sleep(PLAYED_SECONDS)
                close_and_check_exit(game)
        check(sorted(os.listdir(tmp)) == sorted(names), f"the recordings: {os.listdir(tmp)}")
        for name in names:
            check_whole_recording(os.path.join(tmp, name), model)
        for words in (["--play", windows_path(os.path.join(tmp, names[0]))],
                      [windows_path(os.path.join(tmp, names[1]))]):
            with running(args.korvalen, xvfb, args=words) as (game, reader):
                seen = wait_for(lambda: shown_or_ended(game, reader, model.typed), 30,
                                f"{words}: the typed 12")
                check(seen == "shown", f"{words}: the playback ended before it showed the "
                                       "typed 12")
                status, _ = game.wait_exit(30)
                check(status == 0, f"{words}: the playback ended with status {status}")
        print(f"recorded and played, with --play and alone: {', '.join(names)}")


def scenario_error_in_a_message_box(args, model, xvfb, places):
    # Started as Explorer starts it, with no console and no standard handles (Wine's start), a
    # dropped file that is no recording is told in a message box, not in a window of the game;
    # the program ends with status 2 once the box is closed.
    exe = os.path.join(args.package, "korvalen.exe")
    readme = os.path.join(args.package, "README.txt")
    with running(args.wine, xvfb, args=["start", "/wait", "/unix", exe, readme]) as (game,
                                                                                      reader):
        _, _, width, height = game.geometry()
        check(width < 640 and height < 400, f"a window of {width}x{height}, not a message box")
        # The box shown a moment, as a player reads it, the program waiting all along.
        holds(lambda: game.proc.poll() is None, 0.5,
              "the program ended without waiting for the box")
        game.focus()
        game.keys("Return")
        status, _ = game.wait_exit(10)
        check(status == 2, f"exit status {status} after the message box")
        print(f"a message box of {width}x{height}; status 2 once closed")


def scenario_portable(args, model, xvfb, places):
    # With portable.txt beside korvalen.exe the settings and the sessions are kept beside it,
    # and the user's folders are left alone.
    with tempfile.TemporaryDirectory(prefix="korvalen-wine-") as tmp:
        copy = os.path.join(tmp, "KORVALEN")
        shutil.copytree(args.package, copy)
        open(os.path.join(copy, "portable.txt"), "w").close()
        with running(args.wine, xvfb, args=[os.path.join(copy, "korvalen.exe")]) as (game,
                                                                                      reader):
            wait_for_picture(reader, model.menu, "the main menu")
            game.focus()
            game.keys("ctrl+m")
            settings = os.path.join(copy, "settings.toml")
            wait_for(lambda: os.path.exists(settings), 30, f"the settings in {settings}")
            game.type("12")
            wait_for_picture_under_messages(reader, model.typed, "the typed 12 on the menu")
            close_and_check_exit(game)
        lines = check_whole_recording(os.path.join(copy, "last-session.txt"), model)
        sessions = os.listdir(os.path.join(copy, "sessions"))
        check(len(sessions) == 1, f"the sessions kept beside korvalen.exe: {sessions}")
        for folder in (places.settings, places.local):
            check(not os.path.exists(folder), f"a portable game made {folder}")
        print(f"portable: settings.toml, sessions\\{sessions[0]} and last-session.txt ({lines} "
              "lines) beside korvalen.exe")


def scenario_command_line_answers(args, model, xvfb, places):
    # To pipes and files, as a script or a redirected prompt runs it: --version and --help
    # print, a mistake is told on standard error with status 2, names in UTF-8, before any
    # window.
    def run(*words, **options):
        return subprocess.run([args.korvalen, *words], env=xvfb.env(), timeout=60,
                              **({"capture_output": True} | options))

    version = run("--version")
    check(version.returncode == 0 and version.stdout.rstrip(b"\r\n").decode() ==
          f"korvalen {args.version}", f"--version: {version.returncode} {version.stdout!r}")
    with tempfile.TemporaryDirectory(prefix="korvalen-wine-") as tmp:
        help_file = os.path.join(tmp, "help.txt")
        with open(help_file, "wb") as out:
            check(run("--help", stdout=out, capture_output=False).returncode == 0,
                  "--help failed")
        with open(help_file, encoding="utf-8") as f:
            usage = f.read()
        flowing = " ".join(usage.split())  # the help wraps its lines at blanks
        for place in ("%APPDATA%\\korvalen\\settings.toml", "%LOCALAPPDATA%\\korvalen\\",
                      "beside korvalen.exe when a file portable.txt is there"):
            check(place in flowing, f"--help does not name {place}")
        check("XDG" not in usage, "--help names the XDG folders on Windows")
        missing = os.path.join(tmp, "Игра.txt")
        cases = [(["--volume=101"], "korvalen: invalid volume '101' (a whole number from 0 to "
                                    "100)\nTry 'korvalen --help'.\n"),
                 (["--play", windows_path(missing)],
                  f"korvalen: {windows_path(missing)}: No such file or directory\n"),
                 ([os.path.join(args.package, "README.txt")], "README.txt: line 1: ")]
        for words, told in cases:
            result = run(*words)
            err = result.stderr.decode("utf-8").replace("\r\n", "\n")
            check(result.returncode == 2 and told in err,
                  f"{words}: status {result.returncode}, standard error {err!r}")
    print(f"--version: {version.stdout.strip().decode()}; --help: {len(usage)} characters; "
          f"{len(cases)} mistakes told")


SCENARIOS = {
    "title_menu_and_keys": scenario_title_menu_and_keys,
    "sound": scenario_sound,
    "interrupted": scenario_interrupted,
    "sound_off": scenario_sound_off,
    "settings_kept": scenario_settings_kept,
    "last_session": scenario_last_session,
    "user_named_outside_the_code_page": scenario_user_named_outside_the_code_page,
    "recordings_named_outside_the_code_page": scenario_recordings_named_outside_the_code_page,
    "error_in_a_message_box": scenario_error_in_a_message_box,
    "portable": scenario_portable,
    "command_line_answers": scenario_command_line_answers,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvalen", required=True, help="runs the zip's korvalen.exe")
    parser.add_argument("--wine", required=True, help="runs any program in the same prefix")
    parser.add_argument("--package", required=True, help="the zip's folder")
    parser.add_argument("--version", required=True, help="the project's version")
    parser.add_argument("--headless", required=True)
    parser.add_argument("--wine-prefix", required=True, help="the prefix the wrapper runs in")
    parser.add_argument("scenario", choices=SCENARIOS)
    args = parser.parse_args()

    def body(_):
        model = Model(args.headless)
        # Each run starts without kept files, as on a new machine, and leaves none.
        places = Places(args.wine_prefix)
        places.clear()
        try:
            with private_display() as xvfb:
                SCENARIOS[args.scenario](args, model, xvfb, places)
        finally:
            places.clear()
    return run_check(body, None, {})


if __name__ == "__main__":
    sys.exit(main())
