/*
 * Reads a whole frozen package into its attributes and writes it out again. After three leading
 * words, read takes one header at a time and hands it to readAttribute, which bounds the body by
 * its length, or passes it to readSelfEnding when the attribute gives no length and ends itself.
 * The first failure stays in the read state and stops the loop. Read turns the outcome into a
 * result or a fatal error, while Write encodes everything into a web before a byte reaches the
 * stream.
 */
#include "Tools/CommonTools/Shared/FrozenPackage.h"

#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr const char* kLengthCheck = "src == attributeData + header.AttributeLengthInBytes()";
constexpr const char* kInsideCheck = "src <= srcEnd";
constexpr const char* kUnskippableCheck = "an unknown attribute of length 0 cannot be skipped";

// The out addressing table is not kept: its references run to a zero word.
bool skipOutAddressingTable(RecordCursor& cursor, FrozenReadState& state) {
  while (uint32_t word = cursor.readWord()) (void)word;
  return cursor.isDamaged() ? state.refuse(kInsideCheck) : true;
}

}  // namespace

FrozenReadStatus FrozenPackage::read(const uint8_t*& cursor, uint32_t length, VersionCallback versionCallback,
                                     AttributeCallback attributeCallback, void* userData) {
  bool damaged = false;
  RecordCursor package(cursor, cursor + length, &damaged);
  uint32_t signature = package.readWord();
  uint32_t kind = package.readWord();
  version = package.readWord();
  if (damaged || signature != kFrozenStreamTag || kind != kFrozenPackageTag) {
    // The caller's cursor is moved on each way out, to the place where reading stopped, whether or
    // not the package was good.
    cursor = package.position();
    return FrozenReadStatus::kBadSegmentHeader;
  }
  if (versionCallback) versionCallback(version, userData);
  FrozenReadState state;
  while (state.ok() && package.remaining() > 0) {
    const uint8_t* headerAddress = package.position();
    FrozenAttributeHeader header{package.readWord()};
    if (damaged) {
      state.refuse(kInsideCheck);
      break;
    }
    // A zero word where a header is due ends the package. Running out of bytes exactly between two
    // attributes ends it as well.
    if (header.Word() == 0) break;
    // The callback comes before the body is read, so it also sees the header of an attribute that
    // then fails.
    if (attributeCallback) attributeCallback(headerAddress, header.Word(), userData);
    readAttribute(package, header, state);
  }
  cursor = package.position();
  // Only refusals are reported here; the two bad-header outcomes are left to the caller, and Read
  // passes them to fatalError.
  if (state.status == FrozenReadStatus::kRefused) reportError("%s", state.text);
  return state.status;
}

bool FrozenPackage::readAttribute(RecordCursor& package, FrozenAttributeHeader header, FrozenReadState& state) {
  uint32_t tag = header.Tag();
  uint32_t length = header.Length();
  bool selfEnding = tag >= kAbbreviatedClassesAttribute && tag <= kHeapAttribute;
  // Without a length there is nothing to bound the body by, so the reader works on the package
  // cursor itself and leaves it after the terminator.
  if (selfEnding && length == 0) return readSelfEnding(package, header, state);
  if (length > package.remaining()) return state.refuse(kInsideCheck);
  // The body has its own damage flag, so running past its end does not mark the package cursor as
  // damaged. The failure travels through state instead.
  bool damaged = false;
  const uint8_t* body = package.position();
  // A cursor over the body alone, aligned as the package is.
  RecordCursor attribute(package.bufferBegin(), body + length, &damaged);
  // The attribute cursor starts at the package's beginning so that alignment counts from there,
  // and therefore has to be moved to the body.
  attribute.seek(body);
  package.skip(length);
  // Cleared for tags that no reader handles, which exempts them from the check below that the body
  // was used up.
  bool known = true;
  switch (tag) {
    case kCodeAttribute:
      code.read(attribute, header, state);
      code.present = true;
      break;
    case kExternalFunctionNamesAttribute:
      externalFunctionNames.read(attribute, state);
      externalFunctionNames.present = true;
      break;
    case kGlobalDataInitializationAttribute:
      globalDataInitialization.read(attribute, state);
      globalDataInitialization.present = true;
      break;
    case kFunctionOffsetsAttribute:
      functionOffsets.read(attribute, state);
      functionOffsets.present = true;
      break;
    default:
      if (selfEnding) {
        readSelfEnding(attribute, header, state);
      } else {
        known = false;
        // A tag-0 word that is not all zero, with no length, is an empty attribute.
        if (tag == kEmptyAttribute && length == 0) break;
        // An unknown attribute is reported and passed over by its length. With no length the next
        // header cannot be found, so the package is refused.
        reportError("Bad attribute tag number: $%x", tag);
        if (length == 0 && tag != kEmptyAttribute) return state.refuse(kUnskippableCheck);
        attribute.skip(length);
      }
  }
  if (!state.ok()) return false;
  // A reader that stops early means that length and contents disagree: a table whose zero word
  // comes 8 bytes before the stated end is refused.
  if (known && attribute.remaining() != 0) return state.refuse(kLengthCheck);
  return true;
}

