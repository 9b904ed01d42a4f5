#pragma once
// Times in the race window are whole seconds: a time of day counts from midnight, and a start or
// finish of a race over several days counts on past it, one day being this many seconds.

inline constexpr int kSecondsPerDay = 86400;
