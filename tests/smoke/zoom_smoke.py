#!/usr/bin/env python3
"""The view's zoom in the real program on a private Xvfb screen, driven through xdotool.

  zoom_smoke.py plain --tamso BIN      without a window manager
  zoom_smoke.py wm    --tamso BIN      with openbox

A 6000 x 4000 photograph (ImageMagick's plasma with noise, as a PPM so that its pixels are
known exactly): "-" and "+" (and the keypad's) step the zoom and the title shows it;
Ctrl+0 goes back to 1:1; Ctrl+wheel zooms around the pointer (the picture pixel under it
stays there); "/" shows the whole photograph, close to ImageMagick's -scale of the same
size and far from nearest-neighbour sampling; an area drawn with the mouse at 50 % crops
exactly the picture pixels under it.
"""

import math
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_smoke as ds  # noqa: E402  (the shared screen and window helpers)
import view_smoke as vs  # noqa: E402  (windows by title, focus, keys)

check = ds.check
failures = ds.failures
W, H = 6000, 4000


def make_photo(path):
    subprocess.run([ds.CONVERT, "-seed", "7", "-size", "600x400", "plasma:fractal", "-resize",
                    f"{W}x{H}!", "-seed", "3", "-attenuate", "0.5", "+noise", "Gaussian",
                    "-depth", "8", path], check=True, capture_output=True, timeout=120)
    return ds.read_ppm(open(path, "rb").read())


def title_ending(env, tail):
    win = ds.main_window(env, "photo.ppm (")
    return win if win and win[5].endswith(tail) else None


# A zoom step on this photograph takes milliseconds, but seconds in a sanitizer build.
STEP_TIMEOUT = 60


def press(env, key, tail, timeout=STEP_TIMEOUT):
    vs.keys(env, key)
    return ds.wait_for(tail, timeout, lambda: title_ending(env, tail))


def wheel(env, button, count, tail):
    args = ["keydown", "ctrl"] + ["click", str(button)] * count + ["keyup", "ctrl"]
    vs.xdo(env, *args)
    return ds.wait_for(tail, STEP_TIMEOUT, lambda: title_ending(env, tail))


def rgb(picture, x, y):
    w, _, px = picture
    i = (y * w + x) * 3
    return tuple(px[i:i + 3])


def client_origin(env, photo, expect_x=0, expect_y=0, crop=None):
    """The screen position of the client area's top-left, found where the picture's row
    `expect_y` (from column expect_x) shows at 1:1 just below the menu bar."""
    win = vs.window_by_title(env, "photo.ppm (")
    shot = ds.screenshot(env)
    if not win or not shot:
        return None, shot
    source = crop or photo
    pw = source[0]
    want = bytes(source[2][(expect_y * pw + expect_x) * 3:(expect_y * pw + expect_x + 120) * 3])
    sw, _, spx = shot
    for dy in range(0, 90):
        for dx in range(0, 6):
            x, y = win[1] + dx, win[2] + dy
            i = (y * sw + x) * 3
            if spx[i:i + len(want)] == want:
                return (x, y), shot
    return None, shot


def region(shot, x0, y0, w, h):
    sw, _, spx = shot
    return b"".join(spx[((y0 + r) * sw + x0) * 3:((y0 + r) * sw + x0 + w) * 3] for r in range(h))


def rmse(a, b):
    return math.sqrt(sum((p - q) ** 2 for p, q in zip(a, b)) / max(1, len(a))) / 255.0


def scaled(path, op, w, h, x0, y0, cw, ch):
    out = subprocess.run([ds.CONVERT, path, op, f"{w}x{h}!", "-crop", f"{cw}x{ch}+{x0}+{y0}",
                          "+repage", "-depth", "8", "ppm:-"], capture_output=True, check=True,
                         timeout=120).stdout
    return ds.read_ppm(out)[2]


