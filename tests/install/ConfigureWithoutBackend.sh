#!/usr/bin/env bash
# Configures the project with OSTREL_BACKEND off: it must not look for cpp-httplib, build no
# backend, and refuse the tests, which need it, with a message that says so.
# usage: ConfigureWithoutBackend.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source_dir" -B "$work/build" -G Ninja -DOSTREL_BACKEND=OFF -DOSTREL_TESTS=OFF -DOSTREL_SAMPLES=ON >"$work/log"
if grep -q "HTTPLIB" "$work/build/CMakeCache.txt"; then
  echo "configured without the backend, yet cpp-httplib was looked for"; exit 1
fi
if grep -q "^build \(ostrel_backend\|ostrel_backend_server\): phony" "$work/build/build.ninja"; then
  echo "configured without the backend, yet it is built"; exit 1
fi
grep -q "^build game_player: phony" "$work/build/build.ninja" || { echo "no player without the backend"; exit 1; }
if cmake -S "$source_dir" -B "$work/tests" -G Ninja -DOSTREL_BACKEND=OFF -DOSTREL_TESTS=ON >"$work/tests.log" 2>&1; then
  echo "the tests were configured without the backend they need"; exit 1
fi
grep -q "switch OSTREL_BACKEND on" "$work/tests.log" || { cat "$work/tests.log"; exit 1; }
echo "configured without the local backend"
