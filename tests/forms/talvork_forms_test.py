"""TALVORK's JSON and HTML forms against its text report on the same files:
examples/, generated service directories and small ones of odd cases and
failures.  The JSON is read with python3's json module and validated
against talvork.schema.json, and the text report
put together from it alone by the report's layout is the text report to the
byte.  The HTML is read with html.parser and in headless Chromium, and
shows what the JSON holds.

Environment: TALVORK, the program; GENERATE_SERVICE_FILES, the generator
of service directories; EXAMPLES, the examples/ directory; FAILING_IO,
tests/support/failing_io built, where the programs can preload it."""

import html.parser
import json
import os
import pathlib
import re
import socket
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
import browser  # noqa: E402
import schemas  # noqa: E402
from code_page_437 import decode, encode  # noqa: E402
from program_run import InFreshDirectory, run  # noqa: E402

TALVORK = os.environ.get("TALVORK", "")
GENERATE_SERVICE_FILES = os.environ.get("GENERATE_SERVICE_FILES", "")
EXAMPLES = os.environ.get("EXAMPLES", "")
# The library that makes the programs' reads fail (tests/support/failing_io),
# where this build's own programs can take it.
FAILING_IO = os.environ.get("FAILING_IO", "")
PREPARED = re.compile(r"(\d{4})-(\d\d)-(\d\d)T(\d\d:\d\d:\d\d)")
KEYS = ["prepared", "active_callers", "groups", "parts", "lost_parts", "error"]
GROUP1_BAR = (0x1F, 0x3F, 0x66)
GROUP2_BAR = (0xF3, 0xD2, 0x9A)


def talvork(directory, *arguments, environment=None):
    return run(TALVORK, directory, *arguments, environment=environment)


def failing(file, after):
    """The environment of a run whose reads of file fail after its first
    bytes, through failing_io."""
    return {"LD_PRELOAD": FAILING_IO, "FAILING_READ_FILE": file, "FAILING_READ_AFTER": str(after)}


def crlf(*lines):
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def member(group, status, answers, part=1):
    """A member record with the answers of part (1 unless told) from slot 1
    on."""
    record = bytearray(b" " * 254)
    record[52], record[54] = ord(group), ord(status)
    first = 104 + 30 * (part - 1)
    record[first:first + len(answers)] = answers.encode("latin-1")
    return record.decode("latin-1")


# A box drawn with code page 437's double lines, its lines all as long.
BOX_ART = ("\xc9" + "\xcd" * 30 + "\xbb", "\xba" + " Votes by message area".ljust(30) + "\xba",
           "\xba" + "  General  57%   Games  88%".ljust(30) + "\xba", "\xc8" + "\xcd" * 30 + "\xbc")


def write_odd_cases(directory):
    """What the generated directories seldom hold: markup, high bytes and
    a tab in the texts, an empty text line, group letters to convert, a
    folded question past 100%, a question nobody answered, a block that
    runs to the end of its file, box art and words too long for a phone."""
    files = {
        "MENUS": crlf("GROUPS", "\x82<"),
        "MEMBERS": crlf(member("\x82", "T", "AAA"), member("\x82", "T", "BAA"), member("x", "T", "AB"),
                        member("x", "t", "AAAA")),
        "MULTIPLE.1": crlf("1", "Tom & \"Jerry\" <b>caf\x82</b>", "", "   A. Yes \xc4\xc4 & <no>", "   B. No",
                           "&X", "2", "Folded", "   A. Past 100", "   B. Also", "&X", "1", "Nobody", "   A. Yes",
                           "&X"),
        "MULTIPLE.2": crlf("1", "To the end of the file", "   A. x\ty"),
        # What a narrow screen must hold: box art, a rule, a word of 80
        # characters and long words in the answers.
        "MULTIPLE.3": crlf("1", *BOX_ART, "=" * 40, "#" * 80, "   A. " + "x" * 74,
                           "   B. http://example.invalid/a/path/that/has/no/blank/in/it/anywhere", "&X"),
    }
    for name, data in files.items():
        (pathlib.Path(directory) / name).write_bytes(data)