def run(opts, work):
    needed = ("Xvfb", "xdotool", "xwininfo", "import") + (("openbox",) if opts.case == "wm" else ())
    for name in needed:
        if not shutil.which(name):
            check(False, f"{name} is installed (scripts/setup installs it)")
            return 1
    path = os.path.join(work, "photo.ppm")
    photo = make_photo(path)
    with ds.private_screen(work, opts.case == "wm") as env:
        if env is None:
            check(False, "Xvfb starts")
            return 1
        program = ds.Program(opts.tamso, [path], env, work, "zoom-" + opts.case)
        try:
            win = ds.wait_for("window", 30, lambda: title_ending(env, "Tamso 1.A/16"))
            if not check(win is not None, "the photograph opens at 1:1, the title as ever"):
                print(program.output())
                return 1
            win = vs.window_by_title(env, "photo.ppm (")
            vs.focus(env, win)
            origin = ds.wait_for("picture", 15, lambda: client_origin(env, photo)[0])
            if not check(origin is not None, "the picture's pixels show at the client's top-left"):
                return 1
            cx, cy = origin
            # The client area's corner from the window's: the same wherever the window goes.
            off = (cx - win[1], cy - win[2])

            def client_corner():
                w = vs.window_by_title(env, "photo.ppm (")
                return w[1] + off[0], w[2] + off[1]

            # The keys, and the title after them.
            for key, tail in (("minus", " - 66.7%"), ("minus", " - 50%"), ("KP_Add", " - 66.7%"),
                              ("KP_Subtract", " - 50%"), ("plus", " - 66.7%"),
                              ("ctrl+0", "Tamso 1.A/16")):
                check(press(env, key, tail) is not None, f"{key} gives a title ending {tail!r}")

            # Ctrl+wheel around the pointer: at 1:1 from the top-left, one notch up with the
            # pointer at (600, 400) shows picture pixel (600, 400) there at 150 %.
            px, py = 600, 400
            vs.xdo(env, "mousemove", str(cx + px), str(cy + py))
            time.sleep(0.3)
            ok = wheel(env, 4, 1, " - 150%") is not None
            check(ok, "Ctrl+wheel away from the user zooms in a step (150 %)")

            def under_pointer():
                """The points near the pointer that do not show what they should."""
                shot = ds.screenshot(env)
                wrong = []
                for k in range(0, 60, 7):
                    vx, vy = 1.5 * px + k, 1.5 * py + k  # view pixels under (px+k, py+k)
                    want = rgb(photo, int(vx // 1.5), int(vy // 1.5))
                    got = vs.pixel(shot, cx + px + k, cy + py + k)
                    if got != want:
                        wrong.append((k, got, want))
                return wrong

            wrong = under_pointer()
            for _ in range(80):  # the repaint may still be on its way
                if not wrong:
                    break
                time.sleep(0.25)
                wrong = under_pointer()
            check(not wrong, "the picture pixel under the pointer stays under it" +
                  (f" (wrong: {wrong[:3]})" if wrong else ""))
            check(wheel(env, 5, 2, " - 66.7%") is not None,
                  "two notches towards the user: two steps smaller (66.7 %)")
            check(wheel(env, 4, 1, "Tamso 1.A/16") is not None, "and back to 1:1")

            # Fit: the whole photograph, area averaged.
            fitted = press(env, "slash", "%")
            check(fitted is not None, "/ fits the photograph into the window")
            percent = float(fitted[5].rsplit(" - ", 1)[1].rstrip("%")) if fitted else 100
            guess = int(W * percent / 100)
            references = {}
            for fw in range(guess - 4, guess + 5):
                fh = -(-H * fw // W)
                references[(fw, fh)] = scaled(path, "-scale", fw, fh, 0, 0, 600, 400)
            best = None
            for _ in range(40):  # the window follows the fit, then paints
                time.sleep(0.5)
                cx, cy = client_corner()
                sample = region(ds.screenshot(env), cx, cy, 600, 400)
                best = min((rmse(sample, ref), fw, fh) for (fw, fh), ref in references.items())
                if best[0] < 0.02:
                    break
            near = rmse(sample, scaled(path, "-sample", best[1], best[2], 0, 0, 600, 400))
            check(best[0] < 0.02,
                  f"the fitted photograph is ImageMagick's -scale {best[1]}x{best[2]} within "
                  f"RMSE {best[0]:.4f} (nearest-neighbour -sample: {near:.4f})")
            check(best[0] * 2 < near, "and clearly closer to it than nearest-neighbour sampling")

            # An area drawn at 50 % crops the picture pixels under it.
            press(env, "ctrl+0", "Tamso 1.A/16")
            press(env, "minus", " - 66.7%")
            press(env, "minus", " - 50%")
            for _ in range(8):
                vs.keys(env, "Home", "Prior")
            time.sleep(0.5)
            cx, cy = client_corner()
            vs.xdo(env, "mousemove", str(cx + 100), str(cy + 100))
            vs.xdo(env, "mousedown", "1")
            time.sleep(0.3)
            vs.xdo(env, "mousemove", str(cx + 200), str(cy + 150))
            time.sleep(0.3)
            vs.xdo(env, "mousemove", str(cx + 301), str(cy + 201))
            shown = ds.wait_for("area title", 20,
                                lambda: ds.main_window(env, "200, 200: 403x203"))
            vs.xdo(env, "mouseup", "1")
            check(shown is not None, "while drawing at 50 % the title shows the picture's "
                                     "area 200, 200: 403x203")
            time.sleep(0.5)
            cropped = None
            for _ in range(3):
                vs.keys(env, "alt+e")
                time.sleep(0.6)
                vs.keys(env, "o")
                cropped = ds.wait_for("crop", 30, lambda: ds.main_window(env, "(403x203x"))
                if cropped:
                    break
                vs.keys(env, "Escape", "Escape")
            check(cropped is not None, "Edit > Crop! makes the picture 403 x 203")
            press(env, "ctrl+0", "Tamso 1.A/16")
            time.sleep(0.8)
            want = b"".join(photo[2][((200 + r) * W + 200) * 3:((200 + r) * W + 603) * 3]
                            for r in range(203))
            crop = (403, 203, want)
            where, shot = None, None
            for _ in range(60):
                where, shot = client_origin(env, photo, crop=crop)
                if where:
                    break
                time.sleep(0.3)
            ok = False
            if where:
                ok = region(shot, where[0], where[1], 403, 203) == want
            check(ok, "the cropped picture is exactly the photograph's pixels "
                      "(200, 200) ... (602, 402)")
            text = program.output()
            check("Cannot" not in text, "no error on the way")
        finally:
            program.stop()
    return 1 if failures else 0


def main():
    return ds.case_main(run, "zoom")


if __name__ == "__main__":
    sys.exit(main())
