// SPDX-License-Identifier: MIT
// What ends the program if an exception ever escapes: GCC's default handler
// prints the exception's demangled type to standard error and aborts. The
// program has no console, so the message would go nowhere, and the demangler
// it needs is over a fifth of the exe. This one aborts without the message.
// Linked before the C++ runtime, it stands in for the runtime's own.

#include <cstdlib>

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,cert-dcl58-cpp)
namespace __gnu_cxx {

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
