/*
 * Writes objects through a printer as readable blocks. DumpOneObject picks the form: an indexical
 * line, a script listing, or an instance block built by WriteInstanceLine, DumpFixedFields and
 * DumpExtraData in that order. Fixed fields reach DumpField one at a time from a walk over the
 * object's class, while the extra part becomes a text, or elements followed by the leftover bytes
 * in hex. DumpObject and DeepDumpObject open the log, print under Try, close the log and then
 * raise a caught failure again.
 */
#include "Environments/Dumping/ObjectDump.h"

#include <algorithm>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "Environments/Dumping/DebugNames.h"
#include "Environments/Dumping/DumpScope.h"
#include "Environments/Dumping/FieldValueText.h"
#include "Environments/Dumping/FixedFields.h"
#include "Environments/Dumping/ScriptListing.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SystemNumbers.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/World.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr uint32_t kFieldBufferSize = 256;
constexpr uint32_t kOnScreenViewFlag = 0x20;

std::string Literal(RAMReference text) { return text.IsNil() ? std::string() : DumpLiteral(text); }

}  // namespace

uint32_t DumpField(ClassNumber classNumber, uint32_t baseOffset, uint32_t byteOffset, uint32_t bitNumber,
                   uint32_t sizeInBits, uint32_t type, RAMReference name, void* parameter) {
  const FieldDumpParameters& p = *static_cast<const FieldDumpParameters*>(parameter);
  const bool viewable = classNumber == Viewable_;
  // A view is written with its subviews; the superview would only lead back.
  if (viewable && byteOffset == _Viewable_superview_fixedOffset_) return 0;
  const std::string fieldName = Literal(name);
  // Rounds up to whole bytes: a 1-bit field takes 1 byte, a 12-bit field takes 2.
  const uint32_t sizeInBytes = (sizeInBits + 7) / 8;
  // Raw bytes leave before the buffer check below, so a raw field may be longer than
  // kFieldBufferSize.
  if (type == uint32_t(FieldTypeCode::kRawBytes)) {
    DumpHexData(p.print, p.object, 0, baseOffset, byteOffset, sizeInBytes, fieldName.c_str());
    return 0;
  }
  TAVEL_CHECK(sizeInBytes <= kFieldBufferSize);
  uint8_t value[kFieldBufferSize] = {};
  const uint32_t objectSize = Object_ObjectSize(p.object);
  const Address data = PeekFlavor(p.object);
  // Bytes past the end of the object keep the buffer's zeros. With offsets 8 and 4, a 4-byte field
  // in a 14-byte object gets bytes 12 and 13, then two zeros.
  for (uint32_t i = 0; i < std::min(sizeInBytes, kFieldBufferSize); ++i)
    if (baseOffset + byteOffset + i < objectSize) value[i] = Board::Load8(data + baseOffset + byteOffset + i);
  // The copy, not the view, loses the on-screen bit: the dump never writes
  // into the object it shows.
  if (viewable && byteOffset == _Viewable_viewFlags_fixedOffset_ && sizeInBytes == 4) value[3] &= ~kOnScreenViewFlag;
  RAMReference comment;
  const RAMReference text = FieldValueText(p.object, value, bitNumber, type, ReferenceDumpText, &comment);
  // A nil text means the value has no written form for this type, so the field is shown as hex
  // instead of being dropped.
  if (text.IsNil()) {
    DumpHexData(p.print, p.object, 0, baseOffset, byteOffset, sizeInBytes, fieldName.c_str());
    return 0;
  }
  DumpFieldLine(p.print, fieldName, Literal(text), FieldSizeSuffix(sizeInBits, type), Literal(comment));
  return 0;
}

