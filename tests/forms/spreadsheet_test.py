"""ncexport --csv as LibreOffice Calc reads it, headless: no field a caller
typed becomes a formula, every text field is a text cell holding the CSV
field, and with the date column taken as MM/DD/YY the log's dates are read
month first.

Environment: NCEXPORT, the program.  Exit status 77 (skipped) without
soffice (Debian package libreoffice-calc-nogui)."""

import os
import pathlib
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from program_run import InFreshDirectory, run  # noqa: E402

NCEXPORT = os.environ.get("NCEXPORT", "")
TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"


def record(name_and_number, date, subject, *details):
    return "".join(line + "\r\n" for line in ["9", "From: " + name_and_number, "x", "Date: " + date + " 10:00",
                                              "Subject: New Caller/" + subject, "x", *details])


def text_of(element):
    """The text of an ODF paragraph, its tab and blank run elements as the
    characters they stand for."""
    text = element.text or ""
    for child in element:
        if child.tag == "{%s}tab" % TEXT:
            text += "\t"
        elif child.tag == "{%s}s" % TEXT:
            text += " " * int(child.get("{%s}c" % TEXT, "1"))
        else:
            text += text_of(child)
        text += child.tail or ""
    return text


class Spreadsheet(InFreshDirectory):
    def cells(self, csv_name):
        """The rows of the first sheet of csv_name as LibreOffice reads it,
        the third column as MM/DD/YY (its format 3): each cell as its
        formula or None, its type, and its text or date value."""
        profile = (self.root / "profile").as_uri()
        subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--infilter=CSV:44,34,76,1,3/3",
                        "--convert-to", "fods", "--outdir", str(self.root / "out"), str(self.root / csv_name)],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        tree = ElementTree.parse(self.root / "out" / (pathlib.Path(csv_name).stem + ".fods"))
        rows = []
        for row in tree.iter("{%s}table-row" % TABLE):
            cells = []
            for cell in row.findall("{%s}table-cell" % TABLE):
                kind = cell.get("{%s}value-type" % OFFICE)
                if kind is None:
                    continue
                text = "\n".join(text_of(paragraph) for paragraph in cell.iter("{%s}p" % TEXT))
                value = cell.get("{%s}date-value" % OFFICE) if kind == "date" else text
                cells.append((cell.get("{%s}formula" % TABLE), kind, value))
            if cells:
                rows.append(cells)
        return rows

    def test_formulas_stay_text_and_dates_read_month_first(self):
        (self.root / "realname").write_bytes(
            (record("=HYPERLINK(\"http://example.org/\",\"click\") 12", "04/02/94", "@SUM(1)", "=1+1", "-1",
                    "+1 555 0100", "=cmd|' /C calc'!A0")
             + record("Ann, O\"Hara 13", "12/31/99", "x", "\tTAB", "Ren\x82", "plain", "1,5")).encode("latin-1"))
        (self.root / "callers.csv").write_bytes(run(NCEXPORT, self.root, "--csv")[0])
        rows = self.cells("callers.csv")
        self.assertEqual(len(rows), 3)
        self.assertEqual([formula for row in rows for formula, _, _ in row], [None] * 27)
        string = "string"
        self.assertEqual(rows[1], [
            (None, string, "'=HYPERLINK(\"http://example.org/\",\"click\")"), (None, "float", "12"),
            (None, "date", "1994-04-02"), (None, string, "'=1+1"), (None, string, "'-1"),
            (None, string, "'+1 555 0100"), (None, string, "'=cmd|' /C calc'!A0"), (None, string, "'@SUM(1)"),
            (None, string, "NEW")])
        self.assertEqual(rows[2][:4], [(None, string, "Ann, O\"Hara"), (None, "float", "13"),
                                       (None, "date", "1999-12-31"), (None, string, "'\tTAB")])

    def test_the_guard_is_what_keeps_them_text(self):
        # The same fields without the apostrophe are live formulas: what
        # the test above would see if ncexport wrote them so.
        (self.root / "bare.csv").write_bytes(b"a,b\r\n=1+1,\"=HYPERLINK(\"\"http://example.org/\"\",\"\"click\"\")\"\r\n")
        self.assertEqual([formula is not None for formula, _, _ in self.cells("bare.csv")[1]], [True, True])


if __name__ == "__main__":
    if not NCEXPORT:
        sys.exit("spreadsheet_test: NCEXPORT must be set")
    if shutil.which("soffice") is None:
        print("soffice is not installed (Debian package libreoffice-calc-nogui)")
        sys.exit(77)
    unittest.main()
