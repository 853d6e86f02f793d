// Fields of instances: laid out where the class compiler puts them (the
// offsets of its generated headers, for the debugger's fixture classes and
// for every class of the system), formatted by type and written back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassField.h"
#include "Tools/CommonTools/Debugger/PeerglassInstance.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassTestHost.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"
#include "Underpinnings/DataStructures/Assertion.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = PEERGLASS_FIXTURES;
const fs::path kDefinitions = TAVEL_SYSTEM_DEFINITIONS_DIR;
const std::string kFixtureFile = (kFixtures / "PeerglassFixture.cdef.x").string();
constexpr PeerglassUint32 kFixtureClass = 8;
// The block's header word and back reference take the 8 bytes before the data, so tests place the
// window at kObject - 8 and field offsets count from kObject.
constexpr PeerglassAddress kObject = 0x20008;
constexpr PeerglassUint32 kFixtureLength = 92;

// The class compiler's offsets from its headers, in bits: "_Class_field_
// fixedOffset_ byte" or "byte,bit" (bit 0 the most significant).
std::map<std::string, PeerglassUint32> CompilerOffsets(const fs::path& folder) {
  std::map<std::string, PeerglassUint32> offsets;
  // Group 2 is the byte and group 4 the optional bit, so "1,1" gives 1 * 8 + 1 = 9. The whole line
  // must match: a define with anything after the number is passed over. The key keeps its leading
  // underscore, which CompilerOffset relies on.
  std::regex define("#define (_[A-Za-z0-9]+_[A-Za-z0-9_]+)_fixedOffset_ ([0-9]+)(,([0-9]+))?");
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".xph") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
      if (std::regex_match(line, match, define))
        offsets[match[1]] = std::stoul(match[2]) * 8 + (match[4].matched ? std::stoul(match[4]) : 0);
  }
  return offsets;
}

// The classes whose fields lie in a mixin area: the compiler gives their
// offsets within that area, which each class that mixes them in places.
std::set<std::string> MixinClasses(const fs::path& folder) {
  std::set<std::string> mixins;
  // The underscore stays outside the group here, unlike in CompilerOffsets, because the names are
  // looked up by a field's plain className().
  std::regex define("#define _([A-Za-z0-9]+)_linkage_ Mixin");
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".xph") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
      if (std::regex_match(line, match, define)) mixins.insert(match[1]);
  }
  return mixins;
}

// The compiler's offset of a field: its own define, or its first member's
// for a structured field.
bool CompilerOffset(const std::map<std::string, PeerglassUint32>& offsets, const PeerglassField& field,
                    PeerglassUint32* bits) {
  // className() is the class that declares the field, which for an inherited field is not the
  // instance's class: "second" of the fixture is looked up as "_PeerglassFixtureBase_second".
  std::string key = std::string("_") + field.className() + "_" + field.name();
  // The empty suffix comes first, so a field's own define wins over a member's. When none is
  // found, the result is false and *bits is left as it was; callers then skip the field.
  for (const char* suffix : {"", "_left", "_h"}) {
    auto found = offsets.find(key + suffix);
    if (found != offsets.end()) {
      *bits = found->second;
      return true;
    }
  }
  return false;
}

// A block of the fixture class at kObject: its header word and back
// reference in the target's order, then the data.
std::vector<uint8_t> FixtureBlock(bool littleEndian, std::vector<uint8_t> data) {
  // Shorter data is filled up with zeros. The 4 extra bytes are the tail the header counts: 8
  // bytes of header and 96 of data make 104, which is 13 units of 8 bytes, and 104 - 8 - 4 leaves
  // the 92 bytes of fields.
  data.resize(kFixtureLength + 4);
  PeerglassUint32 header = 0x40D;  // 13 units, 4 tail bytes: 92 bytes of data
  std::vector<uint8_t> block;
  // Little-endian gives 0D 04 00 00, big-endian 00 00 04 0D. Only the header is ordered here; the
  // caller must pass data already in the order its test needs.
  for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(header >> (littleEndian ? 8 * i : 24 - 8 * i)));
  block.insert(block.end(), 4, 0);
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

