#include "core/sectionindex.h"

#include <QRandomGenerator>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

bool IsAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Four characters at a time as one 64-bit word, lower-cased where they are ASCII letters, and the
// word's high bits of every character together, which say whether the text was ASCII (where the
// lower-casing holds). `chars` has `size` characters.
struct WordHash {
    quint64 hash;
    quint64 highBits;
};

inline WordHash HashWords(const char16_t* chars, qsizetype size, quint32 seed)
{
    constexpr quint64 kLanes = 0x0001000100010001ull;
    const auto lower = [](quint64 word) {
        // A character from 'A' (0x41) to 'Z' (0x5A) gets 0x20 added: per 16-bit lane, bit 7 of c + 0x3F
        // is set from 'A' on and bit 7 of c + 0x25 from '[' on, and an ASCII lane carries into no other.
        const quint64 upper = (word + 0x3F * kLanes) & ~(word + 0x25 * kLanes) & (0x80 * kLanes);
        return word | (upper >> 2);
    };
    const auto mix = [](quint64 hash, quint64 word) { return std::rotl((hash ^ word) * 0x9E3779B97F4A7C15ull, 29); };
    quint64 hash = ((quint64(seed) << 32) | seed) ^ 0x2545F4914F6CDD1Dull ^ quint64(size);
    quint64 high = 0;
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        quint64 word;
        std::memcpy(&word, chars + i, sizeof word);
        high |= word;
        hash = mix(hash, lower(word));
    }
    if (i < size) {
        // The last characters: the last four, over some already taken, where the text has four (the
        // length, in the hash from the start, tells such texts apart); else those there are.
        quint64 word = 0;
        if (size >= 4)
            std::memcpy(&word, chars + size - 4, sizeof word);
        else
            for (int shift = 0; i < size; ++i, shift += 16)
                word |= quint64(chars[i]) << shift;
        high |= word;
        hash = mix(hash, lower(word));
    }
    return {hash, high & (0xFF80 * kLanes)};
}

quint32 HashName(QStringView name, quint32 seed)
{
    // Section names are ASCII nearly always ("M 12", "STAMMDATEN"), where folding is lower-casing, done
    // here four characters at a time; any other name is hashed as its folded text, whose words go the
    // same way (what becomes of a character beyond ASCII there is the same for the same text). Then
    // mixed so that the low bits, which choose the slot, depend on every character.
    WordHash words = HashWords(name.utf16(), name.size(), seed);
    if (words.highBits != 0) {
        const QString folded = name.toString().toCaseFolded();
        words = HashWords(QStringView(folded).utf16(), folded.size(), seed);
    }
    quint64 h = words.hash;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return quint32(h);
}

} // namespace

quint32 SectionIndex::NameHash(QStringView name)
{
    static const quint32 processSeed = QRandomGenerator::system()->generate();
    return HashName(name, processSeed);
}

quint32 SectionIndex::NameHash(QStringView name, quint32 seed)
{
    return HashName(name, seed);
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
