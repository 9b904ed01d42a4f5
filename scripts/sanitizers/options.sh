# Sourced by the build and test scripts for the sanitizer build: how AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer report. Every report ends the test program with a failure; the suppression
# files beside this one name only reports inside Qt and the libraries below it, each with its reason.
sanitizers=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A stack frame used after its function returned is reported too: a callback writing into the frame of a
# test that has already ended is the fault this build is for.
export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1:print_suppressions=0"

# The test programs that link the browser engine. The engine's own code (Chromium inside
# libQt6WebEngineCore) deletes an object through a pointer to a smaller type whenever a page goes:
# AddressSanitizer reports "new-delete-type-mismatch" with every frame of both stacks inside that library.
# Its suppression files cannot name that check, so the tests of these programs run with that one check
# off and every other one on; every other program runs with all of them. Found by what each program links,
# so a new browser test needs no list kept by hand.
ZrgBrowserPrograms() {
  local folder=$1 names=()
  for program in "$folder"/tests/*_tests; do
    ldd "$program" 2>/dev/null | grep -q libQt6WebEngineCore && names+=("$(basename "$program" _tests)")
  done
  local IFS='|'
  echo "^(${names[*]})\$"
}
