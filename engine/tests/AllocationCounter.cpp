// SPDX-License-Identifier: MIT
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Replacements of the global allocation functions that count their calls. The
// array and nothrow forms of the standard library call these, so they are
// counted too. Memory comes from malloc, so every operator delete frees.

namespace {

std::atomic<std::size_t> allocations{0};

void* Allocate(std::size_t size, std::size_t alignment)
{
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) {
    size = 1;
  }
  const bool overAligned = alignment > alignof(std::max_align_t);
  if (overAligned) {
    // aligned_alloc wants the size to be a multiple of the alignment.
    size = (size + alignment - 1) / alignment * alignment;
  }
  for (;;) {
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): operator new has to get memory from somewhere.
    void* memory = overAligned ? std::aligned_alloc(alignment, size) : std::malloc(size);
    if (memory != nullptr) {
      return memory;
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) {
      throw std::bad_alloc();
    }
    handler();
  }
}

void Release(void* memory) noexcept
{
  // NOLINTNEXTLINE(cppcoreguidelines-no-malloc): pairs with the malloc above.
  std::free(memory);
}

}  // namespace

std::size_t love::test::AllocationCount() noexcept
{
  return allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) { return Allocate(size, alignof(std::max_align_t)); }

void* operator new(std::size_t size, std::align_val_t alignment)
{
  return Allocate(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* memory) noexcept { Release(memory); }

void operator delete(void* memory, std::size_t /*size*/) noexcept { Release(memory); }

void operator delete(void* memory, std::align_val_t /*alignment*/) noexcept { Release(memory); }

void operator delete(void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept
{
  Release(memory);
}
