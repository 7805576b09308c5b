#!/usr/bin/env python3
"""Installs the build into temporary prefixes and checks what a desktop finds there.

  install_test.py --cmake CMAKE --build BUILD_DIR --source SOURCE_DIR [--no-gui]

1. `cmake --install --prefix P`: the programs, every help page, the sample picture, the
   desktop entry (accepted by desktop-file-validate, starting P/bin/tamso), the hicolor
   icons at their sizes, both manual pages; and, with XDG_DATA_DIRS pointing at P only,
   `xdg-mime query default` names the entry for every picture type the program reads.
   The installed tamso-cli reads the installed sample, and its manual page describes
   every command and option that `tamso-cli --help` lists.
2. `DESTDIR=S cmake --install --prefix /opt/tamso`: the same files under S/opt/tamso,
   an entry that names /opt/tamso/bin/tamso, and no desktop database written into S
   (the package manager builds that).

Every tool it needs must be installed: a missing one fails the test.
"""

import argparse
import filecmp
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.dom.minidom

# The types of the formats the readers accept (the desktop entry must claim them all).
MIME_TYPES = [
    "image/jpeg", "image/bmp", "image/gif", "image/x-tga", "image/vnd.zbrush.pcx",
    "image/x-pcx", "image/tiff", "image/x-portable-pixmap", "image/x-portable-graymap",
    "image/x-portable-bitmap", "image/x-portable-anymap",
]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
TOOLS = ["desktop-file-validate", "update-desktop-database", "xdg-mime", "man"]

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
    check(os.path.isfile(os.path.join(man1, "tamso-cli.1")), "tamso-cli.1 is installed")
    if args.no_gui:
        return
    check(os.path.isfile(os.path.join(man1, "tamso.1")), "tamso.1 is installed")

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
        result = run(["xdg-mime", "query", "default", mime], env=env)
        check(result.stdout.strip() == "tamso.desktop",
              "xdg-mime query default %s names tamso.desktop: %r %r" % (mime, result.stdout, result.stderr))


def roff_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read().replace("\\-", "-")


def check_cli(prefix, args):
    cli = os.path.join(prefix, "bin", "tamso-cli")
    if not args.no_gui:
        result = run([cli, "info", os.path.join(prefix, "share", "tamso", "sample.bmp")])
        check(result.returncode == 0 and "240 x 160" in result.stdout,
              "the installed tamso-cli reads the installed sample: " + result.stdout + result.stderr)
        # The print command runs in the module installed in lib/tamso, over the tool's own
        # symbols.
        with tempfile.TemporaryDirectory(prefix="tamso-print-") as out_dir:
            pdf = os.path.join(out_dir, "sample.pdf")
            result = run([cli, "print", "--pdf", pdf, os.path.join(prefix, "share", "tamso", "sample.bmp")])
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
        path = os.path.join(prefix, "share", "man", "man1", page)
        result = run(["man", "--warnings", "-l", path], env=dict(os.environ, MANWIDTH="80"))
        check(result.returncode == 0 and result.stdout.strip() and not result.stderr.strip(),
              "man formats %s without warnings: %s" % (page, result.stderr))
    text = roff_text(os.path.join(prefix, "share", "man", "man1", "tamso-cli.1"))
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
        check_cli(prefix, args)

        stage = os.path.join(tmp, "stage")
        result = run([args.cmake, "--install", args.build, "--prefix", "/opt/tamso"], env=dict(env, DESTDIR=stage))
        if check(result.returncode == 0, "DESTDIR=... cmake --install: " + result.stdout + result.stderr):
            check(sorted(os.listdir(stage)) == ["opt"], "a staged install writes only under DESTDIR/opt")
            check_files(os.path.join(stage, "opt", "tamso"), "/opt/tamso", args, help_dir)
            check(not os.path.exists(os.path.join(stage, "opt", "tamso", "share", "applications", "mimeinfo.cache")),
                  "a staged install leaves the desktop database to the package manager")

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all install checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
