// The value formatting on the booted image, which binds no debug names
// database: every number, geometry and character type by a table of stored
// bytes and the text they give, the database's fallback names, references
// (nil, dangling, named by the caller, the owner passed on, outside a dump
// scope, an indexical) and the types without a printed form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DumpingWorld.h"
#include "Environments/Dumping/DebugNames.h"
#include "Environments/Dumping/DumpScope.h"
#include "Environments/Dumping/FieldValueText.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Runtime/System/SystemServices.h"

namespace dumping {
namespace {

using Bytes = std::vector<uint8_t>;

// The tests hand stored bytes to Format and compare plain strings. Namer stands for a dump's own
// naming function; it is static, since it is passed as a plain function, and so what it records is
// static as well.
class FieldValueTextTest : public DumpingWorld {
 protected:
  // A nil result becomes "<nil>", which keeps it apart from an empty text. A nil comment becomes
  // an empty string, so those two are not told apart.
  static std::string Format(FieldTypeCode type, const Bytes& bytes, uint32_t bit = 0, RAMReference target = nilObject,
                            ObjectNamer namer = nullptr, std::string* comment = nullptr) {
    RAMReference note;
    // No length is passed along, so the vector must hold at least as many bytes as the type takes,
    // such as 16 for a box.
    const RAMReference text = FieldValueText(target, bytes.data(), bit, uint32_t(type), namer, &note);
    if (comment != nullptr) *comment = note.IsNil() ? "" : Characters(note);
    return text.IsNil() ? "<nil>" : Characters(text);
  }
  // Most significant byte first, the order in which fields are stored: 1234 gives 00 00 04 D2.
  static Bytes Word(uint32_t n) { return {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)}; }

