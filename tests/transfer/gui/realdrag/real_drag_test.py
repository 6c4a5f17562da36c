#!/usr/bin/python3
"""A real drag of a titled video from KOLVA to another program, under a virtual X server with a window
manager, driven by xdotool as a user's mouse: press, several small moves, release. The receiver is a
GTK program that copies the dropped files, at the drop or a second after it, or never. It must get
the files under their titles, and the stick must have its own names back afterwards; a program ended
by SIGTERM while the titles are held puts them back first.

    real_drag_test.py PATH_TO_KOLVA

Exits 77 (skipped) when Xvfb, openbox, xdotool, ImageMagick's import or GTK 3 for Python is missing.
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIPPED = 77
HERE = Path(__file__).resolve().parent
TITLE = "花火"
USMT = bytes.fromhex("55534d5421d24fcebb88695cfac9c740")


def missing_tools():
    missing = [tool for tool in ("Xvfb", "openbox", "xdotool", "import") if shutil.which(tool) is None]
    try:
        import gi

        gi.require_version("Gtk", "3.0")
        from gi.repository import Gtk  # noqa: F401
    except (ImportError, ValueError):
        missing.append("python3-gi with gir1.2-gtk-3.0")
    return missing


def box(kind: bytes, payload: bytes) -> bytes:
    return struct.pack(">I", 8 + len(payload)) + kind + payload


def titled_video(title: str) -> bytes:
    def entry(kind: int, text: str) -> bytes:
        data = text.encode("utf-16-be")
        return struct.pack(">HIHH", 10 + len(data), kind, 0x2A0E, 1) + data

    entries = entry(3, "2008/01/01 12:00:00") + entry(1, title)
    metadata = box(b"uuid", USMT + box(b"MTDT", struct.pack(">H", 2) + entries))
    moov = box(b"moov", box(b"mvhd", bytes(100)) + metadata)
    return box(b"ftyp", b"MSNV" + bytes(4) + b"MSNVmp42isom") + box(b"mdat", bytes(65536)) + moov


def wait_for(predicate, seconds: float, what: str):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


class Desktop:
    """A virtual X server with a window manager, and the programs started on it."""

    def __init__(self, root: Path):
        self.root = root
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display:
            self.env = dict(os.environ, DISPLAY=":" + display.readline().strip())
        self.programs = [subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)]
        # A window mapped while the window manager is still starting may never be shown; a desktop has
        # its manager running before any program starts.
        wait_for(lambda: subprocess.run(["xdotool", "get_num_desktops"], env=self.env, capture_output=True)
                 .returncode == 0, 30, "the window manager")

    def start(self, command, env=None):
        program = subprocess.Popen(command, env=dict(self.env, **(env or {})), stderr=subprocess.DEVNULL)
        self.programs.append(program)
        return program

    def xdotool(self, *arguments) -> str:
        return subprocess.run(["xdotool", *arguments], env=self.env, check=True, capture_output=True,
                              text=True, timeout=90).stdout

    def window(self, title: str, x: int, y: int, width: int, height: int):
        window = self.xdotool("search", "--sync", "--onlyvisible", "--name", f"^{title}$").split()[0]
        self.xdotool("windowmove", "--sync", window, str(x), str(y))
        self.xdotool("windowsize", "--sync", window, str(width), str(height))
        return window

    def column(self, x: int):
        """The screen's pixels down one column, as (r, g, b)."""
        command = ["import", "-window", "root", "-crop", f"1x768+{x}+0", "-depth", "8", "rgb:-"]
        image = subprocess.run(command, env=self.env, check=True, capture_output=True, timeout=20).stdout
        return [tuple(image[i:i + 3]) for i in range(0, len(image), 3)]

    def close(self):
        for program in reversed(self.programs):
            if program.poll() is None:
                program.kill()
            program.wait()
        self.server.kill()
        self.server.wait()


def list_top(desktop: Desktop, x: int) -> int:
    """The first row of the file list's white client area, found below the window's bars."""
    pixels = desktop.column(x)
    for y in range(len(pixels) - 12):
        if all(pixel == (255, 255, 255) for pixel in pixels[y:y + 12]):
            return y
    raise AssertionError("the file list was not found on the screen")


