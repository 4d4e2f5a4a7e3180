#!/usr/bin/env bash
# Configures and builds the project into build/ (or $KORVA_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVA_BUILD_DIR:-$root/build}
jobs=${KORVA_JOBS:-$(nproc)}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths under the tree are hashed relative to it, so that other checkouts of the tree share the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVA_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j "$jobs"