  // The namer records what it was asked.
  static inline RAMReference namedObject, namedOwner;
  // The two records keep their values between calls and tests. A test that wants to prove the
  // namer was or was not asked must set them to nil first.
  static RAMReference Namer(RAMReference object, RAMReference owner) {
    namedObject = object;
    namedOwner = owner;
    return TextOf(u"(named)");
  }
};

// The bit matters for the booleans, where several share a byte; the other cases leave it 0.
struct ValueCase {
  FieldTypeCode type;
  Bytes bytes;
  uint32_t bit;
  const char* text;
};

// Some values to check by hand: a dot's coordinates count 256ths, so 00000100 is 1.0 and FFFFFE80
// is -384/256 = -1.5. Bit 0 is a byte's top bit, so 0x80 is true at bit 0 and 0x01 at bit 7.
// Unsigned 4096 is still decimal while 4097 turns to hexadecimal, and an address is hexadecimal
// even for 7. Operation 0 loses its prefix, but intrinsic 0 keeps it.
TEST_F(FieldValueTextTest, EveryTypeWithAPrintedFormGivesItsText) {
  // The expected names are the fallbacks with the number in them, which hold only without a
  // database, so the test stops here if there is one.
  ASSERT_FALSE(HaveDebugNamesDatabase()) << "the image binds no database";
  const ValueCase cases[] = {
      {FieldTypeCode::kUnsigned, {0x00, 0x00, 0x10, 0x00}, 0, "4096"},
      {FieldTypeCode::kUnsigned, {0x00, 0x00, 0x10, 0x01}, 0, "0x00001001"},
      {FieldTypeCode::kPointer, {0x00, 0x00, 0x00, 0x07}, 0, "7"},
      {FieldTypeCode::kPointer, {0x80, 0x00, 0x00, 0x00}, 0, "0x80000000"},
      {FieldTypeCode::kAddress, {0x00, 0x00, 0x00, 0x07}, 0, "0x00000007"},
      {FieldTypeCode::kSigned, {0xFF, 0xFF, 0xFF, 0xFB}, 0, "-5"},
      {FieldTypeCode::kSignedShort, {0xFF, 0xF4}, 0, "-12"},
      {FieldTypeCode::kUnsignedShort, {0x00, 0x0C}, 0, "12"},
      {FieldTypeCode::kUnsignedShort, {0xFF, 0xFF}, 0, "65535"},
      {FieldTypeCode::kSignedByte, {0xFF}, 0, "-1"},
      {FieldTypeCode::kUnsignedByte, {0xC8}, 0, "200"},
      {FieldTypeCode::kBoolean, {0x80}, 0, "true"},
      {FieldTypeCode::kBoolean, {0x7F}, 0, "false"},
      {FieldTypeCode::kBoolean, {0x01}, 7, "true"},
      {FieldTypeCode::kBoolean, {0xFE}, 7, "false"},
      {FieldTypeCode::kCharacter, {0x00, 0x41}, 0, "A"},
      {FieldTypeCode::kCharacter, {0x00, 0x7F}, 0, "\x7F"},
      {FieldTypeCode::kCharacter, {0x00, 0xE9}, 0, "\\u00E9"},
      {FieldTypeCode::kCharacter, {0x30, 0x42}, 0, "\\u3042"},
      {FieldTypeCode::kDot, {0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFE, 0x80}, 0, "<1.0,-1.5>"},
      {FieldTypeCode::kBox, {0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0x0A, 0, 0, 0, 0x14, 0}, 0, "<0.0,0.25,10.0,20.0>"},
      {FieldTypeCode::kPixelDot, {0x00, 0x03, 0xFF, 0xFC}, 0, "3,-4"},
      {FieldTypeCode::kPixelBox, {0x00, 0x01, 0x00, 0x02, 0xFF, 0xFD, 0x00, 0x04}, 0, "1,2,-3,4"},
      {FieldTypeCode::kClassNumber, Word(1234), 0, "UnknownClass1234_"},
      {FieldTypeCode::kOperationNumber, Word(0x11), 0, "operation_UnknownOperation17"},
      {FieldTypeCode::kOperationNumber, Word(0), 0, "UnknownOperation0"},
      {FieldTypeCode::kClassOperationNumber, Word(9), 0, "operation_UnknownClassOperation9"},
      {FieldTypeCode::kClassOperationNumber, Word(0), 0, "UnknownClassOperation0"},
      {FieldTypeCode::kIntrinsicNumber, Word(5), 0, "intrinsic_UnknownIntrinsic5"},
      {FieldTypeCode::kIntrinsicNumber, Word(0), 0, "intrinsic_UnknownIntrinsic0"},
  };
  for (const ValueCase& c : cases)
    EXPECT_EQ(Format(c.type, c.bytes, c.bit), c.text) << "type " << uint32_t(c.type);
}

// Fixed values count 65536ths, unlike the 256ths of a dot: 0x00018000 is 98304/65536 = 1.5, and
// 0xFFFF0000 is -65536/65536 = -1.0.
TEST_F(FieldValueTextTest, FixedAndDoubleGiveTheNumeralsOfTheDefaultFormatter) {
  EXPECT_EQ(Format(FieldTypeCode::kFixed, Word(0x00018000)), "1.5");
  EXPECT_EQ(Format(FieldTypeCode::kFixed, Word(0xFFFF0000)), "-1.0");
  // 1.5 as the 64 bits of a double, first word first.
  EXPECT_EQ(Format(FieldTypeCode::kDouble, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}).find("1.5"), 0u);
}

TEST_F(FieldValueTextTest, TypesWithoutAPrintedFormGiveNilAndOnlyTheUnknownOnesAreReported) {
  struct Case {
    uint32_t type;
    bool reported;
  };
  // Type 0 gives nil silently, while the other three also leave a report in the log.
  for (const Case c : {Case{0, false}, Case{21, true}, Case{23, true}, Case{200, true}}) {
    // Cleared in every round, since a report left by the case before would count for this one.
    ClearDebugLog();
    const Bytes bytes(16, 0xAB);
    EXPECT_TRUE(FieldValueText(nilObject, bytes.data(), 0, c.type, nullptr, nullptr).IsNil()) << c.type;
    EXPECT_EQ(DebugLogContains("Need to handle cases that reach here."), c.reported) << c.type;
  }
}

