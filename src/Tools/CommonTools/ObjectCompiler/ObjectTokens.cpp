/*
 * Turns token numbers into text through two tables indexed by subtraction, one with the spellings
 * of keywords and one with the names of the other numbered kinds. Both tables rest on the enum's
 * order: a token added or moved there needs the same change here.
 */
#include "Tools/CommonTools/ObjectCompiler/ObjectTokens.h"

namespace {

// In the order of the token numbers, from KEYWORD_END.
constexpr const char* kKeywordTexts[] = {
    "end",      "include",   "indexical", "instance",  "namespace",    "read",       "script",
    "push",     "nilObject", "pop",       "into",      "variable",     "copy",       "goto",
    "if",       "equal",     "not",       "dup",       "swap",         "add",        "subtract",
    "multiply", "divide",    "remainder", "negate",    "bitwise",      "and",        "or",
    "xor",      "return",    "object",    "self",      "argument",     "integer",    "call",
    "phrase",   "for",       "field",     "replace",   "with",         "dont",       "require",
    "phrases",  "textual",   "fields",    "void",      "UnsignedByte", "SignedByte", "UnsignedShort",
    "SignedShort", "Unsigned", "Signed",  "Reference", "Boolean",
};
// Checks the length alone: two swapped entries still compile and give each other's spelling.
static_assert(sizeof kKeywordTexts / sizeof kKeywordTexts[0] == lastObjectToken - KEYWORD_END + 1);

constexpr const char* kTokenNames[] = {
    "IDENTIFIER",    "UNDERSCORE_IDENTIFIER", "TEXT",          "FILE_NAME",
    "SIGNED_INTEGER", "UNSIGNED_INTEGER",     "BYTE_CONSTANT", "SHORT_CONSTANT",
    "LONG_CONSTANT", "FIXED_CONSTANT",        "DOUBLE_CONSTANT", "DOT_CONSTANT",
    "BOX_CONSTANT",  "HEX_DATA",              "INCLUDE_DIRECTIVE", "PROTOTYPE_INTRO",
    "ARROW",         "LESS_THAN_ZERO",        "LESS_OR_EQUAL_ZERO", "GREATER_THAN_ZERO",
    "GREATER_OR_EQUAL_ZERO",
};
static_assert(sizeof kTokenNames / sizeof kTokenNames[0] == KEYWORD_END - IDENTIFIER);

}  // namespace

const char* objectKeywordText(int token) {
  // Single characters and the end token lie below KEYWORD_END, so they give null rather than an
  // index outside the table.
  if (token < KEYWORD_END || token > lastObjectToken) return nullptr;
  return kKeywordTexts[token - KEYWORD_END];
}

// For example, 258 gives entry 0, "IDENTIFIER", and 'a' (97) falls through to "CHAR", as does a
// number past the last token.
const char* objectTokenKindName(int token) {
  if (token >= IDENTIFIER && token < KEYWORD_END) return kTokenNames[token - IDENTIFIER];
  if (objectKeywordText(token)) return "KEYWORD";
  return token == endOfObjectInput ? "END" : "CHAR";
}
