"""Every byte of code page 437's upper half, 80h to FFh, as ncexport's JSON
Lines form gives it, against python3's own cp437 codec.

Environment: NCEXPORT, the program."""

import json
import os
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
from program_run import InFreshDirectory, run  # noqa: E402

NCEXPORT = os.environ.get("NCEXPORT", "")


class UpperHalf(InFreshDirectory):
    def test_each_byte_is_the_codec_character(self):
        upper = bytes(range(0x80, 0x100))
        # Four detail lines of 32 bytes, well within the 79 kept.
        details = [upper[i:i + 32] for i in range(0, 128, 32)]
        log = b"\r\n".join([b"9", b"From: ANN LEE 7", b"To: SYSOP", b"Date: 01/02/93 10:00",
                            b"Subject: New Caller/X", b"-----", *details]) + b"\r\n"
        (self.root / "realname").write_bytes(log)
        output, errors, status = run(NCEXPORT, self.root, "--json")
        self.assertEqual((errors, status), (b"", 0))
        caller = json.loads(output.decode("utf-8"))
        self.assertEqual(caller["details"], [detail.decode("cp437") for detail in details])


if __name__ == "__main__":
    unittest.main(verbosity=2)
