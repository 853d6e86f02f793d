#include "Tools/CommonTools/Linker/MethodListWriter.h"

#include <algorithm>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedMethod.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

constexpr uint32_t kLargestSixteenBitNumber = 65535;
constexpr uint32_t kOperationNumberLimit = 1048576;
constexpr uint32_t kParameterCountLimit = 16;
// Beyond this range a hint is only built when the class asks for one.
constexpr uint32_t kHintRangeLimit = 2000;
constexpr uint32_t kBitmapRangeLimit = 256;
constexpr uint32_t kBitmapEntryMinimum = 5;
constexpr uint32_t kHintPresent = 2;
constexpr uint32_t kHintNotStated = 0;
constexpr uint16_t kAllNumbersFitBit = 0x8000;
// R_MIPS_32: a 32-bit absolute word.
constexpr uint8_t kAbsoluteWordRelocation = 2;

uint32_t numberOf(const LinkedMethod* method) { return method->operation->getNumber(); }

MethodList& listFor(LinkedClass& linkedClass, uint32_t operationKind) {
  switch (operationKind) {
    case kIntrinsicMember:
    case kOperationMadeIntrinsic:
    case kClassOperationMadeIntrinsic:
    case kLibraryFunction:
      return linkedClass.intrinsicMethods;
    case kClassOperation:
      return linkedClass.classOperationMethods;
    default:
      return linkedClass.operationMethods;
  }
}

bool isSetterFlavor(uint32_t flavor) {
  return flavor == kFieldSetter || flavor == kTextFieldSetter || flavor == kSharedSetter;
}

// Getter and setter kinds by type kind; 0xFF where a type has no accessor.
struct AccessorKinds {
  uint8_t getter;
  uint8_t setter;
};
constexpr uint8_t kNoAccessor = 0xFF;

AccessorKinds accessorKindsOf(uint32_t typeKind) {
  switch (typeKind) {
    case kOperationNumberType: return {26, 27};
    case kPixelDotType:
    case kSignedType:
    case kFixedType:
    case kUnsignedType: return {0, 1};
    case kSignedByteType:
    case kUnsignedByteType: return {4, 5};
    case kDataPointerType: return {34, 35};
    case kSignedShortType:
    case kUnsignedShortType:
    case kCharacterType: return {2, 3};
    case kClassNumberType: return {24, 25};
    case kClassOperationNumberType: return {28, 29};
    case kIntrinsicNumberType: return {30, 31};
    default: return {kNoAccessor, kNoAccessor};
  }
}

// Whether the list gets a real search hint rather than the 0 halfword.
bool buildsHint(const LinkedClass& linkedClass, const MethodList& list, bool withHint) {
  if (!withHint || !linkedClass.allNumbersFitIn16Bits) return false;
  uint32_t range = numberOf(list.back()) - numberOf(list.front());
  uint32_t setting = linkedClass.dispatcherHintData & 3;
  return setting == kHintPresent || (setting == kHintNotStated && range <= kHintRangeLimit);
}

bool hasBitmap(const MethodList& list) {
  return list.size() >= kBitmapEntryMinimum && numberOf(list.back()) - numberOf(list.front()) <= kBitmapRangeLimit;
}

uint32_t roundUpTo4(uint32_t length) { return (length + 3) & ~3U; }

void emitBitmap(ByteWeb& web, const MethodList& list) {
  uint32_t lowest = numberOf(list.front());
  uint32_t bytes = (numberOf(list.back()) - lowest + 8) >> 3;
  std::vector<uint8_t> bitmap(bytes, 0);
  for (const LinkedMethod* method : list) {
    uint32_t bit = numberOf(method) - lowest;
    bitmap[bit >> 3] |= static_cast<uint8_t>(0x80 >> (bit & 7));
  }
  web.emitBytes(bitmap.data(), bytes);
}

void emitSearchHint(ByteWeb& web, const MethodList& list) {
  ByteWebPosition sizeSlot, hintStart, hintEnd;
  web.reserveHalfword(sizeSlot);
  web.markPosition(hintStart);
  web.emitHalfword(static_cast<uint16_t>(numberOf(list.front())));
  web.emitHalfword(static_cast<uint16_t>(numberOf(list.back())));
  if (hasBitmap(list)) {
    web.emitHalfword(static_cast<uint16_t>(numberOf(list.back())));
    emitBitmap(web, list);
  } else {
    web.emitHalfword(0);
  }
  web.alignWord();
  web.markPosition(hintEnd);
  web.patchHalfword(sizeSlot, static_cast<uint16_t>(web.offsetOf(hintStart, hintEnd)));
}

}  // namespace

