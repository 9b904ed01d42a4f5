#pragma once
// The engine's times are whole seconds; those of a single-day race lie within one day.

inline constexpr int kSecondsPerDay = 86400;
