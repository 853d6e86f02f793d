// The method lists of linked classes: which list a method goes into, the
// count halfword, the search hint and its bitmap, and the entries' code
// kinds and code words, against bytes written out by hand in both heap
// byte orders.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HeapUnits.h"
#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedMethod.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/MethodListWriter.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

using Unit = HeapUnit;

// The two words of a native method's entry, its code word still 0.
void AddNativeEntries(std::vector<Unit>& units, const std::vector<uint32_t>& numbers) {
  for (uint32_t number : numbers) {
    // The top byte is the code kind, 0x41 for native code, and the operation number is or-ed in
    // below it: number 10 gives 0x4100000A.
    units.push_back(W(0x41000000 | number));
    units.push_back(W(0));
  }
}

// The fixture owns the descriptors and classes, while the helpers hand out plain pointers to them.
// These stay valid as the vectors grow, because each object has its own allocation. Methods and
// fields are handed over to their class's lists.
class MethodListWriterTest : public ::testing::Test {
 protected:
  LinkedClass* NewClass(const char* name, uint32_t number) {
    classes.push_back(std::make_unique<LinkedClass>(&package, name));
    classes.back()->setNumber(number);
    return classes.back().get();
  }

  OperationDescriptor* NewOperation(uint32_t number, uint32_t kind = kOperation) {
    std::string name = "op" + std::to_string(operations.size());
    operations.push_back(std::make_unique<OperationDescriptor>(&package, kind, name.c_str()));
    operations.back()->setNumber(number);
    return operations.back().get();
  }

  // The method goes only into the class's unsorted list. A test must call sortMethods before it
  // looks at operationMethods, intrinsicMethods or classOperationMethods. With no field set, the
  // entry is written as native code.
  LinkedMethod* AddNative(LinkedClass* owner, uint32_t number, uint32_t kind = kOperation) {
    auto* method = new LinkedMethod(NewOperation(number, kind));
    owner->methods.append(method);
    return method;
  }

  // The offset is in bits, as the field descriptor has it: 16 stands for byte 2.
  FieldDescriptor* AddField(LinkedClass* owner, uint32_t typeKind, uint32_t bitOffset) {
    types.push_back(std::make_unique<DefinedTypeDescriptor>(&package, "T", typeKind));
    auto* field = new FieldDescriptor(owner, "f", types.back().get(), false);
    field->bitOffset = bitOffset;
    owner->fields.append(field);
    return field;
  }

  // What sets an accessor apart from a native method here is its field and flavor. The default
  // number will do where a test doesn't look at it.
  LinkedMethod* AddAccessor(LinkedClass* owner, FieldDescriptor* field, uint32_t flavor, uint32_t number = 50) {
    auto* method = new LinkedMethod(NewOperation(number));
    method->field = field;
    method->accessorKind = flavor;
    owner->methods.append(method);
    return method;
  }

  // The list written at the start of a web, the offset slot in a second
  // web that stands for the class block.
  Bytes Emit(const LinkedClass& owner, const MethodList& list, bool withHint, bool bigEndian) {
    ByteWeb web(bigEndian ? 1 : 0);
    ByteWebPosition base, slot;
    web.markPosition(base);
    web.reserveHalfword(slot);
    // The slot takes bytes 0 and 1 and the padding bytes 2 and 3, so the list starts at offset 4.
    // The checks below and the returned range depend on that.
    web.alignWord();
    emitMethodList(owner, web, list, base, slot, nullptr, nullptr, withHint);
    Bytes all = WebBytes(web);
    // The length computed in advance must agree with what is really written, hint and bitmap
    // included.
    EXPECT_EQ(all.size() - 4, methodListLength(owner, list, withHint));
    // Only the low byte of the slot is read: index 1 in big-endian order, index 0 in
    // little-endian. The list must have an entry, since an empty one leaves its slot at 0 and
    // would fail here.
    EXPECT_EQ(all[bigEndian ? 1 : 0], 4) << "the offset slot names the list";
    return Bytes(all.begin() + 4, all.end());
  }

