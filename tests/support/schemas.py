"""The JSON Schemas that ship with the programs, and a strict reading of
their JSON: every document the tests read is validated against its schema
with python3-jsonschema."""

import json
import pathlib

import jsonschema

SOURCE = pathlib.Path(__file__).resolve().parent.parent.parent
CALLER_SCHEMA = SOURCE / "newcaller" / "ncexport" / "ncexport.schema.json"
REPORT_SCHEMA = SOURCE / "report" / "talvork.schema.json"


def validator(path):
    schema = json.loads(path.read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


def no_float(text):
    # A schema's integer holds 2.0 too; the programs write integers only.
    raise ValueError("a number with a fraction or an exponent: " + text)


def no_constant(text):
    raise ValueError("not JSON: " + text)


def unique_keys(pairs):
    keys = [key for key, _ in pairs]
    if len(set(keys)) != len(keys):
        raise ValueError("a key twice: %r" % keys)
    return dict(pairs)


def strict_json(data):
    """The value of a JSON text in UTF-8, refusing what the programs never
    write: fractions, NaN, a key twice."""
    return json.loads(data.decode("utf-8"), parse_float=no_float, parse_constant=no_constant,
                      object_pairs_hook=unique_keys)


_validators = {}


def validate(path, value):
    if path not in _validators:
        _validators[path] = validator(path)
    _validators[path].validate(value)


def caller(line):
    """One line of ncexport --json, read and validated."""
    value = strict_json(line)
    validate(CALLER_SCHEMA, value)
    return value


def report(document):
    """TALVORK's --json document, read and validated."""
    value = strict_json(document)
    validate(REPORT_SCHEMA, value)
    return value
