// SPDX-License-Identifier: MIT
// A small engine-linked program for the hardening check: prints the love
// number of the two names on its command line. It formats into a buffer of
// known size on purpose: with _FORTIFY_SOURCE the call becomes __snprintf_chk,
// and the local array makes the strong stack protector guard main, so the
// check always has something to find when the flags are on.
#include "LoveNumber.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <span>

int main(int argc, char** argv)
{
  const std::span args(argv, static_cast<std::size_t>(argc));
  if (args.size() != 3) {
    (void)std::fputs("usage: love_hardening_probe YOUR_NAME LOVER_NAME\n", stderr);
    return 2;
  }
  const int number = love::CalcLoveNumber(args[1], args[2]);
  std::array<char, 16> line{};
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the fortified call is the point here.
  const int length = std::snprintf(line.data(), line.size(), "%d\n", number);
  if (length < 0 || std::fputs(line.data(), stdout) < 0 || std::fflush(stdout) != 0) {
    return 1;
  }
  return 0;
}
