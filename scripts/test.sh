#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite on SQLite and on PostgreSQL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
started=$(date +%s)
# The suites build in the launcher's folder (scripts/run-demo.sh), on the same objects of the module, which
# compile one file at a time as a user builds them; the suites' own files compile in unity batches, which is
# what keeps a full run short on a small machine. The benchmarks are built too, so that one that no longer
# builds is seen.
build=${KORVA_TEST_BUILD_DIR:-${KORVA_BUILD_DIR:-$root/build}}
KORVA_BUILD_DIR=$build "$root/scripts/build.sh" -DKORVA_UNITY_TESTS=ON -DKORVA_UNITY_LIBRARIES=OFF -DKORVA_BENCH=ON
built=$(date +%s)
jobs=${KORVA_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export LC_ALL=C.UTF-8
XDG_RUNTIME_DIR=$(mktemp -d /tmp/korva-xdg.XXXXXX)
export XDG_RUNTIME_DIR
# The tests' databases and files are made and thrown away by the thousand: in memory, where the machine has
# room for them, they cost no waits on the disk.
tmp_root=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR==2 {print $4}')" -gt 4194304 ]; then
  tmp_root=/dev/shm
fi
TMPDIR=$(mktemp -d "$tmp_root/korva-tmp.XXXXXX")
# Open to other users, as /tmp is: the print service's tests run a scheduler whose jobs are read by the
# spooler's own user from folders in here.
chmod 755 "$TMPDIR"
export TMPDIR

pgdir=$(mktemp -d "$tmp_root/korva-pg.XXXXXX")
# The template databases of this run: every test process copies its fresh database from them.
KORVA_TEST_TEMPLATE_DIR=$(mktemp -d "$tmp_root/korva-tpl.XXXXXX")
export KORVA_TEST_TEMPLATE_DIR
logs=$(mktemp -d /tmp/korva-logs.XXXXXX)
cleanup() {
  "$root/scripts/pg-cluster.sh" stop "$pgdir"
  rm -rf "$KORVA_TEST_TEMPLATE_DIR" "$logs" "$XDG_RUNTIME_DIR" "$TMPDIR"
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
  mkdir -p "$logs/$backend-casos"
  (cd "$build" && KORVA_TEST_DB=$backend KORVA_TEST_RESULTS_DIR="$logs/$backend-casos" ctest --output-on-failure -j "$jobs" --timeout 600 "${skip[@]}") >"$logs/$backend.log" 2>&1 || rc=$?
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
# Where the build's time went: each step's seconds from ninja's log, summed by folder, and the links.
python3 - "$build/.ninja_log" <<'PY' || true
import collections, sys
steps = {}
with open(sys.argv[1]) as log:
    for line in log:
        if line.startswith("#"):
            continue
        start, end, _, output, _ = line.rstrip("\n").split("\t")
        steps[output] = (int(end) - int(start)) / 1000
folders = collections.Counter()
links = 0.0
for output, seconds in steps.items():
    if output.endswith(".o"):
        folders[output.split("/CMakeFiles/")[0]] += seconds
    elif "/" in output and not output.startswith("/") and "autogen" not in output:
        links += seconds
print(f"passos: {sum(steps.values()):.0f} s somados, ligação {links:.0f} s")
for folder, seconds in folders.most_common(12):
    print(f"  {seconds:7.0f} s  {folder}")
PY
for backend in sqlite postgres; do
  echo "testes em $backend: $(cat "$logs/$backend.seconds") s"
done
# CTest counts groups of cases; the cases themselves are counted from the results each process wrote.
for backend in sqlite postgres; do
  python3 - "$logs/$backend-casos" "$backend" <<'PY' || true
import glob, sys, xml.etree.ElementTree as ET
run = failed = skipped = 0
for path in glob.glob(sys.argv[1] + "/*.xml"):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError:
        continue
    for case in root.iter("testcase"):
        if case.get("status") != "run":
            continue
        if case.get("result") == "skipped" or case.find("skipped") is not None:
            skipped += 1
        elif case.find("failure") is not None:
            failed += 1
        else:
            run += 1
print(f"casos em {sys.argv[2]}: {run} passaram, {failed} falharam, {skipped} pulados")
PY
done
for backend in sqlite postgres; do
  echo "--- os 20 grupos de testes mais lentos em $backend ---"
  grep -E 'Test +#[0-9]+: .* sec$' "$logs/$backend.log" | sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' \
    | sort -rn | head -20 || true
done
exit $status