  // Members are destroyed in reverse order, so the package, to which the descriptors and classes
  // were given a pointer, has to be declared first.
  PackageDescriptor package{"Mail"};
  std::vector<std::unique_ptr<OperationDescriptor>> operations;
  std::vector<std::unique_ptr<TypeDescriptor>> types;
  std::vector<std::unique_ptr<LinkedClass>> classes;
};

TEST_F(MethodListWriterTest, TheSearchHintFollowsTheNumbersAndTheClassSetting) {
  struct Case {
    const char* what;
    std::vector<uint32_t> numbers;
    uint32_t hintSetting;
    bool withHint;
    std::vector<Unit> head;  // count and hint, before the entries
  };
  // The count carries the flag 0x8000 when the numbers fit in 16 bits. A hint then gives the
  // lowest and the highest number; the next halfword repeats the highest if a bitmap follows and
  // is 0 if not. The bitmap starts at the lowest number with the top bit: 10, 11, 12, 14, 15 give
  // 11101100, or 0xEC. The ranges named are highest less lowest, so 1 to 258 is 257.
  const std::vector<Case> cases = {
      {"four entries: no bitmap", {10, 12, 13, 40}, 0, true, {H(0x8004), H(8), H(10), H(40), H(0), H(0)}},
      {"five entries in a short range: bitmap",
       {10, 11, 12, 14, 15},
       0,
       true,
       {H(0x8005), H(8), H(10), H(15), H(15), B(0xEC), B(0)}},
      {"a bitmap of two bytes", {1, 2, 3, 4, 9}, 0, true, {H(0x8005), H(8), H(1), H(9), H(9), B(0xF0), B(0x80)}},
      {"a range of 257: no bitmap", {1, 2, 3, 4, 258}, 0, true, {H(0x8005), H(8), H(1), H(258), H(0), H(0)}},
      {"setting 0 and a range of 2001: no hint", {1, 2002}, 0, true, {H(0x8002), H(0)}},
      {"setting 2 and a range of 2001: hint", {1, 2002}, 2, true, {H(0x8002), H(8), H(1), H(2002), H(0), H(0)}},
      {"setting 1: no hint", {10, 12}, 1, true, {H(0x8002), H(0)}},
      {"not asked for: no hint", {10, 12}, 2, false, {H(0x8002), H(0)}},
  };
  for (const Case& c : cases)
    for (bool bigEndian : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (bigEndian ? ", big-endian" : ", little-endian"));
      // Each round needs a class of its own, or the methods of earlier rounds would be in the list
      // too.
      LinkedClass* owner = NewClass("Shape", 300);
      owner->dispatcherHintData = c.hintSetting;
      // Added out of order: the list is sorted.
      for (auto n = c.numbers.rbegin(); n != c.numbers.rend(); ++n) AddNative(owner, *n);
      sortMethods(*owner);
      std::vector<Unit> expected = c.head;
      // The entries are expected in the order of c.numbers, so each case must give its numbers in
      // ascending order.
      AddNativeEntries(expected, c.numbers);
      EXPECT_EQ(Emit(*owner, owner->operationMethods, c.withHint, bigEndian), Laid(expected, bigEndian));
    }
}

TEST_F(MethodListWriterTest, MethodsAreSortedIntoThreeListsByOperationKind) {
  LinkedClass* owner = NewClass("Shape", 300);
  // Kinds and numbers are mixed on purpose, so that neither the grouping nor the order can come
  // out right by keeping the order of insertion.
  const struct {
    uint32_t number;
    uint32_t kind;
  } methods[] = {{40, kOperation},         {7, kIntrinsicMember},          {30, kClassOperation},
                 {20, kAttributeGetter},   {6, kOperationMadeIntrinsic},   {5, kClassOperationMadeIntrinsic},
                 {4, kLibraryFunction},    {21, kAttributeSetter},         {10, kClassOperation}};
  for (const auto& m : methods) AddNative(owner, m.number, m.kind);
  sortMethods(*owner);
  auto numbers = [](const MethodList& list) {
    std::vector<uint32_t> result;
    for (LinkedMethod* method : list) result.push_back(method->operation->getNumber());
    return result;
  };
  // Attribute getters and setters go in with the plain operations, sorted by number alone.
  EXPECT_EQ(numbers(owner->operationMethods), (std::vector<uint32_t>{20, 21, 40}));
  // An operation made intrinsic leaves its former list: number 5 was a class operation, yet it is
  // found here and not among the class operations.
  EXPECT_EQ(numbers(owner->intrinsicMethods), (std::vector<uint32_t>{4, 5, 6, 7}));
  EXPECT_EQ(numbers(owner->classOperationMethods), (std::vector<uint32_t>{10, 30}));
  EXPECT_TRUE(owner->allNumbersFitIn16Bits);
  // Sorting again starts afresh.
  sortMethods(*owner);
  // If the lists weren't emptied first, the second sort would leave six methods here.
  EXPECT_EQ(owner->operationMethods.size(), 3u);
}

