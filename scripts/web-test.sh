#!/usr/bin/env bash
# The web page against the native program: builds both, runs the native
# headless tour for its first screenshot and today's date, then drives the
# page in headless Chromium (web/test_web.py).
# Usage: scripts/web-test.sh NATIVE_BUILD_DIR [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:?usage: scripts/web-test.sh NATIVE_BUILD_DIR [JOBS]}
jobs=${2:-$(nproc)}
scripts/web-build.sh "$jobs" >/dev/null

# The date suite under node (see web/CMakeLists.txt for what stays out).
NODE_PATH=/usr/share/nodejs cmake --build build/web/emcc -j "$jobs" --target test_date >/dev/null
node --no-experimental-fetch build/web/emcc/test_date.js --gtest_brief=1

# The DevTools client is Debian's python3-websocket, installed for Debian's python.
py=
for p in python3 /usr/bin/python3; do
  if command -v "$p" >/dev/null && "$p" -c 'import websocket' 2>/dev/null; then py=$p; break; fi
done
[ -n "$py" ] || { echo "error: no python3 with the websocket module (python3-websocket)" >&2; exit 1; }

tour=$(mktemp -d)
trap 'rm -rf "$tour"' EXIT
# The page has no zone setting nor WIN.INI: the native run goes without both
# too (an empty settings file: one that is missing would be warned about).
: >"$tour/empty.ini"
env -u TZ -u DISPLAY -u WAYLAND_DISPLAY KV_HOST=headless KV_WININI="$tour/empty.ini" \
  KV_TOUR_OUTPUT="$tour" KV_DEMO_TRACE=1 "$native/demo/demo" >"$tour/trace.txt"
# The first long-date line is today, as the native program saw it.
today=$("$py" - "$tour/trace.txt" <<'PY'
import datetime, re, sys
for line in open(sys.argv[1]):
    m = re.match(r"long date: (\w+), (\d+), (\d+)$", line.strip())
    if m:
        d = datetime.datetime.strptime(" ".join(m.groups()), "%B %d %Y").date()
        print(d.isoformat())
        break
PY
)
[ -n "$today" ] || { echo "error: the native tour printed no long date" >&2; exit 1; }
"$py" web/test_web.py build/web/page "$tour/demo-start.png" "$today"
