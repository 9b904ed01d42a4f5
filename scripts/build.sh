#!/usr/bin/env bash
# Configures and builds, in parallel: into build/ (Release), or with --sanitize into build-sanitize/ with
# AddressSanitizer and UndefinedBehaviorSanitizer (without the benchmarks). Every target (program, tests,
# benchmarks), or only those named with "--target NAME". Other arguments go to CMake's configure step.
# The compiler cache is used when ccache is installed; the build never needs it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/machine.sh
folder=build
options=(-DCMAKE_BUILD_TYPE=Release)
targets=()
if [[ ${1:-} == --sanitize ]]; then
  shift
  folder=build-sanitize
  options+=(-DZRG_SANITIZE=ON -DZRG_BUILD_BENCH=OFF)
  # The build lists each test program's tests by running it, under the sanitizers' rules too.
  source scripts/sanitizers/options.sh
fi
while (($#)); do
  case "$1" in
    --target) targets+=(--target "$2"); shift 2 ;;
    --target=*) targets+=(--target "${1#--target=}"); shift ;;
    *) options+=("$1"); shift ;;
  esac
done
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$folder" -G Ninja "${options[@]}" >/dev/null
cmake --build "$folder" --parallel "$(ZrgBuildJobs)" "${targets[@]}"
