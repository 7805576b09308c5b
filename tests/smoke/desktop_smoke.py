#!/usr/bin/env python3
"""Runs the real desktop program the way a newcomer meets it.

  desktop_smoke.py sample     --tamso BIN --sample BMP
      On a private Xvfb screen: the main window shows the picture under a menu bar,
      a fresh config folder gets tamso.ini with every default, SIGTERM and SIGINT end
      the program cleanly and the exit writes the interface keys.
  desktop_smoke.py no-display --tamso BIN --sample BMP
      Without a reachable display the program says so and exits with status 2.
  desktop_smoke.py modal [--wm openbox] --tamso BIN --sample BMP
      With the mouse, as xdotool moves it: Retouch > Color Depth opens its dialog at
      once; a message box shown at start-up takes the keyboard focus, and answered with
      a click it returns at once; SIGTERM ends the program while a box is up.
  desktop_smoke.py dpi --tamso BIN --sample BMP
      The Color Depth dialog on screens of 96 and 192 dpi (Xft.dpi) looks the same.
  desktop_smoke.py scale --tamso BIN --sample BMP
      At interface scale 2 (QT_SCALE_FACTOR, GDK_SCALE or the settings) the Color Depth
      dialog is exactly twice the size.

Exit status 77 means skipped (no X server program on this machine).
"""

import argparse
import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
CONVERT = "/usr/bin/convert"  # ImageMagick; a "convert" elsewhere on PATH may be a stand-in

# [Options] with the defaults a fresh file must hold, in the order they are written. The
# first seventeen are the keys written at every exit. NeedQuantizeRead and UseSysPalette
# are 0 on a true-colour screen such as the one started here.
EXIT_KEYS = [
    ("DlgX", "60"), ("DlgY", "60"), ("BigDlgX", "40"), ("BigDlgY", "40"),
    ("LockRGBGamma", "1"), ("TBarCaption", "0"), ("TBarRight", "1"),
    ("CBackR", "255"), ("CBackG", "255"), ("CBackB", "255"),
    ("AutoQuantize", "1"), ("ImagePreview", "1"), ("ImagePreviewGray", "1"),
    ("OpenType", "1"), ("SaveType", "1"), ("C8Mask", "0"), ("C8Black", "1"),
]
OTHER_KEYS = [
    ("AutoResize", "1"), ("PosMode", "105"), ("ShowSBars", "1"), ("ResizeOnLoad", "101"),
    ("DropTo", "111"), ("WarnAllSaves", "1"), ("PopupIcon", "0"), ("ThickAreaFrame", "1"),
    ("AnimateAreaFrame", "1"), ("CopyClipbdFmt", "140"), ("ShowToolBarLegend", "1"),
    ("ShowThumbsIcon", "1"), ("CombineMode", "502"), ("NColorsCreatePal", "256"),
    ("UseDithering", "1"), ("NeedQuantizeRead", "0"), ("UseSysPalette", "0"),
    ("JpegQuality", "75"), ("SaveJpegGS", "0"), ("JpegEntOpt", "1"), ("WarnJpegGsSave", "1"),
    ("JpegDecompressionSetup", "0"), ("LoadJpegGSNormal", "0"), ("JpegDenomNormal", "1"),
    ("JpegFastUpNormal", "0"), ("JpegDCTTypeNormal", "0"), ("JpegOptionFastQuantNormal", "0"),
    ("JpegOption1PassNormal", "0"), ("LoadJpegGSPreview", "0"), ("JpegDenomPreview", "1"),
    ("JpegFastUpPreview", "1"), ("JpegDCTTypePreview", "1"),
    ("JpegOptionFastQuantPreview", "1"), ("JpegOption1PassPreview", "1"),
    ("SSCycle", "0"), ("SSFullScreen", "1"), ("SSAuto", "1"), ("SSNSecondsDelay", "5"),
    ("UseTmpFiles", "1"), ("TmpPath", "./"), ("EnableUndo", "1"),
    ("CenterPrinterPage", "1"), ("FitPrinterPage", "1"), ("PercentColsPrint", "100"),
    ("PercentRowsPrint", "100"), ("ContaDim", "1"),
    ("ContaBackR", "0"), ("ContaBackG", "0"), ("ContaBackB", "0"),
    ("SaveGifInterlaced", "1"), ("CTL3D32", "CTL3D32.DLL"), ("CTL3DV2", "CTL3DV2.DLL"),
]
# The two text styles: present, whatever their values (they have their own tests).
STYLE_KEYS = ["NormalText", "NormalFont", "NormalPoints", "NormalDirection",
              "ContactFont", "ContactPoints"]
