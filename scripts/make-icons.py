#!/usr/bin/python3
# Draws the program's icons from assets/public/Icon.svg into assets/icons/: PNGs of 32×32, 128×128 and
# 128×128 at double density, a Windows icon file and an Apple icon set. Run it after changing the mark:
#   /usr/bin/python3 scripts/make-icons.py
# The files are kept in the repository, so a build needs none of this.
import struct
import sys
from pathlib import Path

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

repo = Path(__file__).resolve().parent.parent
source = repo / "assets/public/Icon.svg"
out = repo / "assets/icons"


def png(size: int) -> bytes:
    pixbuf = GdkPixbuf.Pixbuf.new_from_file_at_size(str(source), size, size)
    if pixbuf.get_width() != size or pixbuf.get_height() != size:
        sys.exit(f"{source} did not draw at {size}×{size}")
    ok, data = pixbuf.save_to_bufferv("png", [], [])
    if not ok:
        sys.exit("PNG encoding failed")
    return bytes(data)


def ico(sizes: list[int]) -> bytes:
    # ICONDIR, one ICONDIRENTRY per size, then the PNG images (Windows Vista and later read PNG entries).
    images = [png(s) for s in sizes]
    header = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    entries = b""
    for size, image in zip(sizes, images):
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return header + entries + b"".join(images)


def icns() -> bytes:
    # Each element: a four-letter type, its length (header included), PNG data.
    types = [
        (b"icp4", 16), (b"icp5", 32), (b"icp6", 64), (b"ic07", 128), (b"ic08", 256), (b"ic09", 512),
        (b"ic10", 1024), (b"ic11", 32), (b"ic12", 64), (b"ic13", 256), (b"ic14", 512),
    ]
    body = b""
    for kind, size in types:
        image = png(size)
        body += kind + struct.pack(">I", 8 + len(image)) + image
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


out.mkdir(parents=True, exist_ok=True)
(out / "32x32.png").write_bytes(png(32))
(out / "128x128.png").write_bytes(png(128))
(out / "128x128@2x.png").write_bytes(png(256))
(out / "icon.ico").write_bytes(ico([16, 24, 32, 48, 64, 128, 256]))
(out / "icon.icns").write_bytes(icns())
print(f"icons written to {out}")
