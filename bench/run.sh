#!/usr/bin/env bash
# Builds the benchmark programs (and only what they link) and runs each on SQLite and on a throw-away
# PostgreSQL cluster. Arguments go to every program in place of the repetitions below (Google Benchmark's
# options, e.g. --benchmark_filter=REGEX or --benchmark_min_time=0.01 for one short run of every case, as CI does).
set -euo pipefail
# Without arguments each case is measured seven times, the cases of a program interleaved at random, and the
# median of the seven reported (with the mean and spread): the machine's own noise (another program, a busy
# disk) then moves a code-to-raw ratio much less than one measurement of each side would. Each of the seven
# runs its case for a quarter of a second at least (a case of 30 ms eight times, averaged), so that one slow
# iteration moves a measurement little, and a few seconds of a busier machine move at most three of them.
if [ $# -eq 0 ]; then
  set -- --benchmark_repetitions=7 --benchmark_min_time=0.25 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true
fi
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DKORVA_BENCH=ON -- korva_benchmarks
build=${KORVA_BUILD_DIR:-$root/build}
pgdir=$(mktemp -d /tmp/korva-pg.XXXXXX)
XDG_RUNTIME_DIR=$(mktemp -d /tmp/korva-xdg.XXXXXX)
export XDG_RUNTIME_DIR
trap '"$root/scripts/pg-cluster.sh" stop "$pgdir"; rm -rf "$XDG_RUNTIME_DIR"' EXIT
# The server's default durability (every commit synced), as SQLite syncs each commit: the two backends'
# figures compare code, not settings.
# With two processors or more, the programs run on the first this script may use and the server on the
# others: a program's time is then its own work and its waits for the server, not a share of one
# processor the two take from each other (the server of a plant runs on a machine of its own).
client=()
server=()
cpus=()
for part in $(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status 2>/dev/null | tr ',' ' '); do
  if [[ $part == *-* ]]; then cpus+=($(seq "${part%-*}" "${part#*-}")); else cpus+=("$part"); fi
done
if command -v taskset >/dev/null && [ "${#cpus[@]}" -ge 2 ]; then
  client=(taskset -c "${cpus[0]}")
  server=(taskset -c "$(IFS=,; echo "${cpus[*]:1}")")
fi
KORVA_TEST_PG=$("${server[@]}" "$root/scripts/pg-cluster.sh" start "$pgdir" --durable)
export KORVA_TEST_PG
export QT_QPA_PLATFORM=offscreen
status=0
for bench in "$build"/bench/*/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  # A program that measures both backends (its cases named ".../sqlite..." and ".../postgres...") runs once,
  # the cases of the two interleaved as every program's cases are: a ratio of the two backends then compares
  # figures taken in the same minutes, not in two runs of the program a minute apart, when the machine may
  # have been busier for one of them.
  # (the list read whole first: a search that stops at its first match would cut the program's output short,
  # and the broken pipe would read as no match)
  cases=$("$bench" --benchmark_list_tests=true 2>/dev/null || true)
  if grep -q '/postgres' <<<"$cases"; then
    echo "=== $(basename "$bench") em sqlite e postgres ==="
    if ! "${client[@]}" "$bench" "$@"; then
      echo "*** $(basename "$bench") falhou" >&2
      status=1
    fi
    continue
  fi
  for backend in sqlite postgres; do
    echo "=== $(basename "$bench") em $backend ==="
    if ! KORVA_TEST_DB=$backend KORVA_BENCH_BACKEND=$backend "${client[@]}" "$bench" "$@"; then
      echo "*** $(basename "$bench") falhou em $backend" >&2
      status=1
    fi
  done
done
exit $status
