#!/usr/bin/python3
"""A program that takes files dropped on its window, as a file manager does: it accepts text/uri-list
with the copy action and copies each file into a folder, at once or some time after the drop has
returned. Each file copied is logged as one line, its name.

    receiver.py FOLDER DELAY_SECONDS LOG     (a negative delay copies nothing)
"""
import shutil
import sys
from pathlib import Path

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gio, GLib, Gtk  # noqa: E402


def copy_all(uris, folder: Path, log: Path) -> bool:
    with log.open("a") as out:
        for uri in uris:
            source = Gio.File.new_for_uri(uri).get_path()
            if source is None:
                continue
            name = Path(source).name
            shutil.copyfile(source, folder / name)
            out.write(name + "\n")
    return False


def main() -> int:
    folder, delay, log = Path(sys.argv[1]), float(sys.argv[2]), Path(sys.argv[3])
    window = Gtk.Window(title="receiver")
    window.set_default_size(360, 360)
    targets = [Gtk.TargetEntry.new("text/uri-list", 0, 0)]
    window.drag_dest_set(Gtk.DestDefaults.ALL, targets, Gdk.DragAction.COPY)

    def received(_widget, _context, _x, _y, data, _info, _time):
        uris = data.get_uris()
        if delay == 0:
            copy_all(uris, folder, log)
        elif delay > 0:
            GLib.timeout_add(int(delay * 1000), copy_all, uris, folder, log)

    window.connect("drag-data-received", received)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