// The host is a member while targets and instances are locals of the tests, so the host outlives
// the targets that hold its callbacks.
class PeerglassFieldTest : public ::testing::Test {
 protected:
  // The context is shared by the whole process, so it is reset before each test to keep one test's
  // state out of the next.
  void SetUp() override { PeerglassContext::process().reset(); }
  // Kind 1 is used for big-endian targets and kind 2 for little-endian ones. A failed load is
  // recorded with EXPECT, since ASSERT cannot be used in a function that returns a value, so the
  // target is returned even then.
  std::unique_ptr<PeerglassTarget> Load(int kind, const std::string& file) {
    std::unique_ptr<PeerglassTarget> target(PeerglassTarget::construct(kind, host.callbacks()));
    EXPECT_EQ(target->LoadSystemXFile(file.c_str()), 0);
    return target;
  }
  // Each call makes a new instance, owned by the caller. Tests that write use a second one to see
  // what the target holds now, because an instance may keep bytes it has read.
  std::unique_ptr<PeerglassInstance> Fixture(PeerglassTarget* target) {
    return std::unique_ptr<PeerglassInstance>(PeerglassInstance::CreateInstance(target, kFixtureClass, kObject));
  }

  PeerglassTestHost host;
};

TEST_F(PeerglassFieldTest, FixtureFieldsLieWhereTheClassCompilerPutThem) {
  // Empty data becomes zeros: this test looks at where the fields lie, not at their values.
  host.addWindow(kObject - 8, FixtureBlock(false, {}));
  auto target = Load(1, kFixtureFile);
  auto instance = Fixture(target.get());
  ASSERT_EQ(instance->FixedFieldsLength(), static_cast<PeerglassInt32>(kFixtureLength));
  auto offsets = CompilerOffsets(kFixtures);
  const auto* fields = instance->Fields();
  ASSERT_NE(fields, nullptr);
  std::map<std::string, PeerglassUint32> laidOut;
  for (const auto& field : *fields) {
    laidOut[field->name()] = field->bitOffset();
    PeerglassUint32 bits = 0;
    // A field without a define is skipped silently, so the fixed offsets below also guard against
    // a comparison that finds nothing to compare.
    if (CompilerOffset(offsets, *field, &bits)) {
      EXPECT_EQ(field->bitOffset(), bits) << field->name();
    }
  }
  // The inherited fields first; the second boolean at bit 9; the class's own
  // fields on the next word; the double on the class's second word.
  EXPECT_EQ(laidOut["small"], 0u);
  EXPECT_EQ(laidOut["second"], 9u);
  // These are the byte places FixtureValues writes to, times eight: count at byte 4, level at 6,
  // ratio at 12, bounds at 20. A changed fixture layout has to be changed in both.
  EXPECT_EQ(laidOut["count"], 32u);
  EXPECT_EQ(laidOut["level"], 48u);
  // Byte 12 is not a multiple of 8: a double starts on a 4-byte word boundary.
  EXPECT_EQ(laidOut["ratio"], 96u);
  EXPECT_EQ(laidOut["bounds"], 160u);
  // Inherited and own fields together, each structured field counted once.
  EXPECT_EQ(fields->size(), 21u);
  EXPECT_EQ(instance->MaxFieldNameLength(), 9);  // "operation"
  EXPECT_STREQ(instance->FieldNamed("second")->className(), "PeerglassFixtureBase");
  EXPECT_EQ(instance->FieldNamed("missing"), nullptr);
}

