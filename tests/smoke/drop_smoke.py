#!/usr/bin/env python3
"""Eight pictures given to the real desktop program as a user gives them.

  drop_smoke.py drop [--wm openbox] --tamso BIN
      Dropped from a file manager over the X drag-and-drop protocol (file:// URIs,
      percent-encoded, CR LF) onto the main window: a full-screen slideshow shows them in
      order and the last one stays, named in the main window's title.
  drop_smoke.py args [--wm openbox] --tamso BIN
      The same eight names on the command line.
  drop_smoke.py folder [--wm openbox] --tamso BIN
      Their folder dropped alone: its first picture is opened (no slideshow), as
      `tamso FOLDER` opens it, and Space goes on to the second. Then the folder dropped
      with a loose picture: a slideshow over the folder's pictures and that one.

Exit status 77 means skipped (no X server program on this machine).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_smoke as ds  # noqa: E402

XDND = os.path.join(os.path.dirname(os.path.abspath(__file__)), "xdnd_drop.py")
SYSTEM_PYTHON = "/usr/bin/python3"  # python3-xlib is a Debian package
# A slide a second: eight show the order as well as twenty, in a third of the time.
COUNT = 8


def make_pictures(folder):
    """COUNT JPEGs of distinct colours in a folder whose name has a space."""
    os.makedirs(folder)
    paths = []
    for i in range(1, COUNT + 1):
        path = os.path.join(folder, f"photo {i:02d}.jpg")
        hue = (i - COUNT) * 360 // COUNT % 360  # distinct hues, the last one red
        subprocess.run([ds.CONVERT, "-size", "320x240", f"xc:hsl({hue},90%,50%)", "-quality", "90",
                        path], check=True)
        paths.append(path)
    return paths


def centre_colour(env):
    shot = ds.screenshot(env)
    if not shot:
        return None
    w, h, px = shot
    i = ((h // 2) * w + w // 2) * 3
    return tuple(px[i:i + 3])


def run(opts, work):
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        print("SKIP: Xvfb is not installed (package xvfb)")
        return ds.SKIP
    for tool in ("xwininfo", "import", "xdotool"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/setup installs it)")
            return ds.SKIP
    server, display = ds.start_xvfb(xvfb)
    if not server:
        print("SKIP: Xvfb did not start")
        return ds.SKIP
    wm = None
    program = None
    try:
        env = ds.base_env(work)
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
        if opts.wm:
            wm = subprocess.Popen([opts.wm], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            time.sleep(1)
        # One second a slide, full screen (the defaults but for the pause).
        ini_dir = os.path.join(env["XDG_CONFIG_HOME"], "tamso")
        os.makedirs(ini_dir)
        first = ds.Program(opts.tamso, [], env, work, "fresh")
        ds.wait_for("window", 30, lambda: ds.main_window(env, "Tamso"))
        first.end_by(15, "SIGTERM after the first start")
        first.stop()
        ini = os.path.join(ini_dir, "tamso.ini")
        ds.rewrite_options(ini, set(), {"SSNSecondsDelay": "1"})
        pictures = make_pictures(os.path.join(work, "My Photos"))

        if opts.mode == "folder":
            return drop_folder(opts, env, work, pictures)
        args = pictures if opts.mode == "args" else []
        program = ds.Program(opts.tamso, args, env, work, "tamso")
        if opts.mode == "drop":
            window = ds.wait_for("window", 30, lambda: ds.main_window(env, "Tamso 1.A/16"))
            if not ds.check(window is not None, "the main window appears"):
                print(program.output())
                return 1
            time.sleep(0.5)
            rc = subprocess.run([SYSTEM_PYTHON, XDND, "--title", "Tamso 1.A/16"] + pictures,
                                env=env, timeout=60).returncode
            ds.check(rc == 0, f"the window takes the drop of {COUNT} file URIs")
        colours = []

        def last_shown():
            c = centre_colour(env)
            if c and (not colours or colours[-1] != c):
                colours.append(c)
            return ds.main_window(env, f"photo {COUNT:02d}.jpg")

        window = ds.wait_for("last slide", 60, last_shown)
        ds.check(window is not None, f"the last slide, photo {COUNT:02d}.jpg, is the document")
        time.sleep(1)
        last_shown()
        ds.check(len(colours) >= COUNT - 2, f"the screen showed one slide after the other "
                                    f"({len(colours)} different pictures seen)")
        final = colours[-1] if colours else None
        ds.check(final is not None and final[0] > 200 and final[1] < 60,
                 f"the last slide stays on the screen full screen (centre {final})")
        subprocess.run(["xdotool", "key", "Escape"], env=env, timeout=30)

        def main_window_back():
            w = ds.main_window(env, f"photo {COUNT:02d}.jpg")
            return w if w is not None and ds.viewable(env, w[0]) else None

        window = ds.wait_for("main window", 10, main_window_back)
        ds.check(window is not None,
                 "Escape ends full screen and the main window shows the last picture")
        program.end_by(15, "SIGTERM at the end")
        text = program.output()
        if text.strip():
            print(f"--- program output:\n{text}")
    finally:
        if program:
            program.stop()
        if wm:
            wm.terminate()
            wm.wait()
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
    return 1 if ds.failures else 0


def drop(env, names):
    return subprocess.run([SYSTEM_PYTHON, XDND, "--title", "Tamso 1.A/16"] + names,
                          env=env, timeout=60).returncode


def drop_folder(opts, env, work, pictures):
    folder = os.path.dirname(pictures[0])
    program = ds.Program(opts.tamso, [], env, work, "tamso")
    try:
        window = ds.wait_for("window", 30, lambda: ds.main_window(env, "Tamso 1.A/16"))
        if not ds.check(window is not None, "the main window appears"):
            print(program.output())
            return 1
        time.sleep(0.5)
        # File managers send a folder's URI with a trailing slash.
        ds.check(drop(env, [folder + "/"]) == 0, "the window takes the drop of a folder")
        window = ds.wait_for("first picture", 30, lambda: ds.main_window(env, "photo 01.jpg"))
        ds.check(window is not None, "the folder's first picture, photo 01.jpg, is opened")
        ds.check(window is not None and ds.viewable(env, window[0]) and window[3] < 640,
                 f"... in the main window, not a full-screen slideshow ({window})")
        if window:
            subprocess.run(["xdotool", "windowfocus", "--sync", str(int(window[0], 16))],
                           env=env, capture_output=True, timeout=30)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "space"], env=env, timeout=30)
        window = ds.wait_for("second picture", 30, lambda: ds.main_window(env, "photo 02.jpg"))
        ds.check(window is not None, "Space goes on to photo 02.jpg of the dropped folder")

        loose = os.path.join(work, "loose.jpg")
        subprocess.run([ds.CONVERT, "-size", "320x240", "xc:white", loose], check=True)
        ds.check(drop(env, [folder, loose]) == 0, "the window takes a folder and a file")
        window = ds.wait_for("last slide", 60, lambda: ds.main_window(env, "loose.jpg"))
        ds.check(window is not None,
                 "the slideshow went over the folder's pictures and ended on the loose file")
        subprocess.run(["xdotool", "key", "Escape"], env=env, timeout=30)
        program.end_by(15, "SIGTERM at the end")
        text = program.output()
        if text.strip():
            print(f"--- program output:\n{text}")
    finally:
        program.stop()
    return 1 if ds.failures else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("mode", choices=["drop", "args", "folder"])
    ap.add_argument("--wm")
    ap.add_argument("--tamso", required=True)
    opts = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="tamso-drop-") as work:
        return run(opts, work)


if __name__ == "__main__":
    sys.exit(main())
