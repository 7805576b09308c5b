#!/usr/bin/env python3
"""The colour-managed view in the real program on a private Xvfb screen.

  profile_smoke.py --tamso BIN --cli CLI [--keep DIR]

A PNG that ImageMagick tagged with a wide-gamut profile (Debian's ghostscript
a98.icc) is opened twice: with ColorManageView=0 the window shows the file's own pixels;
with ColorManageView=1 it shows them converted to sRGB, exactly as
`tamso-cli convert --to-srgb` converts them, while a save of the picture still writes
the file's pixels and profile. The two screenshots are kept with --keep.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_smoke as ds  # noqa: E402  (the shared screen and window helpers)

check = ds.check
failures = ds.failures
PROFILE = "/usr/share/color/icc/ghostscript/a98.icc"


def ppm_of(path):
    return ds.read_ppm(subprocess.run([ds.CONVERT, path, "-depth", "8", "ppm:-"],
                                      capture_output=True, check=True, timeout=60).stdout)


def write_settings(env, manage):
    folder = os.path.join(env["XDG_CONFIG_HOME"], "tamso")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "tamso.ini"), "w", encoding="latin-1") as f:
        f.write("[Tamso for Windows]\r\nAuthor=The Tamso developers\r\n"
                "Copyright=Tamso settings, format 1\r\n"
                f"[Options]\r\nColorManageView={manage}\r\n")


def shown_with(opts, env, work, manage, picture, title, wanted, other):
    """Opens `picture` with the setting at `manage`; whether `wanted` is in the window
    (and `other` not), with the screenshot kept as view-N.png."""
    write_settings(env, manage)
    program = ds.Program(opts.tamso, [picture], env, work, f"tamso-{manage}")
    try:
        win = ds.wait_for("window", 30, lambda: ds.main_window(env, title))
        if not check(win is not None, f"the window is titled {title!r}"):
            print(program.output())
            return
        state = {}

        def found():
            shot = ds.screenshot(env)
            state["shot"] = shot
            return shot and ds.find_picture(shot, ds.main_window(env, title) or win, wanted)

        where = ds.wait_for("picture", 15, found)
        what = "converted to sRGB" if manage else "as the file holds them"
        check(where is not None, f"ColorManageView={manage}: the pixels are shown {what}")
        if state.get("shot"):
            check(ds.find_picture(state["shot"], win, other) is None,
                  f"ColorManageView={manage}: the other pixels are not shown")
            subprocess.run(["import", "-window", "root", os.path.join(work, f"view-{manage}.png")],
                           env=env, capture_output=True, timeout=60)
        program.end_by(15, f"ColorManageView={manage}")
    finally:
        program.stop()


def run(opts, work):
    for name in ("Xvfb", "xwininfo", "import", "exiftool"):
        if not shutil.which(name):
            check(False, f"{name} is installed (scripts/setup installs it)")
            return 1
    if not check(os.path.isfile(PROFILE), f"{PROFILE} is installed (package libgs-common)"):
        return 1
    photo = os.path.join(work, "wide.png")
    subprocess.run([ds.CONVERT, "-size", "160x120", "plasma:fractal", "-seed", "5",
                    "-depth", "8", "-profile", PROFILE, photo], check=True, capture_output=True,
                   timeout=60)
    converted = os.path.join(work, "converted.png")
    subprocess.run([opts.cli, "convert", "--to-srgb", photo, converted], check=True, timeout=60)
    raw, srgb = ppm_of(photo), ppm_of(converted)
    if not check(raw[2] != srgb[2], "the profile changes the colours"):
        return 1
    title = "wide.png (160x120x16.7 million) - Tamso 1.A/16"
    with ds.private_screen(work, False) as env:
        if env is None:
            check(False, "Xvfb starts")
            return 1
        shown_with(opts, env, work, 0, photo, title, raw, srgb)
        shown_with(opts, env, work, 1, photo, title, srgb, raw)
    # What is saved are the pixels as read, with their profile.
    saved = os.path.join(work, "saved.png")
    subprocess.run([opts.cli, "convert", photo, saved], check=True, timeout=60)
    check(ppm_of(saved)[2] == raw[2], "a save keeps the file's pixels")
    desc = subprocess.run(["exiftool", "-s3", "-ProfileDescription", saved], capture_output=True,
                          text=True, timeout=60).stdout.strip()
    check(desc == "Artifex Software A98 ICC Profile", f"and its profile ({desc!r})")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tamso", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--keep", help="a folder for the screenshots")
    opts = parser.parse_args()
    work = tempfile.mkdtemp(prefix="tamso-profile-smoke-")
    status = run(opts, work)
    if opts.keep:
        os.makedirs(opts.keep, exist_ok=True)
        for name in ("view-0.png", "view-1.png"):
            if os.path.isfile(os.path.join(work, name)):
                shutil.copy(os.path.join(work, name), opts.keep)
    return ds.finish(work, status)


if __name__ == "__main__":
    sys.exit(main())
