"""The reading lines of the README (for ncexport's forms and TALVORK's
JSON) and of ncexport.1, run as a user types them with one reader: jq,
DuckDB or pandas.  The lines are taken from the documents themselves, so
that the documents cannot drift from what is tested.  They run on a log
of odd dates and fields, on generated service directories and on
examples/; each must end without an error or a warning and read what the
rules say: a date month first, null (NaT) for one that is not MM/DD/YY,
every field the text it is.

Usage: reading_lines_test.py READER, READER being jq, duckdb or pandas.
The duckdb command line is not in Debian: a stand-in runs the same SQL
through npm's @duckdb/node-api.  pandas is Debian's, for /usr/bin/python3.

Environment: TALVORK and NCEXPORT, the programs; GENERATE_SERVICE_FILES,
the generator of service directories; EXAMPLES, the examples/ directory;
NPM_MODULES, the node_modules holding @duckdb/node-api.  Exit status 77
(skipped) when the reader is missing."""

import datetime
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import unittest

SUPPORT = pathlib.Path(__file__).resolve().parent.parent / "support"
sys.path.insert(0, str(SUPPORT))
import reading_lines  # noqa: E402
from program_run import InFreshDirectory, run  # noqa: E402

READER = sys.argv.pop(1) if len(sys.argv) > 1 else ""
TALVORK = os.environ.get("TALVORK", "")
NCEXPORT = os.environ.get("NCEXPORT", "")
GENERATE_SERVICE_FILES = os.environ.get("GENERATE_SERVICE_FILES", "")
EXAMPLES = os.environ.get("EXAMPLES", "")
NPM_MODULES = os.environ.get("NPM_MODULES", "")
DEBIAN_PYTHON = "/usr/bin/python3"
COMMAND_OF_READER = {"jq": "jq", "duckdb": "duckdb", "pandas": "python3"}

# The log of odd dates: for each record its From and Date lines, and the
# name, caller number and date that the rules give.  The date is the text
# before the Date line's last blank, read month first; C's strptime,
# Python's and DuckDB's take the years 00 to 68 for 2000 to 2068.  A line
# keeps 79 characters after its prefix.
ODD_DATES = [
    ("WILMA THORNBURY 214", "Date: 04/02/94 19:22", "WILMA THORNBURY", 214, "1994-04-02"),
    ("EMPTY 2", "Date:", "EMPTY", 2, None),
    ("ODD MONTH 3", "Date: 13/45/94 10:00", "ODD MONTH", 3, None),
    ("SHORT 4", "Date: 1/2/93 10:00", "SHORT", 4, "1993-01-02"),
    ("WORDS 5", "Date: yesterday", "WORDS", 5, None),
    ("NO TIME 6", "Date: 03/13/38", "NO TIME", 6, "2038-03-13"),
    ("LONG LINE 7", "Date: 12/31/99 " + "x" * 75, "LONG LINE", 7, "1999-12-31"),
    ("LONG DATE 8", "Date: " + "1" * 85, "LONG DATE", 8, None),
]
# Fields that a reader could take for missing values or numbers: for
# each caller its From line, name, caller number, details and subject.  No
# record is cut short, so that every subject is digits.
TEXT_FIELDS = [
    ("NA 21", "NA", 21, ["NULL", "nan", "#N/A", ""], "02134"),
    ("NULL 22", "NULL", 22, ["", "None", "1/2", "10:30"], "00501"),
    ("nan 23", "nan", 23, ["N/A", "1.#QNAN", "TRUE", "1e3"], "0"),
]
# A record cut short after its From line: its date is empty.
CUT_SHORT = ("CUT SHORT 9", "CUT SHORT", 9, None)


def odd_log():
    text = ""
    for from_line, date_line, _, _, _ in ODD_DATES:
        text += record(from_line, date_line, "x", ["a", "b", "c", "d"])
    return (text + "9\r\nFrom: " + CUT_SHORT[0] + "\r\n").encode("ascii")


def record(from_line, date_line, subject, details):
    return "".join(line + "\r\n" for line in ["9", "From: " + from_line, "To: SYSOP", date_line,
                                              "Subject: New Caller/" + subject, "----", *details])


def month_first(text):
    """The day that a date text MM/DD/YY stands for, as ISO 8601, or None."""
    match = re.fullmatch(r"(\d{1,2})/(\d{1,2})/(\d\d)", text)
    if not match:
        return None
    month, day, year = (int(part) for part in match.groups())
    try:
        return datetime.date(year + (1900 if year >= 69 else 2000), month, day).isoformat()
    except ValueError:
        return None


def day_of(value):
    """The day of a time that a reader wrote, "1994-04-02 00:00:00" or
    "1994-04-02T00:00:00.000", as ISO 8601; None stays None."""
    if value is None:
        return None
    day, _, time = value.replace("T", " ").partition(" ")
    assert time in ("", "00:00:00", "00:00:00.000"), value
    return day