def drag(desktop: Desktop, start, end):
    desktop.xdotool("mousemove", "--sync", str(start[0]), str(start[1]))
    desktop.xdotool("mousedown", "1")
    for step in range(1, 9):
        desktop.xdotool("mousemove", str(start[0] + 3 * step), str(start[1] + step))
        time.sleep(0.05)
    for step in range(1, 11):
        x = start[0] + (end[0] - start[0]) * step // 10
        y = start[1] + (end[1] - start[1]) * step // 10
        desktop.xdotool("mousemove", str(x), str(y))
        time.sleep(0.05)
    time.sleep(0.3)
    desktop.xdotool("mouseup", "1")


def main() -> int:
    missing = missing_tools()
    if missing:
        print("SKIPPED: the real drag test needs " + ", ".join(missing) +
              " (scripts/deps.sh --test installs them)")
        return SKIPPED
    kolva = Path(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="kolva-real-drag-") as temporary:
        root = Path(temporary)
        stick, state = root / "stick", root / "state"
        for folder in ("PSP/GAME", "MP_ROOT/100MNV01"):
            (stick / folder).mkdir(parents=True)
        video = titled_video(TITLE)
        (stick / "M4V00001.MP4").write_bytes(video)
        (stick / "M4V00001.THM").write_bytes(b"\xff\xd8 thumbnail \xff\xd9")
        own_names = sorted(p.name for p in stick.iterdir())
        desktop = Desktop(root)
        try:
            program = desktop.start([str(kolva)], {
                "QT_QPA_PLATFORM": "xcb", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                "KOLVA_DRIVES": f"P=removable:{stick}", "KOLVA_DRIVES_ONLY": "1",
                "HOME": str(root / "home"), "XDG_STATE_HOME": str(state),
                "XDG_CONFIG_HOME": str(root / "config"), "XDG_DATA_HOME": str(root / "data")})
            desktop.window("KOLVA", 0, 0, 560, 420)
            # The stick's root lists MP_ROOT, PSP and the video, in that order, one grid cell each.
            top = list_top(desktop, 6)
            item = (2 + 76 * 2 + 38, top + 30)
            # A slow start (the sanitizers, a loaded machine) may show the window before its listing.
            wait_for(lambda: any(pixel != (255, 255, 255) for pixel in desktop.column(item[0])[top:top + 60]),
                     30, "the video's icon")

            for delay in ("0", "1", "-1"):
                received = root / f"received{delay}"
                received.mkdir()
                log = root / f"log{delay}"
                receiver = desktop.start(
                    ["/usr/bin/python3", str(HERE / "receiver.py"), str(received), delay, str(log)])
                desktop.window("receiver", 600, 0, 360, 360)
                drag(desktop, item, (780, 180))
                if delay != "-1":
                    wait_for(lambda: log.exists() and len(log.read_text().split()) == 2, 30,
                             "the receiver's copies")
                    assert sorted(p.name for p in received.iterdir()) == [f"{TITLE}.MP4", f"{TITLE}.THM"], \
                        f"the receiver got {sorted(p.name for p in received.iterdir())}"
                    assert (received / f"{TITLE}.MP4").read_bytes() == video
                    wait_for(lambda: sorted(p.name for p in stick.iterdir()) == own_names, 30,
                             "the stick's own names")
                    assert not any(state.glob("kolva/*")), "a journal was left behind"
                    when = "at the drop" if delay == "0" else "a second after it"
                    print(f"receiver copying {when}: passed")
                else:
                    # Nobody reads: the titles are held, and SIGTERM must put them back before the end.
                    wait_for(lambda: (stick / f"{TITLE}.MP4").exists(), 5, "the titles held after the drop")
                    time.sleep(0.5)
                    program.send_signal(signal.SIGTERM)
                    assert program.wait(timeout=30) == -signal.SIGTERM, "KOLVA did not end by SIGTERM"
                    assert sorted(p.name for p in stick.iterdir()) == own_names, \
                        f"the stick holds {sorted(p.name for p in stick.iterdir())}"
                    assert not any(state.glob("kolva/*")), "a journal was left behind"
                    print("SIGTERM while the titles were held: passed")
                receiver.kill()
                receiver.wait()
        finally:
            desktop.close()
    return 0


if __name__ == "__main__":
    sys.stdout.reconfigure(line_buffering=True)
    sys.exit(main())
