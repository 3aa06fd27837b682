// SPDX-License-Identifier: MIT
// What ends the program if an exception ever escapes: GCC's default handler
// prints the exception's demangled type to standard error and aborts. The
// program has no console, so the message would go nowhere, and the demangler
// it needs is over a fifth of the exe. This one aborts without the message.
// Linked before the C++ runtime, it stands in for the runtime's own.
//
// The same goes for the runtime's throw points (a string or vector too long,
// memory running out): nothing in the program catches what they throw, so
// each would end in the handler above. They abort at once instead. The
// runtime's own ones build their exception from a reference-counted string,
// which drags that whole second string class into the exe (some 60 KB).
//
// No public interface does either: std::set_terminate changes the handler
// while the program runs but leaves the default one linked in, and
// -fno-exceptions changes the program's own code, not the runtime's throw
// points, which its headers call out of line. So both lean on the runtime's
// insides, here alone; win32/tests/check_exe.py names what they assume and
// fails plainly where a new toolchain no longer takes these stand-ins (its
// verbose handler or its exception types back in the exe).

#include <bits/functexcept.h>
#include <cstdlib>

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,cert-dcl58-cpp)
namespace __gnu_cxx {

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx

// If the program comes to call a throw point not here, the linker takes the
// runtime's file of them all and stops at the names defined twice.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,cert-dcl58-cpp)
namespace std {

// Their declarations in the runtime's header already say they do not return.
void __throw_bad_alloc() { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
void __throw_logic_error(const char* /*what*/) { std::abort(); }
void __throw_invalid_argument(const char* /*what*/) { std::abort(); }
void __throw_length_error(const char* /*what*/) { std::abort(); }
void __throw_out_of_range(const char* /*what*/) { std::abort(); }
// NOLINTNEXTLINE(cert-dcl50-cpp): the runtime declares it variadic, like printf.
void __throw_out_of_range_fmt(const char* /*format*/, ...) { std::abort(); }

}  // namespace std
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,cert-dcl58-cpp)