def columns(numbers, groups):
    """The statistics columns of the text report for an answer's numbers."""
    if not groups:
        count, percent = numbers["counts"][0], numbers["percents"][0]
        return "%4d" % count + ("    %" if percent is None else " %3d%%" % percent)
    text = ""
    for count, letter, percent in zip(numbers["counts"], groups, numbers["percents"]):
        # A group nobody in which answered has 0% in the text report.
        percent = percent or 0
        text += "%4d%s/" % (count, letter) + ("%2d%% " % percent if percent <= 99 else "%3d%%" % percent)
    return text


def rebuilt_text_report(report):
    """The text report put together from the JSON document alone by the text
    report's layout, in the service's bytes."""
    lines = []
    if report["prepared"] is not None:
        year, month, day, time = PREPARED.fullmatch(report["prepared"]).groups()
        lines += ["TALVORK report prepared %s-%s-%s at %s" % (month, day, year[-2:], time),
                  "%d active callers" % report["active_callers"], ""]
    width = 59 if report["groups"] else 70
    for part in report["parts"]:
        lines += ["", "*** %s ***" % part["file"], ""]
        for question in part["questions"]:
            for line in question["lines"]:
                if "answer" in line:
                    answer_line = "   %s. %s" % (line["answer"], line["text"])
                    lines.append(columns(line, report["groups"]) + answer_line[:width])
                else:
                    lines.append(line["text"])
            if question["end_line"]:
                lines.append("")
    error = report["error"]
    if error is not None:
        # The status is the system's error number, and the reason its text.
        lines += ["", "? Error: " + error["class"] + (" error in file " + error["file"] if error["file"] else ""),
                  "  Error Code%5d" % error["code"] + (", Status  %04X" % error["status"] if error["status"] else ""),
                  "  TALVORK" + (": " + error["file"] if error["file"] else "")
                  + (": " + error["reason"] if error["status"] else "")]
    return b"".join(encode(line) + b"\r\n" for line in lines)


def text_lines(text_report):
    """The text report's lines, the last empty after the last line end."""
    return [decode(line) for line in text_report.split(b"\r\n")]


def heading_line(report):
    return report.split(b"\r\n", 1)[0]


