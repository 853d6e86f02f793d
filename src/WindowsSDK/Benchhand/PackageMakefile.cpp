#include "WindowsSDK/Benchhand/PackageMakefile.h"

#include <fstream>

namespace Benchhand {
namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::optional<std::string> MakefilePackageName(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::optional<std::string> name;
  for (std::string line; std::getline(in, line);) {
    const size_t sign = line.find('=');
    if (sign == std::string::npos) continue;
    std::string variable = line.substr(0, sign);
    if (!variable.empty() && variable.back() == ':') variable.pop_back();
    if (Trimmed(variable) != "PACKAGE_NAME") continue;
    const std::string value = Trimmed(line.substr(sign + 1));
    if (!value.empty()) name = value;  // a later assignment wins, as in make
  }
  return name;
}

}  // namespace Benchhand
