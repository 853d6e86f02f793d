#include "Tools/CommonTools/ClassCompiler/ClassTokens.h"

#include <algorithm>
#include <cstring>

ClassTokenValue classTokenValue;

namespace {

// In the order of the keyword tokens, which is alphabetical.
const char* const kKeywords[kClassKeywordCount] = {
    "abstract", "at",        "attribute", "augments",  "class",      "data",     "define",    "dispatcher",
    "does",     "end",       "extra",     "field",     "flexibly",   "from",     "function",  "getter",
    "has",      "hintdata",  "import",    "in",        "indexical",  "inherits", "interface", "intrinsic",
    "is",       "libraryFunction", "list", "members",  "mixes",      "no",       "not",       "numbers",
    "of",       "operation", "or",        "overrides", "patch",      "pointer",  "predefined", "read",
    "replaces", "say",       "scalar",    "sealed",    "share",      "shared",   "shares",    "start",
    "structure", "subclasses", "type",    "types",     "uses",       "var",      "weak",      "with",
};

}  // namespace

int classKeywordToken(const char* text) {
  const char* const* end = kKeywords + kClassKeywordCount;
  const char* const* found =
      std::lower_bound(kKeywords, end, text, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  if (found != end && std::strcmp(*found, text) == 0) return KW_ABSTRACT + static_cast<int>(found - kKeywords);
  return NAME;
}

const char* classKeywordText(int token) {
  if (token < KW_ABSTRACT || token > KW_WITH) return nullptr;
  return kKeywords[token - KW_ABSTRACT];
}
