"""ncexport's CSV and JSON Lines forms against its tab-separated lines on
the same logs: examples/, generated logs and a log of odd fields.  Both are
read back with python3's csv and json modules, each JSON line validated
against ncexport.schema.json; each new caller has nine fields, the same in
every form.

Environment: NCEXPORT, the program; GENERATE_SERVICE_FILES, the generator
of service directories; EXAMPLES, the examples/ directory."""

import csv
import io
import os
import pathlib
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
import schemas  # noqa: E402
from code_page_437 import decode  # noqa: E402
from program_run import InFreshDirectory, run  # noqa: E402

NCEXPORT = os.environ.get("NCEXPORT", "")
GENERATE_SERVICE_FILES = os.environ.get("GENERATE_SERVICE_FILES", "")
EXAMPLES = os.environ.get("EXAMPLES", "")
HEADER = ["name", "caller", "date", "detail1", "detail2", "detail3", "detail4", "subject", "status"]
KEYS = ["name", "caller", "date", "details", "subject", "status"]


def ncexport(directory, *arguments):
    return run(NCEXPORT, directory, *arguments)


ONE_RECORD = b"9\r\nFrom: JO E 214\r\nx\r\nDate: 04/02/94 10:00\r\nSubject: New Caller/S\r\nx\r\na\r\nb\r\nc\r\nd\r\n"


def spreadsheet_safe(field):
    """A text field as the CSV form writes it: a spreadsheet would take a
    cell that starts with =, +, -, @, a tab or a CR (its picture here) for a
    formula, and one that splits at semicolons or tabs alone starts a cell
    after each of them too, so each of those characters that starts the
    field or follows a semicolon or a tab gets an apostrophe first."""
    safe = ""
    cell_start = True
    for character in field:
        if cell_start and character in "=+-@\t\u266a":
            safe += "'"
        safe += character
        cell_start = character in ";\t"
    return safe


def lines_of(output):
    """The lines of a result, each ended by CR LF."""
    if not output:
        return []
    assert output.endswith(b"\r\n"), output[-80:]
    return output[:-2].split(b"\r\n")


