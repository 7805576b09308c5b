#!/usr/bin/env python3
"""Stepping through a folder in the real program on a private Xvfb screen, by the keys.

  folder_smoke.py plain --tamso BIN      without a window manager
  folder_smoke.py wm    --tamso BIN      with openbox

A folder of 500 files: 300 pictures named img1 ... img300 in mixed case and formats, and
200 others (text files, and files with a picture's extension that hold no picture, which
sort between the pictures). `tamso FOLDER` opens img1.gif; Backspace wraps to img300, Space
back to img1, and further presses of Space walk img2, img3, ... in natural order, passing
over the other files; a folder change (a picture added) shows up at the next step.
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_smoke as ds  # noqa: E402  (the shared screen and window helpers)

check = ds.check
failures = ds.failures
PICTURES = 300
FORMATS = ("jpg", "gif", "bmp", "pcx", "tif")


def picture_name(n):
    stem = "IMG" if n % 3 == 0 else "img"
    return f"{stem}{n}.{FORMATS[n % len(FORMATS)]}"


def make_folder(folder):
    os.makedirs(folder)
    sources = {}
    for i, fmt in enumerate(FORMATS):
        path = os.path.join(folder, "source." + fmt + ".src")
        coder = "bmp3" if fmt == "bmp" else fmt  # the classic BMP header
        subprocess.run([ds.CONVERT, "-size", f"{40 + i}x30", "xc:teal", "-depth", "8", coder + ":" + path],
                       check=True, capture_output=True, timeout=60)
        sources[fmt] = path
    for n in range(1, PICTURES + 1):
        shutil.copyfile(sources[FORMATS[n % len(FORMATS)]], os.path.join(folder, picture_name(n)))
    for n in range(1, 101):
        with open(os.path.join(folder, f"img{n}.txt"), "w") as f:
            f.write("notes\n")
        with open(os.path.join(folder, f"img{n}x.jpg"), "w") as f:  # after img{n}, no picture
            f.write("not a picture\n")
    for path in sources.values():
        os.remove(path)


def xdo(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=30)


def title_with(env, name):
    return ds.main_window(env, name + " (")


def press_until(env, key, name, timeout=10):
    """Presses `key` in the main window and waits for the title to name `name`."""
    win = ds.main_window(env, "Tamso 1.A/16")
    if win:
        xdo(env, "windowfocus", "--sync", str(int(win[0], 16)))
    xdo(env, "key", "--clearmodifiers", key)
    return ds.wait_for(name, timeout, lambda: title_with(env, name))


def run(opts, work):
    needed = ("Xvfb", "xdotool", "xwininfo") + (("openbox",) if opts.case == "wm" else ())
    for name in needed:
        if not shutil.which(name):
            check(False, f"{name} is installed (scripts/setup installs it)")
            return 1
    with ds.private_screen(work, opts.case == "wm") as env:
        if env is None:
            check(False, "Xvfb starts")
            return 1
        program = None
        try:
            folder = os.path.join(work, "mixed")
            make_folder(folder)
            check(len(os.listdir(folder)) == 500, "the folder holds 500 files")

            program = ds.Program(opts.tamso, [folder], env, work, "folder-" + opts.case)
            first = ds.wait_for("window", 30, lambda: title_with(env, picture_name(1)))
            if not check(first is not None,
                         f"tamso FOLDER opens the folder's first picture, {picture_name(1)}"):
                print(program.output())
                return 1
            time.sleep(0.5)
            check(press_until(env, "BackSpace", picture_name(PICTURES)) is not None,
                  f"Backspace wraps to the last picture, {picture_name(PICTURES)}")
            check(press_until(env, "space", picture_name(1)) is not None,
                  "Space wraps back to the first picture")
            walked = []
            for n in range(2, 13):
                if not press_until(env, "space", picture_name(n)):
                    break
                walked.append(n)
            check(walked == list(range(2, 13)),
                  f"Space walks img2 ... img12 in natural order past the other files ({walked})")
            shutil.copyfile(os.path.join(folder, picture_name(5)), os.path.join(folder, "img12a.bmp"))
            check(press_until(env, "space", "img12a.bmp") is not None,
                  "a picture added to the folder shows up at the next step")
            check(press_until(env, "BackSpace", picture_name(12)) is not None,
                  "Backspace steps back")
            text = program.output()
            check("Cannot open" not in text, "no error on the way")
        finally:
            if program:
                program.stop()
    return 1 if failures else 0


def main():
    return ds.case_main(run, "folder")


if __name__ == "__main__":
    sys.exit(main())