TEST_F(MethodListWriterTest, ANumberBeyondSixteenBitsTakesTheHintAndTheFlagFromEveryList) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    LinkedClass* owner = NewClass("Shape", 300);
    // 70000 is above 65535, the most a halfword of the hint could hold.
    AddNative(owner, 70000);
    AddNative(owner, 10);
    AddNative(owner, 12, kClassOperation);
    sortMethods(*owner);
    EXPECT_FALSE(owner->allNumbersFitIn16Bits);
    std::vector<Unit> operations = {H(2), H(0)};
    AddNativeEntries(operations, {10, 70000});
    EXPECT_EQ(Emit(*owner, owner->operationMethods, true, bigEndian), Laid(operations, bigEndian));
    // The flag belongs to the class, not to the list: number 12 would fit, but the count is still
    // 1 and not 0x8001, because of 70000 in the other list.
    std::vector<Unit> classOperations = {H(1), H(0)};
    AddNativeEntries(classOperations, {12});
    EXPECT_EQ(Emit(*owner, owner->classOperationMethods, false, bigEndian), Laid(classOperations, bigEndian));
  }
}

TEST_F(MethodListWriterTest, ListOffsetsArePatchedFromEachBaseAndAnEmptyListWritesNothing) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    LinkedClass* owner = NewClass("Shape", 300);
    AddNative(owner, 10);
    sortMethods(*owner);
    ByteWeb web(bigEndian ? 1 : 0);
    ByteWebPosition secondBase, secondSlot, base, slot, emptySlot;
    web.markPosition(secondBase);
    web.reserveHalfword(secondSlot);
    // The filler halfwords between the slots show that patching an offset changes no byte beside
    // it.
    web.emitHalfword(0xFFFF);
    web.markPosition(base);
    web.reserveHalfword(slot);
    web.emitHalfword(0xEEEE);
    web.reserveHalfword(emptySlot);
    web.emitHalfword(0xDDDD);
    emitMethodList(*owner, web, owner->operationMethods, base, slot, &secondBase, &secondSlot, false);
    // With no methods to write, the call must leave its slot at 0 and add nothing after the first
    // list.
    emitMethodList(*owner, web, owner->intrinsicMethods, base, emptySlot, nullptr, nullptr, false);
    // The list starts at byte 12. Counted from the second base at byte 0 that is 12, and from the
    // base at byte 4 it is 8.
    std::vector<Unit> expected = {H(12), H(0xFFFF), H(8), H(0xEEEE), H(0), H(0xDDDD), H(0x8001), H(0)};
    AddNativeEntries(expected, {10});
    EXPECT_EQ(WebBytes(web), Laid(expected, bigEndian));
  }
}