class ReportPage(html.parser.HTMLParser):
    """What the HTML page shows, in the shape of the JSON document; each
    answer also with its bars' widths and whether each is marked as cut;
    a part's notice of its loss with the notice's id, and the notice that
    the page is incomplete, its title, its items and where they link to.
    The header rows of the answer tables name columns, not answers."""

    CAPTURED = ("line", "letter", "text", "count", "percent", "active-callers", "group", "error", "lost")

    def __init__(self):
        super().__init__()
        self.report = {}
        self.capture = None
        self.depth = 0
        self.text = ""
        self.answer = None
        self.in_thead = False
        self.in_incomplete = False
        self.lost_id = None

    def handle_starttag(self, tag, attributes):
        if tag in ("script", "link", "img", "iframe", "object", "embed", "base"):
            raise AssertionError("the page has a <%s>" % tag)
        attributes = dict(attributes)
        if tag == "a":
            self.report.setdefault("incomplete", {}).setdefault("links", []).append(attributes.get("href"))
        if self.capture:
            self.depth += 1
            return
        classes = attributes.get("class", "").split()
        kind = classes[0] if classes else ""
        if tag == "thead":
            self.in_thead = True
        if self.in_thead:
            return
        if kind == "incomplete":
            self.in_incomplete = True
            self.report.setdefault("incomplete", {}).update(items=[])
        if self.in_incomplete:
            if tag in ("h2", "li"):
                self.capture, self.depth, self.text = ("title" if tag == "h2" else "item"), 0, ""
            return
        if kind == "lost":
            self.lost_id = attributes.get("id")
        if tag == "header":
            self.report.update(groups=[], parts=[])
        elif tag == "time":
            self.report["prepared"] = attributes["datetime"]
        elif kind == "part":
            self.report["parts"].append({})
        elif tag == "h2" or kind in self.CAPTURED:
            self.capture, self.depth, self.text = ("file" if tag == "h2" else kind), 0, ""
        elif kind == "question":
            self.report["parts"][-1]["questions"].append(
                {"slot": int(attributes["data-slot"]), "slots": int(attributes["data-slots"]), "lines": []})
        elif kind == "answer":
            self.answer = {"counts": [], "percents": [], "bars": []}
            self.report["parts"][-1]["questions"][-1]["lines"].append(self.answer)
        elif kind == "bar":
            self.answer["bars"].append((int(re.fullmatch(r"width: (\d+)%", attributes["style"]).group(1)),
                                        "cut" in classes))

    def handle_data(self, data):
        if self.capture:
            self.text += data

    def handle_endtag(self, tag):
        if tag == "thead":
            self.in_thead = False
        if not self.capture:
            if tag == "section":
                self.in_incomplete = False
            return
        if self.depth > 0:
            self.depth -= 1
            return
        capture, text, self.capture = self.capture, self.text, None
        if capture == "file":
            self.report["parts"][-1].update(file=text, questions=[])
        elif capture == "line":
            self.report["parts"][-1]["questions"][-1]["lines"].append({"text": text})
        elif capture == "letter":
            self.answer["answer"] = text.removesuffix(".")
        elif capture == "text":
            self.answer["text"] = text
        elif capture == "count":
            self.answer["counts"].append(int(text))
        elif capture == "percent":
            self.answer["percents"].append(int(text.removesuffix("%")) if text else None)
        elif capture == "active-callers":
            self.report["active_callers"] = int(text)
        elif capture == "group":
            self.report["groups"].append(text)
        elif capture == "error":
            self.report["error"] = text
        elif capture == "lost":
            self.report["parts"][-1]["lost"] = {"id": self.lost_id, "text": text}
        elif capture == "title":
            self.report["incomplete"]["title"] = text
        elif capture == "item":
            self.report["incomplete"]["items"].append(text)


def page_content(page):
    parser = ReportPage()
    parser.feed(page)
    parser.close()
    return parser.report


def loss_said(loss):
    """How the page tells what was lost of a part file, after its name."""
    return "%s could not be read%s (%s)" % (loss["file"], " past its line %d" % loss["lines_read"]
                                            if loss["lines_read"] else "", loss["reason"])


def loss_notice(loss):
    """A part's notice of its loss, where its section ends or in its place."""
    if loss["lines_read"]:
        return "Part cut short: %s; the rest of the file is missing from this report." % loss_said(loss)
    return "Part missing: %s; none of it is in this report." % loss_said(loss)


def page_view(report):
    """What the page shows of the JSON document: nothing before its heading
    is known, no question's end line, and a percentage of a group nobody in
    which answered 0%, as in the text report.  A lost part has a notice at
    the end of its section, or a section that holds its name and notice
    alone; the losses are listed, each linked to its part's notice, in the
    notice that the page is incomplete."""
    if report["active_callers"] is None:
        view = {}
    else:
        view = {"active_callers": report["active_callers"], "groups": report["groups"], "parts": []}
        sections = {}
        for part in report["parts"]:
            questions = []
            for question in part["questions"]:
                lines = [dict(line, percents=[percent if percent is not None or not report["groups"] else 0
                                              for percent in line["percents"]]) if "answer" in line else line
                         for line in question["lines"]]
                questions.append({"slot": question["slot"], "slots": question["slots"], "lines": lines})
            sections[part["file"]] = {"file": part["file"], "questions": questions}
        for loss in report["lost_parts"]:
            section = sections.setdefault(loss["file"], {"file": loss["file"], "questions": []})
            section["lost"] = {"id": "lost%d" % loss["part"], "text": loss_notice(loss)}
        view["parts"] = [sections[file] for file in sorted(sections)]
        if report["lost_parts"]:
            view["incomplete"] = {"title": "This report is incomplete",
                                  "items": [loss_said(loss) for loss in report["lost_parts"]],
                                  "links": ["#lost%d" % loss["part"] for loss in report["lost_parts"]]}
    if report["error"] is not None:
        view["error"] = report["error"]
    return view


