#pragma once
// The sections of an INI document by name, without regard to case: an open-addressing table of their
// positions under a hash of the folded name. Each slot keeps its name's hash, so the table grows without
// hashing a name again, and a look-up compares names only where the hashes agree. An import adds a
// section per row, and every value read or written looks its section up here.

#include <QString>
#include <QStringView>
#include <vector>

class SectionIndex {
public:
    // The same for every two names that are the same without regard to case. The process's own seed,
    // chosen at random, keeps a file from being made of names that all land in one slot (which would make
    // its opening quadratic); `seed` gives the hash under another seed.
    static quint32 NameHash(QStringView name);
    static quint32 NameHash(QStringView name, quint32 seed);
    // Whether two names name the same section: equal when case-folded.
    static bool SameName(QStringView a, QStringView b);

    void Clear()
    {
        m_slots.clear();
        m_used = 0;
    }
    // Room for this many sections, so that the table does not grow while they are added.
    void Reserve(qsizetype sections);

    // The position of the section named `name`, -1 when there is none; `nameAt(position)` is the name of
    // the section at a position.
    template <class NameAt>
    int Find(QStringView name, const NameAt& nameAt) const
    {
        if (m_slots.empty())
            return -1;
        const quint32 hash = NameHash(name);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask; m_slots[i].position >= 0; i = (i + 1) & mask)
            if (m_slots[i].hash == hash && SameName(nameAt(m_slots[i].position), name))
                return m_slots[i].position;
        return -1;
    }
    // The position of the section named `name`; where there is none, `name` is added at `newPosition`
    // (where the caller puts the section), which is then the answer.
    template <class NameAt>
    int FindOrAdd(QStringView name, const NameAt& nameAt, int newPosition)
    {
        if (2 * (m_used + 1) > m_slots.size())
            Grow();
        const quint32 hash = NameHash(name);
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        for (; m_slots[i].position >= 0; i = (i + 1) & mask)
            if (m_slots[i].hash == hash && SameName(nameAt(m_slots[i].position), name))
                return m_slots[i].position;
        ++m_used;
        m_slots[i] = Slot{hash, newPosition};
        return newPosition;
    }
    // Takes `name` out and moves every later position one down, as erasing that section from the list of
    // sections does. Its position, or -1 when there is no such section.
    template <class NameAt>
    int Erase(QStringView name, const NameAt& nameAt)
    {
        if (m_slots.empty())
            return -1;
        const quint32 hash = NameHash(name);
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        while (m_slots[i].position >= 0 && !(m_slots[i].hash == hash && SameName(nameAt(m_slots[i].position), name)))
            i = (i + 1) & mask;
        const int removed = m_slots[i].position;
        if (removed < 0)
            return -1;
        TakeOut(i);
        for (Slot& slot : m_slots)
            if (slot.position > removed)
                --slot.position;
        return removed;
    }

private:
    static constexpr int kFree = -1;
    struct Slot {
        quint32 hash = 0;
        int position = kFree;
    };
    void Grow();
    void TakeOut(size_t slot); // frees the slot and moves the names after it back to where they belong

    std::vector<Slot> m_slots; // a power of two in size, at least twice the names; empty before the first
    size_t m_used = 0;
};
