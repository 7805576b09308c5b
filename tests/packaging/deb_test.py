#!/usr/bin/env python3
"""Builds the Debian package of the build folder and checks it as a distribution would.

  deb_test.py --cpack CPACK --build BUILD_DIR --version VERSION [--not-release WHY]

The package (cpack -G DEB into a temporary folder) carries VERSION, and so do its
programs' --version; `lintian --pedantic` reports no error and no warning (its other
remarks are printed for the log); `hardening-check` passes on every program and module
it holds. lintian and hardening-check are only checked when installed (scripts/setup
installs them); without them those checks are skipped with a message.

Control-flow protection is not required: it needs a C library whose start files are
built for it, which Debian 12's are not, so no program linked here can carry the mark.
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what)
    return ok


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def elf_files(root):
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if not os.path.islink(path):
                with open(path, "rb") as f:
                    if f.read(4) == b"\x7fELF":
                        yield path


def check_lintian(deb):
    if not shutil.which("lintian"):
        print("SKIP: lintian is not installed (scripts/setup installs it)")
        return
    # lintian leaves a scratch folder (mldbm-elf-*) in its temporary folder: one of ours.
    with tempfile.TemporaryDirectory(prefix="tamso-lintian-") as scratch:
        result = run(["lintian", "--pedantic", "--display-info", "--display-experimental",
                      "--show-overrides", deb], env=dict(os.environ, TMPDIR=scratch))
    print("lintian --pedantic:\n" + result.stdout + result.stderr)
    tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
    check(not tags, "lintian reports no error or warning: %r" % tags)


def check_hardening(root):
    if not shutil.which("hardening-check"):
        print("SKIP: hardening-check is not installed (scripts/setup installs devscripts)")
        return
    binaries = sorted(elf_files(root))
    check(len(binaries) >= 2, "the package holds the programs: %r" % binaries)
    for path in binaries:
        result = run(["hardening-check", "--nocfprotection", path])
        check(result.returncode == 0, "hardening-check passes on %s:\n%s" % (os.path.relpath(path, root), result.stdout))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--not-release")
    args = parser.parse_args()
    if args.not_release:
        print("SKIP: the package is built from a release build; this one is " + args.not_release)
        return SKIP
    for tool in ("dpkg-deb", "dpkg-shlibdeps"):
        if not shutil.which(tool):
            print("FAIL: %s is missing (scripts/setup installs dpkg-dev)" % tool)
            return 1

    with tempfile.TemporaryDirectory(prefix="tamso-deb-") as tmp:
        env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
        result = run([args.cpack, "-G", "DEB", "--config", os.path.join(args.build, "CPackConfig.cmake"),
                      "-B", tmp], env=env)
        debs = glob.glob(os.path.join(tmp, "*.deb"))
        if not check(result.returncode == 0 and len(debs) == 1, "cpack makes one package: " + result.stdout + result.stderr):
            return 1
        deb = debs[0]
        version = run(["dpkg-deb", "-f", deb, "Version"]).stdout.strip()
        check(version == args.version, "the package's version is %s: %r" % (args.version, version))
        root = os.path.join(tmp, "root")
        check(run(["dpkg-deb", "-x", deb, root]).returncode == 0, "dpkg-deb unpacks the package")
        for name in ("tamso", "tamso-cli"):
            out = run([os.path.join(root, "usr", "bin", name), "--version"]).stdout
            check(out == "%s %s\n" % (name, args.version), "the package's %s --version: %r" % (name, out))
        control = os.path.join(tmp, "control")
        run(["dpkg-deb", "-e", deb, control])
        check(not any(os.path.exists(os.path.join(control, s)) for s in ("postinst", "postrm")),
              "the package needs no maintainer scripts (no ldconfig: the modules are private)")
        check_lintian(deb)
        check_hardening(root)

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all package checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
