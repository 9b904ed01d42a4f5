# Sourced by the build and test scripts for the sanitizer build: how AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer report. Every report ends the test program with a failure; the suppression
# files beside this one name only reports inside Qt and the libraries below it, each with its reason.
sanitizers=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# A stack frame used after its function returned is reported too: a callback writing into the frame of a
# test that has already ended is the fault this build is for.
export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=1"
export UBSAN_OPTIONS="suppressions=$sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1:print_suppressions=1"

# The browser engine's own code deletes objects through pointers to smaller types, which the
# "new-delete-type-mismatch" check would report: the test programs pass only the engine's own sized
# deletes on unchecked (tests/support/enginememory.cpp), so the check stays on for all of our code.

# After the sanitizer tests: which suppressions matched, summed over every test's process, so what they
# hide is seen in every run (CTest keeps each test's output in its log).
ZrgPrintSuppressionsUsed() {
  local log=$1/Testing/Temporary/LastTest.log
  [[ -f $log ]] || return 0
  awk '/^Suppressions used:/ { inside = 1; next }
       inside && /^ *count +bytes +template/ { next }
       inside && /^ *[0-9]+ +[0-9]+ +/ { count[$3] += $1; bytes[$3] += $2; tests[$3]++; next }
       inside { inside = 0 }
       END {
         n = 0
         for (t in count) n++
         if (n == 0) { print "Sanitizer suppressions used: none"; exit }
         print "Sanitizer suppressions used (leaks, bytes, test processes, suppression):"
         for (t in count) printf "  %8d %12d %6d  %s\n", count[t], bytes[t], tests[t], t
       }' "$log"
}
