// The tokens of the class definition language. Single characters are their
// own codes; the others are numbered from 258, as a generated parser numbers
// its tokens. 0 ends the token stream.
#pragma once

#include <cstdint>

enum ClassToken : int {
  endOfClassInput = 0,
  NAME = 258,
  UNDERSCORE_NAME,
  STRING,
  INTEGER,
  INCLUDE,
  // Keywords, in alphabetical order.
  KW_ABSTRACT,
  KW_AT,
  KW_ATTRIBUTE,
  KW_AUGMENTS,
  KW_CLASS,
  KW_DATA,
  KW_DEFINE,
  KW_DISPATCHER,
  KW_DOES,
  KW_END,
  KW_EXTRA,
  KW_FIELD,
  KW_FLEXIBLY,
  KW_FROM,
  KW_FUNCTION,
  KW_GETTER,
  KW_HAS,
  KW_HINTDATA,
  KW_IMPORT,
  KW_IN,
  KW_INDEXICAL,
  KW_INHERITS,
  KW_INTERFACE,
  KW_INTRINSIC,
  KW_IS,
  KW_LIBRARYFUNCTION,
  KW_LIST,
  KW_MEMBERS,
  KW_MIXES,
  KW_NO,
  KW_NOT,
  KW_NUMBERS,
  KW_OF,
  KW_OPERATION,
  KW_OR,
  KW_OVERRIDES,
  KW_PATCH,
  KW_POINTER,
  KW_PREDEFINED,
  KW_READ,
  KW_REPLACES,
  KW_SAY,
  KW_SCALAR,
  KW_SEALED,
  KW_SHARE,
  KW_SHARED,
  KW_SHARES,
  KW_START,
  KW_STRUCTURE,
  KW_SUBCLASSES,
  KW_TYPE,
  KW_TYPES,
  KW_USES,
  KW_VAR,
  KW_WEAK,
  KW_WITH,
  lastClassToken = KW_WITH,
};

constexpr int kClassKeywordCount = KW_WITH - KW_ABSTRACT + 1;

// The value of the token just scanned: its text (keywords, names, strings;
// valid until about 8 KB of later token text) or its number (INTEGER).
struct ClassTokenValue {
  const char* text = nullptr;
  int32_t number = 0;
};

// The keyword's token, or NAME when the text is no keyword.
int classKeywordToken(const char* text);
// The spelling of a keyword token, null for other tokens.
const char* classKeywordText(int token);

// The next token of the run's input (the scanner), its value in `value`.
int scanClassToken(ClassTokenValue& value);