OTHER_SECTIONS = {
    "Functions": [("NFunctions", "20"), ("Function0", "x^2"), ("Function19", "x"),
                  ("UseFunctionR", "1")],
    "Filters": [("Filter0Name", "Smooth"),
                ("Filter0Spec", "0,0,0,0,0,0,1,1,1,0,0,1,5,1,0,0,1,1,1,0,0,0,0,0,0"),
                ("Filter0Div", "13"), ("Filter19Name", "Identity")],
    "One keystroke retouch": [("KS0Name", "very dark+low contrast"),
                              ("KS16Name", "Not defined")],
}

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def finish(work, status):
    """Keeps the work folder of a run whose checks failed, and says where; removes it
    otherwise. Returns the run's status."""
    if status and status != SKIP:
        print(f"{len(failures)} check(s) failed; the files are kept in {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    return status


def case_main(run, name, cases=("plain", "wm")):
    """The command line of a smoke test run as `CASE --tamso PROGRAM`: runs
    run(opts, work) in a fresh work folder and returns its status."""
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=list(cases))
    parser.add_argument("--tamso", required=True)
    opts = parser.parse_args()
    opts.tamso = os.path.abspath(opts.tamso)
    work = tempfile.mkdtemp(prefix=f"tamso-{name}-smoke-")
    return finish(work, run(opts, work))


# --- The settings file ---------------------------------------------------------------

def read_ini(path):
    """Sections in file order, each a list of (key, value) in file order."""
    sections, current = {}, None
    with open(path, encoding="latin-1") as f:
        for line in f.read().splitlines():
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1], [])
            elif "=" in line and current is not None:
                key, value = line.split("=", 1)
                current.append((key, value))
    return sections


def check_default_file(path):
    if not check(os.path.isfile(path), f"fresh config folder gets {path}"):
        return
    ini = read_ini(path)
    check(list(ini)[:5] == ["Tamso for Windows", "Options", "Functions", "Filters",
                            "One keystroke retouch"],
          f"sections in order: {list(ini)}")
    header = dict(ini.get("Tamso for Windows", []))
    check(header.get("Version") == "1.A" and header.get("Author") and header.get("Copyright"),
          f"header {header}")
    options = ini.get("Options", [])
    check(options[:17] == EXIT_KEYS,
          "[Options] opens with the seventeen exit keys and their defaults"
          + ("" if options[:17] == EXIT_KEYS else f": {options[:17]}"))
    values = dict(options)
    wrong = [(k, values.get(k)) for k, v in OTHER_KEYS if values.get(k) != v]
    check(not wrong, "every other [Options] default" + (f", wrong: {wrong}" if wrong else ""))
    missing = [k for k in STYLE_KEYS if k not in values]
    check(not missing, "text style keys" + (f", missing: {missing}" if missing else ""))
    for section, pairs in OTHER_SECTIONS.items():
        have = dict(ini.get(section, []))
        wrong = [(k, have.get(k)) for k, v in pairs if have.get(k) != v]
        check(not wrong, f"[{section}] defaults" + (f", wrong: {wrong}" if wrong else ""))


def rewrite_options(path, drop, change):
    """Drops the keys `drop` from [Options] and gives the keys of `change` new values."""
    out, section = [], None
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    for line in lines:
        s = line.strip()
        if s.startswith("["):
            section = s
        elif section == "[Options]" and "=" in s:
            key = s.split("=", 1)[0]
            if key in drop:
                continue
            if key in change:
                line = f"{key}={change[key]}"
        out.append(line)
    with open(path, "w", encoding="latin-1") as f:
        f.write("\r\n".join(out) + "\r\n")


# --- Screen and windows ---------------------------------------------------------------

def read_ppm(data):
    """(width, height, rgb bytes) of a binary PPM."""
    fields, pos = [], 2
    assert data[:2] == b"P6", "not a binary PPM"
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[pos:end]))
        pos = end
    width, height, maxval = fields
    assert maxval == 255
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def screenshot(env):
    out = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=env, capture_output=True,
                         timeout=30)
    if out.returncode != 0:
        return None
    return read_ppm(out.stdout)


