#!/usr/bin/env bash
# Configures and builds the project into build/ (or $KORVA_BUILD_DIR): every file compiled on its own, with the
# product's optimisation and warnings as errors.
#   scripts/build.sh [cmake options...] [-- targets...]
# Without targets it builds everything (the module, the launcher, the suites and the benchmarks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVA_BUILD_DIR:-$root/build}
jobs=${KORVA_JOBS:-$(nproc)}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths under the tree are hashed relative to it, so that other checkouts of the tree share the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
options=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then
    shift
    targets=("$@")
    break
  fi
  options+=("$1")
  shift
done
# One optimisation for the launcher, the suites and the benchmarks, so that the objects the suites link are the
# ones a user runs (and the compiler cache serves both). Light optimisation, no debug information: a full build
# stays short on a small machine, and what a clerk waits for is bound by the database, not by the processor.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG" -DKORVA_WERROR=ON "${options[@]}" >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
else
  cmake --build "$build" -j "$jobs"
fi
