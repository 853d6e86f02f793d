// The word formats of a class's instances as the class blocks carry them:
// the field-format halfword (up to 3 words) or out-of-line record of the
// unlinked class (the class's own words), and the record of the abbreviated class (one count byte,
// then the 4-bit codes two per byte, the earlier code in the high nibble).
#pragma once

#include <cstdint>
#include <vector>

class ByteWeb;
class DefinedClassDescriptor;

using WordFormatCodes = std::vector<uint8_t>;

// The codes of the fixed part of the class's instances, one per word;
// the walk must end exactly there.
WordFormatCodes instanceWordFormats(DefinedClassDescriptor& instanceClass);
// The codes of the words the class adds itself, the last of its
// instances' words: what the unlinked class carries, since the system
// builds an instance's formats from its superclasses' and these.
WordFormatCodes ownWordFormats(DefinedClassDescriptor& instanceClass);

// The field-format halfword for up to 3 words (0 for none).
uint16_t fieldFormatHalfword(const WordFormatCodes& codes);
// The bytes of the unlinked class's out-of-line record: 0 below 4 words.
uint32_t fieldFormatRecordLength(uint32_t wordCount);

// The count byte (its low 8 bits) and the packed codes.
void emitPackedWordFormats(ByteWeb& web, const WordFormatCodes& codes);
// The unlinked class's out-of-line record, padded to 4.
void emitFieldFormatRecord(ByteWeb& web, const WordFormatCodes& codes);
// The abbreviated class's record; 256 codes or more stop the linker,
// since its count byte could not hold them.
void emitAbbreviatedRecord(ByteWeb& web, const WordFormatCodes& codes, bool inPackage);
// The abbreviated record's length: padded to 4 only in a package.
uint32_t abbreviatedClassLength(uint32_t wordCount, bool inPackage);
void emitWordFormats(DefinedClassDescriptor& instanceClass, ByteWeb& web, bool inPackage);
