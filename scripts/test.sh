#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
# The program switches the browser engine's sandbox off itself when it runs as root.
export QT_QPA_PLATFORM=offscreen
unset QTWEBENGINE_DISABLE_SANDBOX
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
