"""The command lines with which the README and ncexport's manual page tell
a user to read the programs' forms with other programs (jq, DuckDB,
pandas, LibreOffice), taken from the documents themselves, so that the
tests run what a user reads there."""

import pathlib
import re
import shlex

SOURCE = pathlib.Path(__file__).resolve().parent.parent.parent
README = SOURCE / "README.md"
NCEXPORT_PAGE = SOURCE / "newcaller" / "ncexport" / "ncexport.1"
READERS = ("duckdb", "jq", "python3", "soffice")


def words_of(command):
    """The words of a command as sh splits them, a backslash before a line
    end taking both away."""
    return shlex.split(command.replace("\\\n", ""))


def complete(command):
    """Whether command is whole as sh reads it: no quote left open and no
    backslash at the end of its last line."""
    try:
        words_of(command)
    except ValueError:
        return False
    return not command.endswith("\\")


def reader_of(command):
    """The reader that a command runs (duckdb, jq, python3 or soffice), or
    None for one that only runs a program, such as ncexport --csv
    >callers.csv."""
    words = words_of(command)
    if "|" in words:
        words = words[words.index("|") + 1:]
    return words[0] if words[0] in READERS else None


def block_commands(lines, prompt):
    """The commands that a block's lines hold, each line of a command
    starting with prompt; a command goes on over a line end inside quotes
    or after a backslash.  Other lines (an example's output) are left out."""
    commands, command = [], None
    for line in lines:
        if command is not None:
            command += "\n" + line
        elif line.startswith(prompt):
            command = line[len(prompt):]
        else:
            continue
        if complete(command):
            commands.append(command)
            command = None
    assert command is None, "a command left open: " + command
    return commands


def readme_commands(program):
    """The commands of the README's code block that reads program's forms
    with the readers: its lines indented by four blanks after an empty
    line."""
    blocks, block, previous = [], None, ""
    for line in README.read_text(encoding="utf-8").splitlines() + [""]:
        if line.startswith("    ") and (block is not None or not previous):
            block = (block or []) + [line[4:]]
        elif block is not None:
            blocks.append(block)
            block = None
        previous = line
    found = []
    for block in blocks:
        if block[0].split(" ")[0] != program:
            continue
        commands = block_commands(block, "")
        if any(reader_of(command) for command in commands):
            found.append(commands)
    assert len(found) == 1, "README: %d blocks read %s's forms" % (len(found), program)
    return found[0]


ROFF_ESCAPES = {r"\-": "-", r"\(aq": "'", r"\(dq": '"', r"\(rs": "\\", r"\e": "\\", r"\&": ""}


def page_commands():
    """The commands of ncexport.1's example that reads its forms with the
    readers: the lines after the prompt "$ " in one .EX block, with the
    page's escapes made the characters they stand for."""
    blocks, block = [], None
    for line in NCEXPORT_PAGE.read_text(encoding="utf-8").splitlines():
        if line == ".EX":
            block = []
        elif line == ".EE":
            blocks.append(block_commands(block, "$ "))
            block = None
        elif block is not None:
            block.append(re.sub(r"\\\(aq|\\\(dq|\\\(rs|\\-|\\e|\\&",
                                lambda escape: ROFF_ESCAPES[escape.group(0)], line))
    found = [commands for commands in blocks if any(reader_of(command) in ("duckdb", "soffice")
                                                    for command in commands)]
    assert len(found) == 1, "ncexport.1: %d examples read the forms with duckdb" % len(found)
    return found[0]
