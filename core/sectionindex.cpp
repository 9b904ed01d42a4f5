#include "core/sectionindex.h"

#include <QRandomGenerator>

#include <algorithm>
#include <bit>

namespace {

bool IsAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

quint32 SectionIndex::NameHash(QStringView name)
{
    static const quint32 processSeed = QRandomGenerator::system()->generate();
    return NameHash(name, processSeed);
}

quint32 SectionIndex::NameHash(QStringView name, quint32 seed)
{
    // Section names are ASCII nearly always ("M 12", "STAMMDATEN"), where folding is lower-casing, done
    // here character by character; any other name is hashed as its folded text, which is ASCII-lower
    // already where it is ASCII. FNV-1a over the characters, then mixed so that the low bits, which
    // choose the slot, depend on every character.
    const auto hashOf = [seed](QStringView text) {
        quint32 h = 2166136261u ^ seed;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            h = (h ^ char16_t(c | (char16_t(c - u'A') < 26 ? 0x20 : 0))) * 16777619u;
        }
        h ^= (h >> 16) ^ seed;
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        return h ^ (h >> 16);
    };
    if (IsAscii(name))
        return hashOf(name);
    return hashOf(name.toString().toCaseFolded());
}

bool SectionIndex::SameName(QStringView a, QStringView b)
{
    const char16_t* x = a.utf16();
    const char16_t* y = b.utf16();
    if (a.size() == b.size()) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        qsizetype i = 0;
        while (i < a.size() && (x[i] | y[i]) < 0x80 && lower(x[i]) == lower(y[i]))
            ++i;
        if (i == a.size())
            return true;
        if ((x[i] | y[i]) < 0x80)
            return false;
    } else if (IsAscii(a) && IsAscii(b)) {
        return false;
    }
    return a.toString().toCaseFolded() == b.toString().toCaseFolded();
}

void SectionIndex::Reserve(qsizetype sections)
{
    const size_t wanted = std::bit_ceil(size_t(std::max<qsizetype>(sections, 8)) * 2);
    if (wanted <= m_slots.size())
        return;
    std::vector<Slot> old(wanted);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.position == kFree)
            continue;
        size_t i = slot.hash & mask;
        while (m_slots[i].position != kFree)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void SectionIndex::Grow()
{
    Reserve(qsizetype(std::max<size_t>(m_slots.size(), 8)));
}

void SectionIndex::TakeOut(size_t slot)
{
    // Linear probing: a name further on whose own slot does not lie cyclically in (slot, i] would no
    // longer be found past the gap, so it moves into it, and the gap moves on.
    const size_t mask = m_slots.size() - 1;
    for (size_t i = (slot + 1) & mask; m_slots[i].position != kFree; i = (i + 1) & mask) {
        const size_t home = m_slots[i].hash & mask;
        const bool between = slot <= i ? (slot < home && home <= i) : (slot < home || home <= i);
        if (!between) {
            m_slots[slot] = m_slots[i];
            slot = i;
        }
    }
    m_slots[slot] = Slot{};
    --m_used;
}
