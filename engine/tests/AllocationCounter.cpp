// SPDX-License-Identifier: MIT
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Replacements of the global allocation functions that count their calls.
// Every form is replaced, array, aligned and nothrow ones too, even though
// the standard library's defaults of those call the plain ones: a sanitizer's
// runtime brings its own of each form, and memory one of those hands out must
// not come back to the free() below (GoogleTest allocates with
// new (std::nothrow), for one). Memory comes from malloc, so every operator
// delete frees.

namespace {

std::atomic<std::size_t> allocations{0};

constexpr std::size_t kPlain = alignof(std::max_align_t);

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

void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept
{
  try {
    return Allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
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

void* operator new(std::size_t size) { return Allocate(size, kPlain); }
void* operator new[](std::size_t size) { return Allocate(size, kPlain); }

void* operator new(std::size_t size, std::align_val_t alignment)
{
  return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
  return Allocate(size, static_cast<std::size_t>(alignment));
}

void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
  return AllocateOrNull(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept
{
  return AllocateOrNull(size, kPlain);
}

void* operator new(std::size_t size, std::align_val_t alignment,
                   const std::nothrow_t& /*tag*/) noexcept
{
  return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& /*tag*/) noexcept
{
  return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* memory) noexcept { Release(memory); }
void operator delete[](void* memory) noexcept { Release(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { Release(memory); }
void operator delete[](void* memory, std::size_t /*size*/) noexcept { Release(memory); }
void operator delete(void* memory, std::align_val_t /*alignment*/) noexcept { Release(memory); }
void operator delete[](void* memory, std::align_val_t /*alignment*/) noexcept { Release(memory); }

void operator delete(void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept
{
  Release(memory);
}
void operator delete[](void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept
{
  Release(memory);
}

void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept { Release(memory); }
void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept { Release(memory); }

void operator delete(void* memory, std::align_val_t /*alignment*/,
                     const std::nothrow_t& /*tag*/) noexcept
{
  Release(memory);
}
void operator delete[](void* memory, std::align_val_t /*alignment*/,
                       const std::nothrow_t& /*tag*/) noexcept
{
  Release(memory);
}
