#include "Tools/CommonTools/ClassCompiler/ClassTokens.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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

// The length of the name when it could be a keyword, else 0: every keyword
// begins with a small letter, is made of letters only and is at most
// kLongestKeyword long, which most names are not.
std::size_t keywordLength(const char* text) {
  if (!(text[0] >= 'a' && text[0] <= 'z')) return 0;
  std::size_t length = 1;
  for (; text[length]; ++length) {
    char letter = static_cast<char>(text[length] | 0x20);
    if (length == kLongestKeyword || letter < 'a' || letter > 'z') return 0;
  }
  return length;
}

// The keywords by first letter and length: a name is compared with the
// one to three keywords that share both.
struct KeywordTable {
  KeywordTable() {
    for (int i = 0; i < kClassKeywordCount; ++i) {
      const char* keyword = kKeywords[i];
      bucket(keyword[0], std::strlen(keyword)).push_back(static_cast<uint8_t>(i));
    }
  }
  std::vector<uint8_t>& bucket(char first, std::size_t length) { return buckets[first - 'a'][length]; }
  std::vector<uint8_t> buckets[26][kLongestKeyword + 1];
};

}  // namespace

// Every name the scanner reads is looked up here.
int classKeywordToken(const char* text) {
  std::size_t length = keywordLength(text);
  if (length == 0) return NAME;
  static KeywordTable* table = new KeywordTable;
  for (uint8_t i : table->bucket(text[0], length))
    if (std::memcmp(kKeywords[i], text, length) == 0) return KW_ABSTRACT + i;
  return NAME;
}

const char* classKeywordText(int token) {
  if (token < KW_ABSTRACT || token > KW_WITH) return nullptr;
  return kKeywords[token - KW_ABSTRACT];
}