def tsv_field(text):
    """text as jq's @tsv writes it: backslash, tab, LF and CR escaped."""
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def reader_missing():
    if READER == "jq":
        return None if shutil.which("jq") else "jq is not installed (Debian package jq)"
    if READER == "duckdb":
        if not shutil.which("node"):
            return "node is not installed (Debian package nodejs)"
        if not (pathlib.Path(NPM_MODULES) / "@duckdb" / "node-api").is_dir():
            return "@duckdb/node-api is not in %s (./check installs it with npm)" % NPM_MODULES
        return None
    if READER == "pandas":
        if not os.access(DEBIAN_PYTHON, os.X_OK):
            return "%s is not installed" % DEBIAN_PYTHON
        found = subprocess.run([DEBIAN_PYTHON, "-c", "import pandas"], capture_output=True)
        return None if found.returncode == 0 else "pandas is not installed (Debian package python3-pandas)"
    sys.exit("reading_lines_test: the reader must be jq, duckdb or pandas")


class ReadingLines(InFreshDirectory):
    def setUp(self):
        super().setUp()
        # The commands that the lines name, as a user would have them.
        self.bin = self.root / "bin"
        self.bin.mkdir()
        (self.bin / "ncexport").symlink_to(NCEXPORT)
        (self.bin / "TALVORK").symlink_to(TALVORK)
        stand_ins = {"duckdb": "exec '%s' '%s' \"$@\"\n" % (shutil.which("node"), SUPPORT / "duckdb_command.js"),
                     "python3": "exec %s '%s' \"$@\"\n" % (DEBIAN_PYTHON, SUPPORT / "pandas_command.py")}
        for name, body in stand_ins.items():
            (self.bin / name).write_text("#!/bin/sh\n" + body)
            (self.bin / name).chmod(0o755)
        self.values = self.root / "values.json"
        self.environment = {**os.environ, "PATH": "%s:%s" % (self.bin, os.environ.get("PATH", "/usr/bin:/bin")),
                            "NODE_PATH": NPM_MODULES, "READING_VALUES": str(self.values)}

    def service_directory(self, name, realname=None, seed=None):
        directory = self.root / name
        if seed is not None:
            subprocess.run([GENERATE_SERVICE_FILES, str(directory), str(seed)], check=True)
        elif realname is not None:
            directory.mkdir()
            (directory / "realname").write_bytes(realname)
        else:
            shutil.copytree(EXAMPLES, directory)
        return directory

    def read(self, commands, directory):
        """Runs the commands in directory as sh runs them, and returns for
        each that runs the reader the command and what it read: jq's lines
        split at tabs, DuckDB's rows, pandas' tables."""
        read = []
        for command in commands:
            reader = reading_lines.reader_of(command)
            if reader not in (None, COMMAND_OF_READER[READER]):
                continue
            done = subprocess.run(["sh", "-c", command], cwd=directory, env=self.environment,
                                  capture_output=True, timeout=120)
            if reader is None:
                continue
            # The programs' own notes (a record left out) are no reader's.
            errors = "\n".join(line for line in done.stderr.decode("utf-8", "replace").splitlines()
                               if not line.startswith(("TALVORK: ", "ncexport: ")))
            self.assertEqual((done.returncode, errors), (0, ""), command)
            output = done.stdout.decode("utf-8")
            if READER == "jq":
                value = [line.split("\t") for line in output.splitlines()]
            elif READER == "duckdb":
                value = [json.loads(line) for line in output.splitlines()]
            else:
                value = json.loads(self.values.read_text(encoding="utf-8"))
            read.append((command, value))
        self.assertTrue(read, "no %s line" % READER)
        return read

    def check_callers(self, read, callers):
        """What the reading lines of ncexport's forms read, held to callers:
        for each new caller its name, its caller number and its day or
        None."""
        for command, value in read:
            # The CSV's names may carry an apostrophe.
            if "callers.csv" in command:
                callers = [(None, number, day) for _, number, day in callers]
            if READER == "jq":
                self.assertEqual(value, [[str(number), day or ""] for _, number, day in callers])
            elif READER == "duckdb":
                self.assertEqual([(row["name"] if name is not None else None, day_of(row["date"]))
                                  for row, (name, _, _) in zip(value, callers)],
                                 [(name, day) for name, _, day in callers], command)
                self.assertEqual(len(value), len(callers))
            else:
                table = value["callers"]
                self.assertEqual([(row["name"] if name is not None else None, day_of(row["date"]))
                                  for row, (name, _, _) in zip(table, callers)],
                                 [(name, day) for name, _, day in callers], command)
                self.assertEqual(len(table), len(callers))

    def test_odd_dates(self):
        directory = self.service_directory("odd", odd_log())
        callers = [(name, number, day) for _, _, name, number, day in ODD_DATES] + [CUT_SHORT[1:]]
        for commands in (reading_lines.readme_commands("ncexport"), reading_lines.page_commands()):
            read = self.read(commands, directory)
            self.check_callers(read, callers)

    def test_fields_stay_text(self):
        log = "".join(record(from_line, "Date: 04/02/94 10:00", subject, details)
                      for from_line, _, _, details, subject in TEXT_FIELDS)
        directory = self.service_directory("text", log.encode("ascii"))
        for commands in (reading_lines.readme_commands("ncexport"), reading_lines.page_commands()):
            read = self.read(commands, directory)
            self.check_callers(read, [(name, number, "1994-04-02") for _, name, number, _, _ in TEXT_FIELDS])
            for command, value in read:
                if READER == "pandas":
                    self.assertEqual(
                        [(row["name"], row["details"] if "details" in row else
                          [row["detail%d" % i] for i in range(1, 5)], row["subject"]) for row in value["callers"]],
                        [(name, details, subject) for _, name, _, details, subject in TEXT_FIELDS], command)

    def test_generated_logs_and_examples(self):
        directories = [self.service_directory("service.%d" % seed, seed=seed) for seed in (1, 2, 3)]
        directories.append(self.service_directory("examples"))
        for directory in directories:
            with self.subTest(directory=directory.name):
                objects = [json.loads(line) for line in run(NCEXPORT, directory, "--json")[0].splitlines()]
                self.assertGreater(len(objects), 2)
                callers = [(caller["name"], caller["caller"], month_first(caller["date"])) for caller in objects]
                for commands in (reading_lines.readme_commands("ncexport"), reading_lines.page_commands()):
                    self.check_callers(self.read(commands, directory), callers)
        # The first new caller of examples/, by hand.
        self.assertEqual(callers[0], ("WILMA THORNBURY", 214, "1994-04-02"))

    def check_report(self, read, document):
        """What a reading line of TALVORK's JSON read, held to the document
        as json reads it: every answer line of every question, in order."""
        answers = [(part["file"], question["slot"], line["answer"], line["counts"], line["text"])
                   for part in document["parts"] for question in part["questions"] for line in question["lines"]
                   if "answer" in line]
        for _, value in read:
            if READER == "jq":
                self.assertEqual(value, [[answer, str(counts[0]), tsv_field(text)]
                                         for _, _, answer, counts, text in answers])
            elif READER == "duckdb":
                # DuckDB's JSON gives its integers as strings.
                self.assertEqual(value, [{"prepared": document["prepared"] and document["prepared"].replace("T", " "),
                                          "active_callers": document["active_callers"] and str(
                                              document["active_callers"]),
                                          "parts": str(len(document["parts"]))}])
            else:
                self.assertEqual([(row["file"], row["questions.slot"], row["answer"], row["counts"])
                                  for row in value["lines"] if row["answer"] is not None],
                                 [answer[:4] for answer in answers])

    def test_talvork_examples(self):
        directory = self.service_directory("examples")
        read = self.read(reading_lines.readme_commands("TALVORK"), directory)
        document = json.loads((directory / "report.json").read_bytes())
        self.check_report(read, document)
        # The first question of examples/, by hand, as the README shows it.
        self.assertEqual((document["active_callers"], len(document["parts"])), (30, 5))
        self.assertEqual([(line["answer"], line["counts"]) for line in document["parts"][0]["questions"][0]["lines"]
                          if "answer" in line], [("A", [5]), ("B", [8]), ("C", [11]), ("D", [5])])

    def test_talvork_failed_run(self):
        # No MEMBERS: an error report, with no part.
        directory = self.service_directory("failed", b"")
        read = self.read(reading_lines.readme_commands("TALVORK"), directory)
        self.check_report(read, json.loads((directory / "report.json").read_bytes()))

    def test_talvork_generated(self):
        for seed in (1, 2):
            directory = self.service_directory("service.%d" % seed, seed=seed)
            with self.subTest(seed=seed):
                read = self.read(reading_lines.readme_commands("TALVORK"), directory)
                self.check_report(read, json.loads((directory / "report.json").read_bytes()))


if __name__ == "__main__":
    for name, value in (("TALVORK", TALVORK), ("NCEXPORT", NCEXPORT),
                        ("GENERATE_SERVICE_FILES", GENERATE_SERVICE_FILES), ("EXAMPLES", EXAMPLES)):
        if not value:
            sys.exit("reading_lines_test: %s must be set" % name)
    missing = reader_missing()
    if missing:
        print(missing)
        sys.exit(77)
    unittest.main()
