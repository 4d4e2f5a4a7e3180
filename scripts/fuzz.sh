#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (instrumented, in build-fuzz/ or $KORVA_FUZZ_BUILD_DIR) and runs each
# for SECONDS (default 60) on its corpus: the suites' XML fixtures and, where it is beside the tree, the
# shared corpus of real documents. New inputs go to a folder of the run's own, thrown away at the end.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
"$root/scripts/install-deps.sh"
build=${KORVA_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${KORVA_JOBS:-$(nproc)}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVA_FUZZ=ON -DKORVA_BENCH=OFF "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
targets=(fuzz_xml_binding)
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
work=$(mktemp -d /tmp/korva-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
corpora=("$root/tests/xml_binding/fixtures")
for d in "$root/../shared/corpus/nfe400" "$root/../shared/corpus/nfce400"; do
  [ -d "$d" ] && corpora+=("$d")
done
for t in "${targets[@]}"; do
  echo "=== $t: ${seconds} s ==="
  mkdir -p "$work/$t"
  # UBSan's findings end the run as ASan's do.
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$build/tests/fuzz/$t" -max_len=65536 -max_total_time="$seconds" \
    -print_final_stats=1 "$work/$t" "${corpora[@]}" 2>&1 | tail -n 25
  [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "*** $t encontrou uma falha" >&2; exit 1; }
done
