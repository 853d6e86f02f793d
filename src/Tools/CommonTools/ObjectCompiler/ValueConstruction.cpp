/*
 * Supplies the fallback behaviour of a value receiver and the steps shared by its derived
 * receivers. The plain setters here pass their kind's text to reportTypeMismatch, which is empty,
 * so a derived receiver overrides just the setters it accepts and, if it wants errors, the report.
 * Literals written in pieces gather through appendString and appendData until finish delivers them
 * or abandonValue drops them, so one of the two has to run before the next value begins.
 * setNamedValue, setOperationRef and setDataFromFile translate a name, an operation or a file into
 * a call of one of the setters.
 */
#include "Tools/CommonTools/ObjectCompiler/ValueConstruction.h"

#include <cstring>
#include <memory>
#include <utility>

#include "Tools/CommonTools/ClassCompiler/CompilerContext.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompiler.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

// Kinds other than 19 and 20 all read as "operation", so a number outside the enum gives that text
// too.
const char* operationNumberKindName(uint32_t kind) {
  if (kind == kIntrinsicNumberKind) return "intrinsic";
  if (kind == kClassOperationNumberKind) return "class operation";
  return "operation";
}

void ValueConstruction::setFieldName(const char*) {}

// Each pending value is moved to a local and its flag cleared before the virtual setter runs. A
// setter that appends again therefore starts from nothing, and a second finish delivers nothing.
// The flags are tested, not the sizes, so an empty literal still arrives as an empty string.
void ValueConstruction::finish() {
  if (stringPending) {
    std::string text = std::move(pendingString);
    std::vector<StringPiece> pieces = std::move(pendingPieces);
    pendingString.clear();
    pendingPieces.clear();
    stringPending = false;
    // The pieces are offered first. If they are declined, "ab" and "cd" arrive as one setString
    // call with "abcd".
    if (!setStringPieces(pieces)) setString(text.c_str());
  }
  if (dataPending) {
    std::vector<uint8_t> bytes = std::move(pendingData);
    pendingData.clear();
    dataPending = false;
    setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
}

// Does the same clearing as finish but calls no setter. Without it the leftover pieces would be
// joined to the next value.
void ValueConstruction::abandonValue() {
  pendingString.clear();
  pendingPieces.clear();
  stringPending = false;
  pendingData.clear();
  dataPending = false;
}

void ValueConstruction::setFixed(uint32_t) { reportTypeMismatch("fixed"); }
void ValueConstruction::setInteger(int32_t) { reportTypeMismatch("integer"); }
void ValueConstruction::setUnsigned(uint32_t) { reportTypeMismatch("unsigned integer"); }
void ValueConstruction::setShort(uint16_t) { reportTypeMismatch("short integer"); }
void ValueConstruction::setByte(uint8_t) { reportTypeMismatch("byte"); }
void ValueConstruction::setBoolean(bool) { reportTypeMismatch("bit"); }
void ValueConstruction::setData(const uint8_t*, uint32_t) { reportTypeMismatch("data"); }
void ValueConstruction::setObject(ObjectDescriptor*) { reportTypeMismatch("object"); }
void ValueConstruction::setObjectRef(ObjectDescriptor*) { reportTypeMismatch("object"); }
void ValueConstruction::setString(const char*) { reportTypeMismatch("string"); }
void ValueConstruction::setText(const char*) { reportTypeMismatch("string"); }
void ValueConstruction::setIndexical(IndexicalDescriptor*) { reportTypeMismatch("indexical"); }
void ValueConstruction::setIndexicalRef(IndexicalDescriptor*) { reportTypeMismatch("indexical"); }
void ValueConstruction::setClassNumber(ClassDescriptor*) { reportTypeMismatch("class number"); }

// The kind is part of the message, for example "class operation number" for 19. The text lives
// only for the duration of the call, so an override that keeps it must copy it.
void ValueConstruction::setOperationNumber(OperationDescriptor*, uint32_t kind) {
  std::string text = std::string(operationNumberKindName(kind)) + " number";
  reportTypeMismatch(text.c_str());
}

void ValueConstruction::reportTypeMismatch(const char*) {}

// Reserves 1024 bytes beyond the need, so a long run of short pieces does not reallocate at each
// one. A length of 0 still marks data as pending.
void ValueConstruction::appendData(const uint8_t* bytes, uint32_t length) {
  if (pendingData.capacity() < pendingData.size() + length) pendingData.reserve(pendingData.size() + length + 1024);
  pendingData.insert(pendingData.end(), bytes, bytes + length);
  dataPending = true;
}

void ValueConstruction::appendString(const char* piece) {
  pendingString += piece;
  // The line is the one current at this call, so the piece has to be appended while its literal is
  // being read.
  pendingPieces.push_back({piece, currentLineNumber()});
  stringPending = true;
}

// A null operation carries no declaration to look at and gets the plain operation kind.
void ValueConstruction::setOperationRef(OperationDescriptor* operation) {
  uint32_t kind = kOperationNumberKind;
  if (operation) {
    uint32_t lookup = operationLookupKind(operation->operationKind);
    if (lookup == kLookupIntrinsic) kind = kIntrinsicNumberKind;
    if (lookup == kLookupClassOperation) kind = kClassOperationNumberKind;
  }
  setOperationNumber(operation, kind);
}

// The order of the tests decides: a trailing underscore wins over the prefixes, so "operation_x_"
// is looked up as the class "operation_x". The length test keeps a lone "_" from becoming an empty
// class name. When a lookup finds nothing, no setter is called.
void ValueConstruction::setNamedValue(const char* name) {
  size_t length = std::strlen(name);
  if (length >= 2 && name[length - 1] == '_') {
    std::string className(name, length - 1);
    if (ClassDescriptor* item = compilation->findClass(className.c_str(), true)) setClassNumber(item);
  } else if (startsWith(name, "operation_")) {
    const char* rest = name + std::strlen("operation_");
    if (OperationDescriptor* item = compilation->findOperation(rest, true, false, kLookupOperation))
      setOperationRef(item);
  } else if (startsWith(name, "intrinsic_")) {
    const char* rest = name + std::strlen("intrinsic_");
    if (OperationDescriptor* item = compilation->findOperation(rest, true, false, kLookupIntrinsic))
      setOperationRef(item);
  } else if (std::strcmp(name, "false") == 0) {
    setBoolean(false);
  } else if (std::strcmp(name, "true") == 0) {
    setBoolean(true);
  } else if (std::strcmp(name, "nilObject") == 0) {
    setObject(nullptr);
  } else if (std::strcmp(name, "nilClass") == 0) {
    setClassNumber(nullptr);
  } else if (std::strcmp(name, "nilClassOperation") == 0) {
    // The three nil operation names pass the kind explicitly, since a null pointer cannot tell
    // them apart.
    setOperationNumber(nullptr, kClassOperationNumberKind);
  } else if (std::strcmp(name, "nilOperation") == 0) {
    setOperationNumber(nullptr, kOperationNumberKind);
  } else if (std::strcmp(name, "nilIntrinsic") == 0) {
    setOperationNumber(nullptr, kIntrinsicNumberKind);
  } else if (IndexicalDescriptor* indexical = compilation->findIndexical(name, true)) {
    setIndexical(indexical);
  }
}

void ValueConstruction::setDataFromFile(const char* name, uint32_t startOffset, uint32_t endOffset) {
  InputFileEntry* outer = currentInputFile();
  if (!openInputFile(name, false, true, true, true, false)) return;
  InputFileEntry* file = currentInputFile();
  char* contents = nullptr;
  uint32_t length = 0;
  bool read = readInputFileContents(&contents, &length, true, startOffset, endOffset);
  // Takes ownership at once, so the buffer is freed whether or not the read succeeded.
  std::unique_ptr<char[]> owned(contents);
  // A read that failed leaves the file on the stack, where it would become
  // the scanner's input.
  if (currentInputFile() == file && file != outer) closeInputFile();
  // The bytes go straight to setData without joining the pending data, and are freed on return, so
  // a receiver that keeps them must copy them.
  if (read) setData(reinterpret_cast<const uint8_t*>(owned.get()), length);
}
