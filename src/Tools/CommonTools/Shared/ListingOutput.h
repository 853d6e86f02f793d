// Text output of the tools' listings: indentation, column padding, printable
// and escaped characters, binary digits. Tab stops are every 8 columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// What the previous escaped character left behind, so that a following
// digit is not read as part of its escape.
enum EscapeState { kNothingPending = 0, kAfterNulEscape = 1, kAfterHexEscape = 2 };

int printPrintableChar(std::FILE* stream, int ch);
// One byte of a quoted listing; answers 1, 2 or 4 characters.
int printEscapedChar(std::FILE* stream, int ch, int quote, EscapeState& state);
// The quote (when not 0), the escaped bytes, the quote again.
int printQuoted(std::FILE* stream, const void* bytes, size_t count, int quote);
int printBinary(std::FILE* stream, uint32_t value, int bits);
void printRepeated(std::FILE* stream, int ch, int count);
void printSpaces(std::FILE* stream, int count);
// A tab for each full 8, then blanks; answers n.
int printIndent(std::FILE* stream, int n);
// Moves from column to the larger of column + width and minimum; answers it.
int padToColumn(std::FILE* stream, int column, int minimum, int width);
// width - length blanks (when a width is given), then the text.
void printRightAligned(std::FILE* stream, const char* text, int width);
