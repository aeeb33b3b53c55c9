"""TALVORK's HTML page read with python3's html.parser: every element that
opens is closed, in order, whatever way the report ends, so that a browser
builds the page that was meant and not one it repairs.

Environment: TALVORK, the program; EXAMPLES, the examples/ directory."""

import html.parser
import os
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from program_run import InFreshDirectory, run  # noqa: E402

TALVORK = os.environ.get("TALVORK", "")
EXAMPLES = os.environ.get("EXAMPLES", "")
# Elements that have no end tag.
VOID = {"meta", "link", "br", "hr", "img", "input", "col", "wbr"}


class Balance(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.faults = []

    def handle_starttag(self, tag, attrs):
        if tag not in VOID:
            self.open.append((tag, self.getpos()[0]))

    def handle_startendtag(self, tag, attrs):
        if tag not in VOID:
            self.faults.append("<%s/> on line %d" % (tag, self.getpos()[0]))

    def handle_endtag(self, tag):
        if not self.open or self.open[-1][0] != tag:
            self.faults.append("</%s> on line %d closes %s" % (tag, self.getpos()[0], self.open[-1:] or "nothing"))
            return
        self.open.pop()


def crlf(*lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def member(group, answers, part=1):
    """A member record: its group at 52, active, its answers to part from
    104 + 30 * (part - 1)."""
    record = bytearray(b" " * 254)
    record[52] = ord(group)
    record[54] = ord("T")
    at = 104 + 30 * (part - 1)
    record[at:at + len(answers)] = answers.encode("ascii")
    return bytes(record) + b"\r\n"


class HtmlPage(InFreshDirectory):
    def assert_balanced(self, directory, *arguments):
        output, _, _ = run(TALVORK, directory, "--html", *arguments)
        page = Balance()
        page.feed(output.decode("utf-8"))
        page.close()
        self.assertEqual(page.faults, [], arguments)
        self.assertEqual(page.open, [], arguments)

    def test_examples(self):
        for arguments in [(), ("/2",)]:
            self.assert_balanced(EXAMPLES, *arguments)

    def test_report_that_ends_in_the_middle(self):
        """A question that runs to the end of its part file, then the
        overflow of a folded question that stops the report."""
        (self.root / "MEMBERS").write_bytes(member("M", "B", 2) + member("F", " A", 2) * 400)
        (self.root / "MENUS").write_bytes(crlf("GROUPS", "MF"))
        (self.root / "MULTIPLE.1").write_bytes(crlf("1", "Open to the end", "   A. Ay"))
        (self.root / "MULTIPLE.2").write_bytes(crlf("2", "Folded", "   B. Bee", "   A. Ay"))
        (self.root / "MULTIPLE.3").write_bytes(crlf("1", "   A. Never reached"))
        for arguments in [(), ("/2",)]:
            self.assert_balanced(self.root, *arguments)

    def test_report_without_members(self):
        self.assert_balanced(self.root)


if __name__ == "__main__":
    unittest.main(verbosity=2)