// Both calls come from readAttribute after its check of the tag range, so the default case can
// take the heap. The present flags are set before reading and stay set if the read fails.
bool FrozenPackage::readSelfEnding(RecordCursor& cursor, FrozenAttributeHeader header, FrozenReadState& state) {
  switch (header.Tag()) {
    case kAbbreviatedClassesAttribute:
      abbreviatedClasses.present = true;
      return abbreviatedClasses.read(cursor, state);
    case kImportTableAttribute:
      importTable.present = true;
      return importTable.read(cursor, state);
    case kDefinedComponentTableAttribute:
      definedComponentTable.present = true;
      return definedComponentTable.read(cursor, state);
    case kOutAddressingTableAttribute:
      reportError("Unexpected attribute");
      reportError("Bad attribute tag number: $%x", kOutAddressingTableAttribute);
      // With a length, the cursor is bounded by this attribute and skipping the rest is enough;
      // otherwise the words have to be walked up to the zero.
      if (header.Length() != 0) {
        cursor.skip(cursor.remaining());
        return true;
      }
      return skipOutAddressingTable(cursor, state);
    case kObjectAddressingTableAttribute:
      objectAddressingTable.present = true;
      return objectAddressingTable.read(cursor, header, state);
    default:
      heap.present = true;
      return heap.read(cursor, header, state);
  }
}

bool FrozenPackage::Read(const uint8_t*& cursor, uint32_t length, VersionCallback versionCallback,
                         AttributeCallback attributeCallback, void* userData) {
  switch (read(cursor, length, versionCallback, attributeCallback, userData)) {
    case FrozenReadStatus::kBadSegmentHeader:
      fatalError("Bad segment header");
    case FrozenReadStatus::kBadFrozenObjectHeader:
      fatalError("Bad frozen object header");
    // The message was already printed by read, so false is all the caller gets.
    case FrozenReadStatus::kRefused:
      return false;
    default:
      return true;
  }
}

// The tables and the heap are written even if they were not present; an empty one is a header and
// its closing zero word. The code group goes out only when there is code together with function
// names or offsets. The last zero word is the one that ends the loop in read.
void FrozenPackage::encode(ByteWeb& web) {
  web.emitWord(kFrozenStreamTag);
  web.emitWord(kFrozenPackageTag);
  web.emitWord(version);
  importTable.write(web);
  definedComponentTable.write(web);
  abbreviatedClasses.write(web);
  objectAddressingTable.write(web);
  if (code.present && (externalFunctionNames.present || functionOffsets.present)) {
    if (externalFunctionNames.present) externalFunctionNames.write(web);
    if (functionOffsets.present) functionOffsets.write(web);
    code.write(web);
    globalDataInitialization.write(web);
  }
  heap.write(web);
  web.emitWord(0);
}

uint32_t FrozenPackage::Write(std::FILE* stream) {
  ByteWeb web(1);
  encode(web);
  // Encoding goes to memory first, so an error reported earlier in the run or during encoding
  // leaves the stream untouched and gives 0.
  if (toolRun().errorReported) return 0;
  uint32_t written = web.writeTo(stream);
  if (toolRun().progressEnabled) std::fprintf(progressStream(), " %d bytes... done\n", static_cast<int>(written));
  return written;
}
