#!/usr/bin/env python3
"""Installs the build into temporary prefixes and checks what a desktop finds there.

  install_test.py --cmake CMAKE --build BUILD_DIR --source SOURCE_DIR --version VERSION
                  [--no-gui]

1. `cmake --install --prefix P`: the programs, every help page, the sample picture, the
   desktop entry (accepted by desktop-file-validate, starting P/bin/tamso), the hicolor
   icons at their sizes, both manual pages (compressed), the copyright and changelog, the
   software-centre entry (accepted by appstreamcli when it is installed); and, with
   XDG_DATA_DIRS pointing at P only, `xdg-mime query default` names the entry for every
   picture type the program reads, and for the type xdg-mime itself gives to a file of
   each format that ImageMagick writes. Both programs report VERSION; the installed
   tamso-cli reads the installed sample, finds its print module, and its manual page
   describes every command and option that `tamso-cli --help` lists.
2. `DESTDIR=S cmake --install --prefix /opt/tamso`: the same files under S/opt/tamso,
   an entry that names /opt/tamso/bin/tamso, and no desktop database written into S
   (the package manager builds that).
3. Install, then uninstall with the build's uninstall script, beside another viewer that
   claims JPEG: `xdg-mime query default image/jpeg` names the other viewer before, the
   program while it is installed, and the other viewer again after; no file is left.

Every tool it needs must be installed: a missing one fails the test (appstreamcli only
skips its check, with a message).
"""

import argparse
import filecmp
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.dom.minidom

# The types of the formats the readers accept (the desktop entry must claim them all).
MIME_TYPES = [
    "image/jpeg", "image/bmp", "image/gif", "image/x-tga", "image/vnd.zbrush.pcx",
    "image/x-pcx", "image/tiff", "image/x-portable-pixmap", "image/x-portable-graymap",
    "image/x-portable-bitmap", "image/x-portable-anymap", "image/x-portable-greymap",
    "image/png", "image/webp",
]
# Files of every readable kind, as ImageMagick writes them (name, convert arguments):
# without a desktop environment xdg-mime names their types by their contents.
SAMPLE_FILES = [
    ("photo.jpg", []), ("progressive.jpg", ["-interlace", "plane"]), ("win.bmp", []),
    ("os2.bmp", ["-define", "bmp:format=bmp2"]), ("a.gif", []), ("a.tga", []),
    ("rle.tga", ["-compress", "RLE"]), ("a.pcx", []), ("a.tif", []),
    ("lzw.tif", ["-compress", "LZW"]), ("raw.ppm", []), ("plain.ppm", ["-compress", "none"]),
    ("raw.pgm", []), ("plain.pgm", ["-compress", "none"]), ("raw.pbm", []),
    ("plain.pbm", ["-compress", "none"]), ("a.png", []), ("a.webp", []),
]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
TOOLS = ["desktop-file-validate", "update-desktop-database", "xdg-mime", "man", "file", "convert"]

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what)
    return ok


def run(args, env=None, **kw):
    return subprocess.run(args, env=env, capture_output=True, text=True, **kw)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_values(path):
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                values[key] = value
    return values