def check_page_agrees(test, content, report, error_lines):
    """The page shows what the JSON holds; each bar is as long as its
    percentage, up to the whole cell, and marked as cut past it."""
    for part in content.get("parts", []):
        for question in part["questions"]:
            for line in question["lines"]:
                if "bars" in line:
                    test.assertEqual(line.pop("bars"), [(min(percent or 0, 100), (percent or 0) > 100)
                                                        for percent in line["percents"]])
    expected = page_view(report)
    if "error" in expected:
        # The page ends with the text report's error report.
        expected["error"] = "".join(line + "\n" for line in error_lines)
        content["error"] = content["error"].replace("\r\n", "\n").removeprefix("\n")
    test.assertEqual(content, expected)


class FormsCheck(InFreshDirectory):
    """A service directory in the three forms, held to each other."""

    def check_directory(self, directory, environment=None):
        for mode in ([], ["/2"]):
            with self.subTest(directory=str(directory), mode=mode, environment=environment):
                self.check_forms(directory, mode, environment)

    def check_forms(self, directory, mode, environment=None):
        """The JSON and the page of directory against its text report; the
        JSON document read and validated, for the caller to look at."""
        # The two runs may fall on either side of a second, and then their
        # heading times differ; another pair of runs settles it.
        for _ in range(3):
            text_report, text_errors, text_status = talvork(directory, *mode, environment=environment)
            document, json_errors, json_status = talvork(directory, "--json", *mode, environment=environment)
            report = schemas.report(document)
            rebuilt = rebuilt_text_report(report)
            if heading_line(rebuilt) == heading_line(text_report):
                break
        self.assertEqual(list(report), KEYS)
        # The JSON gives 00h as the blank a screen showed for it.
        self.assertEqual(rebuilt, text_report.replace(b"\0", b" "))
        page, html_errors, html_status = talvork(directory, "--html", *mode, environment=environment)
        # The notes on standard error and the exit status do not depend on the form.
        self.assertEqual((json_errors, json_status), (text_errors, text_status))
        self.assertEqual((html_errors, html_status), (text_errors, text_status))

        # Nothing to load: no script, link or image (ReportPage refuses
        # them) and nothing fetched by the style.
        self.assertTrue(page.startswith(b"<!DOCTYPE html>\r\n"))
        self.assertNotIn(b"url(", page[:page.index(b"</style>")])
        content = page_content(page.decode("utf-8"))
        content.pop("prepared", None)
        error_lines = text_lines(text_report)[-4:-1]
        check_page_agrees(self, content, report, error_lines)
        return report, text_errors, text_status


