"""The text forms on a terminal: TALVORK's report, ncexport's tab-separated
lines and nclist's list, run on a pseudo-terminal in a UTF-8 locale and in
the C locale.  What arrives shows the callers' bytes as a DOS screen did,
or with '?' for each control byte, and never a control byte other than the
tab and the line ends; the UTF-8 forms arrive as they are.

Environment: TALVORK, NCEXPORT and NCLIST, the programs; EXAMPLES, the
examples/ directory."""

import os
import pathlib
import shutil
import subprocess
import sys
import termios
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from code_page_437 import decode  # noqa: E402
from program_run import InFreshDirectory, run  # noqa: E402

TALVORK = os.environ.get("TALVORK", "")
NCEXPORT = os.environ.get("NCEXPORT", "")
NCLIST = os.environ.get("NCLIST", "")
EXAMPLES = os.environ.get("EXAMPLES", "")


def on_terminal(program, directory, locale, *arguments):
    """Runs program with its standard output on a pseudo-terminal; returns
    the bytes that arrive there, the terminal's own line end translation
    turned off, and the exit status."""
    controller, terminal = os.openpty()
    attributes = termios.tcgetattr(terminal)
    attributes[1] &= ~termios.OPOST
    termios.tcsetattr(terminal, termios.TCSANOW, attributes)
    environment = {key: value for key, value in os.environ.items() if not key.startswith("LC_") and key != "LANG"}
    environment["LC_ALL"] = locale
    with subprocess.Popen([program, *arguments], cwd=directory, stdin=subprocess.DEVNULL, stdout=terminal,
                          stderr=subprocess.DEVNULL, env=environment) as process:
        os.close(terminal)
        arrived = b""
        while True:
            try:
                chunk = os.read(controller, 65536)
            except OSError:  # EIO: the program closed the terminal
                break
            if not chunk:
                break
            arrived += chunk
        status = process.wait(timeout=120)
    os.close(controller)
    return arrived, status


def shown_in_utf8(data):
    """What a UTF-8 terminal shows of the text forms' bytes: CR LF and a
    line feed alone kept, every other byte as the UTF-8 forms have it."""
    return "\r\n".join("\n".join(decode(part) for part in line.split(b"\n"))
                       for line in data.split(b"\r\n")).encode("utf-8")


def shown_elsewhere(data):
    """What another terminal shows: '?' for each control byte but the tab
    and the line ends."""
    return b"\r\n".join(b"\n".join(bytes(b"?"[0] if byte < 0x20 and byte != 9 or 0x7F <= byte < 0xA0 else byte
                                         for byte in part) for part in line.split(b"\n"))
                        for line in data.split(b"\r\n"))


LOG = ("9\r\nFrom: JO\x1b]0;owned\x07 E 12\r\nx\r\nDate: 01/02/93 10:00\r\nSubject: New Caller/S\x1b[2J\r\nx\r\n"
       "Ren\x82 \xc4\xc4\r\nover\rwritten\r\n\x9b" "2J\r\nend\x01\r\n").encode("latin-1")


class Terminal(InFreshDirectory):
    def assert_only_inert_controls(self, data, encoding):
        text = data.decode(encoding)
        self.assertEqual(sorted(set(c for c in text if c < " " or "\x7f" <= c < "\xa0") - set("\t\r\n")), [], text)
        self.assertEqual(text.replace("\r\n", "").count("\r"), 0, "a CR alone")

    def test_ncexport(self):
        (self.root / "realname").write_bytes(LOG)
        self.assertEqual(on_terminal(NCEXPORT, self.root, "C.UTF-8"),
                         ("JO\u2190]0;owned\u2022 E\t12\t01/02/93\tRen\u00e9 \u2500\u2500\tover\u266awritten\t"
                          "\u00a22J\tend\u263a\tS\u2190[2J\tNEW\r\n".encode("utf-8"), 0))
        self.assertEqual(on_terminal(NCEXPORT, self.root, "C"),
                         (b"JO?]0;owned? E\t12\t01/02/93\tRen? \xc4\xc4\tover?written\t?2J\tend?\tS?[2J\tNEW\r\n", 0))
        # Into a pipe the bytes are the log's.
        self.assertEqual(run(NCEXPORT, self.root)[0],
                         b"JO\x1b]0;owned\x07 E\t12\t01/02/93\tRen\x82 \xc4\xc4\tover\rwritten\t\x9b2J\tend\x01\t"
                         b"S\x1b[2J\tNEW\r\n")

    def test_nclist(self):
        (self.root / "realname").write_bytes(LOG)
        self.assertEqual(on_terminal(NCLIST, self.root, "C.UTF-8"),
                         ("#12 Ren\u00e9 \u2500\u2500/over\u266awritten/\u00a22J/end\u263a\r\n".encode("utf-8"), 0))
        self.assertEqual(on_terminal(NCLIST, self.root, "C"), (b"#12 Ren? \xc4\xc4/over?written/?2J/end?\r\n", 0))

    def test_utf8_forms_arrive_as_they_are(self):
        (self.root / "realname").write_bytes(LOG)
        for form in ("--csv", "--json"):
            with self.subTest(form=form):
                piped = run(NCEXPORT, self.root, form)[0]
                self.assertEqual(on_terminal(NCEXPORT, self.root, "C.UTF-8", form), (piped, 0))
                self.assertEqual(on_terminal(NCEXPORT, self.root, "C", form), (piped, 0))

    def test_talvork(self):
        shutil.copytree(EXAMPLES, self.root, dirs_exist_ok=True)
        part = self.root / "MULTIPLE.1"
        question = b"How did you first hear about this board?"
        typed = b"How did\x1b[2J you\rfirst\x82 hear about this board?\x07"
        part.write_bytes(part.read_bytes().replace(question, typed))
        piped = run(TALVORK, self.root)[0]
        self.assertIn(b"\r\n" + typed + b"\r\n", piped)
        for locale, encoding, shown, line in (
                ("C.UTF-8", "utf-8", shown_in_utf8, "How did\u2190[2J you\u266afirst\u00e9 hear about this board?\u2022"
                 .encode("utf-8")),
                ("C", "latin-1", shown_elsewhere, b"How did?[2J you?first? hear about this board??")):
            with self.subTest(locale=locale):
                arrived, status = on_terminal(TALVORK, self.root, locale)
                self.assertEqual(status, 0)
                self.assert_only_inert_controls(arrived, encoding)
                self.assertIn(b"\r\n" + line + b"\r\n", arrived)
                # The heading's time may have moved on since the piped run.
                self.assertEqual(arrived.split(b"\r\n", 1)[1], shown(piped.split(b"\r\n", 1)[1]))
                self.assertEqual(on_terminal(TALVORK, self.root, locale, "--json")[0][:1], b"{")

    def test_talvork_error_report(self):
        # Without MEMBERS the error report ends the report on the terminal.
        shutil.copytree(EXAMPLES, self.root, dirs_exist_ok=True)
        (self.root / "MEMBERS").unlink()
        arrived, status = on_terminal(TALVORK, self.root, "C.UTF-8")
        self.assertEqual(status, 1)
        self.assertIn(b"\r\n? Error: File not found error in file MEMBERS\r\n", arrived)


if __name__ == "__main__":
    if not (TALVORK and NCEXPORT and NCLIST and EXAMPLES):
        sys.exit("terminal_test: TALVORK, NCEXPORT, NCLIST and EXAMPLES must be set")
    unittest.main()
