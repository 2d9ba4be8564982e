"""How the checks of the tree end: each problem on stderr, then the count."""

import sys


def report(tool, errors, what):
    """Prints the errors and '<tool>: <count> <what>'; the exit status."""
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"{tool}: {len(errors)} {what}", file=sys.stderr)
        return 1
    return 0
