#pragma once
// The item data role under which the entry windows' lists and trees keep the id (of an entry or a
// group) a row stands for: Qt::UserRole, the data by which the kept choices (gui/keptchoices.h) find a
// row again after a refresh.

#include <Qt>

inline constexpr int kIdRole = Qt::UserRole;
