/*
 * Stores byte lines in large blocks and indexes them by key; the table holds only pointers, so the
 * bytes must outlive it.
 */
#include "view/keptlines.h"

#include <algorithm>
#include <cstring>

char* KeptBytes::Take(std::size_t size)
{
    // A line too long for the remaining room starts a new block and the rest stays unused. Above
    // 65408 bytes the block grows to the line plus its spare bytes.
    if (size > m_left) {
        const std::size_t block = std::max(kBlockSize, size + kSpare);
        m_blocks.push_back(std::make_unique<char[]>(block)); // the spare bytes are never shown
        m_free = m_blocks.back().get();
        m_left = block - kSpare;
    }
    char* const text = m_free;
    m_free += size;
    m_left -= size;
    ++m_lines;
    return text;
}

const char* KeptBytes::Keep(const char* first, std::size_t firstSize, const char* second, std::size_t secondSize)
{
    char* const text = Take(firstSize + secondSize);
    if (firstSize > 0)
        std::memcpy(text, first, firstSize);
    if (secondSize > 0)
        std::memcpy(text + firstSize, second, secondSize);
    return text;
}

const KeptLine& KeptLineTable::Insert(std::uint64_t key, const KeptLine& line)
{
    // With 64 slots the 33rd line doubles the table. Lines are inserted anew because their place
    // depends on the mask, so earlier references and pointers into the table end here.
    if (2 * (used + 1) > slots.size()) {
        std::vector<Slot> old(2 * slots.size());
        old.swap(slots);
        used = 0;
        for (const Slot& slot : old)
            if (slot.key != kNoKey)
                Insert(slot.key, slot.line);
    }
    const std::size_t mask = slots.size() - 1;
    std::size_t at = Hash(key) & mask;
    while (slots[at].key != kNoKey)
        at = (at + 1) & mask;
    ++used;
    slots[at] = {key, line};
    return slots[at].line;
}
