#!/usr/bin/env bash
# Configures and builds into build/ (Release), in parallel: every target (program, tests, benchmarks),
# or only those named with "--target NAME". Other arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
configure=()
targets=()
while (($#)); do
  case "$1" in
    --target) targets+=(--target "$2"); shift 2 ;;
    --target=*) targets+=(--target "${1#--target=}"); shift ;;
    *) configure+=("$1"); shift ;;
  esac
done
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${configure[@]}" >/dev/null
cmake --build build --parallel "$(nproc)" "${targets[@]}"
