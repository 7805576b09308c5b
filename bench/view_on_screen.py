#!/usr/bin/env python3
"""How soon a picture named on the command line is on the screen, and how long a scroll
step takes, on a private Xvfb screen (1280 x 1024, no window manager).

  bench/view_on_screen.py [BUILD_DIR]      (default: build)

1. A 24-megapixel JPEG (6000 x 4000, made by ImageMagick and cjpeg): the best of RUNS
   wall times of `tamso-cli info` (which decodes it) against the time from starting
   `tamso FILE` until one picture pixel inside the window shows its colour on the
   screen (read back from the X server every fraction of a millisecond).
2. bench/view_scroll_timing (Google Benchmark) on the same screen: a line, a page and a
   horizontal page step of a 12-megapixel picture, and a repaint of the whole client area.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
RUNS = int(os.environ.get("RUNS", "5"))
CONVERT = "/usr/bin/convert"


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte))]


def open_x(display):
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XFree.argtypes = [ctypes.c_void_p]
    dpy = x.XOpenDisplay(display.encode())
    if not dpy:
        raise SystemExit(f"cannot open display {display}")
    return x, dpy, x.XDefaultRootWindow(dpy)


def screen_pixel(x, dpy, root, px, py):
    img = x.XGetImage(dpy, root, px, py, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
    if not img:
        return None
    b, g, r = img.contents.data[0], img.contents.data[1], img.contents.data[2]
    x.XFree(ctypes.cast(img.contents.data, ctypes.c_void_p))
    x.XFree(ctypes.cast(img, ctypes.c_void_p))
    return (r, g, b)


def ppm_pixel(path, px, py):
    with open(path, "rb") as f:
        data = f.read(64)
        fields, pos = [], 2
        while len(fields) < 3:
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(int(data[pos:end]))
            pos = end
        width = fields[0]
        f.seek(pos + 1 + (py * width + px) * 3)
        return tuple(f.read(3))


def start_xvfb():
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=[write_fd],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd, "rb") as f:
        number = f.readline().strip()
    return proc, ":" + number.decode()


def best(times):
    return min(times) if times else float("nan")


def main():
    tamso = os.path.join(BUILD, "app", "tamso")
    cli = os.path.join(BUILD, "cli", "tamso-cli")
    timing = os.path.join(BUILD, "bench", "view_scroll_timing")
    for p in (tamso, cli):
        if not os.access(p, os.X_OK):
            raise SystemExit(f"missing {p} (build first)")
    work = tempfile.mkdtemp(prefix="tamso-view-bench-")
    server, display = start_xvfb()
    try:
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "XAUTHORITY")}
        env.update(DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=work,
                   XDG_CONFIG_HOME=os.path.join(work, "config"),
                   XDG_RUNTIME_DIR=os.path.join(work, "run"))
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)

        jpg = os.path.join(work, "big.jpg")
        tile = os.path.join(work, "tile.ppm")
        subprocess.run([CONVERT, "-size", "1500x1000", "plasma:fractal", "-seed", "5", "-depth",
                        "8", tile], check=True)
        big = os.path.join(work, "big.ppm")
        subprocess.run([CONVERT, "-size", "6000x4000", "tile:" + tile, "-depth", "8", big],
                       check=True)
        with open(jpg, "wb") as out:
            subprocess.run(["cjpeg", "-quality", "90", big], stdout=out, check=True)
        decoded = os.path.join(work, "decoded.ppm")
        with open(decoded, "wb") as out:
            subprocess.run(["djpeg", jpg], stdout=out, check=True)

        cli_times = []
        for _ in range(RUNS):
            t0 = time.perf_counter()
            subprocess.run([cli, "info", jpg], env=env, stdout=subprocess.DEVNULL, check=True)
            cli_times.append(time.perf_counter() - t0)

        # Without a window manager the window keeps the layer's place (10, 10): its client
        # area starts inside the frame (4), below the caption (20) and one menu line (20),
        # at (14, 54). Picture pixel (p, q) shows at (14 + p, 54 + q).
        x, dpy, root = open_x(display)
        probe = (700, 600)
        want = ppm_pixel(decoded, *probe)
        screen_at = (14 + probe[0], 54 + probe[1])
        gui_times = []
        for _ in range(RUNS):
            # An empty screen first: the previous run's window must be gone.
            while screen_pixel(x, dpy, root, *screen_at) == want:
                time.sleep(0.05)
            t0 = time.perf_counter()
            proc = subprocess.Popen([tamso, jpg], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            shown = None
            while time.perf_counter() - t0 < 30:
                if screen_pixel(x, dpy, root, *screen_at) == want:
                    shown = time.perf_counter() - t0
                    break
            proc.send_signal(signal.SIGTERM)
            proc.wait(timeout=30)
            if shown is None:
                raise SystemExit("the picture never showed at the probed pixel")
            gui_times.append(shown)

        c, g = best(cli_times), best(gui_times)
        print(f"24-megapixel JPEG, best of {RUNS}:")
        print(f"  tamso-cli info (decode)           {c * 1000:7.1f} ms")
        print(f"  tamso FILE until on the screen    {g * 1000:7.1f} ms")
        print(f"  the view's own share              {(g - c) * 1000:7.1f} ms  (goal: at most 100)")

        if os.access(timing, os.X_OK):
            print("\nScroll steps of a 12-megapixel picture on the same screen:")
            sys.stdout.flush()
            subprocess.run([timing, "--benchmark_min_time=0.5"], env=env)
        else:
            print(f"\n(no {timing}: configure with -DTAMSO_BENCH=ON)")
    finally:
        server.terminate()
        server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
