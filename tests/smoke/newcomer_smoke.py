#!/usr/bin/env python3
"""What a newcomer trips over first, tried in the real program on a private Xvfb screen.

  newcomer_smoke.py plain --tamso BIN    without a window manager
  newcomer_smoke.py wm    --tamso BIN    with openbox
  newcomer_smoke.py dark  --tamso BIN    a dialog under the desktop's dark GTK theme and
                                         under Qt's own light palette; under the dark one
                                         also the toolbar and the dialogs that draw
                                         surfaces of their own

Steps: a wheel notch scrolls a few dozen pixels (Shift+wheel and the horizontal wheel
sideways); a toolbar button's legend does not show over the picture after the dialog
the button opened is closed (and does show while the pointer rests on the button);
a name is shown as on disk and File > Delete deletes that file, not its twin in
another case; Ctrl+O opens the Open dialog and Ctrl+Q ends the program; Help >
Diagnosis opens whole on the screen; a slideshow's "Cannot open" box shows over the
slide still loaded; --help names several files, --bogus is a usage error and a file
called so opens after "--"; scripts/run --help answers without a display.
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_smoke as ds  # noqa: E402  (the shared screen and window helpers)
import view_smoke as vs  # noqa: E402

check = ds.check
failures = ds.failures
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def coded_picture(path, width, height):
    """A PPM whose pixel tells where it lies: red and green the low bytes of x and y,
    blue their high bits."""
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            rows += bytes((x & 255, y & 255, ((x >> 8) << 4) | (y >> 8)))
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(rows))


def decode(shot, x, y):
    r, g, b = vs.pixel(shot, x, y)
    return ((b >> 4) << 8) | r, ((b & 15) << 8) | g


def window_geometry(env, wid):
    out = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True,
                         timeout=30).stdout
    field = lambda name: int(next(line.split(":")[1] for line in out.splitlines()
                                  if line.strip().startswith(name)))
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height"))


def box_ids(env):
    """Visible message boxes: windows captioned exactly with the product name."""
    out = vs.xdo(env, "search", "--onlyvisible", "--name", "^Tamso 1.A/16$")
    return [int(line) for line in out.stdout.split()]


def toolbar(env):
    """(x, y) of the full toolbar's client area on the screen."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True,
                         timeout=30).stdout
    for line in out.splitlines():
        if '("tamso" "tamso")' in line and " 54x365+" in line:
            wid = line.split()[0]
            if ds.viewable(env, wid):
                x, y, _, _ = window_geometry(env, wid)
                return x, y
    return None


def yellow_pixels(shot, x0, y0, x1, y1):
    return sum(1 for y in range(max(0, y0), min(shot[1], y1)) for x in range(max(0, x0), min(shot[0], x1))
               if vs.pixel(shot, x, y) == (255, 255, 0))


def wheel_steps(env, program, coded):
    win = ds.wait_for("coded picture", 20, lambda: vs.window_by_title(env, "coded.ppm (1600x1400"))
    if not check(win is not None, "the 1600 x 1400 picture opens"):
        print(program.output())
        return
    time.sleep(1.0)
    _, wx, wy, ww, wh, _ = win
    cx, cy = wx + ww // 2, wy + wh // 2
    vs.xdo(env, "mousemove", str(cx), str(cy))
    time.sleep(0.3)
    start = decode(ds.screenshot(env), cx, cy)

    def after(*actions):
        for a in actions:
            vs.xdo(env, *a)
        time.sleep(0.8)
        return decode(ds.screenshot(env), cx, cy)

    down = after(("click", "5"))
    notch = down[1] - start[1]
    check(40 <= notch <= 200 and down[0] == start[0],
          f"a wheel notch scrolls {notch} pixels down (a few dozen, not 3)")
    side = after(("keydown", "shift"), ("click", "5"), ("keyup", "shift"))
    check(side[0] - down[0] == notch and side[1] == down[1],
          f"Shift+wheel scrolls sideways ({side[0] - down[0]} pixels)")
    right = after(("click", "7"))
    check(right[0] - side[0] == notch, f"the horizontal wheel scrolls right ({right[0] - side[0]})")
    left = after(("click", "6"))
    check(right[0] - left[0] == notch, f"and left ({right[0] - left[0]})")
    up = after(("click", "4"))
    check(left[1] - up[1] == notch, f"a notch away from the user scrolls up ({left[1] - up[1]})")


