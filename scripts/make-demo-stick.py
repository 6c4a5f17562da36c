#!/usr/bin/env python3
"""Makes a folder that looks like a PSP memory stick, with titled videos, for demos and screenshots.

    scripts/make-demo-stick.py /tmp/stick
    KOLVA_DRIVES='P=removable:/tmp/stick' scripts/run
"""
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


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = Path(sys.argv[1])
    for folder in ["MP_ROOT/100MNV01", "PSP/GAME", "PSP/MUSIC", "PSP/PHOTO", "PSP/SAVEDATA"]:
        (root / folder).mkdir(parents=True, exist_ok=True)
    videos = root / "MP_ROOT/100MNV01"
    titles = ["夏休みの思い出", "Concert 2008", "猫と散歩", "Trip to Kyoto", "運動会"]
    for number, title in enumerate(titles, start=1):
        (videos / f"M4V{number:05d}.MP4").write_bytes(video(title))
        (videos / f"M4V{number:05d}.THM").write_bytes(b"\xff\xd8\xff\xd9")
    (videos / f"M4V{len(titles) + 1:05d}.MP4").write_bytes(box(b"ftyp", b"isom") + box(b"mdat", bytes(64)))
    (root / "MEMSTICK.IND").write_bytes(b"")
    return 0


if __name__ == "__main__":
    sys.exit(main())
