#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite on SQLite and on PostgreSQL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${KORVA_BUILD_DIR:-$root/build}
jobs=${KORVA_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8

pgdir=$(mktemp -d /tmp/korva-pg.XXXXXX)
cleanup() { "$root/scripts/pg-cluster.sh" stop "$pgdir"; }
trap cleanup EXIT
KORVA_TEST_PG=$("$root/scripts/pg-cluster.sh" start "$pgdir")
export KORVA_TEST_PG

status=0
for backend in sqlite postgres; do
  echo "=== Testes em $backend ==="
  (cd "$build" && KORVA_TEST_DB=$backend ctest --output-on-failure -j "$jobs" --timeout 600) || status=1
done
exit $status
