#!/usr/bin/env bash
# scripts/apt-install.sh as a user meets it, with the system's tools replaced
# by stand-ins on PATH: what it says, in which order, and what it runs.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail=0

# stand-in NAME BODY: a tool that logs its call and runs BODY.
stand_in() {
  printf '#!/usr/bin/env bash\necho "%s $*" >>"%s/calls"\n%s\n' "$1" "$scratch" "$2" >"$scratch/bin/$1"
  chmod +x "$scratch/bin/$1"
}

# run UID LISTS: apt-install.sh for package "hello", as that user id, with
# package lists that know it (full) or not (empty); no sudo anywhere.
run() {
  rm -rf "$scratch/bin" "$scratch/calls" && mkdir -p "$scratch/bin"
  for t in bash env grep cat; do ln -s "$(command -v $t)" "$scratch/bin/$t"; done
  stand_in dpkg-query 'exit 1'
  stand_in id "echo $1"
  stand_in apt-cache "[ -e '$scratch/lists-full' ]"
  stand_in apt-get "[ \"\$1\" = update ] && touch '$scratch/lists-full'; exit 0"
  rm -f "$scratch/lists-full"
  [ "$2" = full ] && touch "$scratch/lists-full"
  PATH="$scratch/bin" bash "$root/scripts/apt-install.sh" hello >"$scratch/out" 2>"$scratch/err"
  code=$?
}

expect() {  # expect WHAT ACTUAL WANTED
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n  got:    %q\n  wanted: %q\n' "$1" "$2" "$3" >&2
    fail=1
  fi
}

# As a user without root or sudo: it names what to install and installs nothing.
run 1000 full
expect "no root, no sudo: the exit code" "$code" 1
expect "no root, no sudo: nothing on stdout" "$(cat "$scratch/out")" ""
expect "no root, no sudo: the first line" "$(head -1 "$scratch/err")" \
  "error: these Debian packages are missing and cannot be installed without root or sudo:"
expect "no root, no sudo: apt-get never runs" "$(grep -c '^apt-get' "$scratch/calls")" 0

# As root on a fresh machine: the lists first, then one install.
run 0 empty
expect "fresh machine: the exit code" "$code" 0
expect "fresh machine: what it says" "$(cat "$scratch/out")" \
  "$(printf 'Installing Debian packages: hello\nRefreshing the package lists (apt-get update)')"
expect "fresh machine: what it runs" "$(grep '^apt-get' "$scratch/calls")" \
  "$(printf 'apt-get update -qq\napt-get install -y --no-install-recommends hello')"

# As root with lists that know the package: no refresh.
run 0 full
expect "known package: what it runs" "$(grep '^apt-get' "$scratch/calls")" \
  "apt-get install -y --no-install-recommends hello"

[ $fail -eq 0 ] && echo "apt-install.sh says what it does, when it can"
exit $fail
