#!/usr/bin/env bash
# Installs what is missing, builds the program alone (not the tests or benchmarks) and starts it
# (extra arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --target ostrelng
exec build/app/ostrelng "$@"
