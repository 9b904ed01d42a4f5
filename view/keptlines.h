#pragma once
// The containers of kept byte lines the series rows copy from (seriesrows.h): an arena whose lines
// never move, each with bytes to spare behind it for a copy in whole blocks, and an open-addressed
// table of such lines by a 64-bit key. Neither knows what the lines say.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A line kept elsewhere: `size` bytes at `text`.
struct KeptLine {
    const char* text = nullptr; // null: none
    std::uint32_t size = 0;
};

// The bytes of kept lines, one after the other in blocks that never move: a row copies lines from
// all over the store, which then lie close together instead of each in a block of its own with its
// own spare bytes (at 2000 entries the lines no longer stayed in the cache). The bytes behind a line
// are the next line's, and each block has kSpare bytes to spare.
class KeptBytes {
public:
    static constexpr std::size_t kSpare = 128; // bytes that may be read behind any line, never shown
    // The room of a line of `size` bytes, for the caller to fill.
    char* Take(std::size_t size);
    // `first` and `second` kept one after the other, as one line.
    const char* Keep(const char* first, std::size_t firstSize, const char* second = nullptr,
                     std::size_t secondSize = 0);
    std::size_t Lines() const { return m_lines; }

private:
    static constexpr std::size_t kBlockSize = 65536; // bytes
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    std::size_t m_left = 0; // bytes at m_free, the spare ones left out
    std::size_t m_lines = 0;
};

// Lines by a key, in an open-addressed table with linear probing that is at most half full. The
// lines are copied in, not their bytes: those stay where the caller keeps them.
class KeptLineTable {
public:
    static constexpr std::uint64_t kNoKey = ~std::uint64_t(0); // marks a free slot; never a key
    const KeptLine* Find(std::uint64_t key) const
    {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = Hash(key) & mask;; at = (at + 1) & mask) {
            const Slot& slot = slots[at];
            if (slot.key == key)
                return &slot.line;
            if (slot.key == kNoKey)
                return nullptr;
        }
    }
    // Keeps `line` for `key`, which the table does not hold yet; the line as kept.
    const KeptLine& Insert(std::uint64_t key, const KeptLine& line);

private:
    struct Slot {
        std::uint64_t key = kNoKey;
        KeptLine line;
    };
    static std::size_t Hash(std::uint64_t key) { return std::size_t((key * 0x9E3779B97F4A7C15u) >> 32); }
    std::vector<Slot> slots = std::vector<Slot>(64); // a power of two, at most half used
    std::size_t used = 0;
};
