#!/usr/bin/python3
"""A GTK program that uses the clipboard for files as GNOME Files does, driven one command a line on its
standard input, each answered by one line of JSON on its standard output:

    read              what the clipboard offers: its targets and the files' formats
    set copy|cut P..  puts the files at the paths P on the clipboard (x-special/gnome-copied-files,
                      text/uri-list and their names as text), and keeps it until another program takes it
    owned             whether this program still holds the clipboard it set
    paste DIR         pastes the clipboard's files into DIR as a file manager does: copied, or for a
                      cut moved (copied, then the sources deleted)
"""
import json
import shutil
import sys
from pathlib import Path
from urllib.parse import unquote, urlparse

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

GNOME = "x-special/gnome-copied-files"
URIS = "text/uri-list"
KDE = "application/x-kde-cutselection"
TEXT_TARGETS = ("UTF8_STRING", "text/plain;charset=utf-8", "text/plain")


class Peer:
    def __init__(self):
        self.clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
        self.owner = Gtk.Invisible()
        self.owner.connect("selection-get", self.on_get)
        self.owner.connect("selection-clear-event", self.on_clear)
        self.offered = {}
        self.owned = False

    def on_get(self, _widget, selection, _info, _time):
        target = selection.get_target().name()
        if target in self.offered:
            selection.set(Gdk.Atom.intern(target, False), 8, self.offered[target])

    def on_clear(self, _widget, _event):
        self.owned = False
        return True

    def contents(self, target):
        data = self.clipboard.wait_for_contents(Gdk.Atom.intern(target, False))
        if data is None or data.get_length() < 0:
            return None
        return bytes(data.get_data()).decode("utf-8", "replace")

    def read(self):
        ok, atoms = self.clipboard.wait_for_targets()
        targets = sorted(atom.name() for atom in atoms) if ok else []
        return {"targets": targets, "gnome": self.contents(GNOME) if GNOME in targets else None,
                "uris": self.contents(URIS) if URIS in targets else None,
                "kde": self.contents(KDE) if KDE in targets else None,
                "text": self.clipboard.wait_for_text()}

    def set(self, operation, paths):
        uris = [Path(path).as_uri() for path in paths]
        self.offered = {GNOME: "\n".join([operation] + uris).encode(),
                        URIS: "".join(uri + "\r\n" for uri in uris).encode()}
        for target in TEXT_TARGETS:
            self.offered[target] = "\n".join(paths).encode()
        Gtk.selection_clear_targets(self.owner, Gdk.SELECTION_CLIPBOARD)
        for info, target in enumerate(self.offered):
            Gtk.selection_add_target(self.owner, Gdk.SELECTION_CLIPBOARD, Gdk.Atom.intern(target, False), info)
        self.owned = Gtk.selection_owner_set(self.owner, Gdk.SELECTION_CLIPBOARD, Gdk.CURRENT_TIME)
        return {"owned": self.owned}

    def paste(self, folder):
        text = self.contents(GNOME)
        if text is None:
            return {"pasted": []}
        lines = text.split("\n")
        pasted = []
        for uri in lines[1:]:
            source = Path(unquote(urlparse(uri).path))
            shutil.copyfile(source, Path(folder) / source.name)
            pasted.append(source.name)
        if lines[0] == "cut":
            for uri in lines[1:]:
                Path(unquote(urlparse(uri).path)).unlink()
        return {"operation": lines[0], "pasted": pasted}

    def command(self, line):
        words = line.split()
        if not words:
            return None
        if words[0] == "read":
            return self.read()
        if words[0] == "set":
            return self.set(words[1], words[2:])
        if words[0] == "owned":
            return {"owned": self.owned}
        if words[0] == "paste":
            return self.paste(words[1])
        return {"error": "unknown command " + words[0]}


def main() -> int:
    peer = Peer()
    peer.owner.realize()

    def on_input(source, _condition):
        line = source.readline()
        if not line:
            Gtk.main_quit()
            return False
        answer = peer.command(line)
        if answer is not None:
            print(json.dumps(answer), flush=True)
        return True

    GLib.io_add_watch(sys.stdin, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP, on_input)
    print(json.dumps({"ready": True}), flush=True)
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
