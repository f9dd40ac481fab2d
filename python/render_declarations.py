#!/usr/bin/env python3
"""Writes the declarations of the registered functions into python/mixvale_cobalt.py.

The rows come from the definition table that mx_api_table prints (every MX_ function with
the texts the host reads, in registration order), followed by the error-code sink's
GetErrorCode, whose signature the sink documents (int, no parameters). They replace the
text between the module's two marker lines.

    render_declarations.py --table mx_api_table --module python/mixvale_cobalt.py [--check]

With --check nothing is written: a difference is printed as a diff and the exit status
is 1.
"""
import argparse
import difflib
import json
import subprocess
import sys
from pathlib import Path

BEGIN = "DECLARATIONS = (\n"
END = ")\n# ---- End of the written declarations. ----\n"
SINK = [("GetErrorCode", "int", "", "", "The code of the last failure an extension reported; 0 after a success")]


def rows(table_tool):
    dump = json.loads(subprocess.run([table_tool], check=True, capture_output=True, text=True).stdout)
    found = [(d["name"], d["return"], d["types"], d["names"], d["help"]) for d in dump["definitions"]]
    return found + SINK


def render(module_text, declared):
    start, stop = module_text.find(BEGIN), module_text.find(END)
    if start < 0 or stop < start:
        sys.exit("render_declarations: the module has no marked declarations")
    body = "".join("    (%s),\n" % ", ".join(repr(field) for field in row) for row in declared)
    return module_text[: start + len(BEGIN)] + body + module_text[stop:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", required=True, help="the mx_api_table program")
    parser.add_argument("--module", required=True, type=Path)
    parser.add_argument("--check", action="store_true", help="compare only")
    args = parser.parse_args()
    committed = args.module.read_text(encoding="utf-8")
    text = render(committed, rows(args.table))
    if not args.check:
        if text != committed:
            args.module.write_text(text, encoding="utf-8")
        return 0
    if text == committed:
        return 0
    sys.stdout.writelines(difflib.unified_diff(committed.splitlines(keepends=True), text.splitlines(keepends=True),
                                               str(args.module), "rendered"))
    print(f"\n{args.module} is out of date: build the target python_declarations and commit it.")
    return 1


if __name__ == "__main__":
    sys.exit(main())
