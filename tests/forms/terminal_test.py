"""The text forms on a terminal: TALVORK's report, ncexport's tab-separated
lines and nclist's list, run on a pseudo-terminal in a UTF-8 locale, in the
C locale and in locales of 8-bit character sets built with localedef.  What
arrives shows the callers' bytes as a DOS screen did, or in the locale's
set with '?' for each control byte and each character the set lacks, and
never a control byte other than the tab and the line ends; the UTF-8 forms
arrive as they are.

Environment: TALVORK, NCEXPORT and NCLIST, the programs; EXAMPLES, the
examples/ directory."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import termios
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from code_page_437 import decode  # noqa: E402
from program_run import InFreshDirectory, run  # noqa: E402

TALVORK = os.environ.get("TALVORK", "")
NCEXPORT = os.environ.get("NCEXPORT", "")
NCLIST = os.environ.get("NCLIST", "")
EXAMPLES = os.environ.get("EXAMPLES", "")


def on_terminal(program, directory, locale, *arguments, locales=None):
    """Runs program with its standard output on a pseudo-terminal in
    locale, found in the directory locales where that is given; returns the
    bytes that arrive there, the terminal's own line end translation turned
    off, and the exit status."""
    controller, terminal = os.openpty()
    attributes = termios.tcgetattr(terminal)
    attributes[1] &= ~termios.OPOST
    termios.tcsetattr(terminal, termios.TCSANOW, attributes)
    environment = {key: value for key, value in os.environ.items() if not key.startswith("LC_") and key != "LANG"}
    environment["LC_ALL"] = locale
    if locales:
        environment["LOCPATH"] = str(locales)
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


def shown_in(encoding):
    """What a terminal whose locale has the 8-bit character set encoding
    shows: each character in that set, '?' for each control byte but the
    tab and the line ends, for each character the set lacks and for each
    that it writes as a byte 80h to 9Fh, which some terminals obey."""
    def character(byte):
        if byte == 0x09:
            return b"\t"
        if byte < 0x20 or byte == 0x7F:
            return b"?"
        try:
            encoded = decode(bytes([byte])).encode(encoding)
        except UnicodeEncodeError:
            return b"?"
        return b"?" if 0x80 <= encoded[0] < 0xA0 else encoded

    def shown(data):
        return b"\r\n".join(b"\n".join(b"".join(character(byte) for byte in part) for part in line.split(b"\n"))
                             for line in data.split(b"\r\n"))
    return shown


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
        # ASCII has none of the upper half.
        self.assertEqual(on_terminal(NCEXPORT, self.root, "C"),
                         (b"JO?]0;owned? E\t12\t01/02/93\tRen? ??\tover?written\t?2J\tend?\tS?[2J\tNEW\r\n", 0))
        # Into a pipe the bytes are the log's.
        self.assertEqual(run(NCEXPORT, self.root)[0],
                         b"JO\x1b]0;owned\x07 E\t12\t01/02/93\tRen\x82 \xc4\xc4\tover\rwritten\t\x9b2J\tend\x01\t"
                         b"S\x1b[2J\tNEW\r\n")

    def test_nclist(self):
        (self.root / "realname").write_bytes(LOG)
        self.assertEqual(on_terminal(NCLIST, self.root, "C.UTF-8"),
                         ("#12 Ren\u00e9 \u2500\u2500/over\u266awritten/\u00a22J/end\u263a\r\n".encode("utf-8"), 0))
        self.assertEqual(on_terminal(NCLIST, self.root, "C"), (b"#12 Ren? ??/over?written/?2J/end?\r\n", 0))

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
                ("C", "ascii", shown_in("ascii"), b"How did?[2J you?first? hear about this board??")):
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


# CAFé Straße ─── in a name, ½ and ¢ (whose byte is a CSI to some
# terminals), a bell, a pilcrow's picture and ══ in the subject.
LOG_OF_LETTERS = (b"9\r\nFrom: CAF\x82 STRA\xe1E 31\r\nx\r\nDate: 03/04/95 21:15\r\nSubject: New Caller/\xcd\xcd\r\nx\r\n"
                  b"CAF\x82 Stra\xe1e \xc4\xc4\xc4\r\n\xab off\x9b2J\r\nbell\x07\x14\r\nend\r\n")


class EightBitTerminal(InFreshDirectory):
    """Terminals whose locales have 8-bit character sets, built with
    localedef into a folder of the test's own: Latin-1, and KOI8-R, which
    has box lines among its bytes 80h to 9Fh."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.locales = pathlib.Path(cls.folder.name)
        cls.built = set()
        for source, character_set in (("en_US", "ISO-8859-1"), ("ru_RU", "KOI8-R")):
            name = f"{source}.{character_set}"
            try:
                done = subprocess.run(["localedef", "-i", source, "-f", character_set, str(cls.locales / name)],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
            except FileNotFoundError:
                continue
            if done.returncode == 0:
                cls.built.add(name)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def shown(self, program, locale, *arguments):
        if locale not in self.built:
            self.skipTest(f"localedef could not build {locale}")
        return on_terminal(program, self.root, locale, *arguments, locales=self.locales)

    def assert_only_inert_bytes(self, data):
        """No byte that a terminal of one byte a character obeys: C0 but
        the tab and CR LF, DEL and C1."""
        self.assertEqual(sorted(set(byte for byte in data if byte < 0x20 or 0x7F <= byte < 0xA0) - set(b"\t\r\n")),
                         [], data)
        self.assertEqual(data.replace(b"\r\n", b"").count(b"\r"), 0, "a CR alone")

    def test_ncexport_and_nclist(self):
        (self.root / "realname").write_bytes(LOG_OF_LETTERS)
        for locale, exported, listed in (
                ("en_US.ISO-8859-1",
                 b"CAF\xe9 STRA\xdfE\t31\t03/04/95\tCAF\xe9 Stra\xdfe ???\t\xbd off\xa22J\tbell??\tend\t??\tNEW\r\n",
                 b"#31 CAF\xe9 Stra\xdfe ???/\xbd off\xa22J/bell??/end\r\n"),
                # KOI8-R has ═ at A0h, ─ only at 80h, and no é, ß, ½ or ¢.
                ("ru_RU.KOI8-R",
                 b"CAF? STRA?E\t31\t03/04/95\tCAF? Stra?e ???\t? off?2J\tbell??\tend\t\xa0\xa0\tNEW\r\n",
                 b"#31 CAF? Stra?e ???/? off?2J/bell??/end\r\n")):
            with self.subTest(locale=locale):
                self.assertEqual(self.shown(NCEXPORT, locale), (exported, 0))
                self.assertEqual(self.shown(NCLIST, locale), (listed, 0))

    def test_utf8_forms_arrive_as_they_are(self):
        (self.root / "realname").write_bytes(LOG_OF_LETTERS)
        for form in ("--csv", "--json"):
            with self.subTest(form=form):
                self.assertEqual(self.shown(NCEXPORT, "en_US.ISO-8859-1", form), (run(NCEXPORT, self.root, form)[0], 0))

    def test_talvork(self):
        shutil.copytree(EXAMPLES, self.root, dirs_exist_ok=True)
        part = self.root / "MULTIPLE.1"
        question = b"How did you first hear about this board?"
        typed = b"Caf\x82 Stra\xe1e \xc4\xcd\x07\rend"
        part.write_bytes(part.read_bytes().replace(question, typed))
        piped = run(TALVORK, self.root)[0]
        self.assertIn(b"\r\n" + typed + b"\r\n", piped)
        for locale, encoding, line in (("en_US.ISO-8859-1", "latin-1", b"Caf\xe9 Stra\xdfe ????end"),
                                       ("ru_RU.KOI8-R", "koi8-r", b"Caf? Stra?e ?\xa0??end")):
            with self.subTest(locale=locale):
                arrived, status = self.shown(TALVORK, locale)
                self.assertEqual(status, 0)
                self.assert_only_inert_bytes(arrived)
                self.assertIn(b"\r\n" + line + b"\r\n", arrived)
                # The heading's time may have moved on since the piped run.
                self.assertEqual(arrived.split(b"\r\n", 1)[1], shown_in(encoding)(piped.split(b"\r\n", 1)[1]))

if __name__ == "__main__":
    if not (TALVORK and NCEXPORT and NCLIST and EXAMPLES):
        sys.exit("terminal_test: TALVORK, NCEXPORT, NCLIST and EXAMPLES must be set")
    unittest.main()