TEST_F(PeerglassFieldTest, EverySystemClassesFieldsLieWhereTheClassCompilerPutThem) {
  // One zeroed window serves every class in turn. With the object at 0x100010 there is room for
  // the block header before it and 0xFFF0 bytes from its start.
  host.addWindow(0x100000, std::vector<uint8_t>(0x10000));
  auto target = Load(1, TAVEL_SYSTEM_DEBUG_FILE);
  auto offsets = CompilerOffsets(kDefinitions);
  const auto mixins = MixinClasses(kDefinitions);
  int compared = 0;
  std::map<std::string, PeerglassUint32> boxFields;
  PeerglassUint32 count = target->symbolFiles().system().classCount();
  for (PeerglassUint32 n = 1; n <= count; ++n) {
    std::unique_ptr<PeerglassInstance> instance(PeerglassInstance::CreateInstance(target.get(), n, 0x100010));
    // A number for which the symbol file gives no descriptor has no fields to compare.
    if (!instance->classRecord().descriptor()) continue;
    const auto* fields = instance->Fields();
    ASSERT_NE(fields, nullptr) << instance->classRecord().name();
    const std::string className = instance->classRecord().name();
    // Each mixin's fields keep their places within its area: one shift of
    // whole words for all of them, inside the object's fixed fields.
    std::map<std::string, PeerglassUint32> areaStart;
    for (const auto& field : *fields) {
      PeerglassUint32 bits = 0;
      if (!CompilerOffset(offsets, *field, &bits)) continue;
      ++compared;
      if (className == "Box") boxFields[field->name()] = field->bitOffset();
      // Outside a mixin the compiler's offset already counts from the start of the object, so it
      // must match exactly.
      if (mixins.count(field->className()) == 0) {
        EXPECT_EQ(field->bitOffset(), bits) << className << "." << field->name();
        continue;
      }
      // Both values are unsigned, so the subtraction below would wrap to a huge shift if the field
      // lay before its place in the area. The assertion stops the test first.
      ASSERT_GE(field->bitOffset(), bits) << className << "." << field->name();
      const PeerglassUint32 shift = field->bitOffset() - bits;
      EXPECT_EQ(shift % 32, 0u) << className << "." << field->name();
      EXPECT_LT(field->bitOffset(), PeerglassUint32(instance->FixedFieldsLength()) * 8) << className << "." << field->name();
      // The first field seen of a mixin sets the shift, and emplace leaves that entry alone for
      // later ones. If the first field moves by 96 bits, each other field of that mixin in this
      // class must move by 96 too.
      auto [place, fresh] = areaStart.emplace(field->className(), shift);
      if (!fresh) {
        EXPECT_EQ(place->second, shift) << className << "." << field->name();
      }
    }
  }
  // Fields without a define are skipped, so with no headers read the loop would pass without
  // comparing anything. This floor makes that a failure.
  EXPECT_GT(compared, 1000);
  // A box's border follows the view's fields, right after its sound.
  ASSERT_TRUE(boxFields.count("border") && boxFields.count("sound"));
  // The map's operator[] would answer 0 for a missing name, hence the presence check before it.
  // The 32 bits are the one word the sound takes.
  EXPECT_EQ(boxFields["border"], boxFields["sound"] + 32);
}

// Writes the low bytes of the value, the most significant first: 0xFFFE in 2 bytes gives FF FE.
// The data is not grown, so at + bytes must lie within it.
void PutBigEndian(std::vector<uint8_t>& data, size_t at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) data[at + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}

