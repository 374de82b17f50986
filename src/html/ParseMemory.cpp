#include "html/ParseMemory.h"

#include "i18n/Translation.h"

#include <cstdlib>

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

// Each block starts with its links in the list of blocks, aligned as malloc aligns.
struct alignas(std::max_align_t) TParseMemory::TBlock {
    TBlock* previous;
    TBlock* next;
    size_t size;
};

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
    auto* self = static_cast<TParseMemory*>(memory);
    const qint64 left = self->FBudget - self->FUsed;
    if (size > size_t(qMax(left, qint64(0))) || qint64(size + sizeof(TBlock)) > left)
        std::longjmp(self->FOverBudget, 1);
    auto* block = static_cast<TBlock*>(std::malloc(sizeof(TBlock) + size));
    if (!block)
        std::longjmp(self->FOverBudget, 1);
    *block = {nullptr, self->FBlocks, sizeof(TBlock) + size};
    if (self->FBlocks)
        self->FBlocks->previous = block;
    self->FBlocks = block;
    self->FUsed += qint64(block->size);
    self->FPeak = qMax(self->FPeak, self->FUsed);
    return block + 1;
}

void TParseMemory::Deallocate(void* memory, void* pointer) {
    if (!pointer)
        return;
    auto* self = static_cast<TParseMemory*>(memory);
    TBlock* block = static_cast<TBlock*>(pointer) - 1;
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
}