TEST_F(FieldValueTextTest, ReferencesAreNamedByTheCallerWithTheOwnerUnlessTheyReferToTheTarget) {
  const RAMReference target = Object_NewTransient(kObjectListClass, 0);
  const RAMReference other = Object_NewTransient(kObjectListClass, 0);
  // A value the formatter would not give, so the empty string below proves that the comment was
  // really written.
  std::string comment = "unset";

  EXPECT_EQ(Format(FieldTypeCode::kReference, Word(0), 0, target, &Namer, &comment), "nilObject");
  EXPECT_EQ(comment, "") << "nil is no dangling reference";

  // Reset so that the values checked next can only come from this call.
  namedObject = namedOwner = nilObject;
  EXPECT_EQ(Format(FieldTypeCode::kReference, Word(other.Value()), 0, target, &Namer, &comment), "(named)");
  EXPECT_EQ(namedObject, other);
  EXPECT_EQ(namedOwner, target);
  EXPECT_EQ(comment, "");

  // The owner still holds the target from the previous call, so finding it nil shows that the
  // namer was called again and given no owner.
  EXPECT_EQ(Format(FieldTypeCode::kReference, Word(target.Value()), 0, target, &Namer), "(named)");
  EXPECT_EQ(namedObject, target);
  EXPECT_TRUE(namedOwner.IsNil()) << "a field that refers to its own object has no owner";

  // A reference to an object that no longer exists is never followed.
  const uint32_t gone = other.Value();
  // The number was saved above because the reference is needed as stored bytes after its object is
  // gone.
  Object_Destroy(other);
  ASSERT_FALSE(Object_HasObject(gone));
  namedObject = nilObject;
  EXPECT_EQ(Format(FieldTypeCode::kReference, Word(gone), 0, target, &Namer, &comment), "nilObject");
  char expected[32];
  // A dangling reference reads "nilObject" just like a real nil; this comment, with eight
  // hexadecimal digits, is what tells them apart.
  std::snprintf(expected, sizeof expected, "invalid 0x%08X", gone);
  EXPECT_EQ(comment, expected);
  EXPECT_TRUE(namedObject.IsNil()) << "the namer is not asked for it";
  EXPECT_EQ(Format(FieldTypeCode::kReference, Word(gone), 0, target, &Namer, nullptr), "nilObject")
      << "no comment without a place for one";
}

TEST_F(FieldValueTextTest, AnIndexicalIsNamedAsOneAndNeverOutsideADumpScope) {
  ASSERT_FALSE(iScreen.IsNil());
  ASSERT_TRUE(Object_IsIndexical(iScreen));
  const RAMReference target = Object_NewTransient(kObjectListClass, 0);
  const RAMReference inside = Object_NewTransient(kObjectListClass, 0);
  const RAMReference outside = Object_NewTransient(kObjectListClass, 0);
  const RAMReference list = ObjectList_NewNonOwningList();
  // Only this object goes into the list that later serves as the dump scope; the other one stays
  // out to be refused.
  ObjectMethod(list.Value(), kAddLastOperation, Arguments(inside.Value()));

  // Without a database the indexical's name is not available.
  EXPECT_EQ(Format(FieldTypeCode::kReference, Word(iScreen.Value()), 0, target, &Namer),
            "<debug names not available>");

  // An indexical bound to nothing keeps its name and is no dangling reference.
  std::string comment = "unset";
  // Nothing is bound to this indexical on an image without a database, yet it is treated as an
  // indexical first and not as a reference to a missing object.
  EXPECT_EQ(Format(FieldTypeCode::kReference, Word(iDebugNamesDatabase.Value()), 0, target, &Namer, &comment),
            "<debug names not available>");
  EXPECT_EQ(comment, "");

  // From here on a reference to an object that is not in the list is printed as nil, without
  // asking the namer and without a comment.
  SetDumpScope(target, list);
  EXPECT_EQ(Format(FieldTypeCode::kReference, Word(inside.Value()), 0, target, &Namer, &comment), "(named)");
  EXPECT_EQ(Format(FieldTypeCode::kReference, Word(outside.Value()), 0, target, &Namer, &comment), "nilObject");
  EXPECT_EQ(comment, "") << "an object outside the scope is no dangling reference";
  EXPECT_EQ(Format(FieldTypeCode::kReference, Word(iScreen.Value()), 0, target, &Namer),
            "<debug names not available>")
      << "an indexical is never outside";
  // The scope is global state and must be cleared before the test ends. The checks above use
  // EXPECT, which carries on after a failure, so this line is still reached. The same outside
  // object is then named again.
  ClearDumpScope();
  EXPECT_EQ(Format(FieldTypeCode::kReference, Word(outside.Value()), 0, target, &Namer), "(named)");
}

}  // namespace
}  // namespace dumping
