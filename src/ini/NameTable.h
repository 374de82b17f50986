#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// An open-addressing hash table from a name's hash to the number of the thing it names; the caller
// keeps the names and tells whether a number's name is the one looked for.
class NameTable {
public:
    void reserve(size_t count);

    // The number stored for the name, to read or to point elsewhere; null when the name is not in.
    template <class Matches> uint32_t* find(uint32_t hash, Matches&& matches) {
        if (FSlots.empty())
            return nullptr;
        for (size_t i = hash & FMask;; i = (i + 1) & FMask) {
            Slot& slot = FSlots[i];
            if (slot.id == Empty)
                return nullptr;
            if (slot.hash == hash && matches(slot.id))
                return &slot.id;
        }
    }
    template <class Matches> const uint32_t* find(uint32_t hash, Matches&& matches) const {
        return const_cast<NameTable*>(this)->find(hash, std::forward<Matches>(matches));
    }

    void insert(uint32_t hash, uint32_t id); // a name not yet in the table

private:
    static constexpr uint32_t Empty = UINT32_MAX;
    struct Slot {
        uint32_t hash = 0;
        uint32_t id = Empty;
    };
    std::vector<Slot> FSlots;
    size_t FMask = 0;
    size_t FCount = 0;

    void rehash(size_t slots);
};
