#!/usr/bin/env bash
# Installs what is missing, builds the launcher and the module (only they and what they link), and starts the
# module in its launcher on the embedded SQLite database with demo data (created on first run in the user's
# data folder). Extra arguments go to the launcher.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -- korva_host
build=${KORVA_BUILD_DIR:-$root/build}
exec "$build/host/korva_host" "$@"