class Forms(FormsCheck):
    """Each service directory in the three forms, one group and two."""

    def test_examples(self):
        self.check_directory(EXAMPLES)

    def test_generated_service_directories(self):
        for seed in range(1, 6):
            directory = self.root / ("service.%d" % seed)
            subprocess.run([GENERATE_SERVICE_FILES, str(directory), str(seed)], check=True)
            self.check_directory(directory)

    def test_odd_cases(self):
        write_odd_cases(self.root)
        self.check_directory(self.root)

    def test_failures(self):
        # No MEMBERS; then MENUS of one line; then a percentage too large
        # in a question of 29 slots, whose later slots 12 members answered
        # and whose first slot one did.
        self.check_directory(self.root)
        (self.root / "MEMBERS").write_bytes(crlf(member("M", "T", " A"), *[member("M", "T", "  " + "A" * 28)] * 12))
        (self.root / "MENUS").write_bytes(crlf("GROUPS"))
        self.check_directory(self.root)
        (self.root / "MENUS").write_bytes(crlf("GROUPS", "MF"))
        (self.root / "MULTIPLE.1").write_bytes(crlf("1", "   A. Yes", "&X", "29", "Before", "   A. Too many", "After"))
        self.check_directory(self.root)
        # A part file that cannot be read, between two that can.
        (self.root / "MULTIPLE.1").write_bytes(crlf("1", "   A. Yes", "&X", "1", "   B. No"))
        (self.root / "MULTIPLE.2").mkdir()
        (self.root / "MULTIPLE.3").write_bytes(crlf("1", "Third", "&X"))
        self.check_directory(self.root)

    def test_json_shape(self):
        write_odd_cases(self.root)
        report = schemas.report(talvork(self.root, "--json", "/2")[0])
        self.assertEqual(report["groups"], ["\u00e9", "<"])
        questions = report["parts"][0]["questions"]
        self.assertEqual(questions[0], {"slot": 1, "slots": 1, "lines": [
            {"text": "Tom & \"Jerry\" <b>caf\u00e9</b>"},
            {"text": ""},
            {"answer": "A", "text": "Yes \u2500\u2500 & <no>", "counts": [1, 1], "percents": [50, 100]},
            {"answer": "B", "text": "No", "counts": [1, 0], "percents": [50, 0]}], "end_line": True})
        self.assertEqual(questions[1]["lines"][1:], [
            {"answer": "A", "text": "Past 100", "counts": [4, 0], "percents": [200, 0]},
            {"answer": "B", "text": "Also", "counts": [0, 1], "percents": [0, 100]}])
        self.assertEqual(report["parts"][0]["questions"][2]["lines"][1]["percents"], [None, None])
        self.assertEqual(report["parts"][1]["questions"][0]["lines"][1]["text"], "x\ty")
        self.assertFalse(report["parts"][1]["questions"][0]["end_line"])
        one_group = schemas.report(talvork(self.root, "--json")[0])
        self.assertEqual(one_group["groups"], [])
        self.assertEqual(one_group["parts"][0]["questions"][2]["lines"][1],
                         {"answer": "A", "text": "Yes", "counts": [0], "percents": [None]})


# Two questions of 9 lines and 70 bytes: "1" from byte 0, "First question"
# from 3, "   A. Yes" from 19, "   B. No" from 30, "&X" from 40, "1" from
# 44, "Second" from 47, "   A. Yes" from 55, "&X" from 66.
TWO_QUESTIONS = crlf("1", "First question", "   A. Yes", "   B. No", "&X", "1", "Second", "   A. Yes", "&X")


def too_many_answers(part):
    """Members whose answers to a question of 29 slots, the first of part,
    come to a percentage above 32767: 12 members answer its later slots
    and one its first."""
    return [member("M", "T", "A", part), *[member("M", "T", " " + "A" * 28, part)] * 12]


def lost(part, reason, lines_read):
    return {"part": part, "file": "MULTIPLE.%d" % part, "reason": reason, "lines_read": lines_read}


