// SPDX-License-Identifier: MIT
// Answers for the end-to-end tests what the engine says, so they judge the
// window against the same core it calls:
//
//   love_core_probe paragraphs   the ten paragraphs, one a line, 0 first
//   love_core_probe number       reads two names, one a line, from stdin and
//                                prints their love number

#include "LoveNumber.h"
#include "PredictionTexts.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

int main(int argc, char* argv[])
{
  const std::string_view command = argc == 2 ? argv[1] : "";
  if (command == "paragraphs") {
    for (const std::string_view paragraph : love::PredictionTexts) {
      std::cout << paragraph << '\n';
    }
    return EXIT_SUCCESS;
  }
  if (command == "number") {
    std::string yourName;
    std::string loverName;
    if (!std::getline(std::cin, yourName) || !std::getline(std::cin, loverName)) {
      std::cerr << "love_core_probe: expected two names, one a line\n";
      return EXIT_FAILURE;
    }
    std::cout << love::CalcLoveNumber(yourName, loverName) << '\n';
    return EXIT_SUCCESS;
  }
  std::cerr << "usage: love_core_probe paragraphs | number < names\n";
  return 2;
}
