// SPDX-License-Identifier: MIT
// The engine against the naive reference on generated names, and the engine's
// promise not to allocate, checked with the counting operator new (and that
// counter's own promise to see every form of new).
#include "AllocationCounter.h"
#include "LoveNumber.h"
#include "NaiveLoveNumber.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <string_view>

namespace {

// Bytes that are easy to get wrong: every vowel in both cases, their
// neighbours, bytes one bit (0x20 or 0x80) away from a vowel, and the ends of
// the byte range.
constexpr std::string_view kTrickyBytes =
    "aeiouAEIOUyYbBdDzZ@[`{ \x01\x7f"
    "\xc1\xc5\xc9\xcf\xd5\xe1\xe5\xe9\xef\xf5\x80\xff";

std::string RandomName(std::mt19937& rng, std::size_t length)
{
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<std::size_t> tricky(0, kTrickyBytes.size() - 1);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::string name(length, '\0');
  for (char& c : name) {
    c = kind(rng) == 0 ? static_cast<char>(anyByte(rng)) : kTrickyBytes[tricky(rng)];
  }
  return name;
}

TEST(NaiveReference, AgreesWithTheEngineOnGeneratedNames)
{
  // Every first-name length up to a few kilobytes, so each edge of the
  // engine's vector lanes and chunks is crossed whatever their sizes, then
  // longer names of random lengths.
  std::mt19937 rng(61222);
  std::uniform_int_distribution<std::size_t> shortLength(0, 70);
  std::uniform_int_distribution<std::size_t> longLength(0, 70'000);
  for (std::size_t i = 0; i < 4500; ++i) {
    const std::string a = RandomName(rng, i < 4000 ? i : longLength(rng));
    const std::string b = RandomName(rng, shortLength(rng));
    ASSERT_EQ(love::VowelWeightSum(a) + love::VowelWeightSum(b), love::test::NaiveVowelSum(a, b))
        << "pair " << i << ", lengths " << a.size() << " and " << b.size();
    ASSERT_EQ(love::CalcLoveNumber(a, b), love::test::NaiveCalcLoveNumber(a, b)) << "pair " << i;
    ASSERT_EQ(love::CalcLoveNumber(b, a), love::test::NaiveCalcLoveNumber(b, a)) << "pair " << i;
  }
}

TEST(NaiveReference, FoldAgreesWithDecimalDigits)
{
  for (unsigned long long sum = 0; sum <= 200'000; ++sum) {
    ASSERT_EQ(love::FoldLoveSum(sum), love::test::NaiveFold(sum)) << sum;
  }
  unsigned long long power = 1;
  for (int digits = 1; digits <= 19; ++digits) {
    power *= 10;
    for (const unsigned long long sum : {power - 1, power, power + 1, power + power / 2}) {
      ASSERT_EQ(love::FoldLoveSum(sum), love::test::NaiveFold(sum)) << sum;
    }
  }
  ASSERT_EQ(love::FoldLoveSum(~0ULL), love::test::NaiveFold(~0ULL));
}

TEST(CalcLoveNumber, DoesNotAllocate)
{
  const std::string name(1 << 20, 'e');
  const std::size_t before = love::test::AllocationCount();
  const int number = love::CalcLoveNumber(name, "Malee");
  const std::size_t engine = love::test::AllocationCount() - before;
  const int naive = love::test::NaiveCalcLoveNumber(name, "Malee");
  const std::size_t naiveAllocations = love::test::AllocationCount() - before - engine;

  EXPECT_EQ(engine, 0U);
  // The naive version copies the names twice: the counter must see that, or
  // the zero above proves nothing.
  EXPECT_GE(naiveAllocations, 2U);
  EXPECT_EQ(number, naive);
}

// One block of each form of new in the tests below: small, and aligned past
// what malloc gives.
constexpr std::size_t kSize = 24;
constexpr std::size_t kAlignment = 64;
constexpr std::align_val_t kAlign{kAlignment};

// A form of new, and a way callers free what it gives (a new (std::nothrow)
// expression ends in a plain delete).
struct AllocationForm {
  const char* name;
  bool aligned;
  void* (*allocate)();
  void (*release)(void*);
};

constexpr auto kAllocationForms = std::to_array<AllocationForm>({
    {"new, delete", false, [] { return ::operator new(kSize); },
     [](void* p) { ::operator delete(p); }},
    {"new[], delete[]", false, [] { return ::operator new[](kSize); },
     [](void* p) { ::operator delete[](p); }},
    {"aligned new, delete", true, [] { return ::operator new(kSize, kAlign); },
     [](void* p) { ::operator delete(p, kAlign); }},
    {"aligned new[], delete[]", true, [] { return ::operator new[](kSize, kAlign); },
     [](void* p) { ::operator delete[](p, kAlign); }},
    {"nothrow new, delete", false, [] { return ::operator new(kSize, std::nothrow); },
     [](void* p) { ::operator delete(p); }},
    {"nothrow new, nothrow delete", false, [] { return ::operator new(kSize, std::nothrow); },
     [](void* p) { ::operator delete(p, std::nothrow); }},
    {"nothrow new[], delete[]", false, [] { return ::operator new[](kSize, std::nothrow); },
     [](void* p) { ::operator delete[](p); }},
    {"nothrow new[], nothrow delete[]", false, [] { return ::operator new[](kSize, std::nothrow); },
     [](void* p) { ::operator delete[](p, std::nothrow); }},
    {"aligned nothrow new, delete", true,
     [] { return ::operator new(kSize, kAlign, std::nothrow); },
     [](void* p) { ::operator delete(p, kAlign); }},
    {"aligned nothrow new, nothrow delete", true,
     [] { return ::operator new(kSize, kAlign, std::nothrow); },
     [](void* p) { ::operator delete(p, kAlign, std::nothrow); }},
    {"aligned nothrow new[], delete[]", true,
     [] { return ::operator new[](kSize, kAlign, std::nothrow); },
     [](void* p) { ::operator delete[](p, kAlign); }},
    {"aligned nothrow new[], nothrow delete[]", true,
     [] { return ::operator new[](kSize, kAlign, std::nothrow); },
     [](void* p) { ::operator delete[](p, kAlign, std::nothrow); }},
});

// Under ASan a form left to the sanitizer's own runtime goes uncounted, and
// its memory reaching the counter's free() aborts the test as an
// allocation/deallocation mismatch.
void ExpectCountedAndFreed(const AllocationForm& form)
{
  SCOPED_TRACE(form.name);
  const std::size_t before = love::test::AllocationCount();
  void* memory = form.allocate();
  const std::size_t counted = love::test::AllocationCount() - before;
  EXPECT_EQ(counted, 1U);
  ASSERT_NE(memory, nullptr);
  if (form.aligned) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % kAlignment, 0U);
  }
  std::memset(memory, 0xa5, kSize);  // the whole block is the caller's
  form.release(memory);
}