@unittest.skipUnless(FAILING_IO, "no failing_io: the programs are not this machine's own Linux programs")
class LostParts(FormsCheck):
    """Part files that exist but are not read whole: MULTIPLE.1, whose reads
    fail after some of its bytes, and MULTIPLE.2, a directory.  Each form
    says so: the JSON lists both with the lines read, the page notices
    both, the text report is the files that were read, and the run ends
    with exit status 1 and a note for each."""

    def test_reads_that_fail_part_way(self):
        (self.root / "MEMBERS").write_bytes(crlf(member("M", "T", "A"), member("F", "T", "B")))
        (self.root / "MENUS").write_bytes(crlf("GROUPS", "MF"))
        (self.root / "MULTIPLE.1").write_bytes(TWO_QUESTIONS)
        (self.root / "MULTIPLE.2").mkdir()
        (self.root / "MULTIPLE.3").write_bytes(crlf("1", "Third", "   A. Yes", "&X"))
        directory = lost(2, "Is a directory", 0)
        # Where the reads of MULTIPLE.1 fail: the parts in the JSON, and its
        # lines read whole before the failure.
        cases = [
            (0, ["MULTIPLE.3"], 0),
            (1, ["MULTIPLE.1", "MULTIPLE.3"], 0),
            (30, ["MULTIPLE.1", "MULTIPLE.3"], 3),
            (70, ["MULTIPLE.1", "MULTIPLE.3"], 9),
        ]
        for after, files, lines_read in cases:
            for mode in ([], ["/2"]):
                with self.subTest(after=after, mode=mode):
                    report, errors, status = self.check_forms(self.root, mode, failing("MULTIPLE.1", after))
                    self.assertEqual([part["file"] for part in report["parts"]], files)
                    self.assertEqual(report["lost_parts"], [lost(1, "Input/output error", lines_read), directory])
                    self.assertIsNone(report["error"])
                    self.assertEqual(errors, b"TALVORK: MULTIPLE.1: Input/output error\n"
                                             b"TALVORK: MULTIPLE.2: Is a directory\n")
                    self.assertEqual(status, 1)
        # Cut after its third line, the first question ends there.
        report = self.check_forms(self.root, [], failing("MULTIPLE.1", 30))[0]
        self.assertEqual(report["parts"][0]["questions"], [{"slot": 1, "slots": 1, "lines": [
            {"text": "First question"}, {"answer": "A", "text": "Yes", "counts": [1], "percents": [50]}],
            "end_line": False}])

    def test_a_loss_then_a_failure(self):
        # MULTIPLE.1 cut short, then a percentage too large in MULTIPLE.2.
        (self.root / "MEMBERS").write_bytes(crlf(*too_many_answers(2)))
        (self.root / "MULTIPLE.1").write_bytes(TWO_QUESTIONS)
        (self.root / "MULTIPLE.2").write_bytes(crlf("29", "   A. Too many"))
        report, errors, status = self.check_forms(self.root, [], failing("MULTIPLE.1", 19))
        self.assertEqual(report["lost_parts"], [lost(1, "Input/output error", 2)])
        self.assertEqual(report["error"]["class"], "REAL math overflow ")
        self.assertEqual(status, 1)


class ErrorDocuments(FormsCheck):
    """Every class of error the programs can write, in both modes: each
    document is valid against the schema in both validators, and its
    class is the one the error report names.  (The class "Data format"
    names service errors 11 and 13, which no host error becomes.)"""

    def test_every_class_is_valid(self):
        def members(data):
            return lambda directory: (directory / "MEMBERS").write_bytes(data)

        def members_socket(directory):
            server = socket.socket(socket.AF_UNIX)
            self.addCleanup(server.close)
            server.bind(str(directory / "MEMBERS"))

        def members_directory(directory):
            (directory / "MEMBERS").mkdir()

        def unreadable_members(directory):
            (directory / "MEMBERS").write_bytes(crlf(member("M", "T", "A")))
            (directory / "MEMBERS").chmod(0)

        def too_large(directory):
            members(crlf(*too_many_answers(1)))(directory)
            (directory / "MULTIPLE.1").write_bytes(crlf("29", "   A. Too many"))

        one_member = members(crlf(member("M", "T", "A")))
        cases = [
            ("no MEMBERS", lambda directory: None, None, "File not found"),
            ("MEMBERS a directory", members_directory, None, "Protected file"),
            ("MEMBERS a socket", members_socket, None, "Unknown device"),
            ("a percentage too large", too_large, None, "REAL math overflow "),
        ]
        if os.geteuid() != 0:
            cases.append(("MEMBERS unreadable", unreadable_members, None, "Protected file"))
        if FAILING_IO:
            cases += [("a read of MEMBERS fails", one_member, failing("MEMBERS", 10), "File system"),
                      ("the clock fails", one_member, {"LD_PRELOAD": FAILING_IO, "FAILING_CLOCK": "1"},
                       "System clock error")]
        for number, (name, make, environment, error_class) in enumerate(cases):
            directory = self.root / str(number)
            directory.mkdir()
            (directory / "MENUS").write_bytes(crlf("GROUPS", "MF"))
            make(directory)
            for mode in ([], ["/2"]):
                with self.subTest(name, mode=mode):
                    report, _, status = self.check_forms(directory, mode, environment)
                    self.assertEqual(report["error"]["class"], error_class)
                    self.assertEqual(status, 1)
        # MENUS of one line, in the two-group report alone.
        directory = self.root / "menus"
        directory.mkdir()
        (directory / "MENUS").write_bytes(crlf("GROUPS"))
        one_member(directory)
        self.assertEqual(self.check_forms(directory, ["/2"])[0]["error"]["class"], "Operation")


