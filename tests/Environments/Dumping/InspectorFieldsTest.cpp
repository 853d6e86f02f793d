// The inspector's rows on the booted image (no debug names database, so no
// class gives fixed-field rows): the header rows, the extra part's element
// and left-over rows, the object state text, and the value texts of rows
// (hexadecimal mode, raw bytes in words, comments and ready texts).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DumpingWorld.h"
#include "SystemNumbers.h"
#include "Environments/Dumping/FieldValueText.h"
#include "Environments/Dumping/InspectorFields.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectFlags.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ScriptedMethod.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

namespace dumping {
namespace {

// One call of the EachInspectorField callback, with its texts copied into C++ strings so that the
// tests can compare rows after the walk has ended.
struct Row {
  // The class the row belongs to; the row for left-over extra bytes carries 0.
  uint32_t classNumber;
  std::string name;
  uint32_t sizeInBits;
  // The field type code, which decides how the bytes are read: 1 is a reference, 16 an unsigned
  // word, and 0 is raw bytes.
  uint32_t type;
  std::string value;  // as the inspector shows it
};

class InspectorFieldsTest : public DumpingWorld {
 protected:
  // Collects the rows of an object in walk order. The callback captures nothing, so everything it
  // needs goes through the void pointer in a Walk. The value text is made inside the callback, so
  // the value pointer is not used once the callback has returned.
  static std::vector<Row> Rows(RAMReference object, bool hexadecimal = false) {
    struct Walk {
      RAMReference object;
      bool hexadecimal;
      std::vector<Row> rows;
    } walk{object, hexadecimal, {}};
    EachInspectorField(
        object,
        [](ClassNumber classNumber, const uint8_t* value, uint32_t size, uint32_t type, RAMReference name,
           RAMReference ready, void* parameter) -> uint32_t {
          Walk& w = *static_cast<Walk*>(parameter);
          // The ready text goes into InspectorValueText together with the bytes, because a row may
          // bring its text along instead of a value to format.
          w.rows.push_back({classNumber.Value(), Characters(name), size, type,
                            Characters(InspectorValueText(w.object, value, size, type, ready, w.hexadecimal))});
          return 0;
        },
        &walk);
    return walk.rows;
  }
  static std::vector<std::string> Names(const std::vector<Row>& rows) {
    std::vector<std::string> names;
    for (const Row& row : rows) names.push_back(row.name);
    return names;
  }
  // Makes an object whose extra part holds 1, 2, 3 and so on, so that a swapped or missing byte
  // shows in the expected text. The numbers wrap after 255.
  static RAMReference WithBytes(uint32_t count) {
    // A script's byte codes: an extra part of plain bytes.
    const RAMReference script = Object_NewTransient(kScriptedMethodClass, 0);
    Object_SetExtraSize(script, count);
    // The extra part must have its size before it is opened, and the address is used only between
    // the begin and end calls.
    const Address extra = Object_BeginModifyExtra(script);
    for (uint32_t i = 0; i < count; ++i) Board::Store8(extra + i, uint8_t(i + 1));
    Object_EndModifyExtra(script);
    return script;
  }
  // Writes eight upper-case digits with leading zeros; with the prefix and the terminator that is
  // 11 characters, which fit the buffer.
  static std::string Hex8(uint32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", n);
    return text;
  }
};

// Class 1 has no fields and the object is made with no extra part, so the three header rows are
// all there is.
TEST_F(InspectorFieldsTest, AnObjectShowsItsHeaderRowsAndNothingElse) {
  const RAMReference object = Object_NewTransient(ClassNumber(1), 0);
  const std::vector<Row> rows = Rows(object);
  ASSERT_EQ(Names(rows), (std::vector<std::string>{"object id", "object size", "object state"}));
  EXPECT_EQ(rows[0].classNumber, 1u);
  EXPECT_EQ(rows[0].type, 1u);
  EXPECT_EQ(rows[0].value, "<debug names not available>") << "the object named by the database";
  EXPECT_EQ(rows[1].type, 16u);
  // The expected size is asked from the object itself, so the test does not depend on how large an
  // object header is.
  EXPECT_EQ(rows[1].value, std::to_string(Object_ObjectSize(object)));
  EXPECT_EQ(rows[2].type, 0u);
  EXPECT_EQ(rows[2].value, "transient");

  // In hexadecimal mode the reference is its 8 digits.
  EXPECT_EQ(Rows(object, true)[0].value, Hex8(object.Value()));
}

TEST_F(InspectorFieldsTest, TenBytesWithoutAListAreOneExtraRowInWords) {
  const std::vector<Row> rows = Rows(WithBytes(10));
  ASSERT_EQ(Names(rows), (std::vector<std::string>{"object id", "object size", "object state", "extra"}));
  EXPECT_EQ(rows[3].classNumber, 0u);
  EXPECT_EQ(rows[3].sizeInBits, 80u);
  // Ten bytes are two full words and a last group of two bytes, which is written as it is and not
  // padded.
  EXPECT_EQ(rows[3].value, "$01020304 05060708 090A");
}

TEST_F(InspectorFieldsTest, RawValuesAreWordsAndBeyond256BitsEndInDots) {
  struct Case {
    uint32_t bytes;
    std::string value;
  };
  // The first 32 bytes as text, from 01020304 to 1D1E1F20. That is exactly 256 bits, the most that
  // is written out.
  std::string eightWords = "$";
  for (uint32_t i = 0; i < 8; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "%s%02X%02X%02X%02X", i == 0 ? "" : " ", 4 * i + 1, 4 * i + 2, 4 * i + 3,
                  4 * i + 4);
    eightWords += word;
  }
  // The last two cases stand on either side of the limit: 32 bytes end without dots, and 300 bytes
  // give the same eight words followed by dots.
  const Case cases[] = {
      {2, "$0102"},
      {4, "$01020304"},
      {5, "$01020304 05"},
      {32, eightWords},
      {300, eightWords + "..."},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.bytes);
    for (uint32_t i = 0; i < c.bytes; ++i) bytes[i] = uint8_t(i + 1);
    // The bytes are passed directly with type 0 and no ready text, so no object is needed and
    // nilObject stands in its place.
    EXPECT_EQ(Characters(InspectorValueText(nilObject, bytes.data(), c.bytes * 8, 0, nilObject, false)), c.value)
        << c.bytes << " bytes";
  }
}

