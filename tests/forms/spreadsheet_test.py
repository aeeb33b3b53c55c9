"""ncexport --csv as LibreOffice Calc reads it, headless: no field a caller
typed becomes a formula, whether the import splits at commas, at commas,
semicolons and tabs together (the Text Import dialog's offer) or at
semicolons or tabs alone; every text field is a text cell holding the CSV
field.  The README's and ncexport.1's LibreOffice line, run as a user
types it, reads the date month first with LibreOffice's century, the
caller number as a number and every other field as the text it is.

Environment: NCEXPORT, the program.  Exit status 77 (skipped) without
soffice (Debian package libreoffice-calc-nogui)."""

import os
import pathlib
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
import reading_lines  # noqa: E402
from program_run import InFreshDirectory, run  # noqa: E402

NCEXPORT = os.environ.get("NCEXPORT", "")
TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
HEADER = "name,caller,date,detail1,detail2,detail3,detail4,subject,status"
# LibreOffice's CSV filter: the separators, then the double quote and
# UTF-8, from the first line.
COMMA = "44,34,76,1"
SEPARATORS = {"comma, semicolon and tab": "44/59/9,34,76,1", "semicolon": "59,34,76,1", "tab": "9,34,76,1"}
EMPTY = (None, None, "")
# LibreOffice's setting Year (two digits), in its user profile.
TWO_DIGIT_YEAR = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema"
 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/DateFormat"><prop oor:name="TwoDigitYear" oor:op="fuse">
<value>%d</value></prop></item>
</oor:items>
"""


def record(name_and_number, date, subject, *details):
    return "".join(line + "\r\n" for line in ["9", "From: " + name_and_number, "x", "Date: " + date,
                                              "Subject: New Caller/" + subject, "x", *details])


# What a caller could type to make a spreadsheet act, in every field a
# cell can start in: a field's start, and after a semicolon, a tab and a
# quote, each with =, +, -, @, a tab or a CR.
HOSTILE_LOG = (record("from;=HYPERLINK(\"http://example.invalid\",\"click\") 12", "=1+1 10:00", "x\";=1+1",
                      "x;=1+1", "+1;-1", "@SUM(1);@SUM(2)", "\t=1;\r=2")
               + record("-1 13", "@home", "\r=3", "a\t+b", "1;2", ";=3", "plain"))
# Its CSV rows by the rules, by hand: the fields with ; , " or a tab in
# quotes, an apostrophe before each sign that starts a field or follows a
# semicolon or a tab, a CR as its picture.
HOSTILE_FIELDS = [
    ["from;'=HYPERLINK(\"http://example.invalid\",\"click\")", "12", "'=1+1", "x;'=1+1", "'+1;'-1",
     "'@SUM(1);'@SUM(2)", "'\t'=1;'\u266a=2", "x\";'=1+1", "NEW"],
    ["'-1", "13", "'@home", "a\t'+b", "1;2", ";'=3", "plain", "'\u266a=3", "NEW"],
]
HOSTILE_ROWS = [
    "\"from;'=HYPERLINK(\"\"http://example.invalid\"\",\"\"click\"\")\",12,'=1+1,\"x;'=1+1\",\"'+1;'-1\","
    "\"'@SUM(1);'@SUM(2)\",\"'\t'=1;'\u266a=2\",\"x\"\";'=1+1\",NEW",
    "'-1,13,'@home,\"a\t'+b\",\"1;2\",\";'=3\",plain,'\u266a=3,NEW",
]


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


def rows_of(document):
    """The rows of a document's first sheet: each cell as its formula or
    None, its type, and its text or date value; an empty cell is
    EMPTY, and a row ends at its last cell that is not."""
    rows = []
    for row in next(document.iter("{%s}table" % TABLE)).iter("{%s}table-row" % TABLE):
        cells = []
        for cell in row.findall("{%s}table-cell" % TABLE):
            kind = cell.get("{%s}value-type" % OFFICE)
            text = "\n".join(text_of(paragraph) for paragraph in cell.iter("{%s}p" % TEXT))
            value = cell.get("{%s}date-value" % OFFICE) if kind == "date" else text
            cells += [(cell.get("{%s}formula" % TABLE), kind, value)] * int(
                cell.get("{%s}number-columns-repeated" % TABLE, "1"))
        while cells and cells[-1] == EMPTY:
            cells.pop()
        if cells:
            rows.append(cells)
    return rows


def readme_filter_line():
    """The README's LibreOffice line, which ncexport.1 gives too."""
    lines = [command for command in reading_lines.readme_commands("ncexport")
             if reading_lines.reader_of(command) == "soffice"]
    page_lines = [command for command in reading_lines.page_commands()
                  if reading_lines.reader_of(command) == "soffice"]
    assert len(lines) == 1 and [reading_lines.words_of(line) for line in page_lines] == [
        reading_lines.words_of(lines[0])], (lines, page_lines)
    return lines[0]


