#!/usr/bin/python3
"""Drops files on a window the way a file manager does, over the X drag-and-drop protocol
(XDND version 5): the source announces "text/uri-list", moves over the target, drops,
and hands over the URI list (file:// URIs, percent-encoded, CR LF line ends) when the
target asks for the selection.

  xdnd_drop.py --title TEXT [--at X,Y] FILE...

Needs python3-xlib. Exits 0 when the target accepted and finished the drop.
"""

import argparse
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display, protocol


def find_target(d, title):
    """The window named `title` (a part of it) that is XDND aware, searched from the root."""
    aware = d.intern_atom("XdndAware")
    stack = [d.screen().root]
    while stack:
        w = stack.pop()
        try:
            name = w.get_wm_name() or ""
            if isinstance(name, bytes):
                name = name.decode("utf-8", "replace")
            net = w.get_full_property(d.intern_atom("_NET_WM_NAME"), 0)
            if net:
                name = net.value.decode("utf-8", "replace") if isinstance(net.value, bytes) else name
            if title in name and w.get_full_property(aware, X.AnyPropertyType):
                return w
            stack.extend(w.query_tree().children)
        except Exception:
            continue
    return None


def uri_list(paths):
    return "".join("file://" + urllib.parse.quote(p) + "\r\n" for p in paths).encode()


def client_message(d, target, source, kind, data):
    ev = protocol.event.ClientMessage(window=target, client_type=d.intern_atom(kind),
                                      data=(32, (data + [0] * 5)[:5]))
    target.send_event(ev, event_mask=0)
    d.flush()


def drop(title, paths, at=None, timeout=10.0):
    d = display.Display()
    target = find_target(d, title)
    if target is None:
        print("no XDND-aware window named", repr(title), file=sys.stderr)
        return 1
    root = d.screen().root
    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
    atoms = {n: d.intern_atom(n) for n in (
        "XdndSelection", "XdndEnter", "XdndPosition", "XdndStatus", "XdndDrop", "XdndFinished",
        "XdndLeave", "XdndActionCopy", "text/uri-list")}
    # A real timestamp: from a property change of our own window.
    source.change_property(Xatom.WM_NAME, Xatom.STRING, 8, b"xdnd source")
    stamp = X.CurrentTime
    while True:
        ev = d.next_event()
        if ev.type == X.PropertyNotify:
            stamp = ev.time
            break
    source.set_selection_owner(atoms["XdndSelection"], stamp)
    payload = uri_list(paths)
    geo = target.get_geometry()
    pos = target.translate_coords(root, 0, 0)
    if at:
        x, y = at
    else:
        x, y = geo.width // 2, geo.height // 2
    x_root, y_root = pos.x + x, pos.y + y

    wid = source.id
    client_message(d, target, source, "XdndEnter", [wid, 5 << 24, atoms["text/uri-list"]])
    client_message(d, target, source, "XdndPosition",
                   [wid, 0, (x_root << 16) | y_root, stamp, atoms["XdndActionCopy"]])
    accepted = None
    dropped = False
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if not d.pending_events():
            time.sleep(0.01)
            continue
        ev = d.next_event()
        if ev.type == X.ClientMessage and ev.client_type == atoms["XdndStatus"]:
            accepted = bool(ev.data[1][1] & 1)
            if not dropped:
                if not accepted:
                    client_message(d, target, source, "XdndLeave", [wid])
                    print("the target refused the drop", file=sys.stderr)
                    return 1
                dropped = True
                client_message(d, target, source, "XdndDrop", [wid, 0, stamp])
        elif ev.type == X.SelectionRequest:
            req = ev
            prop = req.property or req.target
            if req.target == atoms["text/uri-list"]:
                req.requestor.change_property(prop, atoms["text/uri-list"], 8, payload)
            else:
                prop = X.NONE
            notify = protocol.event.SelectionNotify(time=req.time, requestor=req.requestor,
                                                    selection=req.selection, target=req.target,
                                                    property=prop)
            req.requestor.send_event(notify)
            d.flush()
        elif ev.type == X.ClientMessage and ev.client_type == atoms["XdndFinished"]:
            return 0
    print("the drop did not finish in time", file=sys.stderr)
    return 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--title", required=True)
    ap.add_argument("--at")
    ap.add_argument("files", nargs="+")
    opts = ap.parse_args()
    at = tuple(int(v) for v in opts.at.split(",")) if opts.at else None
    return drop(opts.title, opts.files, at)


if __name__ == "__main__":
    sys.exit(main())