TEST_F(MethodListWriterTest, AccessorCodeKindsFollowTheFieldType) {
  struct Case {
    uint32_t typeKind;
    uint32_t flavor;
    uint32_t bitOffset;
    uint32_t kind;
  };
  // For plain getters and setters the setter's kind is the getter's plus 1. A boolean's kind also
  // holds its bit within the byte: 6 + 2 * (bitOffset % 8), plus 1 for a setter. Bit offset 13 is
  // bit 5, which gives 16 and 17; a setter at bit 7 gives 21. For a reference the flavor decides
  // as well, so text and shared accessors have kinds of their own.
  const Case cases[] = {
      {kReferenceType, kFieldGetter, 0, 22},
      {kReferenceType, kFieldSetter, 0, 23},
      {kReferenceType, kTextFieldGetter, 0, 32},
      {kReferenceType, kTextFieldSetter, 0, 33},
      {kReferenceType, kSharedSetter, 0, 37},
      {kBooleanType, kFieldGetter, 13, 16},
      {kBooleanType, kFieldSetter, 13, 17},
      {kBooleanType, kFieldGetter, 0, 6},
      {kBooleanType, kFieldSetter, 7, 21},
      {kOperationNumberType, kFieldGetter, 0, 26},
      {kOperationNumberType, kFieldSetter, 0, 27},
      {kPixelDotType, kFieldGetter, 0, 0},
      {kSignedType, kFieldSetter, 0, 1},
      {kFixedType, kFieldGetter, 0, 0},
      {kUnsignedType, kFieldSetter, 0, 1},
      {kSignedByteType, kFieldGetter, 0, 4},
      {kUnsignedByteType, kFieldSetter, 0, 5},
      {kDataPointerType, kFieldGetter, 0, 34},
      {kDataPointerType, kFieldSetter, 0, 35},
      {kSignedShortType, kFieldGetter, 0, 2},
      {kUnsignedShortType, kFieldSetter, 0, 3},
      {kCharacterType, kFieldGetter, 0, 2},
      {kClassNumberType, kFieldGetter, 0, 24},
      {kClassNumberType, kFieldSetter, 0, 25},
      {kClassOperationNumberType, kFieldGetter, 0, 28},
      {kClassOperationNumberType, kFieldSetter, 0, 29},
      {kIntrinsicNumberType, kFieldGetter, 0, 30},
      {kIntrinsicNumberType, kFieldSetter, 0, 31},
  };
  LinkedClass* owner = NewClass("Shape", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE("type kind " + std::to_string(c.typeKind) + ", flavor " + std::to_string(c.flavor));
    FieldDescriptor* field = AddField(owner, c.typeKind, c.bitOffset);
    // The direction is passed separately from the flavor and has to agree with it, so a new setter
    // flavor in the table must be added here too.
    bool setter = c.flavor == kFieldSetter || c.flavor == kTextFieldSetter || c.flavor == kSharedSetter;
    EXPECT_EQ(accessorCodeKind(*field, c.flavor, setter), c.kind);
  }
  // Kind 0 is also what an unknown field type gives, so the kinds alone wouldn't show that the
  // types with kind 0 were really recognized.
  EXPECT_FALSE(toolRun().errorReported);
}

TEST_F(MethodListWriterTest, AFieldTypeWithoutAccessorsIsReportedAndGivesKindZero) {
  LinkedClass* owner = NewClass("Shape", 1);
  for (uint32_t typeKind : {kDoubleType, kDotType, kBoxType, kPixelBoxType, kScalarType, kStructureType}) {
    SCOPED_TRACE("type kind " + std::to_string(typeKind));
    // The settings are shared by all tests in the process, so each type starts from the defaults.
    linkSettings() = LinkSettings();
    FieldDescriptor* field = AddField(owner, typeKind, 0);
    // The capture has to exist before the call. A new one each time round means that the text
    // compared is this type's single message.
    testsupport::OutputCapture capture;
    EXPECT_EQ(accessorCodeKind(*field, kFieldGetter, false), 0u);
    EXPECT_EQ(capture.text(), "Error: internal error: unknown field type\n");
    EXPECT_TRUE(toolRun().errorReported);
  }
}

