#include "Tools/CommonTools/ClassCompiler/ClassTokens.h"

#include <cstddef>

#include "Tools/CommonTools/Shared/NameHashIndex.h"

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

// The length of the longest keyword ("libraryFunction").
constexpr std::size_t kLongestKeyword = 15;

// Whether the name could be a keyword: every keyword begins with a small
// letter, is made of letters only and is at most kLongestKeyword long,
// which most names are not.
bool mayBeKeyword(const char* text) {
  if (!(text[0] >= 'a' && text[0] <= 'z')) return false;
  for (std::size_t i = 1; text[i]; ++i) {
    char letter = static_cast<char>(text[i] | 0x20);
    if (i == kLongestKeyword || letter < 'a' || letter > 'z') return false;
  }
  return true;
}

}  // namespace

// Every name the scanner reads is looked up here: one probe of a hash
// index of the keywords instead of a binary search that compares names.
int classKeywordToken(const char* text) {
  if (!mayBeKeyword(text)) return NAME;
  static const NameHashIndex& keywords = *[] {
    auto* index = new NameHashIndex;
    for (int i = 0; i < kClassKeywordCount; ++i) index->add(HashedName(kKeywords[i]), KW_ABSTRACT + i);
    return index;
  }();
  const NameHashIndex::Entry* found = keywords.find(HashedName(text));
  return found ? static_cast<int>(found->value) : NAME;
}

const char* classKeywordText(int token) {
  if (token < KW_ABSTRACT || token > KW_WITH) return nullptr;
  return kKeywords[token - KW_ABSTRACT];
}