void sortMethods(LinkedClass& linkedClass) {
  linkedClass.operationMethods.clear();
  linkedClass.intrinsicMethods.clear();
  linkedClass.classOperationMethods.clear();
  linkedClass.allNumbersFitIn16Bits = true;
  for (uint32_t i = 1; i <= linkedClass.methods.count(); ++i) {
    auto* method = static_cast<LinkedMethod*>(linkedClass.methods.at(i));
    MethodList& list = listFor(linkedClass, method->operation->operationKind);
    // Stable: methods of one number keep their item order.
    auto place = std::upper_bound(list.begin(), list.end(), method, [](const LinkedMethod* a, const LinkedMethod* b) {
      return numberOf(a) < numberOf(b);
    });
    list.insert(place, method);
    if (numberOf(method) > kLargestSixteenBitNumber) linkedClass.allNumbersFitIn16Bits = false;
  }
}

uint32_t accessorCodeKind(const FieldDescriptor& field, uint32_t flavor, bool isSetter) {
  uint32_t typeKind = field.typeKind();
  if (typeKind == kReferenceType) {
    if (flavor == kSharedSetter) return 37;
    if (flavor == kTextFieldGetter || flavor == kTextFieldSetter) return isSetter ? 33 : 32;
    return isSetter ? 23 : 22;
  }
  if (typeKind == kBooleanType) return 6 + 2 * (field.bitOffset % 8) + (isSetter ? 1 : 0);
  AccessorKinds kinds = accessorKindsOf(typeKind);
  if (kinds.getter == kNoAccessor) {
    reportError("internal error: unknown field type");
    return 0;
  }
  return isSetter ? kinds.setter : kinds.getter;
}

uint32_t accessorCodeWord(const FieldDescriptor& field) {
  DefinedClassDescriptor* owner = field.owner;
  ClassDescriptor* base = owner->layoutBase ? owner->layoutBase : owner;
  uint32_t baseNumber = base->getNumber() == 1 ? 0 : base->getNumber();
  uint32_t inherited = base == owner ? 0 : owner->totalFixedLength - owner->ownFixedLength;
  return baseNumber << 12 | (inherited + field.bitOffset / 8);
}

void emitMethodEntry(LinkedMethod& method, ByteWeb& web) {
  uint32_t number = numberOf(&method);
  if (method.implementation) {
    web.emitWord(kScriptedMethodCodeKind << 24 | number);
    web.reserveWord(method.codeWordPosition);
    return;
  }
  if (method.field) {
    DefinedOperationDescriptor* defined = method.operation->asDefinedOperationDescriptor();
    if (defined && defined->parameters.count() >= kParameterCountLimit)
      fatalError("operation->asDefinedOperationDescriptor()->parameters.count() < 16");
    if (number >= kOperationNumberLimit) fatalError("operation->getNumber() < 1048576");
    uint32_t kind = accessorCodeKind(*method.field, method.accessorKind, isSetterFlavor(method.accessorKind));
    web.emitWord(kind << 24 | number);
    web.emitWord(accessorCodeWord(*method.field));
    return;
  }
  web.emitWord(kNativeMethodCodeKind << 24 | number);
  web.reserveWord(method.codeWordPosition);
}

uint32_t methodListLength(const LinkedClass& linkedClass, const MethodList& list, bool withHint) {
  if (list.empty()) return 0;
  uint32_t head = 4;
  if (buildsHint(linkedClass, list, withHint)) {
    head = 10;
    if (hasBitmap(list)) head += (numberOf(list.back()) - numberOf(list.front()) + 8) >> 3;
    head = roundUpTo4(head);
  }
  return roundUpTo4(head + 8 * static_cast<uint32_t>(list.size()));
}