class Schema(InFreshDirectory):
    """The schema is strict: a document of another shape fails it, in both
    validators."""

    def test_other_shapes_fail(self):
        report = schemas.report(talvork(EXAMPLES, "--json", "/2")[0])
        line = report["parts"][0]["questions"][0]["lines"][1]
        self.assertEqual(list(line), ["answer", "text", "counts", "percents"])

        def changed(change):
            document = json.loads(json.dumps(report))
            change(document)
            return document

        def in_line(key, value):
            return lambda document: document["parts"][0]["questions"][0]["lines"][1].__setitem__(key, value)

        shapes = {
            "a key more": lambda document: document.__setitem__("members", 1),
            "a key less": lambda document: document.pop("active_callers"),
            "a count as text": in_line("counts", ["3", 2]),
            "one count for two groups": in_line("counts", [3]),
            "a third group": in_line("percents", [1, 2, 3]),
            "a lower-case letter": in_line("answer", "a"),
            "a control character": in_line("text", "\x1b[2J"),
            "a line of both kinds": in_line("extra", 1),
            "one group letter": lambda document: document.__setitem__("groups", ["M"]),
            "a sixth part": lambda document: document["parts"][0].__setitem__("file", "MULTIPLE.6"),
            "a question without lines": lambda document: document["parts"][0]["questions"][0].pop("lines"),
            "end_line as a number": lambda document: document["parts"][0]["questions"][0].__setitem__("end_line", 1),
            "no error key": lambda document: document.pop("error"),
            "parts without a heading": lambda document: document.update(prepared=None, active_callers=None),
            "half a heading": lambda document: document.__setitem__("active_callers", None),
            "an error without its code": lambda document: document.__setitem__(
                "error", {"class": "Operation", "file": None, "status": None, "reason": "x"}),
            # What Python's re would let through before a final line feed.
            "a text with a line feed after it": in_line("text", "From a friend\n"),
            "a letter with a line feed after it": in_line("answer", "A\n"),
            "prepared with a line feed after it": lambda document: document.__setitem__(
                "prepared", document["prepared"] + "\n"),
            # The C1 controls, which some terminals obey.
            "a next line character": in_line("text", "From\u0085a friend"),
            "a control sequence introducer": in_line("text", "\u009b2J"),
            "a part twice": lambda document: document["parts"].__setitem__(1, document["parts"][0]),
            "a part again at the end": lambda document: document["parts"].append(document["parts"][0]),
            "parts out of order": lambda document: document["parts"].reverse(),
            "two parts swapped": lambda document: document["parts"].insert(1, document["parts"].pop(2)),
            "a lost part of another file": lambda document: document.__setitem__(
                "lost_parts", [lost(2, "Is a directory", 0) | {"file": "MULTIPLE.3"}]),
            "a lost part twice": lambda document: document.__setitem__(
                "lost_parts", [lost(2, "Is a directory", 0)] * 2),
            "lost parts out of order": lambda document: document.__setitem__(
                "lost_parts", [lost(3, "Is a directory", 0), lost(1, "Input/output error", 4)]),
            "a sixth part lost": lambda document: document.__setitem__(
                "lost_parts", [lost(6, "Is a directory", 0)]),
            "lines read below 0": lambda document: document.__setitem__(
                "lost_parts", [lost(1, "Input/output error", -1)]),
            "a lost part without its reason": lambda document: document.__setitem__(
                "lost_parts", [{"part": 1, "file": "MULTIPLE.1", "lines_read": 0}]),
            "no lost parts key": lambda document: document.pop("lost_parts"),
            "lost parts without a heading": lambda document: document.update(
                prepared=None, active_callers=None, parts=[], lost_parts=[lost(1, "Is a directory", 0)],
                error={"class": "File not found", "file": "MEMBERS", "code": 1032, "status": 2, "reason": "x"}),
            "the clock's class misspelt": lambda document: document.__setitem__(
                "error", {"class": "System clock", "file": None, "code": 1131, "status": 31, "reason": "x"}),
        }
        # A time that no clock shows.
        for prepared in ("2026-99-99T99:99:99", "2026-13-01T10:00:00", "2026-00-10T10:00:00", "2026-02-30T10:00:00",
                         "2026-04-31T10:00:00", "2026-12-00T10:00:00", "2026-12-22T24:00:00", "2026-12-22T10:60:00",
                         "2026-12-22T10:00:61", "2026-12-22 10:00:00", "2026-12-22T10:00:00Z"):
            shapes["prepared " + prepared] = lambda document, prepared=prepared: document.__setitem__(
                "prepared", prepared)
        for name, change in shapes.items():
            with self.subTest(shape=name):
                schemas.assert_both_refuse(self, schemas.REPORT_SCHEMA, changed(change))
        with self.assertRaises(ValueError):
            schemas.strict_json(b'{"active_callers": 30.0}')

    def test_real_times_and_losses_pass(self):
        # The edges of what the program writes: the last day of each month
        # of 31 and of 30 days, 29 February, a leap second; every part lost.
        report = schemas.report(talvork(EXAMPLES, "--json")[0])
        for prepared in ("2026-01-31T23:59:59", "2026-04-30T00:00:00", "2028-02-29T12:00:00", "2026-12-31T23:59:60"):
            with self.subTest(prepared=prepared):
                schemas.validate(schemas.REPORT_SCHEMA, dict(report, prepared=prepared))
        schemas.validate(schemas.REPORT_SCHEMA,
                         dict(report, lost_parts=[lost(part, "Input/output error", part) for part in range(1, 6)]))

    def test_schemas_are_plain_json_that_ajv_takes(self):
        # A key twice would mean one thing to one reader and another to the
        # next; Ajv's strict mode warns of what it would read loosely.
        for path in schemas.SCHEMAS:
            with self.subTest(schema=path.name):
                schemas.schema(path)
                missing = schemas.ajv_missing()
                if missing:
                    self.skipTest(missing)
                self.assertTrue(schemas.ajv_errors(path, "{}"), "Ajv takes an empty object")