def main_window(env, title_part):
    """(id, x, y, w, h, title) of the top-level window whose title holds `title_part`."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True,
                         text=True, timeout=30)
    for line in out.stdout.splitlines():
        m = re.match(r'\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', line)
        if m and title_part in m.group(2):
            w, h, x, y = (int(m.group(i)) for i in range(3, 7))
            return m.group(1), x, y, w, h, m.group(2)
    return None


def viewable(env, window_id):
    out = subprocess.run(["xwininfo", "-id", window_id], env=env, capture_output=True,
                         text=True, timeout=30)
    return "Map State: IsViewable" in out.stdout


def find_picture(screen, window, picture):
    """Where the picture's pixels lie unchanged inside the window: (dx, dy) or None."""
    sw, sh, spx = screen
    _, wx, wy, ww, wh, _ = window
    pw, ph, ppx = picture
    row_bytes = pw * 3

    def screen_row(x, y):
        start = (y * sw + x) * 3
        return spx[start:start + row_bytes]

    first = ppx[:row_bytes]
    for dy in range(0, wh - ph + 1):
        for dx in range(0, ww - pw + 1):
            x, y = wx + dx, wy + dy
            if x < 0 or y < 0 or x + pw > sw or y + ph > sh:
                continue
            if screen_row(x, y) != first:
                continue
            if all(screen_row(x, y + r) == ppx[r * row_bytes:(r + 1) * row_bytes]
                   for r in range(ph)):
                return dx, dy
    return None


def check_menu_bar(screen, window, rows):
    """The band above the picture looks like a menu bar: a light face with dark text."""
    sw, _, spx = screen
    _, wx, wy, ww, _, _ = window
    light = dark = 0
    for y in range(wy, wy + rows):
        for x in range(max(wx, 0), wx + ww):
            i = (y * sw + x) * 3
            level = (spx[i] + spx[i + 1] + spx[i + 2]) // 3
            light += level >= 180
            dark += level < 90
    total = max(1, rows * ww)
    check(rows >= 15 and light > total * 0.6 and dark > 40,
          f"menu bar above the picture ({rows} rows, {light} light, {dark} dark pixels)")


# --- Running the program ----------------------------------------------------------------

def wait_for(what, timeout, probe):
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.1)


class Program:
    def __init__(self, tamso, args, env, logdir, name):
        self.log_path = os.path.join(logdir, name + ".log")
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen([tamso] + args, env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    def end_by(self, sig, what):
        self.proc.send_signal(sig)
        try:
            rc = self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            rc = self.proc.wait()
            check(False, f"{what}: the program ends (it did not within 20 s)")
            return
        check(rc == 0, f"{what}: the program ends with status 0 (got {rc})")

    def output(self):
        if not self.log.closed:
            self.log.flush()
        with open(self.log_path) as f:
            return f.read()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def start_xvfb(xvfb, extra=()):
    """A private X server on a display number the server picks itself (no race with
    other servers started at the same time)."""
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen([xvfb, "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", *extra], pass_fds=[write_fd],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    with os.fdopen(read_fd, "rb") as f:
        number = f.readline().strip()
    if not number:
        proc.kill()
        proc.wait()
        return None, None
    return proc, ":" + number.decode()


def base_env(home):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY",
                        "QT_SCALE_FACTOR", "GDK_SCALE")}
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_RUNTIME_DIR=runtime)
    return env



@contextlib.contextmanager
def private_screen(work, with_wm):
    """A private Xvfb screen (with openbox when asked) and the environment of a program
    on it; None when Xvfb does not start. The window manager and the server end with the
    block."""
    server, display = start_xvfb(shutil.which("Xvfb"))
    if not server:
        yield None
        return
    wm = None
    try:
        env = base_env(work)
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
        if with_wm:
            wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            time.sleep(1.0)
        yield env
    finally:
        if wm:
            wm.terminate()
            wm.wait(timeout=10)
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()

