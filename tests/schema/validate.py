#!/usr/bin/python3
"""Validates JSON documents against doc/tabfit.schema.json (draft 2020-12).

  validate.py SCHEMA [--min N] PATH...

Each PATH is a document or a directory of them (every *.json in it). Every
document that does not follow the schema is named with each of its errors and
where in it; the status is 1 if any does not, or if fewer than N documents were
found (a run that produced none has checked nothing), 0 otherwise. The schema
itself is checked against the draft's metaschema first.
"""
import json
import os
import sys

import jsonschema


def documents(paths):
    for path in paths:
        if os.path.isdir(path):
            for name in sorted(os.listdir(path)):
                if name.endswith(".json"):
                    yield os.path.join(path, name)
        else:
            yield path


def validator(schema_path):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


def errors_of(v, doc):
    """Each error as 'where: what', the deepest first."""
    out = []
    for e in sorted(v.iter_errors(doc), key=lambda e: -len(e.absolute_path)):
        where = "/".join(str(p) for p in e.absolute_path) or "(top)"
        out.append(f"{where}: {e.message[:300]}")
    return out


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    v = validator(argv[1])
    least = 1
    rest = argv[2:]
    if rest[0] == "--min":
        least = int(rest[1])
        rest = rest[2:]
    checked = bad = 0
    for path in documents(rest):
        checked += 1
        try:
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, ValueError) as e:
            print(f"{path}: not a JSON document: {e}")
            bad += 1
            continue
        errors = errors_of(v, doc)
        if errors:
            bad += 1
            print(f"{path}: {len(errors)} error(s)")
            for e in errors[:10]:
                print(f"  {e}")
    print(f"{checked} document(s) checked against {argv[1]}, {bad} not valid")
    if checked < least:
        print(f"expected at least {least} document(s)")
        return 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