TEST(AllocationCounter, CountsEveryFormOfNewAndFreesWhatEachGave)
{
  for (const AllocationForm& form : kAllocationForms) {
    ExpectCountedAndFreed(form);
  }
}

// GCC declares the sized forms of delete by default; clang before 19 only
// when asked (-fsized-deallocation).
#if defined(__cpp_sized_deallocation)
constexpr auto kSizedDeleteForms = std::to_array<AllocationForm>({
    {"new, sized delete", false, [] { return ::operator new(kSize); },
     [](void* p) { ::operator delete(p, kSize); }},
    {"new[], sized delete[]", false, [] { return ::operator new[](kSize); },
     [](void* p) { ::operator delete[](p, kSize); }},
    {"aligned new, sized delete", true, [] { return ::operator new(kSize, kAlign); },
     [](void* p) { ::operator delete(p, kSize, kAlign); }},
    {"aligned new[], sized delete[]", true, [] { return ::operator new[](kSize, kAlign); },
     [](void* p) { ::operator delete[](p, kSize, kAlign); }},
});

TEST(AllocationCounter, FreesWhatEachFormGaveWithTheSizedDeletes)
{
  for (const AllocationForm& form : kSizedDeleteForms) {
    ExpectCountedAndFreed(form);
  }
}
#endif

}  // namespace
