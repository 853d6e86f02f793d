// The tokens of the object definition and phrase language. Single
// characters are their own codes; the others are numbered from 258, as the
// generated parser numbers them (the grammar checks that the numbers
// agree). 0 ends the token stream.
#pragma once

#include <cstdint>
#include <vector>

enum ObjectToken : int {
  endOfObjectInput = 0,
  IDENTIFIER = 258,
  UNDERSCORE_IDENTIFIER,
  TEXT,
  FILE_NAME,
  SIGNED_INTEGER,
  UNSIGNED_INTEGER,
  BYTE_CONSTANT,
  SHORT_CONSTANT,
  LONG_CONSTANT,
  FIXED_CONSTANT,
  DOUBLE_CONSTANT,
  DOT_CONSTANT,
  BOX_CONSTANT,
  HEX_DATA,
  INCLUDE_DIRECTIVE,
  PROTOTYPE_INTRO,
  ARROW,
  LESS_THAN_ZERO,
  LESS_OR_EQUAL_ZERO,
  GREATER_THAN_ZERO,
  GREATER_OR_EQUAL_ZERO,
  // Keywords that are never names; they carry no value.
  KEYWORD_END,
  KEYWORD_INCLUDE,
  KEYWORD_INDEXICAL,
  KEYWORD_INSTANCE,
  KEYWORD_NAMESPACE,
  KEYWORD_READ,
  // Keywords that carry their text, so that the grammar can take most of
  // them as names.
  KEYWORD_SCRIPT,
  KEYWORD_PUSH,
  KEYWORD_NILOBJECT,
  KEYWORD_POP,
  KEYWORD_INTO,
  KEYWORD_VARIABLE,
  KEYWORD_COPY,
  KEYWORD_GOTO,
  KEYWORD_IF,
  KEYWORD_EQUAL,
  KEYWORD_NOT,
  KEYWORD_DUP,
  KEYWORD_SWAP,
  KEYWORD_ADD,
  KEYWORD_SUBTRACT,
  KEYWORD_MULTIPLY,
  KEYWORD_DIVIDE,
  KEYWORD_REMAINDER,
  KEYWORD_NEGATE,
  KEYWORD_BITWISE,
  KEYWORD_AND,
  KEYWORD_OR,
  KEYWORD_XOR,
  KEYWORD_RETURN,
  KEYWORD_OBJECT,
  KEYWORD_SELF,
  KEYWORD_ARGUMENT,
  KEYWORD_INTEGER,
  KEYWORD_CALL,
  KEYWORD_PHRASE,
  KEYWORD_FOR,
  KEYWORD_FIELD,
  KEYWORD_REPLACE,
  KEYWORD_WITH,
  KEYWORD_DONT,
  KEYWORD_REQUIRE,
  KEYWORD_PHRASES,
  KEYWORD_TEXTUAL,
  KEYWORD_FIELDS,
  KEYWORD_VOID,
  KEYWORD_UNSIGNEDBYTE,
  KEYWORD_SIGNEDBYTE,
  KEYWORD_UNSIGNEDSHORT,
  KEYWORD_SIGNEDSHORT,
  KEYWORD_UNSIGNED,
  KEYWORD_SIGNED,
  KEYWORD_REFERENCE,
  KEYWORD_BOOLEAN,
  lastObjectToken = KEYWORD_BOOLEAN,
};

// The bytes of a HEX_DATA token; they stay valid until two more such
// tokens have been scanned.
struct HexBytes {
  const uint8_t* bytes;
  uint32_t count;
};

// The value of the token just scanned: texts (names, keywords that carry
// their text, quoted texts) are copies in the token text pool; integers and
// fixed-point values fill words[0]; a double its high and low words; a dot
// constant two words and a box constant four, in the order written.
struct ObjectTokenValue {
  const char* text = nullptr;
  uint32_t words[4] = {0, 0, 0, 0};
  HexBytes hex = {nullptr, 0};
};

// The spelling of a keyword token, null for other tokens.
const char* objectKeywordText(int token);
// A name for every token kind ("IDENTIFIER", "KEYWORD", "CHAR"), for dumps.
const char* objectTokenKindName(int token);

// What the scanner keeps of the run beside flex's own state: where the
// token's value goes, and the two pieces of hex data (a piece stays valid
// while the next one is scanned).
struct ObjectScan {
  ObjectTokenValue* value = nullptr;
  std::vector<uint8_t> hexPieces[2];
  int hexTurn = 0;
};

// The object scanner of one run (ObjectCompilerRun): its start state, buffer
// stack and token text are the run's own, made with the run and ended with
// it.
struct ObjectScannerState {
  ObjectScannerState();
  ~ObjectScannerState();
  ObjectScannerState(const ObjectScannerState&) = delete;
  ObjectScannerState& operator=(const ObjectScannerState&) = delete;
  ObjectScan scan;
  void* scanner = nullptr;  // the scanner's yyscan_t
};

// The scanner: the next token of the run's input, its value in `value`.
int scanObjectToken(ObjectTokenValue& value);
// Makes the object scanner's buffers those of the input nesting.
void useObjectScannerBuffers();
// The scanner as a run starts it: the normal start condition.
void resetObjectScanner();
// Closes the files the scanner is still reading (a parse that stopped
// early leaves them open), with their buffers.
void discardObjectScannerInput();
