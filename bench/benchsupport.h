#pragma once
// Shared pieces of the benchmark programs.

#include "core/coreui.h"
#include "tests/support/generatedracefile.h" // Sequence

#include <cstdio>

// Answers every question No and shows nothing: nothing in these runs should ask.
class SilentUi : public CoreUi {
public:
    void ErrorBox(const QString& text) override { std::fprintf(stderr, "error box: %s\n", qPrintable(text)); }
    void InfoBox(const QString&) override {}
    bool WarningYesNo(const QString&) override { return false; }
    bool QuestionYesNo(const QString&) override { return false; }
    Answer QuestionYesNoCancel(const QString&) override { return Answer::No; }
};