// The fixture's fields with values written by hand, big-endian.
std::vector<uint8_t> FixtureValues() {
  // Bytes not written below stay zero, among them the padding at 2 to 3, 9 to 11 and 73 to 75.
  std::vector<uint8_t> data(kFixtureLength);
  data[0] = 0x7F;                         // small
  // Bit 0 is the most significant, so bit 9 is the second bit of byte 1, 0x80 >> 1 = 0x40, and
  // "first" at bit 8 would be 0x80.
  data[1] = 0x40;                         // second (bit 9) set, first clear
  PutBigEndian(data, 4, 0xBEEF, 2);       // count
  PutBigEndian(data, 6, 0xFFFE, 2);       // level -2
  data[8] = 0x80;                         // flag
  double ratio = 0.25;
  uint64_t ratioBits;
  // The double's bits are taken as an integer, so that PutBigEndian writes them in the target's
  // order whatever the order of the machine running the test.
  std::memcpy(&ratioBits, &ratio, 8);
  PutBigEndian(data, 12, ratioBits, 8);   // ratio
  // Coordinates count in 256ths: 384 / 256 = 1.5, and 0xFFFFFF00 is -256, hence -1.0.
  PutBigEndian(data, 20, 384, 4);         // bounds 1.5, 2.0, -1.0, 0.25
  PutBigEndian(data, 24, 512, 4);
  PutBigEndian(data, 28, 0xFFFFFF00, 4);
  PutBigEndian(data, 32, 64, 4);
  PutBigEndian(data, 36, 384, 4);         // where <1.5, 2.0>
  PutBigEndian(data, 40, 512, 4);
  // The scale counts in 65536ths, not 256ths: 0x18000 is 98304, and 98304 / 65536 = 1.5.
  PutBigEndian(data, 44, 0x18000, 4);     // scale 1.5
  PutBigEndian(data, 48, 1, 2);           // pixels 1, -2, 3, 4
  PutBigEndian(data, 50, 0xFFFE, 2);
  PutBigEndian(data, 52, 3, 2);
  PutBigEndian(data, 54, 4, 2);
  PutBigEndian(data, 56, 10, 2);          // spot 10, 20
  PutBigEndian(data, 58, 20, 2);
  PutBigEndian(data, 60, 6, 4);           // operation 6: Status
  PutBigEndian(data, 64, 0, 4);           // kind 0
  PutBigEndian(data, 68, 'A', 2);         // letter
  PutBigEndian(data, 70, 0x8000, 2);      // offset -32768
  data[72] = 0xF6;                        // tiny -10
  PutBigEndian(data, 76, 0xFFFFFFFF, 4);  // number -1
  PutBigEndian(data, 80, 0xABC, 4);       // amount
  PutBigEndian(data, 84, 0x1234, 4);      // code
  PutBigEndian(data, 88, 0x10000004, 4);  // target
  return data;
}

// The preset text has nine characters, so a formatter that returned 0 without writing would fail
// the length check. A missing field gives "no field", which a test can tell from a field that
// formats as empty.
std::string Formatted(PeerglassInstance& instance, const char* name) {
  char text[PEERGLASS_TEXT_BUFFER_SIZE] = "untouched";
  PeerglassField* field = instance.FieldNamed(name);
  if (!field) return "no field";
  int length = PeerglassFieldFormatValue(field, text, 0, 1);
  EXPECT_EQ(length, static_cast<int>(std::strlen(text))) << name;
  return text;
}

TEST_F(PeerglassFieldTest, ValuesAreFormattedByTheirTypes) {
  host.addWindow(kObject - 8, FixtureBlock(false, FixtureValues()));
  auto target = Load(1, kFixtureFile);
  auto instance = Fixture(target.get());
  // The type decides the text as much as the bits do: count's 0xBEEF stays unsigned and in hex,
  // while level's 0xFFFE is the signed -2. amount drops its leading zeros; code keeps eight
  // digits.
  struct Case {
    const char* field;
    const char* text;
  } cases[] = {
      {"small", "0x7f"},
      {"first", "false"},
      {"second", "true"},
      {"count", "0xbeef"},
      {"level", "-2"},
      {"flag", "true"},
      {"ratio", "0.25"},
      {"bounds", "<1.5, 2.0, -1.0, 0.25>"},
      {"where", "<1.5, 2.0>"},
      {"scale", "1.5"},
      {"pixels", "1, -2, 3, 4"},
      {"spot", "10, 20"},
      {"kind", "0x0"},
      {"letter", "'A'"},
      {"offset", "-32768"},
      {"tiny", "-10"},
      {"number", "-1"},
      {"amount", "0xabc"},
      {"code", "0x00001234"},
  };
  for (const Case& c : cases) EXPECT_EQ(Formatted(*instance, c.field), c.text) << c.field;
}

