"""A real browser for the tests: Debian's headless Chromium loads a page
from a file, gives its DOM, a screenshot or the page printed as a PDF, and
the screenshot's pixels are read here, with nothing beyond python3's
standard library."""

import html
import json
import os
import pathlib
import re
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
        # The pages are the tests' own, so the sandbox guards nothing here,
        # and Chromium cannot start with it as root, nor where user
        # namespaces are refused, as inside a chroot.
        command.insert(1, "--no-sandbox")
        return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=120, check=True).stdout


def dump_dom(page):
    """The page's DOM after loading, serialised as HTML."""
    return run_browser(page, "--dump-dom").decode("utf-8")


# The system's own colours forced on the page, as in a high-contrast theme.
FORCED_COLOURS = "--force-high-contrast"


def screenshot(page, width, height, *options):
    """A PNG screenshot of the page in a window of width by height pixels."""
    with tempfile.TemporaryDirectory() as directory:
        picture = pathlib.Path(directory) / "screenshot.png"
        run_browser(page, "--screenshot=" + str(picture), "--window-size=%d,%d" % (width, height),
                    "--hide-scrollbars", *options)
        return picture.read_bytes()


def print_to_pdf(page):
    """The page as the browser prints it, a PDF on its own paper size,
    without the browser's header and footer."""
    with tempfile.TemporaryDirectory() as directory:
        pdf = pathlib.Path(directory) / "page.pdf"
        run_browser(page, "--print-to-pdf=" + str(pdf), "--no-pdf-header-footer")
        return pdf.read_bytes()


def run_script(page, script, width=1000, height=1000, *options, scripts=()):
    """Runs the script on a copy of the page, after the files of scripts,
    in a window of width by height pixels, and returns what the script
    handed to done(value): the value read back from JSON.  The script may
    wait for a promise; the browser gives it a minute of page time."""
    page = pathlib.Path(page)
    added = "".join('<script src="%s"></script>' % pathlib.Path(path).resolve().as_uri() for path in scripts)
    added += ("<script>function done(value) { var out = document.createElement('pre');"
              " out.id = 'script-result'; out.textContent = JSON.stringify(value);"
              " document.documentElement.appendChild(out); }\n%s</script>" % script)
    text = page.read_text(encoding="utf-8")
    at = text.rindex("</body>")
    with tempfile.TemporaryDirectory(dir=page.parent) as directory:
        copy = pathlib.Path(directory) / page.name
        copy.write_text(text[:at] + added + text[at:], encoding="utf-8")
        dom = run_browser(copy, "--dump-dom", "--window-size=%d,%d" % (width, height), "--hide-scrollbars",
                          "--virtual-time-budget=60000", *options).decode("utf-8")
    found = re.search(r'<pre id="script-result">(.*?)</pre>', dom, re.S)
    if found is None:
        raise RuntimeError("the script on %s handed back nothing" % page)
    return json.loads(html.unescape(found.group(1)))


def _paeth(left, above, above_left):
    estimate = left + above - above_left
    to_left, to_above, to_above_left = abs(estimate - left), abs(estimate - above), abs(estimate - above_left)
    if to_left <= to_above and to_left <= to_above_left:
        return left
    return above if to_above <= to_above_left else above_left


def png_rows(png):
    """The pixels of an 8-bit RGB or RGBA PNG without interlacing, as
    Chromium writes its screenshots: (width, height, rows), each row a list
    of colours from the left, each colour a tuple of its channels."""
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
    rows = []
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
        rows.append(list(zip(*(line[channel::channels] for channel in range(channels)))))
        above = line
    return width, height, rows


def png_pixels(png):
    """(width, height, set of colours) of a PNG that png_rows reads."""
    width, height, rows = png_rows(png)
    return width, height, {colour for row in rows for colour in row}


if __name__ == "__main__":
    # browser.py PAGE PICTURE WIDTH HEIGHT: a screenshot of PAGE into PICTURE.
    import sys
    if len(sys.argv) != 5:
        sys.exit("usage: browser.py PAGE PICTURE WIDTH HEIGHT")
    pathlib.Path(sys.argv[2]).write_bytes(screenshot(sys.argv[1], int(sys.argv[3]), int(sys.argv[4])))
