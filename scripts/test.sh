#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite on SQLite and on PostgreSQL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The suites build in a folder of their own, with light optimisation and no debug information and each
# suite's files in a few unity batches: this is what keeps a full run short on a small machine. The
# launcher (scripts/run-demo.sh) and the benchmarks keep their optimised build in build/.
build=${KORVA_TEST_BUILD_DIR:-$root/build-test}
KORVA_BUILD_DIR=$build "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" \
  -DKORVA_UNITY_TESTS=ON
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
