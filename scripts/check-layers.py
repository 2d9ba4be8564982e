#!/usr/bin/env python3
"""Checks the layering of the tree over the project's own #include lines.

Every source file belongs to one layer (the table below, by path prefix). A
file may include headers of its own layer and of the layers below it, never
of a layer above. Within platform/ the rooms must also not form a circle of
includes. Exits 1 and names file:line and both layers for each offence.

Usage: scripts/check-layers.py [SOURCE_ROOT]
"""

import os
import re
import sys

from tree_report import report

# (path regex, layer, rank), first match wins. Lower ranks are lower layers.
LAYERS = [
    (r"date/", "date", 0),
    (r"platform/gdi/", "platform/gdi", 2),
    (r"platform/win/", "platform/win", 3),
    (r"platform/controls/", "platform/controls", 4),
    (r"platform/a11y/", "platform/a11y", 4.5),
    (r"platform/host/", "platform/host", 5),
    (r"platform/api\.h$", "platform/api.h", 6),
    (r"platform/afx/", "platform/afx", 7),
    (r"platform/testkit/", "platform/testkit", 8),
    (r"platform/[^/]+$", "platform base", 1),  # types, strings, profile, reset
    (r"calendar/", "calendar", 9),
    (r"buttons/", "buttons", 9),
    (r"dateedit/", "dateedit", 10),
    (r"demo/", "demo", 11),
    (r"examples/", "examples", 11),
    (r"web/", "web", 11),
    (r"tests/", "tests", 12),
    (r"bench/", "bench", 12),
    (r"fuzz/", "fuzz", 12),
    (r"tools/", "tools", 12),
]
LAYERS = [(re.compile(p), name, rank) for p, name, rank in LAYERS]

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
SKIP_DIRS = {".git", "build", "docs", "cmake", "scripts", ".ci"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def layer_of(path):
    for pattern, name, rank in LAYERS:
        if pattern.match(path):
            return name, rank
    return None


def sources(root):
    for top in sorted(os.listdir(root)):
        if top in SKIP_DIRS or top.startswith(".") or not os.path.isdir(os.path.join(root, top)):
            continue
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if d != "build" and not d.startswith("."))
            for f in sorted(filenames):
                if f.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, f), root).replace(os.sep, "/")


def find_cycle(graph):
    """A circle in a {node: {node: evidence}} graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, {})):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    errors = []
    rooms = {}  # platform room -> {included room: "file:line"}
    for path in sources(root):
        own = layer_of(path)
        if own is None:
            errors.append(f"{path}: not in any layer; add its folder to scripts/check-layers.py")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                if not os.path.isfile(os.path.join(root, target)):
                    continue  # a system or third-party header
                theirs = layer_of(target)
                if theirs is None:
                    errors.append(f"{path}:{number}: includes {target}, which is in no layer")
                    continue
                if theirs[1] > own[1]:
                    errors.append(f"{path}:{number}: {own[0]} includes {target} of {theirs[0]}, "
                                  f"a higher layer")
                if own[0] != theirs[0] and own[0].startswith("platform") and \
                        theirs[0].startswith("platform"):
                    rooms.setdefault(own[0], {}).setdefault(theirs[0], f"{path}:{number}")
    cycle = find_cycle(rooms)
    if cycle:
        steps = [f"{a} -> {b} ({rooms[a][b]})" for a, b in zip(cycle, cycle[1:])]
        errors.append("platform's rooms include each other in a circle: " + "; ".join(steps))
    return report("check-layers", errors, "problem(s)")


if __name__ == "__main__":
    sys.exit(main())
