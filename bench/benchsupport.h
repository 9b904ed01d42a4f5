#pragma once
// Shared pieces of the benchmark programs.

#include "core/coreui.h"

#include <cstdint>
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

// A fixed linear congruential sequence, so every run and every platform generates the same file.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : m_state(seed) {}

    std::uint32_t next(std::uint32_t bound) { return Step() % bound; }
    double next() { return double(Step()) / 4294967296.0; } // 0 <= value < 1

private:
    std::uint32_t Step()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(m_state >> 33);
    }

    std::uint64_t m_state;
};