def run_sample(opts, work):
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        print("SKIP: Xvfb is not installed (package xvfb)")
        return SKIP
    for tool in ("xwininfo", "import"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (scripts/setup installs it)")
            return SKIP
    server, display = start_xvfb(xvfb)
    if not server:
        print("SKIP: Xvfb did not start")
        return SKIP
    try:
        env = base_env(work)
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
        ini = os.path.join(env["XDG_CONFIG_HOME"], "tamso", "tamso.ini")
        picture = read_ppm(subprocess.run([CONVERT, opts.sample, "-depth", "8", "ppm:-"],
                                          capture_output=True, check=True).stdout)
        name = os.path.basename(opts.sample)

        # First start, fresh config folder, the sample picture.
        first = Program(opts.tamso, [opts.sample], env, work, "first")
        try:
            window = wait_for("window", 30, lambda: main_window(env, name))
            if not check(window is not None, f"a window titled with {name} appears"):
                print(first.output())
                return 1
            check("Tamso" in window[5], f"title names the program: {window[5]!r}")
            check(viewable(env, window[0]), "the window is mapped and viewable")
            check(window[3] >= picture[0] and window[4] > picture[1],
                  f"the window ({window[3]}x{window[4]}) holds the picture "
                  f"({picture[0]}x{picture[1]}) and a menu bar")
            # Painting follows the mapping; wait until the picture is on the screen.
            state = {}

            def picture_shown():
                window_now = main_window(env, name) or window
                shot = screenshot(env)
                state.update(window=window_now, shot=shot)
                return shot and find_picture(shot, window_now, picture)

            where = wait_for("picture", 15, picture_shown)
            if check(where is not None,
                     "the sample's pixels are on the screen unchanged inside the window"):
                check_menu_bar(state["shot"], state["window"], where[1])
            check_default_file(ini)
            first.end_by(signal.SIGTERM, "SIGTERM")
        finally:
            first.stop()
        check(os.path.isfile(ini) and len(read_ini(ini).get("Options", [])) >= 60,
              "tamso.ini is whole after the exit")
        # The exit writes from memory: opening the BMP made the Open dialog's type entry
        # 2, "Windows (*.bmp,*.dib)", where the fresh file had 1.
        after_open = [(k, "2" if k == "OpenType" else v) for k, v in EXIT_KEYS]
        values = dict(read_ini(ini).get("Options", []))
        check(values.get("OpenType") == "2",
              f"the exit writes OpenType from memory (2 after a BMP, got {values.get('OpenType')})")

        # Second start: the exit keys are missing from the file and a key the exit does
        # not write was changed by hand; the exit puts the former back, keeps the latter.
        rewrite_options(ini, {k for k, _ in EXIT_KEYS}, {"JpegQuality": "80"})
        before = read_ini(ini)["Options"]
        check(not any(k == "DlgX" for k, _ in before), "DlgX removed before the second start")
        second = Program(opts.tamso, [opts.sample], env, work, "second")
        try:
            window = wait_for("window", 30, lambda: main_window(env, name))
            if not check(window is not None, "the window appears again"):
                print(second.output())
                return 1
            second.end_by(signal.SIGINT, "SIGINT")
        finally:
            second.stop()
        values = dict(read_ini(ini).get("Options", []))
        wrong = [(k, values.get(k)) for k, v in after_open if values.get(k) != v]
        check(not wrong, "the exit writes the seventeen interface keys"
              + (f", wrong: {wrong}" if wrong else ""))
        check(values.get("JpegQuality") == "80",
              f"the exit leaves the other keys alone (JpegQuality={values.get('JpegQuality')})")
        leftovers = [f for f in os.listdir(os.path.dirname(ini)) if f != "tamso.ini"]
        check(not leftovers, f"no other files in the config folder: {leftovers}")
        for program in (first, second):
            text = program.output()
            if text.strip():
                print(f"--- program output ({os.path.basename(program.log_path)}):\n{text}")
    finally:
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
    return 1 if failures else 0


# --- Menus and boxes with the mouse ---------------------------------------------------------

def xdotool(env, *args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], env=env, capture_output=True,
                          text=True, timeout=30)


def window_ids(env, title):
    """Visible windows whose title is exactly `title` or holds `title` after " - "."""
    out = xdotool(env, "search", "--onlyvisible", "--name", title)
    return [int(line) for line in out.stdout.split()]


def absolute_geometry(env, window_id):
    out = subprocess.run(["xwininfo", "-id", str(window_id)], env=env, capture_output=True,
                         text=True, timeout=30).stdout
    field = lambda name: int(re.search(name + r":\s+(-?\d+)", out).group(1))
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
            field("Height"))


def text_runs(screen, x0, x1, y0, y1, gap=6):
    """Columns [start, end) of the dark text runs in a band, runs closer than `gap` joined."""
    sw, sh, spx = screen
    dark = []
    for x in range(max(0, x0), min(sw, x1)):
        hit = False
        for y in range(max(0, y0), min(sh, y1)):
            i = (y * sw + x) * 3
            if (spx[i] + spx[i + 1] + spx[i + 2]) // 3 < 90:
                hit = True
                break
        dark.append(hit)
    runs, start, last = [], None, None
    for i, hit in enumerate(dark):
        if not hit:
            continue
        if start is not None and i - last > gap:
            runs.append((x0 + start, x0 + last + 1))
            start = None
        if start is None:
            start = i
        last = i
    if start is not None:
        runs.append((x0 + start, x0 + last + 1))
    return runs


