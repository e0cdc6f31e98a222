/*
 * A bump allocator over a list of calloc'd blocks, newest first. Allocate carves small requests
 * from current_ and opens a new block when they do not fit, while a request above a quarter of the
 * block size gets a block of its own. NewBlock and Charge share one limit that counts reserved
 * block bytes plus charged scratch bytes. GetMark and Rewind capture and restore the list head,
 * the fill level of current_ and the counters. Reset frees every block.
 */
#include "Arena.h"

#include <cstdlib>
#include <cstring>

namespace snap {

// The header and its payload are one allocation, so Payload() is the first byte past the header.
struct Arena::Block {
    Block* next;
    size_t size;  // payload bytes
    size_t used;
    // payload follows
    unsigned char* Payload() { return reinterpret_cast<unsigned char*>(this + 1); }
};

Arena::Arena(size_t blockSize, size_t limit)
    : blockSize_(blockSize < 1024 ? 1024 : blockSize), limit_(limit) {}

Arena::~Arena() {
    Reset();
}

void Arena::Reset() {
    while (head_) {
        Block* next = head_->next;
        std::free(head_);
        head_ = next;
    }
    current_ = nullptr;
    reserved_ = used_ = blocks_ = 0;
}

Arena::Block* Arena::NewBlock(size_t payload) {
    if (payload > SIZE_MAX - sizeof(Block)) return nullptr;
    const size_t total = sizeof(Block) + payload;
    // The check subtracts rather than adds, so it cannot overflow: with limit 10000, reserved 9000
    // and charged 500, only 500 bytes remain and a total of 600 is refused.
    if (reserved_ + charged_ > limit_ || total > limit_ - reserved_ - charged_) return nullptr;
    // calloc: fresh blocks are zero, so handed-out memory needs no clearing.
    auto* b = static_cast<Block*>(std::calloc(1, total));
    if (!b) return nullptr;
    b->next = head_;
    b->size = payload;
    b->used = 0;
    head_ = b;
    reserved_ += total;
    ++blocks_;
    return b;
}

void* Arena::Allocate(size_t bytes, size_t align) {
    if (bytes == 0) bytes = 1;
    if (align == 0 || (align & (align - 1)) != 0) return nullptr;
    // Large requests get a block of their own, so they never waste the rest of a shared one.
    if (bytes > blockSize_ / 4) {
        if (bytes > SIZE_MAX - align) return nullptr;
        // The extra align bytes cover rounding the payload start up by at most align-1. For
        // example, 70000 bytes at align 8 needs 70008.
        Block* b = NewBlock(bytes + align);
        if (!b) return nullptr;
        auto addr = reinterpret_cast<uintptr_t>(b->Payload());
        const uintptr_t aligned = (addr + align - 1) & ~(uintptr_t{align} - 1);
        b->used = b->size;
        used_ += bytes;
        return reinterpret_cast<void*>(aligned);
    }
    // If the request does not fit, the second pass retries in a fresh block, and the rest of the
    // old current_ block is never used again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (current_) {
            const auto base = reinterpret_cast<uintptr_t>(current_->Payload());
            const uintptr_t at = (base + current_->used + align - 1) & ~(uintptr_t{align} - 1);
            const size_t offset = at - base;
            if (offset + bytes <= current_->size) {
                current_->used = offset + bytes;
                used_ += bytes;
                return reinterpret_cast<void*>(at);
            }
        }
        if (attempt == 0) {
            Block* b = NewBlock(blockSize_);
            if (!b) return nullptr;
            current_ = b;
        }
    }
    return nullptr;
}

size_t Arena::Room(size_t align) const {
    if (!current_ || align == 0 || (align & (align - 1)) != 0) return 0;
    const auto base = reinterpret_cast<uintptr_t>(current_->Payload());
    const uintptr_t at = (base + current_->used + align - 1) & ~(uintptr_t{align} - 1);
    const size_t offset = at - base;
    if (offset >= current_->size) return 0;
    const size_t room = current_->size - offset;
    // Larger requests get a block of their own.
    return room < blockSize_ / 4 ? room : blockSize_ / 4;
}

bool Arena::Charge(size_t bytes) {
    if (reserved_ + charged_ > limit_ || bytes > limit_ - reserved_ - charged_) return false;
    charged_ += bytes;
    return true;
}

Arena::Mark Arena::GetMark() const {
    return Mark{head_, current_, current_ ? current_->used : 0, reserved_, used_, blocks_};
}

void Arena::Rewind(const Mark& mark) {
    // Blocks made after the mark sit in front of mark.head, so popping until it is reached frees
    // exactly those.
    while (head_ && head_ != mark.head) {
        Block* next = head_->next;
        std::free(head_);
        head_ = next;
    }
    current_ = static_cast<Block*>(const_cast<void*>(mark.current));
    if (current_ && current_->used > mark.currentUsed) {
        // Handed-out memory is zero: clear what is given back of the block that stays.
        std::memset(current_->Payload() + mark.currentUsed, 0, current_->used - mark.currentUsed);
        current_->used = mark.currentUsed;
    }
    reserved_ = mark.reserved;
    used_ = mark.used;
    blocks_ = mark.blocks;
}

namespace {
size_t gTestLimit = Arena::kNoLimit;
}  // namespace

void SetTestMemoryLimit(size_t limit) {
    gTestLimit = limit;
}

size_t TestMemoryLimit() {
    return gTestLimit;
}

char16_t* Arena::CopyText(std::u16string_view s) {
    // This guard keeps (size+1)*2 from overflowing. The terminator is never written, because the
    // allocated memory is already zero.
    if (s.size() >= SIZE_MAX / sizeof(char16_t)) return nullptr;
    auto* p =
        static_cast<char16_t*>(Allocate((s.size() + 1) * sizeof(char16_t), alignof(char16_t)));
    if (!p) return nullptr;
    if (!s.empty()) std::memcpy(p, s.data(), s.size() * sizeof(char16_t));
    return p;
}

}  // namespace snap
