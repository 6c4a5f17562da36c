#!/usr/bin/env python3
"""Makes a folder that looks like a PSP memory stick, with titled videos, for demos and screenshots.

    scripts/make-demo-stick.py /tmp/stick
    KOLVA_DRIVES='P=removable:/tmp/stick' scripts/run
"""
import argparse
import struct
import sys
from pathlib import Path

USMT = bytes.fromhex("55534d5421d24fcebb88695cfac9c740")
JAPANESE = 0x2A0E


def box(kind: bytes, payload: bytes) -> bytes:
    return struct.pack(">I", 8 + len(payload)) + kind + payload


def entry(kind: int, text: str) -> bytes:
    data = text.encode("utf-16-be")
    return struct.pack(">HIHH", 10 + len(data), kind, JAPANESE, 1) + data


def video(title: str) -> bytes:
    entries = entry(3, "2008/01/01 12:00:00") + entry(1, title)
    metadata = box(b"uuid", USMT + box(b"MTDT", struct.pack(">H", 2) + entries))
    moov = box(b"moov", box(b"mvhd", bytes(100)) + metadata)
    return box(b"ftyp", b"MSNV" + bytes(4) + b"MSNVmp42isom") + box(b"mdat", bytes(4096)) + moov


def demo_files() -> dict:
    """The stick's files by their path below its root."""
    files = {"MEMSTICK.IND": b""}
    titles = ["夏休みの思い出", "Concert 2008", "猫と散歩", "Trip to Kyoto", "運動会"]
    for number, title in enumerate(titles, start=1):
        files[f"MP_ROOT/100MNV01/M4V{number:05d}.MP4"] = video(title)
        files[f"MP_ROOT/100MNV01/M4V{number:05d}.THM"] = b"\xff\xd8\xff\xd9"
    files[f"MP_ROOT/100MNV01/M4V{len(titles) + 1:05d}.MP4"] = box(b"ftyp", b"isom") + box(b"mdat", bytes(64))
    return files


def main() -> int:
    parser = argparse.ArgumentParser(
        description="Makes a folder that looks like a PSP memory stick, with titled videos. "
        "Nothing that exists is overwritten: pointed at a real stick, it stops before touching it.",
        epilog="then: KOLVA_DRIVES='P=removable:FOLDER' scripts/run",
    )
    parser.add_argument("folder", type=Path, help="the folder to make (created when missing)")
    root = parser.parse_args().folder
    files = demo_files()
    existing = [name for name in files if (root / name).exists()]
    if existing:
        print(f"{parser.prog}: {root / existing[0]} exists; nothing was written", file=sys.stderr)
        return 1
    for folder in ["MP_ROOT/100MNV01", "PSP/GAME", "PSP/MUSIC", "PSP/PHOTO", "PSP/SAVEDATA"]:
        (root / folder).mkdir(parents=True, exist_ok=True)
    for name, data in files.items():
        # "x" refuses a file that appeared since the check above.
        with open(root / name, "xb") as file:
            file.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
