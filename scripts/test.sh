#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite on SQLite and on PostgreSQL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
started=$(date +%s)
# The suites build in a folder of their own, with light optimisation and no debug information and each
# suite's files in a few unity batches: this is what keeps a full run short on a small machine. The
# launcher (scripts/run-demo.sh) and the benchmarks keep their optimised build in build/.
build=${KORVA_TEST_BUILD_DIR:-$root/build-test}
KORVA_BUILD_DIR=$build "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" \
  -DKORVA_UNITY_TESTS=ON
built=$(date +%s)
jobs=${KORVA_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
XDG_RUNTIME_DIR=$(mktemp -d /tmp/korva-xdg.XXXXXX)
export XDG_RUNTIME_DIR

pgdir=$(mktemp -d /tmp/korva-pg.XXXXXX)
# The template databases of this run: every test process copies its fresh database from them.
KORVA_TEST_TEMPLATE_DIR=$(mktemp -d /tmp/korva-tpl.XXXXXX)
export KORVA_TEST_TEMPLATE_DIR
logs=$(mktemp -d /tmp/korva-logs.XXXXXX)
cleanup() {
  "$root/scripts/pg-cluster.sh" stop "$pgdir"
  rm -rf "$KORVA_TEST_TEMPLATE_DIR" "$logs" "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
KORVA_TEST_PG=$("$root/scripts/pg-cluster.sh" start "$pgdir")
export KORVA_TEST_PG

# Both backends run at once, so that every core stays busy while one of them waits on its database; each
# prints its whole log when it ends.
run_backend() {
  local backend=$1 from
  from=$(date +%s)
  local rc=0
  # The layer check reads no database: the SQLite run has it.
  local skip=()
  [ "$backend" = postgres ] && skip=(-E '^layers\.')
  (cd "$build" && KORVA_TEST_DB=$backend ctest --output-on-failure -j "$jobs" --timeout 600 "${skip[@]}") >"$logs/$backend.log" 2>&1 || rc=$?
  echo $(( $(date +%s) - from )) >"$logs/$backend.seconds"
  return $rc
}
# The suites list their cases when ctest first reads them: once here, so that the two runs below read the
# same finished lists instead of writing them at the same time.
(cd "$build" && ctest -N >/dev/null)
run_backend sqlite &
sqlite_pid=$!
run_backend postgres &
postgres_pid=$!
status=0
wait $sqlite_pid || status=1
wait $postgres_pid || status=1
for backend in sqlite postgres; do
  echo "=== Testes em $backend ==="
  cat "$logs/$backend.log"
done

# The figures of this run, so that every run shows where the time goes.
echo "=== Tempos ==="
echo "compilação: $(( built - started )) s"
for backend in sqlite postgres; do
  echo "testes em $backend: $(cat "$logs/$backend.seconds") s"
done
for backend in sqlite postgres; do
  echo "--- os 15 testes mais lentos em $backend ---"
  grep -E 'Test +#[0-9]+: .* sec$' "$logs/$backend.log" | sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' \
    | sort -rn | head -15 || true
done
exit $status
