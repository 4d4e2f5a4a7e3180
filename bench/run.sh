#!/usr/bin/env bash
# Builds and runs the benchmarks on SQLite and on a throw-away PostgreSQL cluster. Not part of CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release
build=${KORVA_BUILD_DIR:-$root/build}
pgdir=$(mktemp -d /tmp/korva-pg.XXXXXX)
trap '"$root/scripts/pg-cluster.sh" stop "$pgdir"' EXIT
export KORVA_TEST_PG=$("$root/scripts/pg-cluster.sh" start "$pgdir")
export QT_QPA_PLATFORM=offscreen
for bench in "$build"/bench/*/bench_*; do
  [ -x "$bench" ] || continue
  for backend in sqlite postgres; do
    echo "=== $(basename "$bench") em $backend ==="
    KORVA_TEST_DB=$backend "$bench" "$@"
  done
done