// The list holds one object and one nil reference, which shows that a nil entry still gets a row.
TEST_F(InspectorFieldsTest, ListElementsAreElementRowsOfTheirType) {
  const RAMReference list = ObjectList_NewNonOwningList();
  const RAMReference a = Object_NewTransient(ClassNumber(1), 0);
  ObjectMethod(list.Value(), kAddLastOperation, Arguments(a.Value()));
  ObjectMethod(list.Value(), kAddLastOperation, Arguments(0u));
  const std::vector<Row> rows = Rows(list);
  // Three header rows and two elements must be there before rows 3 and 4 are read. More may
  // follow, because a list's extra part can be larger than its elements need.
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[3].name, "element");
  EXPECT_EQ(rows[3].type, 1u);
  EXPECT_EQ(rows[3].value, "<debug names not available>");
  EXPECT_EQ(rows[4].name, "element");
  EXPECT_EQ(rows[4].value, "nilObject");
  for (size_t i = 5; i < rows.size(); ++i) EXPECT_EQ(rows[i].name, "extra") << "only spare room may follow";
}

// The state text begins with transient or uncommitted, and further properties are added behind
// commas.
TEST_F(InspectorFieldsTest, TheStateRowNamesGenerationSharingAndPurging) {
  // Buffers may be purged.
  const RAMReference transient = Object_NewTransient(Buffer_, 0);
  Object_SetPurgeable(transient, true);
  EXPECT_EQ(Characters(ObjectStateText(transient)), "transient, purgeable");

  const RAMReference persistent = Object_NewSystemPersistent(Buffer_, 0);
  Object_SetSharedState(persistent, SharedStateType(1));
  EXPECT_EQ(Characters(ObjectStateText(persistent)), "uncommitted, shared");
  EXPECT_EQ(Characters(ObjectStateText(Object_NewSystemPersistent(kObjectListClass, 0))), "uncommitted");
}

TEST_F(InspectorFieldsTest, ADanglingReferenceShowsItsCommentAfterAStar) {
  const RAMReference gone = Object_NewTransient(ClassNumber(1), 0);
  // The number is kept before the object is destroyed, since the test needs it for the bytes and
  // for the expected comment.
  const uint32_t value = gone.Value();
  Object_Destroy(gone);
  // Splits the reference with the high byte first, the order in which a value is read from memory
  // here: 0x12345678 becomes 12 34 56 78.
  const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
  EXPECT_EQ(Characters(InspectorValueText(nilObject, bytes, 32, 1, nilObject, false)),
            "nilObject * invalid " + Hex8(value));
  // The same four bytes read as type 16 are a plain number, so no invalid comment appears and the
  // ready text follows the star instead.
  EXPECT_EQ(Characters(InspectorValueText(nilObject, bytes, 32, 16, TextOf(u"ready"), false)),
            Hex8(value) + " * ready");
  // Without value bytes there is nothing to put before the star, and the ready text stands alone.
  EXPECT_EQ(Characters(InspectorValueText(nilObject, nullptr, 16, 0, TextOf(u"ready"), false)), "ready");
}

// The header rows come first, so the walk ends on the object size row and does not reach the extra
// bytes.
TEST_F(InspectorFieldsTest, AWalkStopsAtTheFirstNonZeroAnswer) {
  uint32_t seen = 0;
  EXPECT_EQ(EachInspectorField(
                WithBytes(4),
                [](ClassNumber, const uint8_t*, uint32_t, uint32_t, RAMReference, RAMReference, void* p) -> uint32_t {
                  // The count goes up before the comparison, so the second row answers 9, and that
                  // is what EachInspectorField returns.
                  return ++*static_cast<uint32_t*>(p) == 2 ? 9u : 0u;
                },
                &seen),
            9u);
  EXPECT_EQ(seen, 2u);
}

}  // namespace
}  // namespace dumping
