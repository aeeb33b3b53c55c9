"""A real browser for the tests: Debian's headless Chromium loads a page
from a file, gives its DOM or a screenshot, and the screenshot's pixels are
read here, with nothing beyond python3's standard library."""

import os
import pathlib
import shutil
import struct
import subprocess
import tempfile
import zlib

# Where the package chromium-headless-shell puts the browser, for a PATH
# without /usr/bin.
PACKAGE_PATH = "/usr/lib/chromium/chromium-headless-shell"

# The network here is closed: nothing that reaches out for updates, sync or
# QUIC, and no GPU to look for.
OPTIONS = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
]


def find_browser():
    """The browser's path, or None where it is not installed."""
    found = shutil.which("chromium-headless-shell")
    if found:
        return found
    return PACKAGE_PATH if os.access(PACKAGE_PATH, os.X_OK) else None


def run_browser(page, *options):
    """Loads the page file with the options added and returns what the
    browser wrote to standard output.  Each run has a fresh profile."""
    browser = find_browser()
    if browser is None:
        raise RuntimeError("chromium-headless-shell is not installed")
    with tempfile.TemporaryDirectory() as profile:
        command = [browser, *OPTIONS, "--user-data-dir=" + profile, *options,
                   pathlib.Path(page).resolve().as_uri()]
        # Chromium will not start as root with its sandbox, and a test
        # container often runs as root.
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=120, check=True).stdout


def dump_dom(page):
    """The page's DOM after loading, serialised as HTML."""
    return run_browser(page, "--dump-dom").decode("utf-8")


def screenshot(page, width, height):
    """A PNG screenshot of the page in a window of width by height pixels."""
    with tempfile.TemporaryDirectory() as directory:
        picture = pathlib.Path(directory) / "screenshot.png"
        run_browser(page, "--screenshot=" + str(picture), "--window-size=%d,%d" % (width, height),
                    "--hide-scrollbars")
        return picture.read_bytes()


def _paeth(left, above, above_left):
    estimate = left + above - above_left
    to_left, to_above, to_above_left = abs(estimate - left), abs(estimate - above), abs(estimate - above_left)
    if to_left <= to_above and to_left <= to_above_left:
        return left
    return above if to_above <= to_above_left else above_left


def png_pixels(png):
    """The pixels of an 8-bit RGB or RGBA PNG without interlacing, as
    Chromium writes its screenshots: (width, height, set of colours), each
    colour a tuple of its channels."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    position, compressed = 8, b""
    while position < len(png):
        length, kind = struct.unpack(">I4s", png[position:position + 8])
        body = png[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise ValueError("a PNG of a kind that Chromium does not write")
    channels = 3 if colour_type == 2 else 4
    stride = width * channels
    data = zlib.decompress(compressed)
    above = bytearray(stride)
    colours = set()
    for row in range(height):
        start = row * (stride + 1)
        kind, line = data[start], bytearray(data[start + 1:start + 1 + stride])
        # Each row is filtered against the pixel to its left and the row above.
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, above))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + (left + above[i]) // 2) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                above_left = above[i - channels] if i >= channels else 0
                line[i] = (line[i] + _paeth(left, above[i], above_left)) & 0xFF
        elif kind != 0:
            raise ValueError("unknown PNG filter %d" % kind)
        colours.update(zip(*(line[channel::channels] for channel in range(channels))))
        above = line
    return width, height, colours


if __name__ == "__main__":
    # browser.py PAGE PICTURE WIDTH HEIGHT: a screenshot of PAGE into PICTURE.
    import sys
    if len(sys.argv) != 5:
        sys.exit("usage: browser.py PAGE PICTURE WIDTH HEIGHT")
    pathlib.Path(sys.argv[2]).write_bytes(screenshot(sys.argv[1], int(sys.argv[3]), int(sys.argv[4])))