class Spreadsheet(InFreshDirectory):
    def setUp(self):
        super().setUp()
        # LibreOffice's user profile, made on its first start.
        self.environment = {**os.environ, "HOME": str(self.root / "home"),
                            "XDG_CONFIG_HOME": str(self.root / "home" / ".config")}

    def write_csv(self, log):
        (self.root / "realname").write_bytes(log.encode("latin-1"))
        (self.root / "callers.csv").write_bytes(run(NCEXPORT, self.root, "--csv")[0])

    def cells(self, csv_name, options):
        """The rows of csv_name as LibreOffice reads it with the CSV filter
        options."""
        subprocess.run(["soffice", "--headless", "--infilter=CSV:" + options, "--convert-to", "fods", "--outdir",
                        str(self.root / "out"), str(self.root / csv_name)], env=self.environment, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        return rows_of(ElementTree.parse(self.root / "out" / (pathlib.Path(csv_name).stem + ".fods")))

    def readme_cells(self, two_digit_year=None):
        """The rows of callers.csv as the README's LibreOffice line makes
        them into callers.ods, with LibreOffice's Year (two digits) set
        where two_digit_year is given."""
        if two_digit_year is not None:
            profile = self.root / "home" / ".config" / "libreoffice" / "4" / "user"
            profile.mkdir(parents=True)
            (profile / "registrymodifications.xcu").write_text(TWO_DIGIT_YEAR % two_digit_year)
        subprocess.run(["sh", "-c", readme_filter_line()], cwd=self.root, env=self.environment, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        with zipfile.ZipFile(self.root / "callers.ods") as document:
            return rows_of(ElementTree.fromstring(document.read("content.xml")))

    def test_formulas_stay_text_and_dates_read_month_first(self):
        self.write_csv(record("=HYPERLINK(\"http://example.org/\",\"click\") 12", "04/02/94", "@SUM(1)", "=1+1", "-1",
                              "+1 555 0100", "=cmd|' /C calc'!A0")
                       + record("Ann, O\"Hara 13", "12/31/99", "x", "\tTAB", "Ren\x82", "plain", "1,5"))
        rows = self.readme_cells()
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

    def test_every_other_column_stays_text(self):
        # Fields that LibreOffice's Standard type would make numbers, dates
        # and times, and dates that are not MM/DD/YY or have a year that
        # LibreOffice puts in another century than the other readers.
        self.write_csv(record("0012 12", "03/13/38 10:00", "TRUE", "02134", "1/2", "10:30", "1e3")
                       + record("NA 13", "1/2/93 10:00", "x", " 7", "1,5", "", "-5")
                       + record("X 14", "13/45/94 10:00", "x", "a", "b", "c", "d")
                       + record("Y 15", "", "x", "a", "b", "c", "d"))
        string = "string"
        self.assertEqual(self.readme_cells()[1:], [
            [(None, string, "0012"), (None, "float", "12"), (None, "date", "1938-03-13"), (None, string, "02134"),
             (None, string, "1/2"), (None, string, "10:30"), (None, string, "1e3"), (None, string, "TRUE"),
             (None, string, "NEW")],
            [(None, string, "NA"), (None, "float", "13"), (None, "date", "1993-01-02"), (None, string, " 7"),
             (None, string, "1,5"), EMPTY, (None, string, "'-5"), (None, string, "x"), (None, string, "NEW")],
            [(None, string, "X"), (None, "float", "14"), (None, string, "13/45/94"), (None, string, "a"),
             (None, string, "b"), (None, string, "c"), (None, string, "d"), (None, string, "x"),
             (None, string, "NEW")],
            [(None, string, "Y"), (None, "float", "15"), EMPTY, (None, string, "a"), (None, string, "b"),
             (None, string, "c"), (None, string, "d"), (None, string, "x"), (None, string, "NEW")]])

    def test_year_setting_gives_the_other_readers_century(self):
        # As the README says: with Year (two digits) at 1969, 38 is 2038.
        self.write_csv(record("A 1", "03/13/38 10:00", "x", "a", "b", "c", "d"))
        self.assertEqual(self.readme_cells(two_digit_year=1969)[1][2], (None, "date", "2038-03-13"))

    def test_no_formula_under_any_separator(self):
        self.write_csv(HOSTILE_LOG)
        self.assertEqual((self.root / "callers.csv").read_bytes(),
                         "".join(row + "\r\n" for row in [HEADER, *HOSTILE_ROWS]).encode())
        for separators, options in SEPARATORS.items():
            with self.subTest(separators=separators):
                rows = self.cells("callers.csv", options)
                self.assertEqual([formula for row in rows for formula, _, _ in row if formula is not None], [])
                if separators == "comma, semicolon and tab":
                    # Each cell holds its field.
                    self.assertEqual(rows, [[(None, "string", name) for name in HEADER.split(",")]] + [
                        [(None, "float" if field.isdigit() else "string", field) for field in fields]
                        for fields in HOSTILE_FIELDS])
                else:
                    # Each cell holds the text between two separators,
                    # quotes and all.
                    separator = {"semicolon": ";", "tab": "\t"}[separators]
                    self.assertEqual(rows, [[(None, "string", piece) for piece in row.split(separator)]
                                            for row in [HEADER, *HOSTILE_ROWS]])

    def test_the_guard_is_what_keeps_them_text(self):
        # The same fields without the apostrophes are live formulas: what
        # the tests above would see if ncexport wrote them so.
        (self.root / "bare.csv").write_bytes(b"a,b\r\n=1+1,\"=HYPERLINK(\"\"http://example.org/\"\",\"\"click\"\")\"\r\n")
        self.assertEqual([formula is not None for formula, _, _ in self.cells("bare.csv", COMMA)[1]], [True, True])
        # A semicolon in a field unquoted, and a semicolon or a tab in
        # quotes with no apostrophe after it.
        (self.root / "unquoted.csv").write_bytes(b"a,b\r\nx;=1+1,y\r\n")
        (self.root / "quoted.csv").write_bytes(b"a,b,c,d\r\na,\"x;=1+1\",\"y\t=2+2\",d\r\n")
        for csv_name, separators in [("unquoted.csv", "comma, semicolon and tab"), ("unquoted.csv", "semicolon"),
                                     ("quoted.csv", "semicolon"), ("quoted.csv", "tab")]:
            with self.subTest(csv=csv_name, separators=separators):
                rows = self.cells(csv_name, SEPARATORS[separators])
                self.assertIn(True, [formula is not None for formula, _, _ in rows[1]])


if __name__ == "__main__":
    if not NCEXPORT:
        sys.exit("spreadsheet_test: NCEXPORT must be set")
    if shutil.which("soffice") is None:
        print("soffice is not installed (Debian package libreoffice-calc-nogui)")
        sys.exit(77)
    unittest.main()