def check_files(root, prefix_in_entry, args, help_dir):
    """The installed tree under `root`; the entry must start `prefix_in_entry`/bin/tamso."""
    share = os.path.join(root, "share")
    programs = ["tamso-cli"] + ([] if args.no_gui else ["tamso"])
    for name in programs:
        path = os.path.join(root, "bin", name)
        check(os.path.isfile(path) and os.access(path, os.X_OK), "%s is installed and executable" % path)
    man1 = os.path.join(share, "man", "man1")
    check(os.path.isfile(os.path.join(man1, "tamso-cli.1.gz")), "tamso-cli.1.gz is installed")
    doc = os.path.join(share, "doc", "tamso")
    check(os.path.isfile(os.path.join(doc, "copyright")), "the copyright file is installed")
    check_changelog(os.path.join(doc, "changelog.gz"), args.version)
    check(os.path.isfile(os.path.join(share, "bash-completion", "completions", "tamso-cli")),
          "the bash completion of tamso-cli is installed")
    if args.no_gui:
        return
    check(os.path.isfile(os.path.join(man1, "tamso.1.gz")), "tamso.1.gz is installed")
    metainfo_dir = os.path.join(share, "metainfo")
    entries = os.listdir(metainfo_dir) if os.path.isdir(metainfo_dir) else []
    if check(len(entries) == 1 and entries[0].endswith(".metainfo.xml"), "one metainfo file: %r" % entries):
        check_metainfo(os.path.join(metainfo_dir, entries[0]))

    for page in sorted(os.listdir(help_dir)):
        installed = os.path.join(share, "tamso", "help", page)
        check(os.path.isfile(installed) and filecmp.cmp(installed, os.path.join(help_dir, page), shallow=False),
              "help page %s is installed" % page)
    sample = os.path.join(share, "tamso", "sample.bmp")
    check(os.path.isfile(sample) and filecmp.cmp(sample, os.path.join(args.source, "resources", "sample", "sample.bmp"),
                                                 shallow=False), "the sample picture is installed")

    for size in ICON_SIZES:
        icon = os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps", "tamso.png")
        check(os.path.isfile(icon) and png_size(icon) == (size, size), "icon %s is a %d x %d PNG" % (icon, size, size))
    svg = os.path.join(share, "icons", "hicolor", "scalable", "apps", "tamso.svg")
    try:
        check(xml.dom.minidom.parse(svg).documentElement.tagName == "svg", "the scalable icon is an SVG")
    except (OSError, Exception) as e:  # noqa: B014 - any parse error fails the check
        check(False, "the scalable icon %s reads as XML (%s)" % (svg, e))

    entry = os.path.join(share, "applications", "tamso.desktop")
    if not check(os.path.isfile(entry), "the desktop entry is installed"):
        return
    result = run(["desktop-file-validate", entry])
    check(result.returncode == 0 and not (result.stdout + result.stderr).strip(),
          "desktop-file-validate accepts the entry without remarks: " + result.stdout + result.stderr)
    values = desktop_values(entry)
    exe = prefix_in_entry + "/bin/tamso"
    check(values.get("Exec") == exe + " %F", "Exec starts %s with the files: %r" % (exe, values.get("Exec")))
    check(values.get("TryExec") == exe, "TryExec is %s: %r" % (exe, values.get("TryExec")))
    check(values.get("Icon") == "tamso", "Icon names the theme icon")
    claimed = set(filter(None, values.get("MimeType", "").split(";")))
    for mime in MIME_TYPES:
        check(mime in claimed, "the entry claims %s" % mime)


def check_changelog(path, version):
    try:
        with gzip.open(path, "rt", encoding="utf-8") as f:
            first = f.readline()
    except OSError as e:
        check(False, "the changelog %s reads as gzip (%s)" % (path, e))
        return
    check(first.startswith("tamso (%s) " % version), "the changelog's newest entry is %s: %r" % (version, first))


def check_metainfo(path):
    """The software-centre entry: valid, naming the desktop entry and every picture type."""
    try:
        doc = xml.dom.minidom.parse(path)
    except (OSError, Exception) as e:  # noqa: B014 - any parse error fails the check
        check(False, "the metainfo file %s reads as XML (%s)" % (path, e))
        return
    texts = lambda tag: [n.firstChild.data.strip() for n in doc.getElementsByTagName(tag) if n.firstChild]
    check(os.path.basename(path) == "%s.metainfo.xml" % "".join(texts("id")), "the metainfo file is named by its id")
    check(texts("launchable") == ["tamso.desktop"], "the metainfo launches tamso.desktop")
    check(set(MIME_TYPES) <= set(texts("mediatype")), "the metainfo lists every picture type")
    check(texts("image") and all(t.startswith("https://") for t in texts("image")), "the metainfo has a screenshot")
    if not shutil.which("appstreamcli"):
        print("SKIP: appstreamcli is not installed (scripts/setup installs it); metainfo not validated")
        return
    result = run(["appstreamcli", "validate", "--no-net", "--pedantic", path])
    check(result.returncode == 0, "appstreamcli validate accepts the metainfo: " + result.stdout + result.stderr)


