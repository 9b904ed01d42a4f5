#!/usr/bin/env bash
# Installs what is missing, builds and starts the program (extra arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/app/ostrelng "$@"
