#!/usr/bin/python3
"""Files through the real clipboard between KOLVA and a GTK program that uses it as GNOME Files does,
under a virtual X server with a window manager, both ways, copy and cut:

    KOLVA's Ctrl+C, then the peer pastes: a copy of the video and its thumbnail
    KOLVA's Ctrl+X, then the peer pastes: the video and its thumbnail moved off the stick
    the peer copies a video, KOLVA's Ctrl+V onto the stick: the console's names, the source kept
    the peer cuts a file, KOLVA's Ctrl+V: moved, and the clipboard's cut taken back

    real_clipboard_test.py PATH_TO_KOLVA

Exits 77 (skipped) when Xvfb, openbox, xdotool, ImageMagick's import or GTK 3 for Python is missing.
"""
import json
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "realdrag"))
from real_drag_test import SKIPPED, Desktop, list_top, missing_tools, titled_video, wait_for  # noqa: E402


class Peer:
    """The GTK program, one command and one answer at a time."""

    def __init__(self, desktop: Desktop):
        self.process = subprocess.Popen(["/usr/bin/python3", str(HERE / "clipboard_peer.py")], env=desktop.env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        desktop.programs.append(self.process)
        assert json.loads(self.process.stdout.readline()) == {"ready": True}

    def ask(self, command: str):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())


def main() -> int:
    missing = missing_tools()
    if missing:
        print("SKIPPED: the real clipboard test needs " + ", ".join(missing) +
              " (scripts/deps.sh --test installs them)")
        return SKIPPED
    kolva = Path(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="kolva-real-clipboard-") as temporary:
        root = Path(temporary)
        stick, disk = root / "stick", root / "disk"
        for folder in ("PSP/GAME", "MP_ROOT/100MNV01"):
            (stick / folder).mkdir(parents=True)
        disk.mkdir()
        video = titled_video("花火")
        (stick / "M4V00001.MP4").write_bytes(video)
        (stick / "M4V00001.THM").write_bytes(b"\xff\xd8 thumbnail \xff\xd9")
        snow = titled_video("雪")
        (disk / "clip.mp4").write_bytes(snow)
        (disk / "clip.THM").write_bytes(b"\xff\xd8 snow \xff\xd9")
        (disk / "notes.txt").write_text("notes")
        desktop = Desktop(root)
        try:
            desktop.start([str(kolva)], {
                "QT_QPA_PLATFORM": "xcb", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                "KOLVA_DRIVES": f"P=removable:{stick};D=fixed:{disk}", "KOLVA_DRIVES_ONLY": "1",
                "HOME": str(root / "home"), "XDG_STATE_HOME": str(root / "state"),
                "XDG_CONFIG_HOME": str(root / "config"), "XDG_DATA_HOME": str(root / "data")})
            window = desktop.window("KOLVA", 0, 0, 560, 420)
            peer = Peer(desktop)

            def keys(*combination):
                desktop.xdotool("windowactivate", "--sync", window)
                desktop.xdotool("key", "--clearmodifiers", *combination)

            # The stick's root lists MP_ROOT, PSP and the video, one grid cell each.
            top = list_top(desktop, 6)
            desktop.xdotool("mousemove", "--sync", str(2 + 76 * 2 + 38), str(top + 30))
            desktop.xdotool("click", "1")

            keys("ctrl+c")
            uris = [(stick / name).as_uri() for name in ("M4V00001.MP4", "M4V00001.THM")]
            wait_for(lambda: (peer.ask("read").get("gnome") or "").startswith("copy"), 20, "KOLVA's copy")
            offered = peer.ask("read")
            assert offered["gnome"] == "\n".join(["copy"] + uris), offered
            assert offered["uris"] == "".join(uri + "\r\n" for uri in uris), offered
            assert offered["kde"] == "0", offered
            assert offered["text"] == "花火.MP4", offered
            copied = root / "copied"
            copied.mkdir()
            assert peer.ask(f"paste {copied}")["pasted"] == ["M4V00001.MP4", "M4V00001.THM"]
            assert (copied / "M4V00001.MP4").read_bytes() == video
            print("KOLVA's copy pasted by GTK: passed")

            keys("ctrl+x")
            wait_for(lambda: (peer.ask("read").get("gnome") or "").startswith("cut"), 20, "KOLVA's cut")
            assert peer.ask("read")["kde"] == "1"
            moved = root / "moved"
            moved.mkdir()
            assert peer.ask(f"paste {moved}") == {"operation": "cut", "pasted": ["M4V00001.MP4", "M4V00001.THM"]}
            assert not (stick / "M4V00001.MP4").exists() and (moved / "M4V00001.MP4").read_bytes() == video
            print("KOLVA's cut pasted by GTK: passed")

            assert peer.ask(f"set copy {disk / 'clip.mp4'}")["owned"]
            keys("ctrl+v")
            wait_for(lambda: (stick / "M4V00001.THM").exists(), 20, "the paste onto the stick")
            assert (stick / "M4V00001.MP4").read_bytes() == snow
            assert (stick / "M4V00001.THM").read_bytes() == b"\xff\xd8 snow \xff\xd9"
            assert (disk / "clip.mp4").exists() and (disk / "clip.THM").exists()
            assert peer.ask("owned")["owned"], "a copy stays on the clipboard"
            print("GTK's copy pasted onto the stick: passed")

            assert peer.ask(f"set cut {disk / 'notes.txt'}")["owned"]
            keys("ctrl+v")
            wait_for(lambda: (stick / "notes.txt").exists() and not (disk / "notes.txt").exists(), 20,
                     "the move onto the stick")
            assert (stick / "notes.txt").read_text() == "notes"
            wait_for(lambda: not peer.ask("owned")["owned"], 10, "the cut taken off the clipboard")
            assert peer.ask("read")["gnome"] is None
            print("GTK's cut pasted onto the stick: passed")
        finally:
            desktop.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