namespace {

// How one extra list element is read and shown: its width in bytes, the type handed to
// FieldValueText, and whether the list format is one of those listed below.
struct ElementFormat {
  uint32_t size;
  FieldTypeCode type;
  bool known;
};

// An unlisted format still gets a width of 4, so DumpElements can step through the list; its
// elements then print as "<bad text object>".
ElementFormat ElementFormatOf(uint32_t wordsFormat) {
  switch (wordsFormat) {
    case 1: return {2, FieldTypeCode::kUnsignedShort, true};
    case 4: return {4, FieldTypeCode::kUnsigned, true};
    case 9: return {4, FieldTypeCode::kClassNumber, true};
    case 10: return {4, FieldTypeCode::kOperationNumber, true};
    case 11: return {4, FieldTypeCode::kClassOperationNumber, true};
    case 12: return {4, FieldTypeCode::kIntrinsicNumber, true};
    case 13:
    case 14: return {4, FieldTypeCode::kReference, true};
    default: return {4, FieldTypeCode::kRawBytes, false};
  }
}

// Leaves in used the number of extra bytes the elements cover. DumpExtraData starts its hex output
// there, so the value must be right on each way out, including 0 for an empty list.
void DumpElements(DumpPrintFunction print, RAMReference object, uint32_t& used) {
  ObjectExtraListFormat format;
  Object_ExtraListFormat(object, format);
  used = 0;
  if (format.wordsFormat == 0 || format.numElements == 0) return;
  const ElementFormat element = ElementFormatOf(format.wordsFormat);
  if (!element.known)
    ReportComplaint(__FILE__, __LINE__, "unexpected extra list element format %d in DumpExtraData",
                    int(format.wordsFormat));
  const uint32_t extraSize = Object_ExtraSize(object);
  // The product below is taken in 64 bits: a damaged count of 0x40000000 times 4 would wrap to 0
  // in 32 bits and pass the test.
  uint32_t count = format.numElements;
  // A damaged header may claim more elements than the extra part holds.
  if (uint64_t(count) * element.size > extraSize) {
    ReportComplaint(__FILE__, __LINE__, "extra list of %lu elements in %lu bytes", static_cast<unsigned long>(count),
                    static_cast<unsigned long>(extraSize));
    // Keeps whole elements: 10 bytes of 4-byte elements give 2, and the last 2 bytes are left for
    // the hex output.
    count = extraSize / element.size;
  }
  // In a view the leading elements, as many as its Count operation answers, are labelled as
  // subviews. The limit keeps that answer within the elements that can be read.
  const uint32_t subviews = Object_Implements(object, Viewable_)
                                ? std::min(uint32_t(ObjectMethod(object.Value(), operation_Count)), count)
                                : 0;
  const Address extra = Object_PeekExtra(object);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t bytes[4] = {};
    for (uint32_t b = 0; b < element.size; ++b) bytes[b] = Board::Load8(extra + i * element.size + b);
    const bool subview = i < subviews;
    // While a dump scope is in force, subviews outside it get no line. Other elements are written
    // whatever the scope.
    if (subview && element.type == FieldTypeCode::kReference && DumpScopeInForce()) {
      // The bytes are joined most significant first. A set top bit makes the word negative as
      // int32_t and marks a ROM reference, which has to be made usable before the scope test.
      const uint32_t stored = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
      RAMReference reference(stored);
      if (int32_t(stored) < 0) reference = MakeROMReferenceUsable(extra, ROMReference(stored));
      if (OutsideDumpScope(reference)) continue;
    }
    const RAMReference value =
        element.known ? FieldValueText(object, bytes, 0, uint32_t(element.type), ReferenceDumpText, nullptr)
                      : nilObject;
    print("%15s: %s;\n", subview ? "subview" : "element", value.IsNil() ? "<bad text object>" : Literal(value).c_str());
  }
  // Skipped subviews count too; otherwise bytes at the end of the list would appear a second time
  // as hex.
  used = count * element.size;
}

std::string OperationOfFirstMethod(RAMReference object) {
  const ClassObject view = ClassObject::Of(Object_ClassFromNumber(Object_ClassNumberOfObject(object)));
  const Address list = view.MethodListAt(view.ObjectMethodOffset());
  uint32_t operation = 0;
  // The low 20 bits of a method entry's first word are the operation number, so 0x12345678 gives
  // 0x45678. A missing or empty method list leaves 0.
  if (!list.IsNil() && MethodData(list).NumMethods() != 0) operation = Board::Load32(MethodData(list).Entry(0)) & 0xFFFFF;
  const std::u16string name = DebugNameCharacters(AskDebugNameOfNumber(operation_OperationNameByNumber.Value(), operation));
  std::string narrow;
  for (char16_t c : name) narrow.push_back(c < 0x80 ? char(c) : '?');
  return narrow;
}

// With a script, the line also carries the operation of the class's first method and the script
// header. Without the names database, fixed placeholders keep the shape of the line.
void WriteInstanceLine(DumpPrintFunction print, RAMReference object, RAMReference script) {
  const bool names = HaveDebugNamesDatabase();
  if (script.IsNil()) {
    if (names)
      print("instance %s;\n", Literal(AskDumpName(object, object)).c_str());
    else
      print("instance <debug names unavailable>;\n");
    return;
  }
  if (names)
    print("instance %s %s (%s);\n", Literal(AskDumpName(object, object)).c_str(),
          (OperationOfFirstMethod(object) + ":").c_str(), ScriptHeaderText(script).c_str());
  else
    print("instance <debug names unavailable> <operation names unavailable>: (<debug names unavailable>);\n");
}

// Writes under the open debug log; a failure closes the log and goes on.
template <class Body>
void WithDebugLogOpen(Body&& body) {
  // The body runs under Try so that CloseLog is reached even when it fails; raising the failure
  // earlier would leave the log open.
  OpenLog();
  const RAMReference failure = Try(std::forward<Body>(body));
  CloseLog();
  if (!failure.IsNil()) Fail(failure);
}

}  // namespace