def xdg_env(tmp, data_dir):
    home = os.path.join(tmp, "home")
    for sub in (".config", ".local/share", "etc/xdg"):
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    # A bare session: no desktop is detected, so xdg-mime reads the databases itself.
    return {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "XDG_DATA_HOME": os.path.join(home, ".local/share"),
        "XDG_DATA_DIRS": data_dir,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CONFIG_DIRS": os.path.join(home, "etc/xdg"),
    }


def check_defaults(tmp, prefix):
    applications = os.path.join(prefix, "share", "applications")
    check(os.path.isfile(os.path.join(applications, "mimeinfo.cache")),
          "the install wrote the desktop database (mimeinfo.cache)")
    env = xdg_env(tmp, os.path.join(prefix, "share"))
    for mime in MIME_TYPES:
        check(query_default(env, mime) == "tamso.desktop", "xdg-mime query default %s names tamso.desktop" % mime)
    samples = os.path.join(tmp, "samples")
    os.makedirs(samples, exist_ok=True)
    for name, options in SAMPLE_FILES:
        path = os.path.join(samples, name)
        if not check(run(["convert", "-size", "16x8", "gradient:red-blue"] + options + [path]).returncode == 0,
                     "ImageMagick writes %s" % name):
            continue
        mime = run(["xdg-mime", "query", "filetype", path], env=env).stdout.strip()
        check(query_default(env, mime) == "tamso.desktop",
              "%s (%s to xdg-mime) opens in the program" % (name, mime))


def query_default(env, mime):
    return run(["xdg-mime", "query", "default", mime], env=env).stdout.strip()


def installed_files(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, files in os.walk(root) for f in files)


def check_uninstall(tmp, args, env):
    """Install beside another JPEG viewer, uninstall: the other viewer is the default again."""
    other = os.path.join(tmp, "other", "applications")
    os.makedirs(other)
    # The other viewer notes the file it was asked to open.
    viewer, opened = os.path.join(tmp, "other", "viewer.sh"), os.path.join(tmp, "other", "opened")
    with open(viewer, "w", encoding="utf-8") as f:
        f.write('#!/bin/sh\necho "$1" > %s\n' % opened)
    os.chmod(viewer, 0o755)
    with open(os.path.join(other, "other-viewer.desktop"), "w", encoding="utf-8") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Other\nExec=%s %%f\nMimeType=image/jpeg;\n" % viewer)
    run(["update-desktop-database", other])
    prefix = os.path.join(tmp, "uninstall-prefix")
    xdg = xdg_env(tmp, os.path.join(prefix, "share") + ":" + os.path.dirname(other))
    before = query_default(xdg, "image/jpeg")
    check(before == "other-viewer.desktop", "before the install the other viewer opens JPEG: %r" % before)
    result = run([args.cmake, "--install", args.build, "--prefix", prefix], env=env)
    if not check(result.returncode == 0, "cmake --install --prefix: " + result.stdout + result.stderr):
        return
    check(query_default(xdg, "image/jpeg") == "tamso.desktop", "once installed the program opens JPEG")
    result = run([args.cmake, "-P", os.path.join(args.build, "tamso-uninstall.cmake")], env=env)
    check(result.returncode == 0, "the uninstall script runs: " + result.stdout + result.stderr)
    after = query_default(xdg, "image/jpeg")
    check(after == before, "after the uninstall the other viewer opens JPEG again: %r" % after)
    # xdg-open follows the desktop's choice only with a display named (it starts nothing
    # of ours: only the other viewer's script runs).
    photo = os.path.join(tmp, "samples", "photo.jpg")
    result = run(["xdg-open", photo], env=dict(xdg, DISPLAY=":0"), timeout=30)
    for _ in range(50):  # the viewer runs in the background
        if os.path.exists(opened):
            break
        time.sleep(0.1)
    check(result.returncode == 0 and os.path.exists(opened),
          "after the uninstall xdg-open hands a JPEG to the other viewer: " + result.stdout + result.stderr)
    left = installed_files(prefix)
    check(not left, "the uninstall leaves no file behind: %r" % left)
    check(not os.path.exists(os.path.join(prefix, "share", "tamso")), "the uninstall removes share/tamso")


def roff_text(path):
    with gzip.open(path, "rt", encoding="utf-8") as f:
        return f.read().replace("\\-", "-")


