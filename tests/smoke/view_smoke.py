#!/usr/bin/env python3
"""The picture and the file commands as a newcomer uses them, in the real program on a
private Xvfb screen, driven by the keyboard through xdotool.

  view_smoke.py plain --tamso BIN      without a window manager
  view_smoke.py wm    --tamso BIN      with openbox

Steps: start with a JPEG made by cjpeg (title, pixels found in the window); open a
second picture through File > Open by typing its name; save it as BMP through Save As
(read back by ImageMagick); full screen of a picture larger than the screen is centred
and Esc leaves it; with the window manager, a resize by the user is fitted back to the
picture; File > Exit ends the program with status 0.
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


def tool(*args, **kw):
    return subprocess.run(list(args), capture_output=True, timeout=60, **kw)


def ppm_of(path):
    return ds.read_ppm(tool(ds.CONVERT, path, "-depth", "8", "ppm:-", check=True).stdout)


def xdo(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=30)


def keys(env, *names):
    for n in names:
        xdo(env, "key", "--clearmodifiers", n)
        time.sleep(0.15)


def window_by_title(env, part):
    """(id, x, y, w, h, title) with the position on the screen (a window manager's frame
    makes the tree's positions relative to the frame)."""
    win = ds.main_window(env, part)
    if not win:
        return None
    out = subprocess.run(["xwininfo", "-id", win[0]], env=env, capture_output=True, text=True,
                         timeout=30).stdout
    pos = {}
    for line in out.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X:", "Absolute upper-left Y:"):
            if line.startswith(key):
                pos[key[-2]] = int(line[len(key):])
    if "X" in pos and "Y" in pos:
        win = (win[0], pos["X"], pos["Y"], win[3], win[4], win[5])
    return win


def focus(env, win):
    xdo(env, "windowactivate", "--sync", str(int(win[0], 16)))
    xdo(env, "windowfocus", "--sync", str(int(win[0], 16)))
    time.sleep(0.3)


def full_screen_window(env, width, height):
    """Whether a window of ours covering the whole screen is mapped."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True,
                         timeout=30).stdout
    for line in out.splitlines():
        if '("tamso" "tamso")' in line and f" {width}x{height}+0+0" in line:
            wid = line.split()[0]
            if ds.viewable(env, wid):
                return True
    return False


def typing_reaches(env, window):
    """Waits until `window` (as window_by_title gives it) has the keyboard focus, so that
    the keys typed next reach it."""
    ds.focus_returns(env, int(window[0], 16), 5)


def file_menu(env, win, letter, done, timeout=8):
    """File > (letter) by the keyboard until `done()` answers (the menu may open late on a
    busy machine, and a letter typed before it opens is lost): up to three tries."""
    for _ in range(3):
        focus(env, win)
        keys(env, "alt+f")
        time.sleep(0.6)
        keys(env, letter)
        value = ds.wait_for("menu command", timeout, done)
        if value:
            return value
        keys(env, "Escape", "Escape")
        time.sleep(0.5)
    return None


def pixel(shot, x, y):
    w, _, px = shot
    i = (y * w + x) * 3
    return tuple(px[i:i + 3])


def run(opts, work):
    for name in ("Xvfb", "xdotool", "xwininfo", "import", "cjpeg") + (("openbox",) if opts.case == "wm" else ()):
        if not shutil.which(name):
            check(False, f"{name} is installed (scripts/setup installs it)")
            return 1
    server, display = ds.start_xvfb(shutil.which("Xvfb"))
    if not server:
        check(False, "Xvfb starts")
        return 1
    wm = None
    program = None
    try:
        env = ds.base_env(work)
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
        if opts.case == "wm":
            wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            time.sleep(1.0)

        pics = os.path.join(work, "pics")
        os.makedirs(pics)
        first_ppm = os.path.join(pics, "first.ppm")
        tool(ds.CONVERT, "-size", "320x240", "plasma:fractal", "-seed", "3", "-depth", "8",
             first_ppm, check=True)
        first = os.path.join(pics, "photo.jpg")
        with open(first, "wb") as out:
            subprocess.run(["cjpeg", "-quality", "90", first_ppm], stdout=out, check=True)
        decoded = ds.read_ppm(tool("djpeg", first, check=True).stdout)
        second = os.path.join(pics, "Wide.PPM")  # larger than the screen, and upper case
        tool(ds.CONVERT, "-size", "2000x1000", "gradient:yellow-navy", "-depth", "8",
             "ppm:" + second, check=True)

        program = ds.Program(opts.tamso, [first], env, work, "view-" + opts.case)
        title = "photo.jpg (320x240x16.7 million) - Tamso 1.A/16"
        win = ds.wait_for("window", 30, lambda: window_by_title(env, title))
        if not check(win is not None, f"the window is titled {title!r}"):
            print(program.output())
            return 1
        state = {}

        def shown():
            now = window_by_title(env, title) or win
            shot = ds.screenshot(env)
            state.update(win=now, shot=shot)
            return shot and ds.find_picture(shot, now, decoded)

        where = ds.wait_for("picture", 15, shown)
        check(where is not None, "the JPEG's pixels are in the window at 1:1")
        icon = subprocess.run(["xprop", "-id", state["win"][0], "_NET_WM_ICON"], env=env,
                              capture_output=True, text=True, timeout=30).stdout
        check("Icon (32 x 24)" in icon, "the window's icon is the picture's 32 x 24 thumbnail")
        check(state["win"][3] == 320, f"the client area is as wide as the picture ({state['win'][3]})")

        # File > Open by the keyboard, typing the second file's name into the dialog.
        dialog = file_menu(env, state["win"], "o", lambda: window_by_title(env, "Open Image File"))
        if check(dialog is not None, "File > Open shows the \"Open Image File\" dialog"):
            typing_reaches(env, dialog)
            xdo(env, "type", "--delay", "30", "Wide.PPM")
            keys(env, "Return")
        wide_title = "Wide.PPM (2000x1000x16.7 million) - Tamso 1.A/16"
        win = ds.wait_for("second picture", 20, lambda: window_by_title(env, wide_title))
        check(win is not None, f"the typed name is opened: {wide_title!r}")

        # Save As BMP, read back by ImageMagick.
        saved = os.path.join(pics, "saved.bmp")
        if win:
            dialog = file_menu(env, win, "a", lambda: window_by_title(env, "Save Image as"))
            if check(dialog is not None, "File > Save as shows the \"Save Image as\" dialog"):
                typing_reaches(env, dialog)
                keys(env, "ctrl+a")
                xdo(env, "type", "--delay", "30", "saved.bmp")
                keys(env, "Return")
            ok = ds.wait_for("saved file", 20, lambda: window_by_title(env, "saved.bmp (2000x1000"))
            check(ok is not None, "the title names the saved file")
            if check(os.path.isfile(saved), "saved.bmp is written"):
                info = tool("/usr/bin/identify", "-format", "%m %w %h", saved).stdout.decode()
                check(info.split()[1:] == ["2000", "1000"] and info.startswith("BMP"),
                      f"ImageMagick reads a 2000x1000 BMP ({info!r})")
                check(ppm_of(saved)[2] == ppm_of(second)[2], "the BMP holds the picture's pixels")

        # Full screen of the picture larger than the screen: 2000 x 1000 shrunk to 1024 x 512
        # and centred (black above and below); Esc leaves it.
        win = window_by_title(env, "saved.bmp") or win
        if win:
            focus(env, win)
            keys(env, "ctrl+f")
            time.sleep(1.0)
            shot = ds.screenshot(env)
            check(shot and full_screen_window(env, shot[0], shot[1]),
                  "Ctrl+F shows a window covering the screen")
            if shot:
                sw, sh = shot[0], shot[1]
                fh = sw // 2  # 2000 x 1000 shrunk to the screen's width
                y0 = (sh - fh) >> 1
                cx = sw // 2
                check(pixel(shot, cx, y0 // 2) == (0, 0, 0) and
                      pixel(shot, cx, y0 + fh + (sh - y0 - fh) // 2) == (0, 0, 0),
                      "full screen: black above and below the picture")
                check(all(pixel(shot, x, y) != (0, 0, 0)
                          for x, y in ((cx, y0), (cx, y0 + fh - 1), (1, sh // 2), (sw - 2, sh // 2))),
                      f"full screen: the picture fills {sw} x {fh} from row {y0}")
                check(pixel(shot, cx, y0 - 1) == (0, 0, 0) and pixel(shot, cx, y0 + fh) == (0, 0, 0),
                      "full screen: the picture is centred")
            keys(env, "Escape")
            gone = ds.wait_for("full screen gone", 5,
                               lambda: not full_screen_window(env, shot[0], shot[1]) if shot else True)
            back = window_by_title(env, "saved.bmp")
            check(gone and back is not None and ds.viewable(env, back[0]),
                  "Esc leaves the full screen and the main window is back")

        # With a window manager: a resize by the user is fitted back to the picture.
        if opts.case == "wm":
            small = os.path.join(pics, "small.jpg")
            subprocess.run(["cp", first, small], check=True)
            win = window_by_title(env, "saved.bmp")
            if win:
                dialog = file_menu(env, win, "o", lambda: window_by_title(env, "Open Image File"))
                if dialog:
                    typing_reaches(env, dialog)
                    xdo(env, "type", "--delay", "30", "small.jpg")
                    keys(env, "Return")
                win = ds.wait_for("small", 20, lambda: window_by_title(env, "small.jpg (320x240"))
                if check(win is not None, "a small picture opens under the window manager"):
                    xdo(env, "windowsize", str(int(win[0], 16)), "600", "500")
                    time.sleep(1.5)
                    now = window_by_title(env, "small.jpg (320x240")
                    check(now is not None and now[3] == 320,
                          f"a 600 x 500 resize is fitted back to the picture ({now and now[3:5]})")

        # File > Exit.
        win = window_by_title(env, "Tamso 1.A/16")
        if win:
            file_menu(env, win, "x", lambda: program.proc.poll() is not None)
        try:
            rc = program.proc.wait(timeout=20)
            check(rc == 0, f"File > Exit ends the program with status 0 (got {rc})")
        except subprocess.TimeoutExpired:
            check(False, "File > Exit ends the program")
        text = program.output()
        if text.strip():
            print(f"--- program output:\n{text}")
    finally:
        if program:
            program.stop()
        if wm:
            wm.terminate()
            wm.wait(timeout=10)
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
    return 1 if failures else 0


def main():
    return ds.case_main(run, "view")


if __name__ == "__main__":
    sys.exit(main())
