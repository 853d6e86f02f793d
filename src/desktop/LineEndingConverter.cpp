#include "desktop/LineEndingConverter.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "Platform/Host/HostFiles.h"

namespace desktop {
namespace {

struct Counts {
  int32_t in = 0;
  int32_t out = 0;
};

// Copies `input` into `output` through the rule. Answers false when a byte
// could not be written or the input could not be read to its end.
bool Transfer(std::FILE* input, std::FILE* output, LineEndingRule& rule, Counts& counts) {
  for (int c; (c = std::fgetc(input)) != EOF;) {
    ++counts.in;
    int converted = rule.Convert(static_cast<unsigned char>(c));
    if (converted < 0) continue;
    if (std::fputc(converted, output) == EOF) return false;
    ++counts.out;
  }
  return !std::ferror(input);
}

// The converted text replaces the file only once it is completely written and
// closed; until then the file keeps its old contents.
void ConvertFile(const std::string& name, LineEndingRule& rule) {
  std::string saveName = name + ".save";
  Counts counts;
  rule.Reset();

  std::FILE* input = Host::OpenFile(name, "rb");
  if (!input) {
    std::fprintf(stderr, "Error: file %s not found\n", name.c_str());
    return;
  }
  std::FILE* output = Host::OpenFile(saveName, "wb");
  if (!output) {
    std::fprintf(stderr, "Error: cannot create %s; %s is left unchanged\n", saveName.c_str(),
                 name.c_str());
    std::fclose(input);
    return;
  }
  bool complete = Transfer(input, output, rule, counts);
  std::fclose(input);
  if (std::fclose(output) != 0) complete = false;

  std::string from = saveName, to = name;
  std::replace(from.begin(), from.end(), '/', '\\');
  std::replace(to.begin(), to.end(), '/', '\\');
  if (!complete) {
    std::fprintf(stderr, "Error: cannot write %s; %s is left unchanged\n", saveName.c_str(),
                 name.c_str());
    Host::DeleteFile(from);
    return;
  }
  if (!Host::ReplaceFile(from, to))
    std::fprintf(stderr, "Error: cannot replace %s; the converted text is in %s\n", name.c_str(),
                 saveName.c_str());
  std::fprintf(stderr, "Bytes in: %d; Bytes out: %d\n", counts.in, counts.out);
}

}  // namespace

int ConvertFiles(int argc, char** argv, const char* program, LineEndingRule& rule) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: \n\t%s [<filename>]*\n", program);
    return 1;
  }
  for (int i = 1; i < argc; ++i) ConvertFile(argv[i], rule);
  return 0;
}

}  // namespace desktop
