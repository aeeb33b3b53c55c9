"""The JSON Schemas that ship with the programs, and a strict reading of
their JSON: every document the tests read is validated against its schema
by two validators that know nothing of each other, python3-jsonschema
(Draft 2020-12) and Ajv (its 2020-12 dialect with ajv-formats, in strict
mode, a warning counting as a failure), so that the schema means the same
to the programs that read the documents whatever their validator.

Ajv runs in node from NPM_MODULES (build-npm/node_modules by default), one
node for the whole test program; where node or Ajv is missing, only
python3-jsonschema validates, and ajv_missing() says why."""

import atexit
import json
import os
import pathlib
import shutil
import subprocess

import jsonschema

SOURCE = pathlib.Path(__file__).resolve().parent.parent.parent
CALLER_SCHEMA = SOURCE / "newcaller" / "ncexport" / "ncexport.schema.json"
REPORT_SCHEMA = SOURCE / "report" / "talvork.schema.json"
SCHEMAS = [REPORT_SCHEMA, CALLER_SCHEMA]
NPM_MODULES = pathlib.Path(os.environ.get("NPM_MODULES") or SOURCE / "build-npm" / "node_modules")
AJV_VALIDATE = pathlib.Path(__file__).resolve().parent / "ajv_validate.js"


class AjvRefused(AssertionError):
    """Ajv found a document invalid, or warned."""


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


def schema(path):
    """The schema at path, read as strictly as the documents: a key twice
    would mean one thing to one reader and another to the next."""
    return json.loads(path.read_text(encoding="utf-8"), object_pairs_hook=unique_keys)


def validator(path):
    value = schema(path)
    jsonschema.Draft202012Validator.check_schema(value)
    return jsonschema.Draft202012Validator(value)


_validators = {}


def python_errors(path, value):
    """What python3-jsonschema finds wrong with value against the schema at
    path, as messages; none for a valid value."""
    if path not in _validators:
        _validators[path] = validator(path)
    return [error.message for error in _validators[path].iter_errors(value)]


def ajv_missing():
    """Why Ajv cannot run here, or None."""
    if shutil.which("node") is None:
        return "node is not installed"
    for module in ("ajv/dist/2020.js", "ajv-formats"):
        if not (NPM_MODULES / module).exists():
            return "%s is not installed in %s" % (module, NPM_MODULES)
    return None


_ajv = None


def _started_ajv():
    global _ajv
    if _ajv is None:
        _ajv = subprocess.Popen(["node", str(AJV_VALIDATE), str(NPM_MODULES), *map(str, SCHEMAS)],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8")
        atexit.register(_ajv.kill)
        started = json.loads(_ajv.stdout.readline() or '{"refused": "node ended"}')
        if "refused" in started:
            raise AjvRefused("Ajv refuses the schemas: " + started["refused"])
    return _ajv


def ajv_errors(path, text):
    """What Ajv finds wrong with the JSON text text against the schema at
    path, as messages, its warnings among them; none for a valid text."""
    ajv = _started_ajv()
    ajv.stdin.write(json.dumps({"schema": SCHEMAS.index(path), "text": text}) + "\n")
    ajv.stdin.flush()
    return json.loads(ajv.stdout.readline())["errors"]


def validate(path, value, text=None):
    """Validates value, read from the JSON text text (value written as JSON
    without it), against the schema at path: python3-jsonschema raises
    its ValidationError, Ajv (where it runs) AjvRefused."""
    if path not in _validators:
        _validators[path] = validator(path)
    _validators[path].validate(value)
    if ajv_missing() is None:
        errors = ajv_errors(path, json.dumps(value) if text is None else text)
        if errors:
            raise AjvRefused("Ajv: %s" % errors)


def assert_both_refuse(test, path, value):
    """Fails test unless both validators refuse value against the schema at
    path; where Ajv cannot run, skips after python3-jsonschema's refusal."""
    with test.assertRaises(jsonschema.ValidationError):
        validate(path, value)
    missing = ajv_missing()
    if missing:
        test.skipTest(missing)
    test.assertTrue(ajv_errors(path, json.dumps(value)), "Ajv takes %s" % json.dumps(value)[:200])


def caller(line):
    """One line of ncexport --json, read and validated."""
    value = strict_json(line)
    validate(CALLER_SCHEMA, value, line.decode("utf-8"))
    return value


def report(document):
    """TALVORK's --json document, read and validated."""
    value = strict_json(document)
    validate(REPORT_SCHEMA, value, document.decode("utf-8"))
    return value
