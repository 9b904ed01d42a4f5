#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; with --sanitize the build in build-sanitize/
# (AddressSanitizer and UndefinedBehaviorSanitizer), where any report fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=build
timeout=300
if [[ ${1:-} == --sanitize ]]; then
  folder=build-sanitize
  timeout=900 # the sanitizers make each test slower
  source scripts/sanitizers/options.sh
fi
scripts/install-deps.sh
scripts/build.sh "$@"
# The program switches the browser engine's sandbox off itself when it runs as root.
export QT_QPA_PLATFORM=offscreen
unset QTWEBENGINE_DISABLE_SANDBOX
run=(ctest --test-dir "$folder" --output-on-failure --parallel "${ZRG_TEST_JOBS:-$(nproc)}" --timeout "$timeout")
if [[ $folder == build ]]; then
  "${run[@]}"
  exit
fi
# The programs that link the browser engine apart, with the one check its own code trips off (see
# options.sh); each test's label is its program's area.
browser=$(ZrgBrowserPrograms "$folder")
status=0
"${run[@]}" -LE "$browser" || status=1
ASAN_OPTIONS="$ASAN_OPTIONS:new_delete_type_mismatch=0" "${run[@]}" -L "$browser" || status=1
exit $status
