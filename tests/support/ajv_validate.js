// The second validator of the programs' JSON: Ajv in its draft 2020-12
// dialect with ajv-formats, in strict mode, where a warning counts as a
// failure.  tests/support/schemas.py starts it once and keeps it running.
//   node ajv_validate.js NODE_MODULES SCHEMA...
// It compiles every SCHEMA and writes one line, {"ready": true}, or
// {"refused": "..."} with exit status 1 when Ajv refuses a schema or warns.
// Then it reads one request a line, {"schema": INDEX, "text": JSON_TEXT},
// and answers each with one line, {"errors": [...]}, empty for a valid
// document; a document that is no JSON, or a warning, is an error too.
"use strict";

const fs = require("fs");
const path = require("path");
const readline = require("readline");

const [given, ...schemaPaths] = process.argv.slice(2);
const modules = path.resolve(given);
const Ajv2020 = require(path.join(modules, "ajv", "dist", "2020")).default;
const addFormats = require(path.join(modules, "ajv-formats")).default;

const warnings = [];
const logger = {
    log: () => {},
    warn: (...words) => warnings.push(words.join(" ")),
    error: (...words) => warnings.push(words.join(" ")),
};

function answer(value) {
    process.stdout.write(JSON.stringify(value) + "\n");
}

let validators;
try {
    const ajv = new Ajv2020({strict: true, allErrors: true, logger: logger});
    addFormats(ajv);
    validators = schemaPaths.map((file) => ajv.compile(JSON.parse(fs.readFileSync(file, "utf8"))));
} catch (error) {
    warnings.push(String(error.message || error));
}
if (warnings.length > 0) {
    answer({refused: warnings.join("; ")});
    process.exit(1);
}
answer({ready: true});

readline.createInterface({input: process.stdin, terminal: false}).on("line", (line) => {
    const request = JSON.parse(line);
    let errors;
    try {
        const validate = validators[request.schema];
        errors = validate(JSON.parse(request.text)) ? [] : validate.errors.map((e) => e.instancePath + " " + e.message);
    } catch (error) {
        errors = [String(error.message || error)];
    }
    errors.push(...warnings.splice(0).map((warning) => "warning: " + warning));
    answer({errors: errors});
});
