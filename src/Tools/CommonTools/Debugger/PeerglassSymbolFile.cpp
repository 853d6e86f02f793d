#include "Tools/CommonTools/Debugger/PeerglassSymbolFile.h"

#include "Tools/CommonTools/Debugger/PeerglassToolScope.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/FieldsIterator.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

// Field kinds a class's fixed part may hold: the built-in types and the
// pointer-sized kind 22.
bool IsFieldKind(uint32_t kind) { return (kind >= 1 && kind <= 20) || kind == 22; }

// The largest fixed part any class may claim, in bytes: the class
// compiler's limit on a block's length keeps real ones far below it.
constexpr uint32_t kLargestFixedPart = 0x10000;
// Class numbers fit in 20 bits (a method list's accessor word keeps one
// above a 12-bit offset); the class index of a file is that long at most.
constexpr uint32_t kClassNumberLimit = 1u << 20;

OperationNumberSpace SpaceOf(PeerglassSymbolFile::OperationKind kind) {
  switch (kind) {
    case PeerglassSymbolFile::kClassOperation: return OperationNumberSpace::classOperation;
    case PeerglassSymbolFile::kIntrinsic: return OperationNumberSpace::intrinsic;
    default: return OperationNumberSpace::operation;
  }
}

// A class whose fields, laid out as the library lays them out, stay inside
// the fixed part the class claims, every one of a kind the library knows.
bool HasSoundFields(DefinedClassDescriptor* item) {
  uint32_t length = item->fixedFieldsLength();
  if (length > kLargestFixedPart) return false;
  ListIterator<FieldDescriptor*> fields(item->fields);
  while (!fields.atEnd()) {
    FieldDescriptor* field = fields.next();
    if (!field || !IsFieldKind(field->typeKind())) return false;
  }
  return true;
}

}  // namespace

PeerglassSymbolFile::PeerglassSymbolFile() = default;

PeerglassSymbolFile::~PeerglassSymbolFile() { Clear(); }

void PeerglassSymbolFile::Clear() {
  if (segment) {
    PeerglassToolScope scope;
    scope.run([&] { segment.reset(); });
  }
  path.clear();
  classes = operations = classOperations = intrinsics = PeerglassNumberRange();
  labels = PeerglassLabelCache();
}

int PeerglassSymbolFile::Load(const char* filePath) {
  Clear();
  if (!filePath) return -1;
  std::unique_ptr<Segment> loaded;
  PeerglassToolScope scope;
  bool read = scope.run([&] {
    initInputFiles(false);
    if (!openInputFile(filePath, true, false, false, true, true)) return;
    loaded = std::make_unique<Segment>();
    loaded->loadCompiledFile();
  });
  if (!loaded) return -1;
  segment = std::move(loaded);
  if (!read || !scope.run([&] { read = IsSound(); }) || !read) {
    Clear();
    return -1;
  }
  path = filePath;
  return 0;
}

bool PeerglassSymbolFile::IsSound() const {
  if (segment->maxClassNumber >= kClassNumberLimit) return false;
  ListIterator<ClassDescriptor*> classList(segment->classes);
  while (!classList.atEnd()) {
    ClassDescriptor* item = classList.next();
    DefinedClassDescriptor* defined = item ? item->asDefinedClassDescriptor() : nullptr;
    if (defined && !HasSoundFields(defined)) return false;
  }
  return true;
}

PeerglassUint32 PeerglassSymbolFile::classCount() const { return segment ? segment->maxClassNumber : 0; }

PeerglassUint32 PeerglassSymbolFile::operationCount(OperationKind kind) const {
  if (!segment) return 0;
  switch (kind) {
    case kClassOperation: return segment->maxClassOperationNumber;
    case kIntrinsic: return segment->maxIntrinsicNumber;
    default: return segment->maxOperationNumber;
  }
}

PeerglassNumberRange& PeerglassSymbolFile::range(OperationKind kind) {
  return kind == kClassOperation ? classOperations : kind == kIntrinsic ? intrinsics : operations;
}

const PeerglassNumberRange& PeerglassSymbolFile::range(OperationKind kind) const {
  return kind == kClassOperation ? classOperations : kind == kIntrinsic ? intrinsics : operations;
}

DefinedClassDescriptor* PeerglassSymbolFile::ClassOfNumber(PeerglassUint32 number) const {
  if (!segment || classes.first == 0 || !classes.holds(number)) return nullptr;
  PeerglassUint32 relative = number - classes.first + 1;
  return isSystem ? segment->classByNumber(relative) : segment->classByRelativeNumber(relative);
}

PeerglassUint32 PeerglassSymbolFile::ClassNumberOfName(const char* name, const char** packageName) const {
  if (!segment) return 0;
  if (isSystem) return segment->classNumberOfName(name, packageName);
  return segment->relativeClassNumberOfName(name, packageName);
}

OperationDescriptor* PeerglassSymbolFile::OperationOfNumber(PeerglassUint32 number, OperationKind kind) const {
  if (!segment || !range(kind).holds(number)) return nullptr;
  // Operations, class operations and intrinsics are numbered apart, so one
  // number may stand for one of each: the segment finds the first of them,
  // and the one of the asked kind has the same number.
  OperationDescriptor* first = segment->operationByNumber(number - range(kind).first);
  if (!first) return nullptr;
  ListIterator<OperationDescriptor*> each(segment->operations);
  while (!each.atEnd()) {
    OperationDescriptor* item = each.next();
    if (item && item->getNumber() == first->getNumber() && numberSpaceOf(item->operationKind) == SpaceOf(kind))
      return item;
  }
  return nullptr;
}
