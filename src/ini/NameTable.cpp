/*
 * Grows the table in powers of two, so that a mask picks the slot, and fills it by linear probing.
 */
#include "ini/NameTable.h"

void NameTable::reserve(size_t count) {
    size_t slots = 16;
    while (slots < 2 * count) // at most half full
        slots *= 2;
    if (slots > FSlots.size())
        rehash(slots);
}

void NameTable::insert(uint32_t hash, uint32_t id) {
    // The first insert makes 16 slots and the ninth 64. The empty slots left over are what ends a
    // probe.
    if (2 * (FCount + 1) > FSlots.size())
        reserve(FCount + 1 > 8 ? 2 * (FCount + 1) : 8);
    size_t i = hash & FMask;
    while (FSlots[i].id != Empty)
        i = (i + 1) & FMask;
    FSlots[i] = {hash, id};
    ++FCount;
}

void NameTable::rehash(size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(FSlots);
    FMask = slots - 1;
    for (const Slot& slot : old) {
        if (slot.id == Empty)
            continue;
        size_t i = slot.hash & FMask;
        while (FSlots[i].id != Empty)
            i = (i + 1) & FMask;
        FSlots[i] = slot;
    }
}
