#include "html/ParseMemory.h"

#include "i18n/Translation.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;

} // namespace

// Measured with TParseMemory's peak on the HTML pages of a Debian system (/usr/share/doc and
// /usr/share, 265 pages up to 8.4 MB): at most 20 bytes per byte of page, 14 to 16 for the large
// ones. Pages that are nothing but tiny elements ("<p>x" over and over) take up to 110, and a
// page that makes the parser reopen many formatting elements again and again takes more with
// each one; such pages are refused rather than given their due. Twice the real pages' figure,
// and a floor for the parser's own tables and the small pages.
qint64 PageParseMemory(qint64 pageBytes) {
    return 40 * qMax(pageBytes, qint64(0)) + 8 * kMegabyte;
}

TParseTooLarge::TParseTooLarge(qint64 budget)
    : ZandrelError(Translate(QStringLiteral("the page is too large to parse within %1 MB"))
                       .arg((budget + kMegabyte - 1) / kMegabyte)) {}

// gumbo asks for many small blocks and gives most of them back soon (its string buffers, token
// by token): they come from chunks, one free list for each size class, and go back to it. Larger
// blocks come from malloc, each in a list of its own. Every block starts with its head, aligned as
// malloc aligns, which tells its class.
struct alignas(std::max_align_t) TParseMemory::THead {
    std::uint32_t sizeClass;
};

struct alignas(std::max_align_t) TParseMemory::TBlock {
    TBlock* previous;
    TBlock* next;
    size_t size;
};

struct TParseMemory::TFree {
    TFree* next;
};

namespace {

constexpr size_t kHead = alignof(std::max_align_t);
constexpr size_t kChunk = 64 * 1024;
// Classes of 16 bytes up to 256, then of 128 bytes up to 1 KB (head included); larger classes
// would hold more than malloc does, as blocks given back in them wait for a block of their size.
constexpr size_t kFineStep = 16, kFineEnd = 256, kCoarseStep = 128, kSmallEnd = 1024;
constexpr std::uint32_t kLarge = ~std::uint32_t(0);

std::uint32_t SizeClass(size_t bytes) {
    if (bytes <= kFineEnd)
        return std::uint32_t((bytes + kFineStep - 1) / kFineStep - 1);
    if (bytes <= kSmallEnd)
        return std::uint32_t(kFineEnd / kFineStep + (bytes - kFineEnd + kCoarseStep - 1) / kCoarseStep - 1);
    return kLarge;
}

size_t ClassBytes(std::uint32_t sizeClass) {
    const size_t fine = kFineEnd / kFineStep;
    return sizeClass < fine ? (sizeClass + 1) * kFineStep : kFineEnd + (sizeClass + 1 - fine) * kCoarseStep;
}

} // namespace

TParseMemory::TParseMemory(qint64 budget) : FBudget(budget) {}

TParseMemory::~TParseMemory() {
    FreeAll();
}

GumboOutput* TParseMemory::Parse(GumboOptions& options, const char* data, size_t size) {
    options.allocator = &TParseMemory::Allocate;
    options.deallocator = &TParseMemory::Deallocate;
    options.userdata = this;
    // Allocate jumps back here out of gumbo's C frames, which hold no resources but our blocks.
    if (setjmp(FOverBudget) != 0) {
        FreeAll();
        throw TParseTooLarge(FBudget);
    }
    return gumbo_parse_with_options(&options, data, size);
}

void* TParseMemory::Allocate(void* memory, size_t size) {
    static_assert(sizeof(THead) == kHead, "a head keeps malloc's alignment");
    auto* self = static_cast<TParseMemory*>(memory);
    const std::uint32_t sizeClass = size <= kSmallEnd - kHead ? SizeClass(size + kHead) : kLarge;
    THead* head = sizeClass == kLarge ? self->AllocateLarge(size) : self->AllocateSmall(sizeClass);
    head->sizeClass = sizeClass;
    return head + 1;
}

TParseMemory::THead* TParseMemory::AllocateSmall(std::uint32_t sizeClass) {
    if (sizeClass >= FFree.size())
        FFree.resize(sizeClass + 1, nullptr);
    if (TFree* block = FFree[sizeClass]) {
        FFree[sizeClass] = block->next;
        return reinterpret_cast<THead*>(block);
    }
    const size_t bytes = ClassBytes(sizeClass);
    if (FChunkLeft < bytes) {
        TBlock* chunk = NewBlock(kChunk);
        FChunkAt = reinterpret_cast<char*>(chunk + 1);
        FChunkLeft = kChunk;
    }
    auto* head = reinterpret_cast<THead*>(FChunkAt);
    FChunkAt += bytes;
    FChunkLeft -= bytes;
    return head;
}

TParseMemory::THead* TParseMemory::AllocateLarge(size_t size) {
    if (size > size_t(std::numeric_limits<qint64>::max()) / 2)
        std::longjmp(FOverBudget, 1);
    return reinterpret_cast<THead*>(NewBlock(kHead + size) + 1);
}

// A block of its own from malloc, in the list that goes with this object.
TParseMemory::TBlock* TParseMemory::NewBlock(size_t size) {
    const qint64 left = FBudget - FUsed;
    if (size > size_t(qMax(left, qint64(0))) || qint64(size + sizeof(TBlock)) > left)
        std::longjmp(FOverBudget, 1);
    auto* block = static_cast<TBlock*>(std::malloc(sizeof(TBlock) + size));
    if (!block)
        std::longjmp(FOverBudget, 1);
    *block = {nullptr, FBlocks, sizeof(TBlock) + size};
    if (FBlocks)
        FBlocks->previous = block;
    FBlocks = block;
    FUsed += qint64(block->size);
    FPeak = qMax(FPeak, FUsed);
    return block;
}

void TParseMemory::Deallocate(void* memory, void* pointer) {
    if (!pointer)
        return;
    auto* self = static_cast<TParseMemory*>(memory);
    THead* head = static_cast<THead*>(pointer) - 1;
    const std::uint32_t sizeClass = head->sizeClass; // before the free list's link takes its place
    if (sizeClass != kLarge) {
        auto* block = reinterpret_cast<TFree*>(head);
        block->next = self->FFree[sizeClass];
        self->FFree[sizeClass] = block;
        return;
    }
    TBlock* block = reinterpret_cast<TBlock*>(head) - 1;
    (block->previous ? block->previous->next : self->FBlocks) = block->next;
    if (block->next)
        block->next->previous = block->previous;
    self->FUsed -= qint64(block->size);
    std::free(block);
}

void TParseMemory::FreeAll() {
    while (FBlocks) {
        TBlock* next = FBlocks->next;
        std::free(FBlocks);
        FBlocks = next;
    }
    FUsed = 0;
    FFree.clear();
    FChunkAt = nullptr;
    FChunkLeft = 0;
}