class Forms(InFreshDirectory):
    def check_log(self, directory):
        text, text_errors, text_status = ncexport(directory)
        table, csv_errors, csv_status = ncexport(directory, "--csv")
        objects, json_errors, json_status = ncexport(directory, "--json")
        # The left-out notes and the exit status do not depend on the form.
        self.assertEqual((csv_errors, csv_status), (text_errors, text_status))
        self.assertEqual((json_errors, json_status), (text_errors, text_status))

        rows = list(csv.reader(io.StringIO(table.decode("utf-8"), newline=""), strict=True))
        self.assertEqual(rows[0], HEADER)
        rows = rows[1:]
        # Each line is valid against the schema that ships.
        callers = [schemas.caller(line) for line in lines_of(objects)]
        tab_lines = [decode(line) for line in lines_of(text)]
        self.assertEqual(len(lines_of(table)), len(rows) + 1, "a row on each CR LF line")
        self.assertEqual(len(rows), len(tab_lines))
        self.assertEqual(len(callers), len(tab_lines))
        for row, caller, tab_line in zip(rows, callers, tab_lines):
            self.assertEqual(len(row), 9)
            self.assertEqual(list(caller), KEYS)
            self.assertEqual(len(caller["details"]), 4)
            texts = [caller["name"], caller["date"], *caller["details"], caller["subject"]]
            # The JSON and the tab-separated line hold the exact text, the
            # same fields between tabs.
            self.assertEqual("\t".join([texts[0], str(caller["caller"]), *texts[1:], caller["status"]]), tab_line)
            texts = [spreadsheet_safe(text) for text in texts]
            self.assertEqual(row, [texts[0], str(caller["caller"]), *texts[1:], caller["status"]])
        return rows

    def test_examples(self):
        rows = self.check_log(EXAMPLES)
        # The detail line with a tab in it stays one field.
        self.assertIn("Genealogy\tlocal history", [field for row in rows for field in row])

    def test_generated_logs(self):
        for seed in range(1, 6):
            directory = self.root / ("service.%d" % seed)
            subprocess.run([GENERATE_SERVICE_FILES, str(directory), str(seed)], check=True)
            with self.subTest(seed=seed):
                self.check_log(directory)

    def test_odd_fields(self):
        details = ["tab\there", "comma, here", 'say "hi"', " \x82t\x82\rCR\x01"]
        record = ["9", "From: ANN O'HARA 77", "To: SYSOP", "Date: 01/02/93 10:00", 'Subject: New Caller/A "B", C',
                  "-----", *details]
        left_out = ["9", "From: BOB", "x"]
        (self.root / "realname").write_bytes("".join(line + "\r\n" for line in record + left_out + record)
                                             .encode("latin-1"))
        rows = self.check_log(self.root)
        self.assertEqual(rows, [["ANN O'HARA", "77", "01/02/93", "tab\there", "comma, here", 'say "hi"',
                                 " \u00e9t\u00e9\u266aCR\u263a", 'A "B", C', "NEW"]] * 2)
        self.assertEqual(ncexport(self.root, "--csv")[1],
                         b"ncexport: realname:11: record without a caller number left out\n")

    def test_formulas_stay_text(self):
        # What a caller could type to make a spreadsheet act: each text field
        # starts with a formula sign; the caller number is negative.
        record = ["9", "From: =HYPERLINK(\"http://example.org/\",\"click\") -12", "x", "Date: +01/02/93 10:00",
                  "Subject: New Caller/@SUM(1)", "x", "=cmd|' /C calc'!A0", "-1", "\t=1+1", "\r=2"]
        (self.root / "realname").write_bytes("".join(line + "\r\n" for line in record).encode("latin-1"))
        rows = self.check_log(self.root)
        self.assertEqual(rows, [["'=HYPERLINK(\"http://example.org/\",\"click\")", "-12", "'+01/02/93",
                                 "'=cmd|' /C calc'!A0", "'-1", "'\t'=1+1", "'\u266a=2", "'@SUM(1)", "NEW"]])
        self.assertEqual(ncexport(self.root, "--csv")[0].split(b"\r\n")[1],
                         b"\"'=HYPERLINK(\"\"http://example.org/\"\",\"\"click\"\")\",-12,'+01/02/93,"
                         b"'=cmd|' /C calc'!A0,'-1,\"'\t'=1+1\",'\xe2\x99\xaa=2,'@SUM(1),NEW")
        self.assertEqual(ncexport(self.root)[0],
                         b"=HYPERLINK(\"http://example.org/\",\"click\")\t-12\t+01/02/93\t=cmd|' /C calc'!A0\t-1\t"
                         b"\t=1+1\t\r=2\t@SUM(1)\tNEW\r\n")

    def test_schema_is_strict(self):
        (self.root / "realname").write_bytes(ONE_RECORD)
        line = lines_of(ncexport(self.root, "--json")[0])[0]
        caller = schemas.caller(line)
        changed = [
            {**caller, "city": "x"},
            {key: value for key, value in caller.items() if key != "subject"},
            {**caller, "caller": "214"},
            {**caller, "caller": 0},
            {**caller, "caller": 40000},
            {**caller, "details": caller["details"][:3]},
            {**caller, "details": [*caller["details"], "x"]},
            {**caller, "name": "JO\x1b[2J"},
            {**caller, "date": "x" * 80},
            {**caller, "status": "OLD"},
            {**caller, "subject": None},
        ]
        for value in changed:
            with self.subTest(value=value), self.assertRaises(schemas.jsonschema.ValidationError):
                schemas.validate(schemas.CALLER_SCHEMA, value)
        with self.assertRaises(ValueError):
            schemas.caller(line.replace(b'"caller": 214', b'"caller": 214.0'))

    def test_empty_log(self):
        (self.root / "realname").write_bytes(b"")
        self.assertEqual(ncexport(self.root, "--csv"), (",".join(HEADER).encode() + b"\r\n", b"", 0))
        self.assertEqual(ncexport(self.root, "--json"), (b"", b"", 0))


if __name__ == "__main__":
    if not (NCEXPORT and GENERATE_SERVICE_FILES and EXAMPLES):
        sys.exit("ncexport_forms_test: NCEXPORT, GENERATE_SERVICE_FILES and EXAMPLES must be set")
    unittest.main()
