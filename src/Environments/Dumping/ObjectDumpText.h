// The lines of the object dump: objects written to the debug log in the
// object-definition syntax, a name column of 15 characters right-aligned,
// then the separator and the value. These are the writers of the lines of
// one field, of byte data, of a text and of a numbered reference list.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/References.h"

// A printf-style writer; DumpPrint writes to the debug log.
using DumpPrintFunction = void (*)(const char* format, ...);
void DumpPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline constexpr uint32_t kDumpNameWidth = 15;
inline constexpr uint32_t kDumpFieldNameLimit = 63;
inline constexpr uint32_t kDumpHexLineWidth = 80;  // 16 groups of " XXXX"
inline constexpr uint32_t kDumpTextLineWidth = 80;
inline constexpr uint32_t kDumpTextNameLimit = 29;
inline constexpr uint32_t kDumpTextRangeEnd = 100000;
inline constexpr uint32_t kDumpMostTextStyles = 9;

// Byte data as hex lines: the object's data (copied whole first) from base
// plus offset when an object is given, else the plain address plus offset.
// The first line carries the name and ":", the others an empty name and " ".
void DumpHexData(DumpPrintFunction print, RAMReference object, uint32_t address, uint32_t base, uint32_t offset,
                 uint32_t count, const char* name);
// The same over bytes the caller holds.
void DumpHexBytes(DumpPrintFunction print, const uint8_t* bytes, uint32_t count, const char* name);

// The size suffix of a field line: ".b", ".s", ".d" or none.
const char* FieldSizeSuffix(uint32_t sizeInBits, uint32_t type);
// One field line: the name cut to 63 characters, the value with a leading
// "$" written as "0x", the suffix, and " // " and the comment when there is
// one.
void DumpFieldLine(DumpPrintFunction print, const std::string& name, const std::string& value, const char* suffix,
                   const std::string& comment);

// The text of a reference as the dump writes it: the database's name of the
// object with no address, debug text or sharing marks, in parentheses.
RAMReference ReferenceDumpText(RAMReference object, RAMReference owner);

// A text's styles (1 to 9: one numbered line each under the list name or
// "style"; 10 or more: the whole extra part as hex) and its characters as
// quoted lines of at most 80 positions under the text name or "text".
void DumpText(DumpPrintFunction print, RAMReference text, const char* listName, const char* textName);
// One reference line per element of the object's extra list, named by the
// base name and the element's number from 1.
void DumpElementList(DumpPrintFunction print, RAMReference object, const char* baseName);

// The 8-bit form of a text for a dump line (escapes for what is not
// printable, "<text too long>" beyond the literal buffer's size).
std::string DumpLiteral(RAMReference text);