def bar_items(env, window_id, scale=1):
    """The first line of a window's menu bar: [(left, right)] of the item texts, and the
    line's bottom row on the screen (at the given interface scale)."""
    x, y, w, _ = absolute_geometry(env, window_id)
    shot = screenshot(env)
    cy_menu = 20 * scale
    return text_runs(shot, x, x + w, y + 2, y + cy_menu - 2), y + cy_menu


def menu_opens(env, where):
    main = [w for w in window_ids(env, "Tamso") if w not in boxes(env)]
    if not main:
        return False
    items, bar_bottom = bar_items(env, main[0])
    if len(items) < 3:
        return False
    left, right = items[2]
    area = (left, bar_bottom + 2, left + 120, bar_bottom + 60)

    def pixels(shot):
        sw, _, spx = shot
        return b"".join(spx[(y * sw + area[0]) * 3:(y * sw + area[2]) * 3]
                        for y in range(area[1], area[3]))

    before = pixels(screenshot(env))
    xdotool(env, "mousemove", (left + right) // 2, bar_bottom - 10, "click", "1")
    opened = wait_for("menu", 1.5, lambda: pixels(screenshot(env)) != before)
    xdotool(env, "key", "Escape")
    return bool(opened)


def pick_color_depth(env, items, bar_bottom, scale=1):
    """Clicks Retouch on the bar, then Color Depth..., the first item of its pop-up; the
    dialog's windows once it is up (within two seconds), else []."""
    left, right = items[2]  # File, Edit, Retouch
    xdotool(env, "mousemove", (left + right) // 2, bar_bottom - 10 * scale, "click", "1")
    time.sleep(0.5)
    xdotool(env, "mousemove", left + 25 * scale, bar_bottom + 12 * scale, "click", "1")
    return appears(env, "Color Depth", 2)


def check_dialog_window(env, window_id, where, managed):
    """A dialog window: its type, transient for the main window, one size, and (asked of
    the window manager) no maximising."""
    props = subprocess.run(["xprop", "-id", str(window_id)], env=env, capture_output=True,
                           text=True, timeout=30).stdout
    check("_NET_WM_WINDOW_TYPE_DIALOG" in props and "WM_TRANSIENT_FOR" in props,
          f"{where}: the dialog is a dialog window, transient for its owner")
    low = re.search(r"minimum size: (\d+) by (\d+)", props)
    high = re.search(r"maximum size: (\d+) by (\d+)", props)
    check(bool(low and high and low.groups() == high.groups()),
          f"{where}: the dialog has one size (not resizable)")
    motif = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (\w+), (\w+), (\w+)", props)
    if motif:
        functions, decorations = int(motif.group(2), 16), int(motif.group(3), 16)
        check(not functions & 0x18 and not decorations & 0x60,
              f"{where}: the dialog asks for no minimise or maximise")
    if managed:
        check("_NET_WM_ACTION_MAXIMIZE" not in props,
              f"{where}: the window manager offers no maximising")


def window_image(env, window_id):
    out = subprocess.run(["import", "-window", str(window_id), "-depth", "8", "ppm:-"], env=env,
                         capture_output=True, timeout=30)
    return read_ppm(out.stdout) if out.returncode == 0 else None


def color_depth_images(opts, work, runs):
    """Opens Retouch > Color Depth once per run (label, Xft.dpi, variables, settings
    file text or None, the interface scale expected) on a fresh screen without a window manager; returns the dialog's
    picture per label (None when it could not be taken), or SKIP or 1."""
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        print("SKIP: Xvfb is not installed (package xvfb)")
        return SKIP
    missing = [tool for tool in ("xwininfo", "import", "xdotool", "xprop") if not shutil.which(tool)]
    if missing:
        print(f"FAIL: {', '.join(missing)} missing (scripts/setup installs them)")
        return 1
    images = {}
    for n, (label, dpi, variables, ini, scale) in enumerate(runs):
        # -noreset: the screen keeps its resources between clients.
        server, display = start_xvfb(xvfb, ["-noreset"])
        if not server:
            print("SKIP: Xvfb did not start")
            return SKIP
        try:
            home = os.path.join(work, f"run{n}")
            env = base_env(home)
            env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", **variables)
            if ini is not None:
                os.makedirs(os.path.join(home, "config", "tamso"), exist_ok=True)
                with open(os.path.join(home, "config", "tamso", "tamso.ini"), "w") as f:
                    f.write(ini)
            subprocess.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                            "RESOURCE_MANAGER", f"Xft.dpi:\t{dpi}\n"], env=env, check=True,
                           timeout=30)
            picture = os.path.join(work, "picture.bmp")
            shutil.copyfile(opts.sample, picture)
            prog = Program(opts.tamso, [picture], env, work, f"run{n}")
            try:
                found = appears(env, "picture.bmp", 30)
                if not check(bool(found), f"{label}: the main window appears"):
                    print(prog.output())
                    return 1
                time.sleep(1.0)
                items, bar_bottom = bar_items(env, found[0], scale)
                if not check(len(items) >= 3, f"{label}: menu bar items found: {items}"):
                    return 1
                dialog = pick_color_depth(env, items, bar_bottom, scale)
                if not check(bool(dialog), f"{label}: Color Depth opens"):
                    return 1
                time.sleep(0.5)
                images[label] = window_image(env, dialog[0])
                subprocess.run(["import", "-window", str(dialog[0]),
                                os.path.join(work, f"color-depth-run{n}.png")], env=env, timeout=30)
                check(images[label] is not None, f"{label}: the dialog's picture is taken")
                prog.end_by(signal.SIGTERM, f"{label}: SIGTERM with the dialog up")
            finally:
                prog.stop()
        finally:
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
    return images


