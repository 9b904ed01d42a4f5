# Sourced by the build and test scripts: how much of the machine they take, and the stage clock.
#
# Compile jobs: one per core, but no more than the memory holds (a compile of a window file with the
# Qt headers takes up to 1 GB, the sanitizer build's more); ZRG_BUILD_JOBS sets it. Test slots: the
# window tests wait on the event loop and on the browser engine's processes more than they compute, so
# two per core; ZRG_TEST_JOBS sets it.
ZrgBuildJobs() {
  if [[ -n ${ZRG_BUILD_JOBS:-} ]]; then
    echo "$ZRG_BUILD_JOBS"
    return
  fi
  local cores memory_gb
  cores=$(nproc)
  memory_gb=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
  local by_memory=$(( memory_gb > 1 ? memory_gb : 1 ))
  echo $(( cores < by_memory ? cores : by_memory ))
}
ZrgTestSlots() {
  echo "${ZRG_TEST_JOBS:-$(( 2 * $(nproc) ))}"
}
# ZrgStage NAME COMMAND...: runs the command and prints its wall time.
ZrgStage() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  local line
  line=$(printf '%-24s %5d s%s' "$name" $((SECONDS - start)) "$( ((status == 0)) || echo "  (failed: $status)")")
  echo "stage: $line"
  if [[ -n ${ZRG_STAGE_LOG:-} ]]; then
    echo "$line" >>"$ZRG_STAGE_LOG"
  fi
  return $status
}
