#!/usr/bin/env bash
# Runs every test program whole and shuffled with N random seeds under each of five locales, several
# runs at once so the machine is loaded as a busy CI machine is, each run in a folder of its own whose
# name holds blanks and umlauts (its temporary program folders lie in it). Every failure is printed with
# its program, locale and seed, and the command that repeats it. Run it before a change lands.
#
#   scripts/stress-tests.sh [-n SEEDS] [-j RUNS_AT_ONCE] [-b BUILD_FOLDER] [PROGRAM...]
#
# Defaults: 3 seeds, as many runs at once as the machine has cores, build/, every build/tests/*_tests.
# Build first (scripts/build.sh). The logs stay in BUILD_FOLDER/stress-runs/.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=3
jobs=$(nproc)
folder=build
while getopts "n:j:b:" option; do
  case $option in
    n) seeds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    b) folder=$OPTARG ;;
    *) sed -n '7,9p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
programs=("$@")
if ((${#programs[@]} == 0)); then
  programs=("$folder"/tests/*_tests)
fi
for program in "${programs[@]}"; do
  [[ -x $program ]] || { echo "No test program $program: build first (scripts/build.sh)." >&2; exit 2; }
done
locales=(C.UTF-8 de_DE.UTF-8 en_US.UTF-8 fr_FR.UTF-8 tr_TR.UTF-8)
for lang in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "${lang%%.*}\.utf-\?8" ||
    { echo "The locale $lang is missing: scripts/install-deps.sh makes it." >&2; exit 2; }
done

export QT_QPA_PLATFORM=offscreen
unset QTWEBENGINE_DISABLE_SANDBOX
runs=$(realpath "$folder")/stress-runs
rm -rf "$runs"
mkdir -p "$runs"
# gtest takes seeds from 1 to 99999 (0 would pick one from the clock).
mapfile -t chosen < <(shuf -i 1-99999 -n "$seeds")

run_one() {
  local program=$1 lang=$2 seed=$3
  local name
  name=$(basename "$program")
  local place="$runs/Prüfung $name $lang $seed"
  mkdir -p "$place/tmp"
  local command=(timeout 1800 "$(realpath "$program")" --gtest_shuffle "--gtest_random_seed=$seed" --gtest_brief=1)
  if (cd "$place" && TMPDIR="$place/tmp" LANG=$lang LC_ALL=$lang "${command[@]}" >"$place/log" 2>&1); then
    rm -rf "$place"
    echo "passed: $name LANG=$lang seed $seed"
  else
    local code=$?
    {
      echo "FAILED: $name LANG=$lang seed $seed (exit $code$( ((code == 124)) && echo ', timed out'))"
      grep -E '^\[  FAILED  \]' "$place/log" | sort -u | sed 's/^/    /' || true
      grep -m3 -E 'stack smashing|Sanitizer|terminate called|Segmentation' "$place/log" | sed 's/^/    /' || true
      echo "    log: $place/log"
      echo "    again: LANG=$lang LC_ALL=$lang QT_QPA_PLATFORM=offscreen $program --gtest_shuffle --gtest_random_seed=$seed"
    } | tee "$place/failed"
  fi
}

for seed in "${chosen[@]}"; do
  for program in "${programs[@]}"; do
    for lang in "${locales[@]}"; do
      while (($(jobs -rp | wc -l) >= jobs)); do
        wait -n || true
      done
      run_one "$program" "$lang" "$seed" &
    done
  done
done
wait
failed=$(find "$runs" -name failed | wc -l)
total=$((${#chosen[@]} * ${#programs[@]} * ${#locales[@]}))
echo "$((total - failed)) of $total runs passed (seeds ${chosen[*]})."
if ((failed > 0)); then
  echo
  cat "$runs"/*/failed
  exit 1
fi
