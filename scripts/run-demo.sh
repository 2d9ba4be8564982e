#!/usr/bin/env bash
set -euo pipefail
bin="$1/demo/demo"
if [ ! -x "$bin" ]; then
  echo "The demo is not built yet: this tree has no demo program so far." >&2
  exit 1
fi
exec "$bin"
