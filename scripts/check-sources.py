#!/usr/bin/env python3
"""Checks that every source file is built: each .c/.cpp is named in the
CMakeLists.txt of its folder, or of the nearest folder above that has one.
The CMake files list their sources one by one, so a new file that nobody
listed would otherwise never compile and its tests never run.

Usage: scripts/check-sources.py [SOURCE_ROOT]
"""

import os
import re
import sys

from tree_report import report

SKIP_DIRS = {".git", "build"}


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    errors = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIP_DIRS and not d.startswith("."))
        for f in sorted(filenames):
            if not f.endswith((".c", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(dirpath, f), root).replace(os.sep, "/")
            folder = dirpath
            while not os.path.isfile(os.path.join(folder, "CMakeLists.txt")) and folder != root:
                folder = os.path.dirname(folder)
            lists = os.path.join(folder, "CMakeLists.txt")
            if not os.path.isfile(lists):
                errors.append(f"{path}: no CMakeLists.txt above it")
                continue
            with open(lists, encoding="utf-8") as fh:
                text = re.sub(r"#.*", "", fh.read())
            rel = os.path.relpath(os.path.join(dirpath, f), folder).replace(os.sep, "/")
            stem = os.path.splitext(rel)[0]
            # Programs built one per name from a list (bench/, fuzz/) name the stem.
            if not re.search(r"(^|[\s/(])(%s|%s)(?=[\s)])" % (re.escape(rel), re.escape(stem)),
                             text):
                where = os.path.relpath(lists, root).replace(os.sep, "/")
                errors.append(f"{path}: not listed in {where}")
    return report("check-sources", errors, "file(s) not built")


if __name__ == "__main__":
    sys.exit(main())