def run_dpi(opts, work):
    """The Color Depth dialog on screens of 96 and 192 dpi (Xft.dpi): the same pixels."""
    images = color_depth_images(opts, work, [("96 dpi", 96, {}, None, 1),
                                                ("192 dpi", 192, {}, None, 1)])
    if not isinstance(images, dict):
        return images
    if images.get("96 dpi") and images.get("192 dpi"):
        same = images["96 dpi"] == images["192 dpi"]
        check(same, "the dialog looks the same at 96 and 192 dpi (same size, same pixels: "
                    "marks, fonts and geometry follow one rule in device pixels)"
              + ("" if same else f"; pictures in {work}"))
    return 1 if failures else 0


def run_scale(opts, work):
    """The Color Depth dialog at interface scale 2, asked for by QT_SCALE_FACTOR, by
    GDK_SCALE, or by the settings (a fixed scale, or Xft.dpi when ScaleFromScreenDpi is
    on): exactly twice the size of the dialog at scale 1 in each direction."""
    header = ("[Tamso for Windows]\nAuthor=The Tamso developers\n"
              "Copyright=Tamso settings, format 1\nVersion=1.A\n[Options]\n")
    runs = [("scale 1", 96, {}, None, 1),
            ("QT_SCALE_FACTOR=2", 96, {"QT_SCALE_FACTOR": "2"}, None, 2),
            ("GDK_SCALE=2", 96, {"GDK_SCALE": "2"}, None, 2),
            ("InterfaceScale=2 over QT_SCALE_FACTOR=3", 96, {"QT_SCALE_FACTOR": "3"},
             header + "InterfaceScale=2\n", 2),
            ("Xft.dpi 192 with ScaleFromScreenDpi=1", 192, {}, header + "ScaleFromScreenDpi=1\n", 2)]
    images = color_depth_images(opts, work, runs)
    if not isinstance(images, dict):
        return images
    one = images.get("scale 1")
    if not one:
        return 1
    for label, *_ in runs[1:]:
        two = images.get(label)
        if not two:
            continue
        check((two[0], two[1]) == (2 * one[0], 2 * one[1]),
              f"{label}: the dialog is twice the size ({one[0]} x {one[1]} -> {two[0]} x {two[1]})")
    return 1 if failures else 0


def appears(env, title, timeout):
    return wait_for(title, timeout, lambda: window_ids(env, title))


def focused_window(env):
    out = xdotool(env, "getwindowfocus", "-f")
    try:
        return int(out.stdout.split()[0])
    except (IndexError, ValueError):
        return None


def focus_returns(env, window_id, timeout=10):
    """Waits until `window_id` has the keyboard focus again (a key sent before then would
    reach the window that is closing, or none)."""
    return wait_for("focus", timeout, lambda: focused_window(env) == window_id)