void emitMethodList(const LinkedClass& linkedClass, ByteWeb& web, const MethodList& list, const ByteWebPosition& base,
                    const ByteWebPosition& offsetSlot, const ByteWebPosition* secondBase,
                    const ByteWebPosition* secondOffsetSlot, bool withHint) {
  if (list.empty()) {
    web.patchHalfword(offsetSlot, 0);
    return;
  }
  ByteWebPosition start;
  web.markPosition(start);
  web.patchHalfword(offsetSlot, static_cast<uint16_t>(web.offsetOf(base, start)));
  if (secondBase && secondOffsetSlot)
    web.patchHalfword(*secondOffsetSlot, static_cast<uint16_t>(web.offsetOf(*secondBase, start)));
  uint16_t count = static_cast<uint16_t>(list.size() & 0x7FFF);
  if (linkedClass.allNumbersFitIn16Bits) count |= kAllNumbersFitBit;
  web.emitHalfword(count);
  if (buildsHint(linkedClass, list, withHint))
    emitSearchHint(web, list);
  else
    web.emitHalfword(0);
  for (LinkedMethod* method : list) emitMethodEntry(*method, web);
  web.alignWord();
}

void resolveScriptedMethod(LinkedMethod& method, LinkerSegment& segment, uint32_t index) {
  if (!segment.currentWeb || !method.codeWordPosition.pointer) return;
  segment.currentWeb->patchWord(method.codeWordPosition, index);
  LinkedObject* script = method.implementation ? method.implementation->asLinkedObject() : nullptr;
  if (method.unlinkedScriptPosition.pointer) segment.writeHeapReference(method.unlinkedScriptPosition, script, 0, 0);
  if (linkSettings().buildingSystem && method.preLinkedScriptPosition.pointer)
    segment.writeHeapReference(method.preLinkedScriptPosition, script, 0, 0);
}

bool isNativeMethod(const LinkedMethod& method) { return !method.implementation && !method.field; }

std::string methodFunctionName(const LinkedClass& linkedClass, const LinkedMethod& method) {
  return std::string(linkedClass.displayName()) + "_" + method.operation->displayName();
}

void addExternalFunctionName(LinkedMethod& method, LinkedClass& linkedClass) {
  LinkedPackage* package = linkedClass.package ? linkedClass.package->asLinkedPackage() : nullptr;
  if (!package || !isNativeMethod(method)) return;
  package->appendExternalFunctionName(methodFunctionName(linkedClass, method).c_str());
}

void resolveNativeMethodCode(LinkedMethod& method, LinkerSegment& segment, LinkedClass& linkedClass, ByteWeb& web,
                             const ByteWebPosition& base) {
  if (!isNativeMethod(method)) return;
  std::string name = methodFunctionName(linkedClass, method);
  if (!linkSettings().buildingSystem) {
    LinkedPackage* package = linkedClass.package ? linkedClass.package->asLinkedPackage() : nullptr;
    const std::vector<std::string>* names = package ? &package->externalFunctionNames : nullptr;
    auto found = names ? std::find(names->begin(), names->end(), name) : std::vector<std::string>::const_iterator();
    if (!names || found == names->end())
      fatalError("internal error: %s is not among the external function names", name.c_str());
    web.patchWord(method.codeWordPosition, static_cast<uint32_t>(found - names->begin()) + 1);
    return;
  }
  int32_t offset = web.offsetOf(base, method.codeWordPosition);
  if (offset <= 0) fatalError("offset>0");
  if (!segment.objectOutput) fatalError("internal error: no object output for the relocation of %s", name.c_str());
  segment.objectOutput->addRelocation(name.c_str(), static_cast<uint32_t>(offset), kAbsoluteWordRelocation);
  web.patchWord(method.codeWordPosition, 0);
}

void addExternalFunctionNames(LinkedClass& linkedClass) {
  forEachItem(linkedClass.methods,
              [&](MethodDescriptor* method) { addExternalFunctionName(*static_cast<LinkedMethod*>(method), linkedClass); });
}

void resolveNativeMethods(LinkedClass& linkedClass, LinkerSegment& segment, ByteWeb& web) {
  forEachItem(linkedClass.methods, [&](MethodDescriptor* method) {
    resolveNativeMethodCode(*static_cast<LinkedMethod*>(method), segment, linkedClass, web, segment.segmentStart);
  });
}