@unittest.skipIf(browser.find_browser() is None, "chromium-headless-shell is not installed")
class InTheBrowser(InFreshDirectory):
    """The page as a browser has it: its DOM holds every answer's text and
    numbers, and it shows the bars of both groups."""

    def page(self, directory, *arguments):
        path = self.root / "report.html"
        path.write_bytes(talvork(directory, "--html", *arguments)[0])
        return path

    def test_dom_holds_what_the_json_does(self):
        (self.root / "service").mkdir()
        write_odd_cases(self.root / "service")
        # The odd cases with two part files that cannot be read.
        (self.root / "lost").mkdir()
        write_odd_cases(self.root / "lost")
        (self.root / "lost" / "MULTIPLE.2").unlink()
        for file in ("MULTIPLE.2", "MULTIPLE.5"):
            (self.root / "lost" / file).mkdir()
        for directory in (EXAMPLES, self.root / "service", self.root / "lost"):
            for mode in ([], ["/2"]):
                with self.subTest(directory=str(directory), mode=mode):
                    report = schemas.report(talvork(directory, "--json", *mode)[0])
                    content = page_content(browser.dump_dom(self.page(directory, *mode)))
                    content.pop("prepared")
                    report.pop("prepared")
                    check_page_agrees(self, content, report, [])

    def test_screenshot_shows_both_groups(self):
        width, height, colours = browser.png_pixels(browser.screenshot(self.page(EXAMPLES, "/2"), 1000, 1400))
        colours = {colour[:3] for colour in colours}
        self.assertGreater(len(colours), 2)
        self.assertIn(GROUP1_BAR, colours)
        self.assertIn(GROUP2_BAR, colours)


if __name__ == "__main__":
    if not (TALVORK and GENERATE_SERVICE_FILES and EXAMPLES):
        sys.exit("talvork_forms_test: TALVORK, GENERATE_SERVICE_FILES and EXAMPLES must be set")
    unittest.main()
