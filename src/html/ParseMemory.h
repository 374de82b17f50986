#pragma once

#include "util/Errors.h"

#include <QtGlobal>

#include <gumbo.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <vector>

// The memory that gumbo may take to parse a page of this many bytes, the page's own bytes not
// counted: the budget of the page's parse, and what a run sets aside for a page before it starts
// one. See PageParseMemory in ParseMemory.cpp for how the figure was measured.
qint64 PageParseMemory(qint64 pageBytes);

// A parse that needed more memory than its budget, or more than the system would give.
class TParseTooLarge : public ZandrelError {
public:
    explicit TParseTooLarge(qint64 budget);
};

// The memory of one gumbo parse: every block gumbo asks for comes from here, at most the budget in
// all, and all of it goes at once with this object, so that no walk of the tree (gumbo's own
// destructor recurses once per level) is needed to free it. A block over the budget, or one that
// malloc refuses, ends the parse where gumbo stands (gumbo uses what malloc gives unchecked).
class TParseMemory {
public:
    explicit TParseMemory(qint64 budget);
    ~TParseMemory();
    TParseMemory(const TParseMemory&) = delete;
    TParseMemory& operator=(const TParseMemory&) = delete;

    // gumbo_parse_with_options with these options pointed at this memory; throws TParseTooLarge.
    // At most one parse per object.
    GumboOutput* Parse(GumboOptions& options, const char* data, size_t size);
    // The most that the parse held at once, with each block's bookkeeping.
    qint64 Peak() const { return FPeak; }

private:
    struct THead;
    struct TBlock;
    struct TFree;

    static void* Allocate(void* memory, size_t size);
    static void Deallocate(void* memory, void* pointer);
    THead* AllocateSmall(std::uint32_t sizeClass);
    THead* AllocateLarge(size_t size);
    TBlock* NewBlock(size_t size);
    void FreeAll();

    const qint64 FBudget;
    qint64 FUsed = 0;
    qint64 FPeak = 0;
    TBlock* FBlocks = nullptr; // the chunks and the large blocks
    std::vector<TFree*> FFree; // the small blocks given back, by size class
    char* FChunkAt = nullptr;  // where the chunk in use is free
    size_t FChunkLeft = 0;
    std::jmp_buf FOverBudget;
};