TEST_F(MethodListWriterTest, AccessorEntriesCarryTheLayoutBaseAndTheFieldOffset) {
  for (bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    // Class 1 as layout base: its number is written as 0.
    LinkedClass* root = NewClass("Object", 1);
    LinkedClass* leaf = NewClass("Leaf", 301);
    // The inherited part is the total length less the class's own: 12 - 4 = 8, so the fields of
    // this class start at byte 8.
    leaf->layoutBase = root;
    leaf->ownFixedLength = 4;
    leaf->totalFixedLength = 12;
    // A class of its own layout base inherits nothing.
    LinkedClass* own = NewClass("Own", 302);
    own->layoutBase = own;
    own->ownFixedLength = 8;
    own->totalFixedLength = 8;
    // A layout base other than class 1.
    LinkedClass* based = NewClass("Based", 303);
    based->layoutBase = own;
    based->ownFixedLength = 4;
    based->totalFixedLength = 12;

    // The code word is the layout base's number << 12 or-ed with the field's byte offset. Bit 16
    // is byte 2, added to the inherited 8.
    AddAccessor(leaf, AddField(leaf, kSignedType, 16), kFieldGetter, 60);
    // Bit 13 lies in byte 1, hence 8 + 1. The remaining bit 5 is not in the code word but in the
    // kind, 17, which is the 0x11 in the entry's top byte.
    AddAccessor(leaf, AddField(leaf, kBooleanType, 13), kFieldSetter, 61);
    // Here 8 - 8 leaves nothing inherited, so bit 32 is simply byte 4, and the class's own number
    // 302 goes into the code word.
    AddAccessor(own, AddField(own, kReferenceType, 32), kTextFieldGetter, 62);
    // The code word names the layout base, 302, and not the class that declares the field, 303.
    AddAccessor(based, AddField(based, kUnsignedShortType, 0), kFieldSetter, 63);
    std::vector<Unit> expected;
    for (LinkedClass* owner : {leaf, own, based}) {
      sortMethods(*owner);
      ByteWeb web(bigEndian ? 1 : 0);
      // The entries are written without the list's head, so the bytes hold only the two words of
      // each method.
      for (LinkedMethod* method : owner->operationMethods) emitMethodEntry(*method, web);
      Bytes got = WebBytes(web);
      if (owner == leaf)
        expected = {W(0x00000000 | 60), W(8 + 2), W(0x11000000 | 61), W(8 + 1)};
      else if (owner == own)
        expected = {W(0x20000000 | 62), W(302 << 12 | 4)};
      else
        expected = {W(0x03000000 | 63), W(302 << 12 | 8)};
      EXPECT_EQ(got, Laid(expected, bigEndian)) << owner->displayName();
    }
  }
}

TEST_F(MethodListWriterTest, NativeEntriesReserveTheirCodeWord) {
  LinkedClass* owner = NewClass("Shape", 300);
  // 0xFFFFF is the highest number an entry takes. It must leave the kind 0x41 in the top byte
  // untouched.
  LinkedMethod* method = AddNative(owner, 0xFFFFF);
  ByteWeb web(1);
  // A word ahead of the entry makes sure that the recorded position is not just the start of the
  // web.
  web.emitWord(0x12345678);
  emitMethodEntry(*method, web);
  EXPECT_EQ(WebBytes(web), Laid({W(0x12345678), W(0x410FFFFF), W(0)}, true));
  ByteWebPosition start;
  web.markPosition(start);
  // The mark is at the end of the web, byte 12, and the code word at byte 8, so 4 bytes lie
  // between them. This shows that the position kept in the method is that of the second word, not
  // the first.
  EXPECT_EQ(web.offsetOf(method->codeWordPosition, start), 4);
}

TEST_F(MethodListWriterTest, AnAccessorBeyondTheNumberLimitStopsTheLinker) {
  LinkedClass* owner = NewClass("Shape", 1);
  // 1048576 is 0x100000, one more than the highest number that fits in 20 bits.
  LinkedMethod* method = AddAccessor(owner, AddField(owner, kSignedType, 0), kFieldGetter, 1048576);
  // The statement runs in a child process, so the exit doesn't end the test program. The text is a
  // regular expression matched against the child's error output, which is why the parentheses are
  // escaped.
  EXPECT_EXIT(
      {
        ByteWeb web(1);
        emitMethodEntry(*method, web);
      },
      ::testing::ExitedWithCode(1), "operation->getNumber\\(\\) < 1048576");
}

}  // namespace
