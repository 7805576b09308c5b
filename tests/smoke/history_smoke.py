#!/usr/bin/env python3
"""Ctrl+Z, Ctrl+Y and the Undo item in the real program on a private Xvfb screen.

  history_smoke.py plain --tamso BIN      without a window manager
  history_smoke.py wm    --tamso BIN      with openbox

A picture of four coloured quarters is flipped twice through the Edit menu; Ctrl+Z steps
back through both flips, Ctrl+Y forward again; Alt+Backspace (Undo) after a step goes
back to where the step left, and Ctrl+Y then still reaches the newest picture. The
quarter shown at the picture's lower left tells each state apart.
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_smoke as ds  # noqa: E402
import view_smoke as vs  # noqa: E402

check = ds.check
failures = ds.failures
COLOURS = {"red": (255, 0, 0), "blue": (0, 0, 255), "green": (0, 128, 0), "yellow": (255, 255, 0)}
# Each action, and the quarter at the lower left afterwards (red, blue over green, yellow).
STEPS = [
    (("alt+e", "h"), "yellow", "Flip Horizontal"),
    (("alt+e", "v"), "blue", "Flip Vertical"),
    (("ctrl+z",), "yellow", "Ctrl+Z: back before the vertical flip"),
    (("ctrl+z",), "green", "Ctrl+Z: back to the picture as read"),
    (("ctrl+z",), "green", "Ctrl+Z at the first picture changes nothing"),
    (("ctrl+y",), "yellow", "Ctrl+Y: forward to the horizontal flip"),
    (("alt+BackSpace",), "green", "Undo after a step goes back to where it left"),
    (("ctrl+y",), "yellow", "Ctrl+Y after that Undo"),
    (("ctrl+y",), "blue", "Ctrl+Y reaches the newest picture: nothing was lost"),
]


def lower_left(env, win):
    shot = ds.screenshot(env)
    if not shot:
        return None
    sw, _, px = shot
    x, y = win[1] + 20, win[2] + win[4] - 20
    i = (y * sw + x) * 3
    return tuple(px[i:i + 3])


def name_of(rgb):
    if rgb is None:
        return None
    return min(COLOURS, key=lambda n: sum(abs(a - b) for a, b in zip(COLOURS[n], rgb)))


def run(opts, work):
    needed = ("Xvfb", "xdotool", "xwininfo", "import") + (("openbox",) if opts.case == "wm" else ())
    for name in needed:
        if not shutil.which(name):
            print(f"SKIP: {name} is not installed (scripts/setup installs it)")
            return ds.SKIP
    picture = os.path.join(work, "quarters.bmp")
    subprocess.run([ds.CONVERT, "(", "-size", "120x80", "xc:red", "xc:blue", "+append", ")",
                    "(", "-size", "120x80", "xc:green", "xc:yellow", "+append", ")", "-append",
                    "BMP3:" + picture], check=True, timeout=60)
    with ds.private_screen(work, opts.case == "wm") as env:
        if env is None:
            check(False, "Xvfb starts")
            return 1
        program = ds.Program(opts.tamso, [picture], env, work, "history-" + opts.case)
        try:
            win = ds.wait_for("window", 30, lambda: vs.window_by_title(env, "quarters.bmp"))
            if not check(win is not None, "the picture opens"):
                print(program.output())
                return 1
            time.sleep(0.5)
            check(name_of(lower_left(env, win)) == "green", "the lower left quarter is green")
            for keys, colour, what in STEPS:
                # A menu that opens late (a slow build under a window manager) takes its
                # letter as nothing: the menu is tried again once it is closed.
                for _ in range(3 if len(keys) > 1 else 1):
                    vs.focus(env, win)
                    for k in keys:
                        vs.keys(env, k)
                        time.sleep(1.0 if k.startswith("alt+") and len(keys) > 1 else 0.3)
                    seen = ds.wait_for(what, 6, lambda: name_of(lower_left(env, win)) == colour)
                    if seen:
                        break
                    vs.keys(env, "Escape", "Escape")
                check(bool(seen), f"{what}: {colour} at the lower left "
                                  f"(seen {name_of(lower_left(env, win))})")
            text = program.output()
            if text.strip():
                print(f"--- program output:\n{text}")
        finally:
            program.stop()
    return 1 if failures else 0


def main():
    return ds.case_main(run, "history")


if __name__ == "__main__":
    sys.exit(main())
