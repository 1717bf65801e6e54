#!/usr/bin/env python3
"""Checks that code a document shows as a file is that file, as it is.

    check-shown-code.py <repository> <document>...

A fenced block right after the line `<!-- shows <path> -->` must equal the
file at <path> (relative to the repository) line for line, so a recipe that
shows a real file cannot go stale. A document with such a marker and no
block after it, or a path that does not exist, fails too."""
import os
import re
import sys

MARKER = re.compile(r"^<!-- shows (\S+) -->$")


def shown_blocks(lines):
    """(line number, path, block lines) for every marked block."""
    for n, line in enumerate(lines):
        m = MARKER.match(line.strip())
        if not m:
            continue
        if n + 1 >= len(lines) or not lines[n + 1].startswith("```"):
            yield n + 1, m.group(1), None
            continue
        end = n + 2
        while end < len(lines) and not lines[end].startswith("```"):
            end += 1
        yield n + 1, m.group(1), lines[n + 2:end]


def main():
    root, documents = sys.argv[1], sys.argv[2:]
    problems, shown = [], 0
    for document in documents:
        lines = open(os.path.join(root, document)).read().split("\n")
        for line, path, block in shown_blocks(lines):
            where = f"{document}:{line}"
            if block is None:
                problems.append(f"{where}: no code block after the marker")
                continue
            full = os.path.join(root, path)
            if not os.path.isfile(full):
                problems.append(f"{where}: {path} does not exist")
                continue
            text = open(full).read().rstrip("\n").split("\n")
            shown += 1
            if block != text:
                for k, (a, b) in enumerate(zip(block + [""] * len(text), text + [""] * len(block))):
                    if a != b:
                        problems.append(f"{where}: differs from {path} at its line {k + 1}: {a!r} / {b!r}")
                        break
    for p in problems:
        print(p)
    print(f"{shown} shown files checked, {len(problems)} problems")
    return 1 if problems or shown == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