// Names of numbers come from the loaded symbol files: the fixture's file
// knows neither operation 6 nor class 5, the system's file knows both.
TEST_F(PeerglassFieldTest, NumbersAreFormattedWithTheirNamesWhenAFileKnowsThem) {
  std::vector<uint8_t> values = FixtureValues();
  // The kind field at byte 64 becomes 5, a class number the system's file can name; FixtureValues
  // leaves it 0.
  PutBigEndian(values, 64, 5, 4);
  host.addWindow(kObject - 8, FixtureBlock(false, values));
  {
    auto target = Load(1, kFixtureFile);
    auto instance = Fixture(target.get());
    EXPECT_EQ(Formatted(*instance, "operation"), "6 is an Operation");
    EXPECT_EQ(Formatted(*instance, "kind"), "<unknown> (0x5)");
  }
  // Over the system's file, fields of those kinds at the same places of an
  // object of a system class with room for them.
  auto target = Load(1, TAVEL_SYSTEM_DEBUG_FILE);
  // The fields made below end at byte 68, so the class needs at least that much. More than 92
  // would not fit the block, which still holds the fixture's data.
  PeerglassUint32 roomy = 0;
  for (PeerglassUint32 n = 1; !roomy && n <= target->symbolFiles().system().classCount(); ++n)
    if (PeerglassInt32 length = PeerglassClass(target.get(), n).fixedFieldsLength(); length >= 68 && length <= 92)
      roomy = n;
  ASSERT_NE(roomy, 0u);
  std::unique_ptr<PeerglassInstance> instance(PeerglassInstance::CreateInstance(target.get(), roomy, kObject));
  // Bytes 60 to 63 hold 6 and are read as three different kinds, which shows that the kind chooses
  // the wording. Byte 28 holds the third bound, 0xFFFFFF00, read here as -256, a number without a
  // name.
  struct Case {
    uint32_t kind;
    PeerglassUint32 bitOffset;
    const char* text;
  } cases[] = {
      {kOperationNumberType, 60 * 8, " <System>.Status is operation (6)"},
      {kClassNumberType, 64 * 8, " <System>.Scheduler (0x5)"},
      {kIntrinsicNumberType, 60 * 8, "<System>.RedrawNowOffscreen is intrinsic (6)"},
      {kClassOperationNumberType, 60 * 8, "6 is a ClassOperation"},
      {kIntrinsicNumberType, 28 * 8, "-256 is an Instrinsic"},
  };
  for (const Case& c : cases) {
    // The type, the descriptor and the field point to one another in this order, so declaring them
    // in it destroys the field first.
    DefinedTypeDescriptor type(nullptr, "Number", c.kind);
    FieldDescriptor descriptor(nullptr, "number", &type, false);
    PeerglassField field(instance.get(), &descriptor, c.bitOffset);
    char text[PEERGLASS_TEXT_BUFFER_SIZE];
    EXPECT_EQ(field.FormatValue(text, true), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(PeerglassFieldTest, AnInvalidTypeKindFormatsNothing) {
  host.addWindow(kObject - 8, FixtureBlock(false, FixtureValues()));
  auto target = Load(1, kFixtureFile);
  auto instance = Fixture(target.get());
  DefinedTypeDescriptor type(nullptr, "Nothing", 21);
  FieldDescriptor descriptor(nullptr, "nothing", &type, false);
  PeerglassField field(instance.get(), &descriptor, 0);
  // The reporter is a lambda without a capture, so it can reach only a static vector. As that
  // outlives the test, it is cleared in case the test runs again in the same process.
  static std::vector<std::string> reported;
  reported.clear();
  AssertionReporter previous =
      SetAssertionReporter([](const char* text, const char*, int) { reported.emplace_back(text); });
  char text[PEERGLASS_TEXT_BUFFER_SIZE] = "untouched";
  EXPECT_EQ(field.FormatValue(text, true), 0);
  // The reporter is global, so the previous one is put back as soon as the call is done.
  SetAssertionReporter(previous);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(reported, std::vector<std::string>{"Invalid field type passed to PeerglassField::FormatValue()"});
}

// The bytes of the window that differ from before.
std::vector<size_t> Changed(const std::vector<uint8_t>& before, const PeerglassTestHost& host) {
  std::vector<size_t> changed;
  // Subtracting 8 turns a window index into a data offset: index 14 is byte 6, the first of level.
  // A changed header byte would wrap to a huge number and match no expected list. Bytes outside
  // the block are not compared.
  for (size_t i = 0; i < before.size(); ++i)
    if (host.byteAt(kObject - 8 + static_cast<PeerglassAddress>(i)) != before[i]) changed.push_back(i - 8);
  return changed;
}

TEST_F(PeerglassFieldTest, SettersWriteTheFieldInTargetOrderAndNothingElse) {
  // The bytes are data offsets. The booleans share byte 1, which starts as 0x40: setting first
  // must give 0xC0 with second's bit kept, and clearing second must give 0x00.
  struct Case {
    int kind;
    const char* field;
    PeerglassUint32 value;
    std::vector<size_t> bytes;
    std::vector<uint8_t> written;
  } cases[] = {
      {1, "level", 0x1234, {6, 7}, {0x12, 0x34}},
      {2, "level", 0x1234, {6, 7}, {0x34, 0x12}},
      {1, "amount", 0x01020304, {80, 81, 82, 83}, {1, 2, 3, 4}},
      {2, "amount", 0x01020304, {80, 81, 82, 83}, {4, 3, 2, 1}},
      {1, "tiny", 0x7F, {72}, {0x7F}},
      {1, "first", 1, {1}, {0xC0}},
      {1, "second", 0, {1}, {0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.field << " kind " << c.kind);
    // A host for each case keeps one case's writes out of the next, and being declared before the
    // target it outlives it.
    PeerglassTestHost caseHost;
    // Only the header follows the case's byte order. The values stay big-endian for kind 2 as
    // well, which does not matter here because the old values are never read as numbers.
    std::vector<uint8_t> block = FixtureBlock(c.kind == 2, FixtureValues());
    caseHost.addWindow(kObject - 8, block);
    std::unique_ptr<PeerglassTarget> target(PeerglassTarget::construct(c.kind, caseHost.callbacks()));
    ASSERT_EQ(target->LoadSystemXFile(kFixtureFile.c_str()), 0);
    auto instance = Fixture(target.get());
    ASSERT_EQ(PeerglassFieldSetUnisignedIntegerValue(instance->FieldNamed(c.field), c.value), 0);
    std::vector<size_t> changed = Changed(block, caseHost);
    std::vector<size_t> expected;
    // A byte that already held the value written cannot show up as changed, so it is left out
    // here; the loop below still checks it by value. The 8 skips the header.
    for (size_t i = 0; i < c.bytes.size(); ++i)
      if (block[8 + c.bytes[i]] != c.written[i]) expected.push_back(c.bytes[i]);
    EXPECT_EQ(changed, expected);
    for (size_t i = 0; i < c.bytes.size(); ++i)
      EXPECT_EQ(caseHost.byteAt(kObject + static_cast<PeerglassAddress>(c.bytes[i])), c.written[i]);
  }
}

TEST_F(PeerglassFieldTest, WritesGoToTheTargetAndLeaveTheKeptBytes) {
  std::vector<uint8_t> block = FixtureBlock(false, FixtureValues());
  host.addWindow(kObject - 8, block);
  auto target = Load(1, kFixtureFile);
  auto instance = Fixture(target.get());
  // Asking for the fields makes the instance keep its bytes before anything is written. That is
  // why level still formats as -2 from it after the write, while a new instance reads -3.
  ASSERT_NE(instance->Fields(), nullptr);
  PeerglassField* level = instance->FieldNamed("level");
  EXPECT_EQ(PeerglassFieldSetIntegerValue(level, -3), 0);
  EXPECT_EQ(Formatted(*instance, "level"), "-2");
  auto second = Fixture(target.get());
  EXPECT_EQ(Formatted(*second, "level"), "-3");

  EXPECT_EQ(PeerglassFieldSetDoubleValue(instance->FieldNamed("ratio"), 2.5), 0);
  EXPECT_EQ(Formatted(*Fixture(target.get()), "ratio"), "2.5");
  // A double is refused for a field of another type, and the -3 written above stays.
  EXPECT_EQ(PeerglassFieldSetDoubleValue(level, 2.5), -1);

  // The raw setter writes the field's span: the byte "tiny" and the three
  // bytes of padding before "number".
  const uint8_t raw[4] = {1, 2, 3, 4};
  EXPECT_EQ(PeerglassFieldSetRawValue(instance->FieldNamed("tiny"), raw), 0);
  for (PeerglassAddress i = 0; i < 4; ++i) EXPECT_EQ(host.byteAt(kObject + 72 + i), raw[i]);
  // The first byte of number, which is -1, is still 0xFF: the raw write stopped after its four
  // bytes.
  EXPECT_EQ(host.byteAt(kObject + 76), 0xFF);
  EXPECT_EQ(PeerglassFieldSetRawValue(instance->FieldNamed("tiny"), nullptr), -1);

  // From here the host refuses writes, and each kind of setter must pass that on as -1.
  host.failWrites = true;
  EXPECT_EQ(PeerglassFieldSetIntegerValue(level, 1), -1);
  EXPECT_EQ(PeerglassFieldSetDoubleValue(instance->FieldNamed("ratio"), 1.0), -1);
  EXPECT_EQ(PeerglassFieldSetRawValue(instance->FieldNamed("tiny"), raw), -1);
}

TEST_F(PeerglassFieldTest, ALittleEndianTargetReadsItsOwnOrder) {
  std::vector<uint8_t> values(kFixtureLength);
  // The low byte comes first: FE FF is 0xFFFE, or -2. The scale's bytes 00 80 01 are followed by
  // the zero already at byte 47, giving 0x00018000.
  values[6] = 0xFE;  // level -2, little-endian
  values[7] = 0xFF;
  values[44] = 0x00;  // scale 0x18000
  values[45] = 0x80;
  values[46] = 0x01;
  host.addWindow(kObject - 8, FixtureBlock(true, values));
  auto target = Load(2, kFixtureFile);
  auto instance = Fixture(target.get());
  // The length comes from the header, so 92 shows that it too was read in little-endian order.
  EXPECT_EQ(instance->length(), kFixtureLength);
  EXPECT_EQ(Formatted(*instance, "level"), "-2");
  EXPECT_EQ(Formatted(*instance, "scale"), "1.5");
}

TEST_F(PeerglassFieldTest, EachFieldVisitsInLayoutOrderUntilTheCallbackStops) {
  host.addWindow(kObject - 8, FixtureBlock(false, FixtureValues()));
  auto target = Load(1, kFixtureFile);
  auto instance = Fixture(target.get());
  struct Visit {
    std::vector<std::string> names;
    size_t stopAfter;
  } visit{{}, 3};
  // A result other than 0 continues the walk and 0 ends it: with stopAfter 3 the callback answers
  // 1, 1, 0. Its state travels through the user pointer, as the lambda captures nothing.
  auto callback = [](PeerglassField* field, void* user) {
    auto* v = static_cast<Visit*>(user);
    v->names.emplace_back(PeerglassFieldName(field));
    return v->names.size() < v->stopAfter ? 1 : 0;
  };
  // A walk ended by the callback still counts as a success; -1 is kept for a null callback or for
  // fields that cannot be read.
  EXPECT_EQ(PeerglassInstanceEachField(instance.get(), callback, &visit), 0);
  EXPECT_EQ(visit.names, (std::vector<std::string>{"small", "first", "second"}));
  EXPECT_EQ(PeerglassInstanceEachField(instance.get(), nullptr, &visit), -1);

  // Fields past the memory the host has fail, and nothing is kept.
  PeerglassTestHost shortHost;
  std::vector<uint8_t> shortBlock = FixtureBlock(false, FixtureValues());
  // Of these 40 bytes 8 are header, so the host has only the first 32 of the 92 data bytes the
  // header announces.
  shortBlock.resize(40);
  shortHost.addWindow(kObject - 8, shortBlock);
  std::unique_ptr<PeerglassTarget> shortTarget(PeerglassTarget::construct(1, shortHost.callbacks()));
  ASSERT_EQ(shortTarget->LoadSystemXFile(kFixtureFile.c_str()), 0);
  auto cut = Fixture(shortTarget.get());
  EXPECT_EQ(PeerglassInstanceEachField(cut.get(), callback, &visit), -1);
  // This entry answers 0 when the fields cannot be read, where EachField answers -1.
  EXPECT_EQ(PeerglassInstanceMaxFieldNameLength(cut.get()), 0);
  EXPECT_EQ(Formatted(*cut, "small"), "0x7f");  // read from the target, inside what it has
  // This field lies at bytes 88 to 91, beyond the 32 the host has, so its text is empty and its
  // length 0.
  EXPECT_EQ(Formatted(*cut, "target"), "");
}

}  // namespace