def run_modal(opts, work):
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        print("SKIP: Xvfb is not installed (package xvfb)")
        return SKIP
    needed = ["xwininfo", "import", "xdotool"] + ([opts.wm] if opts.wm else [])
    missing = [tool for tool in needed if not shutil.which(tool)]
    if missing:
        print(f"FAIL: {', '.join(missing)} missing (scripts/setup installs them)")
        return 1
    server, display = start_xvfb(xvfb)
    if not server:
        print("SKIP: Xvfb did not start")
        return SKIP
    wm = None
    where = f"with {opts.wm}" if opts.wm else "without a window manager"
    try:
        env = base_env(work)
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb")
        if opts.wm:
            wm = subprocess.Popen([opts.wm], env=env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            time.sleep(1.0)
        picture = os.path.join(work, "picture.bmp")
        shutil.copyfile(opts.sample, picture)

        # A menu command picked with the mouse runs at once.
        prog = Program(opts.tamso, [picture], env, work, "menu")
        try:
            found = appears(env, "picture.bmp", 30)
            if not check(bool(found), f"{where}: the main window appears"):
                print(prog.output())
                return 1
            main_id = found[0]
            time.sleep(1.0)  # mapped and painted
            items, bar_bottom = bar_items(env, main_id)
            if not check(len(items) >= 3, f"{where}: menu bar items found: {items}"):
                return 1
            opened = pick_color_depth(env, items, bar_bottom)
            check(bool(opened), f"{where}: Retouch > Color Depth picked with the mouse opens "
                                "its dialog at once, the pointer still")
            if opened:
                check(len(window_ids(env, "Color Depth")) == 1, f"{where}: one dialog only")
                check_dialog_window(env, opened[0], where, bool(opts.wm))
                xdotool(env, "key", "Escape")
                gone = wait_for("closed", 3, lambda: not window_ids(env, "Color Depth"))
                check(gone, f"{where}: the dialog has the keyboard focus (Esc closes it)")
            prog.end_by(signal.SIGTERM, f"{where}: SIGTERM after the dialog")
        finally:
            prog.stop()

        # Boxes shown at start-up: Enter answers one (it has the focus); a click on OK
        # answers the next and the program goes on at once.
        missing_file = os.path.join(work, "missing.bmp")
        prog = Program(opts.tamso, [missing_file], env, work, "box")
        try:
            box = wait_for("box", 30, lambda: boxes(env))
            if not check(bool(box), f"{where}: the \"Cannot open\" box appears"):
                print(prog.output())
                return 1
            time.sleep(0.5)
            xdotool(env, "key", "Return")
            check(wait_for("answered", 2, lambda: not boxes(env)),
                  f"{where}: Enter answers a box shown at start-up (it has the focus)")
        finally:
            prog.stop()
        prog = Program(opts.tamso, [missing_file], env, work, "click")
        try:
            box = wait_for("box", 30, lambda: boxes(env))
            if not check(bool(box), f"{where}: the box appears again"):
                return 1
            time.sleep(0.5)
            bx, by, bw, bh = absolute_geometry(env, box[0])
            shot = screenshot(env)
            # The OK button: the right-most text run in the box's lowest third.
            runs = text_runs(shot, bx, bx + bw, by + bh * 2 // 3, by + bh - 4)
            if not check(bool(runs), f"{where}: the box shows its button"):
                return 1
            ok_x = (runs[-1][0] + runs[-1][1]) // 2
            ok_y = by + bh * 2 // 3 + (bh // 3 - 4) // 2
            xdotool(env, "mousemove", ok_x, ok_y, "click", "1")
            check(wait_for("answered", 2, lambda: not boxes(env)), f"{where}: a click on OK closes the box")
            # The program went on: the main window takes the mouse again, so a click on
            # Retouch opens its menu at once.
            check(menu_opens(env, where), f"{where}: the click was acted on at once (the "
                                          "main window's menu opens right after)")
            prog.end_by(signal.SIGTERM, f"{where}: SIGTERM after the box")
        finally:
            prog.stop()

        # SIGTERM while the Save As file dialog is up: the dialog is cancelled and the
        # program ends, as with our own dialogs.
        prog = Program(opts.tamso, [picture], env, work, "filedlg")
        try:
            up = appears(env, "picture.bmp", 30)
            if check(bool(up), f"{where}: the window is up"):
                main_id = up[0]
                time.sleep(1.0)
                # The pointer away from the window: without a window manager the keys
                # then reach only the window that was given the focus.
                xdotool(env, "mousemove", "1000", "700")
                xdotool(env, "key", "--delay", "150", "alt+f", "a")
                if check(bool(appears(env, "Save Image as", 10)),
                         f"{where}: File > Save as opens its dialog"):
                    xdotool(env, "key", "Escape")
                    check(wait_for("closed", 5, lambda: not window_ids(env, "Save Image as")),
                          f"{where}: Esc closes the file dialog")
                    check(focus_returns(env, main_id), f"{where}: the focus returns after the file dialog")
                    xdotool(env, "key", "ctrl+r")
                    check(bool(appears(env, "Resize Image", 5)), f"{where}: the main window "
                          "has the keyboard again after the file dialog (Ctrl+R opens Resize)")
                    xdotool(env, "key", "Escape")
                    focus_returns(env, main_id)
                    # The system's printer setup takes the keyboard as well.
                    xdotool(env, "key", "--delay", "150", "alt+f", "r")
                    setup = appears(env, "Print Setup", 10)
                    if check(bool(setup), f"{where}: File > Printer setup opens its dialog"):
                        focus_returns(env, setup[0], 5)
                        xdotool(env, "key", "Escape")
                        check(wait_for("closed", 5, lambda: not window_ids(env, "Print Setup")),
                              f"{where}: the printer setup has the keyboard (Esc closes it)")
                    focus_returns(env, main_id)
                    # The help window closed with Esc gives the keyboard back too.
                    xdotool(env, "key", "F1")
                    help_window = appears(env, "Tamso Help", 10)
                    if check(bool(help_window), f"{where}: F1 opens help"):
                        focus_returns(env, help_window[0], 5)
                        xdotool(env, "key", "Escape")
                        check(wait_for("closed", 5, lambda: not window_ids(env, "Tamso Help")),
                              f"{where}: Esc closes the help window")
                        check(focus_returns(env, main_id), f"{where}: the focus returns after help")
                        xdotool(env, "key", "ctrl+r")
                        check(bool(appears(env, "Resize Image", 5)), f"{where}: the main "
                              "window has the keyboard again after help (Ctrl+R opens Resize)")
                        xdotool(env, "key", "Escape")
                        focus_returns(env, main_id)
                    xdotool(env, "key", "--delay", "150", "alt+f", "a")
                    check(bool(appears(env, "Save Image as", 10)), f"{where}: Save as again")
                    prog.end_by(signal.SIGTERM, f"{where}: SIGTERM while the file dialog is up")
        finally:
            prog.stop()

        # SIGTERM while a box is up: the box is cancelled and the program ends.
        prog = Program(opts.tamso, [missing_file], env, work, "term")
        try:
            if check(bool(wait_for("box", 30, lambda: boxes(env))), f"{where}: the box is up"):
                time.sleep(0.5)
                prog.end_by(signal.SIGTERM, f"{where}: SIGTERM while a box is up")
        finally:
            prog.stop()
    finally:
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


def boxes(env):
    """Visible message boxes of ours: windows captioned with the product name that hold
    the "Cannot open" text's box size (smaller than the main window)."""
    out = []
    for w in window_ids(env, "Tamso 1.A"):
        _, _, width, height = absolute_geometry(env, w)
        if width < 400 and height < 200:
            out.append(w)
    return out


def unused_display():
    for n in range(4000, 5000):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    return ":4999"


def run_no_display(opts, work):
    env = base_env(work)
    config = env["XDG_CONFIG_HOME"]
    cases = [("DISPLAY unset", {}), ("DISPLAY names no server", {"DISPLAY": unused_display()})]
    for what, extra in cases:
        run_env = dict(env, **extra)
        try:
            out = subprocess.run([opts.tamso, opts.sample], env=run_env, capture_output=True,
                                 text=True, timeout=30, stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            check(False, f"{what}: the program ends (it hung)")
            continue
        check(out.returncode == 2, f"{what}: exit status 2 (got {out.returncode})")
        check("cannot open display" in out.stderr,
              f"{what}: says it cannot open the display: {out.stderr.strip()!r}")
    check(not os.path.exists(os.path.join(config, "tamso", "tamso.ini")),
          "no settings file is written without a display")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["sample", "no-display", "modal", "dpi", "scale"])
    parser.add_argument("--wm", help="window manager to run on the private screen")
    parser.add_argument("--tamso", required=True)
    parser.add_argument("--sample", required=True)
    opts = parser.parse_args()
    work = tempfile.mkdtemp(prefix="tamso-smoke-")
    try:
        runs = {"sample": run_sample, "no-display": run_no_display, "modal": run_modal,
                "dpi": run_dpi, "scale": run_scale}
        status = runs[opts.case](opts, work)
    except Exception:
        shutil.rmtree(work, ignore_errors=True)
        raise
    if status == 1:
        print(f"{len(failures)} check(s) failed; the files are kept in {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