def legend_after_dialog(env):
    bar = toolbar(env)
    if not check(bar is not None, "the toolbar is shown"):
        return
    bx, by = bar[0] + 13, bar[1] + 110  # the Resize button
    vs.xdo(env, "mousemove", str(bx), str(by))
    time.sleep(0.2)
    vs.xdo(env, "click", "1")
    dialog = ds.wait_for("Resize Image", 10, lambda: ds.window_ids(env, "Resize Image"))
    if not check(bool(dialog), "the toolbar's Resize button opens its dialog"):
        return
    time.sleep(0.5)
    dx, dy, _, _ = window_geometry(env, str(dialog[0]))
    # Cancel, with the mouse: the pointer is then over the picture.
    vs.xdo(env, "mousemove", str(dx + 193), str(dy + 247))
    time.sleep(0.3)
    vs.xdo(env, "click", "1")
    gone = ds.wait_for("dialog closed", 5, lambda: not ds.window_ids(env, "Resize Image"))
    check(gone, "Cancel closes the dialog")
    time.sleep(2.5)
    shot = ds.screenshot(env)
    check(yellow_pixels(shot, bar[0] - 200, by - 20, bar[0] + 60, by + 20) == 0,
          "no legend shows over the picture after the dialog closed")
    vs.xdo(env, "mousemove", str(bx), str(by))
    time.sleep(0.2)
    vs.xdo(env, "mousemove", str(bx + 1), str(by + 1))
    time.sleep(2.5)
    shot = ds.screenshot(env)
    check(yellow_pixels(shot, bar[0] - 200, by - 20, bar[0] + 60, by + 20) > 50,
          "the legend shows while the pointer rests on the button")


def names_keys_and_boxes(opts, env, work, pics):
    upper, lower = os.path.join(pics, "CAMERA.JPG"), os.path.join(pics, "camera.jpg")
    vs.tool(ds.CONVERT, "-size", "200x150", "xc:orange", upper, check=True)
    vs.tool(ds.CONVERT, "-size", "100x80", "xc:teal", lower, check=True)
    program = ds.Program(opts.tamso, [upper], env, work, "names-" + opts.case)
    try:
        win = ds.wait_for("CAMERA.JPG", 20, lambda: vs.window_by_title(env, "CAMERA.JPG (200x150"))
        if not check(win is not None, "the title shows CAMERA.JPG as on disk"):
            print(program.output())
            return
        time.sleep(0.5)
        if opts.case == "wm":
            # Help > Diagnosis: the box and its caption whole on the screen.
            for attempt in range(3):
                vs.focus(env, win)
                vs.keys(env, "alt+h")
                time.sleep(0.5)
                vs.keys(env, "d")
                box = ds.wait_for("box", 8, lambda: box_ids(env))
                if not check(bool(box), "Help > Diagnosis opens its box"):
                    break
                time.sleep(0.8)
                x, y, w, h = window_geometry(env, str(box[0]))
                check(x >= 1 and y >= 10 and x + w <= 1280 and y + h <= 1024,
                      f"Diagnosis {attempt + 1}: the box with its caption is on the screen "
                      f"(client at {x}, {y})")
                vs.keys(env, "Return")
                ds.wait_for("box closed", 5, lambda: not box_ids(env))
                time.sleep(0.3)
        # File > Delete on CAMERA.JPG deletes CAMERA.JPG, not camera.jpg.
        vs.focus(env, win)
        vs.keys(env, "alt+f")
        time.sleep(0.5)
        vs.keys(env, "d")
        asked = ds.wait_for("question", 8, lambda: box_ids(env))
        if check(bool(asked), "File > Delete asks"):
            time.sleep(0.5)
            vs.keys(env, "Return")  # Yes
            ds.wait_for("deleted", 5, lambda: not os.path.exists(upper))
        check(not os.path.exists(upper) and os.path.exists(lower),
              "File > Delete deleted CAMERA.JPG and left camera.jpg")
        # Ctrl+O opens the Open dialog. With the JPEG type chosen (the last picture's), a
        # GIF's name typed enables Open: a click on it opens the GIF.
        gif = os.path.join(pics, "garden.gif")
        vs.tool(ds.CONVERT, "-size", "30x20", "xc:green", gif, check=True)
        vs.focus(env, win)
        vs.keys(env, "ctrl+o")
        opened = ds.wait_for("Open", 8, lambda: vs.window_by_title(env, "Open Image File"))
        check(opened is not None, "Ctrl+O opens the Open dialog")
        if opened:
            time.sleep(0.8)
            vs.xdo(env, "type", "--delay", "20", gif)
            time.sleep(0.8)
            x, y, w, h = window_geometry(env, opened[0])
            vs.xdo(env, "mousemove", str(x + w - 52), str(y + h - 84))
            time.sleep(0.3)
            vs.xdo(env, "click", "1")
            win = ds.wait_for("garden.gif", 10, lambda: vs.window_by_title(env, "garden.gif (30x20"))
            check(win is not None, "a GIF's name typed under the JPEG type: Open is enabled and opens it")
            if not win:
                vs.keys(env, "Escape")
                time.sleep(0.5)
                win = vs.window_by_title(env, "Tamso 1.A/16")
        # Ctrl+Q ends the program.
        if win:
            vs.focus(env, win)
        vs.keys(env, "ctrl+q")
        try:
            rc = program.proc.wait(timeout=15)
            check(rc == 0, f"Ctrl+Q ends the program with status 0 (got {rc})")
        except subprocess.TimeoutExpired:
            check(False, "Ctrl+Q ends the program")
    finally:
        program.stop()


