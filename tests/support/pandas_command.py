"""python3 -c PROGRAM, for the tests of the documented pandas lines: runs
PROGRAM as python3 would, then writes each pandas table that it left in a
variable to the file that READING_VALUES names, as JSON (NaN and NaT as
null, times in ISO 8601), for the test to hold to what it expects."""

import json
import os
import sys

if len(sys.argv) != 3 or sys.argv[1] != "-c":
    sys.exit("usage: python3 -c PROGRAM")
program = sys.argv[2]
sys.argv = ["-c"]
variables = {"__name__": "__main__"}
exec(compile(program, "<string>", "exec"), variables)

import pandas  # noqa: E402

tables = {name: json.loads(value.to_json(orient="records", date_format="iso"))
          for name, value in variables.items() if isinstance(value, pandas.DataFrame)}
with open(os.environ["READING_VALUES"], "w", encoding="utf-8") as values:
    json.dump(tables, values)