def check_versions(prefix, args):
    for name in ["tamso-cli"] + ([] if args.no_gui else ["tamso"]):
        result = run([os.path.join(prefix, "bin", name), "--version"])
        check(result.returncode == 0 and result.stdout == "%s %s\n" % (name, args.version),
              "%s --version says %s: %r" % (name, args.version, result.stdout))


def check_cli(prefix, args, tmp):
    cli = os.path.join(prefix, "bin", "tamso-cli")
    if not args.no_gui:
        sample = os.path.join(prefix, "share", "tamso", "sample.bmp")
        result = run([cli, "info", sample])
        check(result.returncode == 0 and "240 x 160" in result.stdout,
              "the installed tamso-cli reads the installed sample: " + result.stdout + result.stderr)
        # The print command runs in the module installed in libexec/tamso, over the tool's
        # own symbols.
        pdf = os.path.join(tmp, "sample.pdf")
        result = run([cli, "print", "--pdf", pdf, sample])
        printed = os.path.isfile(pdf) and open(pdf, "rb").read(5) == b"%PDF-"
        check(result.returncode == 0 and printed,
              "the installed tamso-cli prints through its module: " + result.stdout + result.stderr)

    usage = run([cli, "--help"]).stdout
    commands = []
    in_commands = False
    for line in usage.splitlines():
        if line.strip() == "Commands:":
            in_commands = True
        elif in_commands and not line.strip():
            in_commands = False
        elif in_commands and re.match(r"^  \S", line):
            commands.append(line.split()[0])
    check(len(commands) >= 2, "tamso-cli --help lists its commands: %r" % commands)
    options = sorted(set(re.findall(r"(?<![\w-])(--[a-z][a-z0-9-]*)", usage)))
    for page in ["tamso-cli.1"] + ([] if args.no_gui else ["tamso.1"]):
        path = os.path.join(prefix, "share", "man", "man1", page + ".gz")
        result = run(["man", "--warnings", "-l", path], env=dict(os.environ, MANWIDTH="80"))
        check(result.returncode == 0 and result.stdout.strip() and not result.stderr.strip(),
              "man formats %s without warnings: %s" % (page, result.stderr))
    text = roff_text(os.path.join(prefix, "share", "man", "man1", "tamso-cli.1.gz"))
    commands_section = text.split(".SH COMMANDS", 1)[-1].split(".SH ", 1)[0]
    for command in commands:
        check(re.search(r"^\.BI? %s\b" % re.escape(command), commands_section, re.M),
              "the manual page describes the command '%s'" % command)
    for option in options:
        check(option in text, "the manual page describes the option '%s'" % option)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--no-gui", action="store_true")
    args = parser.parse_args()
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        print("FAIL: missing tools (scripts/setup installs them): " + " ".join(missing))
        return 1
    help_dir = os.path.join(args.source, "help")

    with tempfile.TemporaryDirectory(prefix="tamso-install-") as tmp:
        prefix = os.path.join(tmp, "prefix")
        env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
        result = run([args.cmake, "--install", args.build, "--prefix", prefix], env=env)
        if not check(result.returncode == 0, "cmake --install --prefix: " + result.stdout + result.stderr):
            return 1
        check_files(prefix, prefix, args, help_dir)
        if not args.no_gui:
            check_defaults(tmp, prefix)
        check_versions(prefix, args)
        check_cli(prefix, args, tmp)

        stage = os.path.join(tmp, "stage")
        result = run([args.cmake, "--install", args.build, "--prefix", "/opt/tamso"], env=dict(env, DESTDIR=stage))
        if check(result.returncode == 0, "DESTDIR=... cmake --install: " + result.stdout + result.stderr):
            check(sorted(os.listdir(stage)) == ["opt"], "a staged install writes only under DESTDIR/opt")
            check_files(os.path.join(stage, "opt", "tamso"), "/opt/tamso", args, help_dir)
            check(not os.path.exists(os.path.join(stage, "opt", "tamso", "share", "applications", "mimeinfo.cache")),
                  "a staged install leaves the desktop database to the package manager")

        if not args.no_gui:
            check_uninstall(tmp, args, env)

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all install checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
