"""What the python3 tests of the programs share."""

import os
import pathlib
import subprocess
import tempfile
import unittest


def run(program, directory, *arguments, environment=None):
    """Runs program with arguments in directory, with the variables of
    environment added to the tests' own; returns its standard output, its
    standard error and its exit status."""
    done = subprocess.run([program, *arguments], cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          env={**os.environ, **(environment or {})}, timeout=120)
    return done.stdout, done.stderr, done.returncode


class InFreshDirectory(unittest.TestCase):
    """A test with a directory of its own, self.root, removed after it."""

    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.root = pathlib.Path(directory.name)
