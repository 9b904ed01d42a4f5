# Sourced by the build and test scripts for the sanitizer build: how AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer report. Every report ends the test program with a failure; the suppression
# files beside this one name only reports inside Qt and the libraries below it, each with its reason.
sanitizers=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A stack frame used after its function returned is reported too: a callback writing into the frame of a
# test that has already ended is the fault this build is for.
export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1:print_suppressions=0"