def slideshow_box(opts, env, work, coded):
    missing = os.path.join(os.path.dirname(coded), "missing.bmp")
    program = ds.Program(opts.tamso, [coded, missing], env, work, "slides-" + opts.case)
    try:
        box = ds.wait_for("Cannot open", 30, lambda: box_ids(env))
        if not check(bool(box), "the slideshow shows a box for the missing file"):
            print(program.output())
            return
        time.sleep(1.0)
        win = vs.window_by_title(env, "coded.ppm (1600x1400")
        shot = ds.screenshot(env)
        if check(win is not None and shot is not None, "the main window is shown under the box"):
            _, wx, wy, ww, wh, _ = win
            bx, by, bw, bh = window_geometry(env, str(box[0]))
            # A point of the window beside the box: a pixel of the picture, not grey.
            px, py = wx + 10, wy + wh - 30
            if bx <= px < bx + bw and by <= py < by + bh:
                px = wx + ww - 30
            x, y = decode(shot, px, py)
            check(vs.pixel(shot, px, py) != (192, 192, 192) and 0 <= x < 1600 and 0 <= y < 1400,
                  f"the slide still loaded is drawn under the box ({vs.pixel(shot, px, py)})")
        vs.keys(env, "Return")
    finally:
        program.stop()


def command_line(opts, env, work, pics):
    out = subprocess.run([opts.tamso, "--help"], capture_output=True, text=True, timeout=30)
    check(out.returncode == 0 and "[FILE]..." in out.stdout and "slideshow" in out.stdout,
          "tamso --help names several files and the slideshow")
    out = subprocess.run([opts.tamso, "--bogus"], env=env, capture_output=True, text=True, timeout=30)
    check(out.returncode == 2 and "unknown option '--bogus'" in out.stderr,
          f"tamso --bogus is a usage error (status {out.returncode}: {out.stderr.strip()!r})")
    vs.tool(ds.CONVERT, "-size", "50x40", "xc:navy", "BMP3:" + os.path.join(pics, "--bogus"),
            check=True)
    program = subprocess.Popen([opts.tamso, "--", "--bogus"], cwd=pics, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        win = ds.wait_for("--bogus", 20, lambda: vs.window_by_title(env, "--bogus (50x40"))
        check(win is not None, 'a file called --bogus opens after "--"')
    finally:
        program.kill()
        program.wait()
    run_env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    out = subprocess.run([os.path.join(SOURCE, "scripts", "run"), "--help"], env=run_env,
                         capture_output=True, text=True, timeout=30)
    check(out.returncode == 0 and out.stdout.startswith("Usage: scripts/run"),
          "scripts/run --help answers without a display")


GTK_THEME_PLUGIN = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so"


def levels(image):
    """(dark, grey, light) pixel counts of a window's picture."""
    w, h, px = image
    dark = grey = light = 0
    for i in range(0, w * h * 3, 3):
        level = (px[i] + px[i + 1] + px[i + 2]) // 3
        dark += level < 90
        grey += 170 <= level <= 210
        light += level > 200
    return dark, grey, light


# Dialogs that draw surfaces of their own (a graph, a preview), and the toolbar beside the
# main window: under the dark theme nothing of them stays light.
OWN_SURFACES = (("r", "Interactive RGB Control Panel"), ("m", "Multiple File Open"),
                ("i", "Interface Options"))
MENU_OF = {"r": "alt+r", "m": "alt+f", "i": "alt+o"}


def dark_leftovers(env, work, win):
    shot = ds.screenshot(env)
    if check(shot is not None, "dark theme: the screen's picture is taken"):
        sw, sh, px = shot
        # The toolbar stands right of the main window: no classic grey face is left on it.
        x0, y0 = win[1] + win[3], max(win[2] - 30, 0)
        classic = 0
        for y in range(y0, min(y0 + 420, sh)):
            for x in range(x0, min(x0 + 70, sw)):
                i = (y * sw + x) * 3
                classic += px[i] == px[i + 1] == px[i + 2] == 192
        check(classic == 0, f"dark theme: the toolbar keeps no light grey face ({classic} pixels)")
    for letter, title in OWN_SURFACES:
        vs.focus(env, win)
        vs.keys(env, MENU_OF[letter])
        time.sleep(0.4)
        vs.keys(env, letter)
        dialog = ds.wait_for(title, 10, lambda: ds.window_ids(env, title))
        if not check(bool(dialog), f"dark theme: {title} opens"):
            vs.keys(env, "Escape", "Escape")
            continue
        time.sleep(0.8)
        image = ds.window_image(env, dialog[0])
        subprocess.run(["import", "-window", str(dialog[0]),
                        os.path.join(work, title.replace(" ", "-") + "-dark.png")], env=env,
                       timeout=30)
        if check(image is not None, f"dark theme: the picture of {title} is taken"):
            dark, _, light = levels(image)
            total = image[0] * image[1]
            check(dark > total * 0.6 and light < total * 0.1,
                  f"dark theme: {title} is dark with light labels ({dark} dark, {light} light "
                  f"of {total} pixels)")
        vs.keys(env, "Escape")
        time.sleep(0.5)


def run_dark(opts, work):
    if not os.path.exists(GTK_THEME_PLUGIN):
        print("SKIP: Qt's GTK platform theme is not installed (package qt6-gtk-platformtheme)")
        return ds.SKIP
    server, display = ds.start_xvfb(shutil.which("Xvfb"))
    if not server:
        check(False, "Xvfb starts")
        return 1
    try:
        pics = os.path.join(work, "pics")
        os.makedirs(pics)
        picture = os.path.join(pics, "sky.ppm")
        vs.tool(ds.CONVERT, "-size", "300x200", "gradient:skyblue-navy", "-depth", "8", "ppm:" + picture,
                check=True)
        for theme in ("dark", "light"):
            env = ds.base_env(os.path.join(work, theme))
            env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
            if theme == "dark":
                env.update(QT_QPA_PLATFORMTHEME="gtk3", GTK_THEME="Adwaita:dark")
            program = ds.Program(opts.tamso, [picture], env, work, "theme-" + theme)
            try:
                win = ds.wait_for("window", 20, lambda: vs.window_by_title(env, "sky.ppm (300x200"))
                if not check(win is not None, f"{theme}: the picture opens"):
                    print(program.output())
                    continue
                time.sleep(0.5)
                vs.focus(env, win)
                vs.keys(env, "alt+o")
                time.sleep(0.5)
                vs.keys(env, "s")
                dialog = ds.wait_for("Slideshow Options", 10,
                                     lambda: ds.window_ids(env, "Slideshow Options"))
                if not check(bool(dialog), f"{theme}: Options > Slideshow opens its dialog"):
                    continue
                time.sleep(0.8)
                image = ds.window_image(env, dialog[0])
                subprocess.run(["import", "-window", str(dialog[0]),
                                os.path.join(work, f"slideshow-options-{theme}.png")], env=env,
                               timeout=30)
                if not check(image is not None, f"{theme}: the dialog's picture is taken"):
                    continue
                dark, grey, light = levels(image)
                total = image[0] * image[1]
                if theme == "dark":
                    check(dark > total * 0.6 and light > 100,
                          f"dark theme: a dark face with light labels ({dark} dark, {light} light "
                          f"of {total} pixels)")
                else:
                    check(grey > total * 0.5 and dark > 100,
                          f"light palette: the classic grey face with dark labels ({grey} grey, "
                          f"{dark} dark of {total} pixels)")
                vs.keys(env, "Escape")
                time.sleep(0.5)
                if theme == "dark":
                    dark_leftovers(env, work, win)
            finally:
                program.stop()
    finally:
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
    return 1 if failures else 0


def run(opts, work):
    if opts.case == "dark":
        return run_dark(opts, work)
    for name in ("Xvfb", "xdotool", "xwininfo", "import") + (("openbox",) if opts.case == "wm" else ()):
        if not shutil.which(name):
            check(False, f"{name} is installed (scripts/setup installs it)")
            return 1
    with ds.private_screen(work, opts.case == "wm") as env:
        if env is None:
            check(False, "Xvfb starts")
            return 1
        program = None
        try:
            pics = os.path.join(work, "pics")
            os.makedirs(pics)
            coded = os.path.join(pics, "coded.ppm")
            coded_picture(coded, 1600, 1400)

            program = ds.Program(opts.tamso, [coded], env, work, "wheel-" + opts.case)
            wheel_steps(env, program, coded)
            legend_after_dialog(env)
            program.stop()
            program = None
            names_keys_and_boxes(opts, env, work, pics)
            slideshow_box(opts, env, work, coded)
            command_line(opts, env, work, pics)
        finally:
            if program:
                program.stop()
    return 1 if failures else 0


def main():
    return ds.case_main(run, "newcomer", ("plain", "wm", "dark"))


if __name__ == "__main__":
    sys.exit(main())
