#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; with --sanitize the build in build-sanitize/
# (AddressSanitizer and UndefinedBehaviorSanitizer), where any report fails its test. Each stage's wall
# time is printed (and added to the file ZRG_STAGE_LOG names, when set).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/machine.sh
folder=build
timeout=300
label=
if [[ ${1:-} == --sanitize ]]; then
  folder=build-sanitize
  timeout=900 # the sanitizers make each test slower
  label="sanitizer "
  source scripts/sanitizers/options.sh
fi
ZrgStage "${label}install" scripts/install-deps.sh
ZrgStage "${label}build" scripts/build.sh "$@"
# The program switches the browser engine's sandbox off itself when it runs as root.
export QT_QPA_PLATFORM=offscreen
unset QTWEBENGINE_DISABLE_SANDBOX
status=0
ZrgStage "${label}tests" ctest --test-dir "$folder" --output-on-failure --parallel "$(ZrgTestSlots)" \
  --timeout "$timeout" || status=$?
if [[ $folder == build-sanitize ]]; then
  ZrgPrintSuppressionsUsed "$folder"
fi
exit $status