// The script reference is the first word of the class object's extra part. It is read only after
// the class proves to exist, to be a ScriptClass_ and to have at least 4 extra bytes.
RAMReference ScriptOfObject(RAMReference object) {
  const RAMReference classObject = Object_ClassFromNumber(Object_ClassNumberOfObject(object));
  if (!Object_HasObject(classObject.Value()) || !Object_Implements(classObject, ScriptClass_)) return nilObject;
  if (Object_ExtraSize(classObject) < 4) return nilObject;
  const Address extra = Object_PeekExtra(classObject);
  const uint32_t stored = Board::Load32(extra);
  return int32_t(stored) < 0 ? MakeROMReferenceUsable(extra, ROMReference(stored)) : RAMReference(stored);
}

void DumpFixedFields(DumpPrintFunction print, RAMReference object) {
  // These parameters live on the stack and are passed by address, which works because the walk
  // ends before this method returns. DumpField answers 0 for each field, so the walk is expected
  // to answer 0 as well.
  FieldDumpParameters parameters{object, print};
  [[maybe_unused]] const uint32_t walked = EachFixedField(Object_ClassNumberOfObject(object), DumpField, &parameters);
  TAVEL_CHECK(walked == 0);
}

void DumpExtraData(DumpPrintFunction print, RAMReference object) {
  // A text's extra part is left entirely to DumpText, which writes both styles and characters, so
  // no leftover hex follows.
  if (Object_Implements(object, Text_)) {
    DumpText(print, object, nullptr, nullptr);
    return;
  }
  uint32_t used = 0;
  DumpElements(print, object, used);
  const uint32_t extraSize = Object_ExtraSize(object);
  // Three 2-byte elements in 8 extra bytes give used = 6, and the remaining 2 bytes are written
  // under the name "extra".
  if (used >= extraSize) return;
  std::vector<uint8_t> rest;
  const Address extra = Object_PeekExtra(object);
  for (uint32_t i = used; i < extraSize; ++i) rest.push_back(Board::Load8(extra + i));
  DumpHexBytes(print, rest.data(), uint32_t(rest.size()), "extra");
}

void DumpIndexical(DumpPrintFunction print, RAMReference indexical) {
  const bool names = HaveDebugNamesDatabase();
  const std::string name = names ? Literal(AskIndexicalName(indexical, indexical)) : "<debug names not available>";
  // Resolves one step only, so the target may itself be an indexical; it is then shown by its
  // indexical name. A nil target and one without an object both read as nilObject.
  const RAMReference target = Object_ShallowDirectID(indexical);
  std::string value;
  if (target.IsNil() || !Object_HasObject(target.Value()))
    value = "nilObject";
  else if (IsIndexicalReference(target))
    value = names ? Literal(AskIndexicalName(target, target)) : "<debug names not available>";
  else
    value = Literal(ReferenceDumpText(target, target));
  print("%s\n", ("indexical " + name + " = " + value + ";").c_str());
}

void DumpOneObject(DumpPrintFunction print, RAMReference object, RAMReference script) {
  if (object.IsNil()) return;
  CheckAbort();
  // Indexicals are handled before the existence test because they are written by name and may have
  // no object behind them.
  if (IsIndexicalReference(object)) {
    DumpIndexical(print, object);
    return;
  }
  if (!Object_HasObject(object.Value())) {
    ReportComplaint(__FILE__, __LINE__, "no object to dump at 0x%08lX", static_cast<unsigned long>(object.Value()));
    return;
  }
  // A script gets a listing in place of an instance block, which is how the second call in
  // DumpOneObjectAndScript shows it.
  if (Object_Implements(object, ScriptedMethod_)) {
    DumpScript(print, object);
    return;
  }
  WriteInstanceLine(print, object, script);
  DumpFixedFields(print, object);
  DumpExtraData(print, object);
  print("end instance;\n\n");
}

uint32_t DumpOneObjectAndScript(DumpPrintFunction print, RAMReference object) {
  // The class is asked for its script only when the reference is not an indexical and has an
  // object; other references go on to DumpOneObject with a nil script.
  const bool plain = !IsIndexicalReference(object) && Object_HasObject(object.Value());
  const RAMReference script = plain ? ScriptOfObject(object) : nilObject;
  DumpOneObject(print, object, script);
  if (!script.IsNil()) DumpOneObject(print, script, nilObject);
  return 0;
}

void DumpObject(RAMReference object) {
  WithDebugLogOpen([&] { DumpOneObjectAndScript(DumpPrint, object); });
}

void DeepDumpObject(RAMReference object) {
  // The list is made before the log is opened, so a failure here leaves no open log behind.
  const RAMReference list = Object_OwnedObjects(object);
  OpenLog();
  const RAMReference failure = Try([&] {
    const uint32_t count = list.IsNil() ? 0 : uint32_t(ObjectMethod(list.Value(), operation_Count));
    // List positions start at 1, so the loop includes count itself.
    for (uint32_t i = 1; i <= count; ++i)
      DumpOneObjectAndScript(DumpPrint, RAMReference(uint32_t(ObjectMethod(list.Value(), operation_At, Arguments(i)))));
  });
  CloseLog();
  // The list belongs to this method and is destroyed on success and on failure, before the failure
  // is raised again.
  if (!list.IsNil()) Object_Destroy(list);
  if (!failure.IsNil()) Fail(failure);
}
