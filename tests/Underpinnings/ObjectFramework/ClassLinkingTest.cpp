/*
 * Exercises class linking against a simulated cluster: tests build unlinked classes from parts or
 * raw bytes, hand them to the world, then read back the class object, the abbreviated class and
 * the method entries. Place leaves a class unlinked in the cluster, while Add also links it, which
 * pulls in unfinished superclasses first, so superclasses must be placed or added before the class
 * that names them. The helpers at the top fetch the linked results as plain vectors to compare
 * with literal values. Later tests send the reader operations to unlinked classes directly, with
 * good and damaged bytes, and expect iBadObjectFormat for the damaged ones. The last one checks
 * the extra-list header word.
 */
#include "Underpinnings/ObjectFramework/ClassLinking.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ClusterClassWorld.h"
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

using namespace cluster_class_world;

constexpr ClassNumber kA{1390};  // Object; fields 13, 4
constexpr ClassNumber kB{1391};  // A; field 9
constexpr ClassNumber kC{1395};  // B; field 1 (1392 is a system class)
constexpr ClassNumber kM{1393};  // no superclasses (a mixin); field 4
constexpr ClassNumber kD{1394};  // A, M; field 4

// In an inline format word the top bit marks the form, the next three bits hold the count, and the
// formats fill the lower nibbles from the lowest up. 0xA04D has count 2, then nibble D (13), then
// nibble 4.
constexpr uint16_t kFormatsOfA = 0xA04D;  // inline: two words, 13 then 4
constexpr uint16_t kFormatOfB = 0x9009;
constexpr uint16_t kFormatOfC = 0x9001;
constexpr uint16_t kOneIntegerWord = 0x9004;

// A word getter (code kind 0) of the field at the offset declared by the class.
MethodEntry Getter(uint32_t number, ClassNumber declaring, uint32_t offset) {
  // The declaring class sits above the low 12 bits and the offset within that class's own fields
  // sits in them. Getter(0x2f04, kA, 4) stores 1390 << 12 | 4, and linking turns this into an
  // offset within the whole instance. An offset of 4096 or more would run into the class number.
  return MethodEntry::Make(0, number, declaring.Value() << 12 | offset);
}

std::vector<uint32_t> FormatOf(ClassNumber classNumber) {
  ObjectFixedFormat format;
  // Reads the linked result, so the words include those inherited from superclasses and not just
  // the ones the class declares.
  Object_FixedFormat(classNumber, format);
  return std::vector<uint32_t>(format.wordFormats, format.wordFormats + format.numWords);
}

// The class object's operation entry for the number.
MethodEntry LinkedEntry(ClassNumber classNumber, uint32_t number) {
  // Needs a linked class, as it searches the class object's own method list and not those of its
  // superclasses. A number that is not there gives a default MethodEntry, so a missing entry shows
  // up as a mismatch in the caller's comparison.
  ClassObject classObject = ClassObject::Of(Object_ClassFromNumber(classNumber));
  Address entry = SearchMethodList(MethodData(classObject.MethodListAt(classObject.ObjectMethodOffset())), number);
  return entry.IsNil() ? MethodEntry{} : MethodEntry::Load(entry);
}

std::vector<uint32_t> Precedence(ClassNumber classNumber) {
  ClassObject classObject = ClassObject::Of(Object_ClassFromNumber(classNumber));
  std::vector<uint32_t> list;
  // The implementation superclass list is returned in stored order with its duplicates, because
  // the tests check both the order and the total count.
  uint32_t offset = classObject.ImplementationSuperOffset();
  for (uint32_t i = 0; i < classObject.SuperclassCount(offset); ++i)
    list.push_back(classObject.SuperclassAt(offset, i).Value());
  return list;
}

class ClassLinkingTest : public ::testing::Test {
 protected:
  // GoogleTest constructs the fixture anew for each test, so class numbers such as kA can be
  // reused with different parts.
  ClusterClassWorld w;
};

TEST_F(ClassLinkingTest, SuperclassesGetTheirAbbreviatedClassesFirstAndFieldsFollowTheirs) {
  // A and B arrive unlinked; linking C makes A's, B's and then C's
  // abbreviated classes, each holding its superclasses' words first.
  w.Place(kA, {.superclasses = {1}, .fieldsFormat = kFormatsOfA});
  w.Place(kB, {.superclasses = {1390}, .fieldsFormat = kFormatOfB});
  // Placing must not link. Without this check the test could pass with A already prepared before C
  // arrives.
  ASSERT_TRUE(Object_AbbreviatedClassFromNumber(kA).IsNil());
  // Adding C alone has to drive the whole chain, since its instance layout depends on the words of
  // A and B.
  w.Add(kC, {.superclasses = {1391}, .fieldsFormat = kFormatOfC});

  EXPECT_EQ(FormatOf(kA), (std::vector<uint32_t>{13, 4}));
  EXPECT_EQ(FormatOf(kB), (std::vector<uint32_t>{13, 4, 9}));
  EXPECT_EQ(FormatOf(kC), (std::vector<uint32_t>{13, 4, 9, 1}));
  // Four words of four bytes each: two from A, one from B and one from C.
  EXPECT_EQ(Object_FixedSizeByClassNumber(kC), 16u);
  // The abbreviated classes are transient AbbreviatedClass objects, stored as
  // written out by hand: count 4, then 13|4, 9|1.
  RAMReference abbreviated = Object_AbbreviatedClassFromNumber(kC);
  EXPECT_EQ(Object_ClassNumberOfObject(abbreviated), kAbbreviatedClassClass);
  EXPECT_TRUE(Object_NearTransient(abbreviated));
  Address data = Locator::Of(abbreviated).BlockPointer();
  // One count byte plus two bytes of packed formats, two formats to a byte.
  EXPECT_EQ(Object_ObjectSize(abbreviated), 3u);
  EXPECT_EQ(Board::Load8(data), 4);
  // The packed form puts the earlier format in the high nibble: 13 then 4 gives 0xD4. This is the
  // reverse of the inline word, where the first format is in the lowest nibble.
  EXPECT_EQ(Board::Load8(data + 1), 0xD4);
  EXPECT_EQ(Board::Load8(data + 2), 0x91);
  // Only C is linked; its precedence list is nearest first, Object last.
  EXPECT_FALSE(Object_ClassFromNumber(kC).IsNil());
  EXPECT_EQ(Precedence(kC), (std::vector<uint32_t>{1391, 1390, 1}));
}

TEST_F(ClassLinkingTest, ExpandedAccessorsAddTheFieldsOfTheClassesAfterTheDeclaringOne) {
  w.Add(kA, {.superclasses = {1}, .fieldsFormat = kFormatsOfA});
  w.Add(kM, {.fieldsFormat = kOneIntegerWord});
  w.Add(kB, {.superclasses = {1390}, .fieldsFormat = kFormatOfB});
  // C's accessors name three different declaring classes, so the same stored offset 0 must expand
  // differently: to 12 for C's field and to 8 for B's. The fourth entry has 0 above its low 12
  // bits and so names no class.
  w.Add(kC, {.superclasses = {1391},
             .operations = {Getter(0x2f00, kC, 0), Getter(0x2f02, kB, 0), Getter(0x2f04, kA, 4),
                            MethodEntry::Make(0, 0x2f06, 8)},
             .fieldsFormat = kFormatOfC});
  // D: superclass A, mixin M. M's words come first, then A's, then D's own.
  w.Add(kD, {.superclasses = {1390, 1393}, .operations = {Getter(0x2f10, kD, 0), Getter(0x2f12, kA, 0)},
             .fieldsFormat = kOneIntegerWord});
  // Each case holds the code word expected in the class object after linking, not the one passed
  // to Getter.
  struct Case {
    const char* name;
    ClassNumber classNumber;
    uint32_t operation;
    uint32_t codeWord;
  };
  // A class without mixins gets the bare instance offset, as in 8 + 4 + 0 = 12 for C's own field.
  // D's own field lies after 4 bytes of M and 8 of A, also at 12, but its code word carries M's
  // number above the low 12 bits.
  const Case cases[] = {
      {"own field after A's two words and B's one", kC, 0x2f00, 12},
      {"B's field after A's", kC, 0x2f02, 8},
      {"A's field: only Object follows A", kC, 0x2f04, 4},
      {"no declaring class: left alone", kC, 0x2f06, 8},
      // D's precedence list ends with the mixin: the code word names it.
      {"own field after M's word and A's two", kD, 0x2f10, 1393u << 12 | 12},
      {"A's field after M's word", kD, 0x2f12, 1393u << 12 | 4},
  };
  for (const Case& c : cases) {
    MethodEntry entry = LinkedEntry(c.classNumber, c.operation);
    EXPECT_EQ(entry.Number(), c.operation) << c.name;
    EXPECT_EQ(entry.codeAddress, c.codeWord) << c.name;
  }
  // The superclass chain up to Object comes first and the mixin follows it, although the mixin's
  // words come first in the instance. The two orders are independent.
  EXPECT_EQ(Precedence(kD), (std::vector<uint32_t>{1390, 1, 1393}));
  // M's 4, then A's 13 and 4, then D's own 4.
  EXPECT_EQ(FormatOf(kD), (std::vector<uint32_t>{4, 13, 4, 4}));
  // The mixin's fields start at the beginning of D's instances.
  EXPECT_EQ(UncheckedMixinFieldsOffset(kD, kM), 0u);
}

TEST_F(ClassLinkingTest, AnUnlinkedScriptClassLinksAsAScriptClass) {
  w.Add(kA, {.superclasses = {1}});
  // The kind of the unlinked class decides the class of the resulting class object: A, with the
  // default kind, becomes a class with instances, while B becomes a script class.
  w.Add(kB, {.kind = kUnlinkedScriptClassClass, .superclasses = {1390}});
  EXPECT_EQ(Object_ClassNumberOfObject(Object_ClassFromNumber(kA)), kClassWithInstancesClass);
  EXPECT_EQ(Object_ClassNumberOfObject(Object_ClassFromNumber(kB)), kScriptClassClass);
  EXPECT_TRUE(Object_NearTransient(Object_ClassFromNumber(kB)));
}

TEST_F(ClassLinkingTest, ALinkedClassGetsInstancesThatDispatchAndReadInheritedFields) {
  w.Add(kA, {.superclasses = {1}, .operations = {Getter(0x2f20, kA, 4)}, .fieldsFormat = kFormatsOfA});
  w.Add(kB, {.superclasses = {1390},
             .operations = {Getter(0x2f22, kB, 0), NativeEntry(0x2f24, MethodCode<42>())},
             .fieldsFormat = kFormatOfB});
  // The new instance is made through the class's own class method, so this also shows that the
  // linked class object can be dispatched on.
  RAMReference instance(uint32_t(ClassMethod(kB, kNewClassOperation, Arguments(0))));
  ASSERT_FALSE(instance.IsNil());
  // A's two words and B's one make 12 bytes, with B's field at offset 8.
  EXPECT_EQ(Object_ObjectSize(instance), 12u);
  Address data = Locator::Of(instance).BlockPointer();
  // Distinct values go straight into the instance's data, so that a getter reading the wrong word
  // is noticed. Offset 4 is A's second field and offset 8 is B's only one.
  Board::Store32(data + 4, 0x11111111);
  Board::Store32(data + 8, 0x22222222);
  // Creating the instance may already have recorded calls. Clearing them makes entry 0 the send on
  // the next line.
  ClassWorldFixture::ClearCalls();
  EXPECT_EQ(ObjectMethod(instance.Value(), OperationNumber(0x2f24)), 42u);
  ASSERT_EQ(ClassWorldFixture::Calls().size(), 1u);
  EXPECT_EQ(ClassWorldFixture::Calls()[0].receiver, instance.Value());
  EXPECT_EQ(ObjectMethod(instance.Value(), OperationNumber(0x2f20)), 0x11111111u);  // A's getter, inherited
  EXPECT_EQ(ObjectMethod(instance.Value(), OperationNumber(0x2f22)), 0x22222222u);  // B's own
}

// An unlinked class's routines that fill in the caller's list refuse a
// call that gives them none, as a damaged image's method table makes when
// it sends another operation (one without arguments) to them.
TEST_F(ClassLinkingTest, AClassRoutineThatFillsAListRefusesACallThatGivesNone) {
  const RAMReference unlinked = w.Unlinked({.superclasses = {1}});
  // The two routines are reached through the native code table and not by a send, so the test
  // controls the argument words exactly.
  for (uint32_t slot : {12u, 13u}) {
    SCOPED_TRACE(slot);
    const NativeRoutine routine = NativeCodeTable::Routine(SystemRoutineCode::UnlinkedClassCode(slot));
    // Zero in the argument words stands for a list address that was not given. The routine has to
    // refuse before it writes through it.
    const ArgumentWords none{};
    RAMReference failure = Try([&] { routine(unlinked.Value(), none, 0); });
    EXPECT_EQ(failure, iBadObjectFormat);
  }
}

// Classes beyond linking's limits are refused in every build, and the
// cluster keeps nothing of them.
TEST_F(ClassLinkingTest, ClassesBeyondTheLimitsAreRefusedAndForgotten) {
  // Two of the cases' classes take numbers that linked system classes hold.
  for (uint32_t number : {1362u, 1384u}) ClassWorldFixture::ForgetClass(ClassNumber(number));
  // The failure is held by address, so the comparison uses the value the global has when the check
  // runs.
  struct Case {
    const char* name;
    uint32_t top;
    std::function<void()> prepare;  // places or adds the superclasses
    UnlinkedParts parts;
    RAMReference* failure;
  };
  // The entries are all class 1, so the count that is refused is that of the entries and not of
  // distinct classes.
  std::vector<uint16_t> seventeen(17, 1);
  // 1200 .. 1232, each the superclass of the next, none linked.
  auto chainOf33 = [this] {
    for (uint16_t number = 1200; number <= 1232; ++number)
      w.Place(ClassNumber(number), {.superclasses = {uint16_t(number == 1200 ? 1 : number - 1)}});
  };
  // Each case breaks one limit. For the fixed words, 40 inherited and 25 own make 65. For the
  // field offset, class 1366 has two words, so 8 + 4088 = 4096, one more than 12 bits can hold.
  // The accessor case names kA as declaring class although its only superclass is class 1. The
  // last case names superclass 1379, which nobody has placed, and so expects a different failure
  // from the others.
  const Case cases[] = {
      {"17 immediate superclasses", 1380, [] {}, {.superclasses = seventeen}, &iBadObjectFormat},
      {"17 extra interface superclasses", 1381, [] {}, {.superclasses = {1}, .extraInterfaces = seventeen},
       &iBadObjectFormat},
      {"a chain of 33 unfinished classes", 1382, chainOf33, {.superclasses = {1232}}, &iBadObjectFormat},
      {"a superclass cycle", 1383,
       [this] {
         // Both have to be placed, since neither could be linked before the other.
         w.Place(ClassNumber(1360), {.superclasses = {1361}});
         w.Place(ClassNumber(1361), {.superclasses = {1360}});
       },
       {.superclasses = {1360}}, &iBadObjectFormat},
      {"65 ancestors", 1384,
       [this] {
         w.Add(ClassNumber(1362), {.superclasses = {1}});
         // Repeated superclasses are counted each time. Every mention of 1362 brings itself and
         // Object, so five mentions make 10 ancestors. Every mention of 1363 then brings 11, and
         // the six in this case make 66.
         w.Add(ClassNumber(1363), {.superclasses = {1362, 1362, 1362, 1362, 1362}});  // 10 ancestors
       },
       {.superclasses = {1363, 1363, 1363, 1363, 1363, 1363}}, &iBadObjectFormat},
      {"more than 64 fixed words", 1385,
       [this] { w.Add(ClassNumber(1365), {.superclasses = {1}, .outOfLineFormats = std::vector<uint8_t>(40, 4)}); },
       {.superclasses = {1365}, .outOfLineFormats = std::vector<uint8_t>(25, 4)}, &iBadObjectFormat},
      {"a field offset of 4096", 1386,
       [this] { w.Add(ClassNumber(1366), {.superclasses = {1}, .fieldsFormat = 0xA044}); },
       {.superclasses = {1366}, .operations = {Getter(0x2f30, ClassNumber(1386), 4088)}, .fieldsFormat = 0x9004},
       &iBadObjectFormat},
      {"an accessor of a class it does not inherit", 1387, [] {},
       {.superclasses = {1}, .operations = {Getter(0x2f32, kA, 0)}}, &iBadObjectFormat},
      {"a superclass without an unlinked class", 1388, [] {}, {.superclasses = {1379}}, &iClassNotInstalled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs outside Try, so a failure while setting up the superclasses is not mistaken for the
    // expected refusal.
    c.prepare();
    ClassNumber top(c.top);
    RAMReference unlinked = w.Unlinked(c.parts);
    RAMReference failure = Try([&] { w.AddUnlinked(w.transient, top, unlinked); });
    EXPECT_EQ(failure, *c.failure);
    // A refused class must leave no trace: not in the cluster, not in the class list and not among
    // the abbreviated classes. Otherwise a later class could find it as a superclass.
    EXPECT_TRUE(ObjectCluster_UnlinkedClassInClusterByNumber(w.transient, top).IsNil());
    ObjectClusterFields fields(w.transient);
    // The numbers and the classes are kept in two lists that belong together, so taking back an
    // entry has to shorten both.
    EXPECT_EQ(ClusterClassWorld::Send(fields.ScriptClassNumbers(), kCountOperation),
              ClusterClassWorld::Send(fields.ScriptClasses(), kCountOperation));
    EXPECT_TRUE(Object_ClassFromNumber(top).IsNil());
    EXPECT_TRUE(Object_AbbreviatedClassFromNumber(top).IsNil());
  }
  // Within the limits the same shapes link.
  w.Add(ClassNumber(1389), {.superclasses = {1363, 1363, 1363, 1363, 1363}});  // 55 ancestors
  EXPECT_EQ(Precedence(ClassNumber(1389)).size(), 55u);
  // 1366 also comes from the table. Its 8 bytes plus 4084 give 4092, which still fits in 12 bits.
  w.Add(ClassNumber(1367), {.superclasses = {1366}, .operations = {Getter(0x2f34, ClassNumber(1367), 4084)}});
  EXPECT_EQ(LinkedEntry(ClassNumber(1367), 0x2f34).codeAddress, 4092u);
}

// Counterpart of the refused chain of 33. Classes 1240 to 1271 are placed unlinked, and adding
// 1399 has to link them in one go.
TEST_F(ClassLinkingTest, AChainOf32UnfinishedClassesIsLinked) {
  for (uint32_t i = 0; i < 32; ++i) {
    uint16_t number = uint16_t(1240 + i);
    w.Place(ClassNumber(number), {.superclasses = {uint16_t(i == 0 ? 1 : number - 1)}, .fieldsFormat = 0x9004});
  }
  w.Add(ClassNumber(1399), {.superclasses = {1271}, .fieldsFormat = 0x9009});
  // 32 inherited words plus the class's own one. The precedence list below also has 33 entries,
  // but there they are the 32 placed classes and Object.
  EXPECT_EQ(FormatOf(ClassNumber(1399)).size(), 33u);
  EXPECT_EQ(Precedence(ClassNumber(1399)).size(), 33u);
}

// The readers against unlinked classes written out byte by byte.
TEST_F(ClassLinkingTest, ReadersDecodeTheStoredForms) {
  // Only the reference matters here: the script list must hand back the same object.
  RAMReference script = w.world.classes.World().NewObject(ClassNumber(294), 8);
  // This class is not added to a cluster, so nothing is linked and the superclasses need not
  // exist. The readers answer the numbers as stored.
  RAMReference unlinked = w.Unlinked({.superclasses = {1390, 1393},
                                      .operations = {NativeEntry(0x2f40, SystemCode(77))},
                                      .fieldsFormat = 0xA01D,
                                      .intrinsics = {NativeEntry(0x300, SystemCode(78)), NativeEntry(0x302, SystemCode(79))},
                                      .classOperations = {NativeEntry(0x40, SystemCode(80))},
                                      .extraInterfaces = {1394},
                                      .scripts = {script.Value()}});
  // The argument is the address of the caller's record, which the routine fills in. The record
  // type must therefore match the operation, since nothing in the call checks it.
  auto send = [&](OperationNumber op, auto& record) { ObjectMethod(unlinked.Value(), op, Arguments(&record)); };
  ImmediateSuperclassList supers, extras;
  send(kImplementationSuperclassesOperation, supers);
  ASSERT_EQ(supers.numClasses, 2u);
  EXPECT_EQ(supers.classes[0], kA);
  EXPECT_EQ(supers.classes[1], kM);
  send(kExtraInterfaceSuperclassesOperation, extras);
  ASSERT_EQ(extras.numClasses, 1u);
  EXPECT_EQ(extras.classes[0], kD);
  MethodList methods, classMethods;
  send(kObjectMethodsOperation, methods);
  ASSERT_EQ(methods.numMethods, 1u);
  EXPECT_EQ(methods.methods[0].codeAddress, SystemCode(77));
  send(kClassMethodsOperation, classMethods);
  ASSERT_EQ(classMethods.numMethods, 1u);
  EXPECT_EQ(classMethods.methods[0].Number(), 0x40u);
  ObjectFixedFormat format;
  send(kFieldsFormatOperation, format);
  ASSERT_EQ(format.numWords, 2);
  EXPECT_EQ(format.wordFormats[0], 13);
  EXPECT_EQ(format.wordFormats[1], 1);
  ScriptList scripts;
  send(kMethodScriptsOperation, scripts);
  ASSERT_EQ(scripts.numScripts, 1u);
  EXPECT_EQ(scripts.scripts[0].Value(), script.Value());
  EXPECT_EQ(ObjectMethod(unlinked.Value(), kExtractIntrinsicAddressOperation, Arguments(0x302)), SystemCode(79));
  // 0x301 lies between the two stored intrinsics, 0x300 and 0x302. A number without an exact match
  // answers 0 and raises no failure.
  EXPECT_EQ(ObjectMethod(unlinked.Value(), kExtractIntrinsicAddressOperation, Arguments(0x301)), 0u);

  // A class with methods only answers empty parts for the rest.
  RAMReference plain = w.Unlinked({.kind = kUnlinkedClassWithMethodsClass, .superclasses = {1}});
  // The record still holds two words from the earlier call, so a count of 0 proves that the
  // routine wrote it.
  ObjectMethod(plain.Value(), kFieldsFormatOperation, Arguments(&format));
  EXPECT_EQ(format.numWords, 0);
  // A nonzero start value shows that an absent part is reported by writing 0, not by leaving the
  // record alone.
  classMethods.numMethods = 9;
  ObjectMethod(plain.Value(), kClassMethodsOperation, Arguments(&classMethods));
  EXPECT_EQ(classMethods.numMethods, 0u);
  EXPECT_EQ(ObjectMethod(plain.Value(), kExtractIntrinsicAddressOperation, Arguments(0x302)), 0u);
}

TEST_F(ClassLinkingTest, FieldsFormatsDecodeInlineAndOutOfLineAndRefuseBadForms) {
  // An out-of-line form at offset 12: a count byte, then packed formats.
  struct Case {
    const char* name;
    uint16_t word;
    std::vector<uint8_t> tail;  // bytes after a 12-byte fixed part
    bool ok;
    std::vector<uint32_t> formats;
  };
  // Inline formats have 12 bits, so three nibbles are the most that fit and count 4 is refused.
  // Count 0 is refused as well, since a class without fields stores the word 0. Out of line, {5,
  // 0xD4} promises five formats but has bytes for two. The 65 case has 39 bytes after its count
  // where 33 would do, so it is the count that is refused and not the length.
  const Case cases[] = {
      {"none", 0, {}, true, {}},
      {"inline two words", 0xA01D, {}, true, {13, 1}},
      {"inline one word", 0x9004, {}, true, {4}},
      {"inline three words", 0xB9D4, {}, true, {4, 13, 9}},
      {"inline count 0", 0x8004, {}, false, {}},
      {"inline count 4", 0xC004, {}, false, {}},
      {"out of line five words", 12, {5, 0xD4, 0x91, 0xE0}, true, {13, 4, 9, 1, 14}},
      {"out of line past the object", 12, {5, 0xD4}, false, {}},
      {"out of line over 64 words", 12, std::vector<uint8_t>(40, 65), false, {}},
      {"offset past the object", 40, {}, false, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(12, 0);
    // The fields format is the big-endian halfword at offset 4 of the fixed part. The other
    // offsets stay 0, so the remaining parts are absent.
    bytes[4] = uint8_t(c.word >> 8);
    bytes[5] = uint8_t(c.word);
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    RAMReference unlinked = w.FromBytes(kUnlinkedClassWithInstancesClass, bytes);
    ObjectFixedFormat format;
    RAMReference failure = Try([&] { ObjectMethod(unlinked.Value(), kFieldsFormatOperation, Arguments(&format)); });
    EXPECT_EQ(failure.IsNil(), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(failure, iBadObjectFormat) << c.name;
      // A refused read leaves nothing to compare, so the record is not looked at.
      continue;
    }
    EXPECT_EQ(std::vector<uint32_t>(format.wordFormats, format.wordFormats + format.numWords), c.formats) << c.name;
  }
}

TEST_F(ClassLinkingTest, DamagedStructuresAreRefusedNotReadPast) {
  struct Case {
    const char* name;
    uint32_t field;  // which offset field points at the structure
    std::vector<uint8_t> tail;
    OperationNumber operation;
  };
  // A count of 17 followed by 17 complete entries. The list fits in the object, so only the count
  // can be the reason for refusing it.
  std::vector<uint8_t> seventeen = {0, 17};
  for (int i = 0; i < 17; ++i) seventeen.insert(seventeen.end(), {0, 1});
  // The field column is the byte position of the offset in the fixed part: 0 superclasses, 2
  // operations, 8 class operations, 10 extra interfaces. The lists past the end promise more than
  // follows: three superclasses with one present, two method entries with one present, or one
  // entry of which only two bytes are there.
  const Case cases[] = {
      {"superclass list past the end", 0, {0, 3, 0, 1}, kImplementationSuperclassesOperation},
      {"superclass list at an odd offset", 0, {0, 0, 1, 0, 1}, kImplementationSuperclassesOperation},
      {"17 superclasses", 0, seventeen, kImplementationSuperclassesOperation},
      {"extra interfaces past the end", 10, {0, 2, 0, 1}, kExtraInterfaceSuperclassesOperation},
      {"method entries past the end", 2, {0x00, 0x02, 0x00, 0x00, 0x41, 0, 0, 1, 0x10, 0, 0, 1}, kObjectMethodsOperation},
      {"class methods past the end", 8, {0x00, 0x01, 0x00, 0x00, 0x41, 0}, kClassMethodsOperation},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(12, 0);
    // The choice depends on the case's name: one containing "odd" gets offset 13 and a padding
    // byte. Read from 13 the list would have count 0 and fit, so the refusal comes from the
    // alignment. Keep this in mind when renaming cases.
    uint32_t offset = std::string(c.name).find("odd") != std::string::npos ? 13 : 12;
    if (offset == 13) bytes.push_back(0);
    bytes[c.field] = uint8_t(offset >> 8);
    bytes[c.field + 1] = uint8_t(offset);
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    RAMReference unlinked = w.FromBytes(kUnlinkedClassWithInstancesClass, bytes);
    MethodList record;  // large enough for any of the records
    RAMReference failure = Try([&] { ObjectMethod(unlinked.Value(), c.operation, Arguments(&record)); });
    EXPECT_EQ(failure, iBadObjectFormat) << c.name;
  }
}

// Callback for the walk over code addresses. It records the value before changing it, so the
// vector shows what was stored when the walk arrived. The raw argument must be the vector of the
// test.
uint32_t Relocate(uint32_t* codeAddress, void* raw) {
  auto* seen = static_cast<std::vector<uint32_t>*>(raw);
  seen->push_back(*codeAddress);
  *codeAddress += 0x100;
  return 0;
}

TEST_F(ClassLinkingTest, EachCodeAddressVisitsNativeEntriesOfEveryListAndRelocatesThemWhenModifying) {
  // The getter's code word is a field offset and not an address, so relocating it would corrupt
  // the accessor. It must not turn up in the walk.
  RAMReference unlinked = w.Unlinked({.superclasses = {1},
                                      .operations = {NativeEntry(0x2f50, SystemCode(0x51)), Getter(0x2f52, kA, 0)},
                                      .intrinsics = {NativeEntry(0x300, SystemCode(0x53))},
                                      .classOperations = {NativeEntry(0x40, SystemCode(0x52))}});
  std::vector<uint32_t> seen;
  auto walk = [&](bool modify, bool withoutShadowing) {
    // Cleared for each walk, so the vector holds the addresses of the latest walk only.
    seen.clear();
    return ObjectMethod(unlinked.Value(), kEachCodeAddressInClassOperation,
                        Arguments(reinterpret_cast<ArgumentWord>(&Relocate), &seen, modify ? 1 : 0,
                                  withoutShadowing ? 1 : 0));
  };
  EXPECT_EQ(walk(false, false), 0u);
  // The order is operations, class operations, intrinsics.
  EXPECT_EQ(seen, (std::vector<uint32_t>{SystemCode(0x51), SystemCode(0x52), SystemCode(0x53)}));
  walk(false, false);  // unchanged without modify
  EXPECT_EQ(seen[0], SystemCode(0x51));
  walk(true, false);
  walk(true, true);
  // The first modifying walk stores 0x151, and the second sees that value and stores 0x251. The
  // intrinsic read below therefore answers 0x53 + 0x200 = 0x253.
  EXPECT_EQ(seen, (std::vector<uint32_t>{SystemCode(0x151), SystemCode(0x152), SystemCode(0x153)}));
  EXPECT_EQ(ObjectMethod(unlinked.Value(), kExtractIntrinsicAddressOperation, Arguments(0x300)), SystemCode(0x253));
}

// The extra-list header as the format intrinsics see it.
TEST_F(ClassLinkingTest, ExtraListFormatRoundTripsThroughTheHeaderWord) {
  RAMReference list = w.Unlinked({.superclasses = {1}, .scripts = {0, 0, 0}});
  ObjectExtraListFormat format;
  Object_ExtraListFormat(list, format);
  EXPECT_EQ(format, (ObjectExtraListFormat{3, 14, 0}));
  Object_SetExtraListFormat(list, {2, 13, 0xA});
  // The header word directly follows the fixed part: the top nibble is the third member, the next
  // nibble the format, and the low 24 bits the count. {2, 13, 0xA} gives 0xAD000002.
  Address header = Locator::Of(list).BlockPointer() + UnlinkedClassFields::withInstancesSize;
  EXPECT_EQ(Board::Load32(header), 0xAD000002u);
  Object_ExtraListFormat(list, format);
  EXPECT_EQ(format, (ObjectExtraListFormat{2, 13, 0xA}));
  // Too-wide fields keep to their bits.
  Object_SetExtraListFormat(list, {0x1000001, 0x1F, 0x13});
  // 0x1000001 keeps its low 24 bits, 1, while 0x1F and 0x13 keep their low nibbles, F and 3. A
  // wide value must not spill into its neighbour.
  EXPECT_EQ(Board::Load32(header), 0x3F000001u);

  // Without scripts there is no list header. Reading has to reset the record, which still holds
  // the previous format, and setting must not overwrite data that is no header.
  RAMReference plain = w.Unlinked({.superclasses = {1}});
  Object_ExtraListFormat(plain, format);
  EXPECT_EQ(format, ObjectExtraListFormat{});
  Object_SetExtraListFormat(plain, {1, 4, 0});  // not a list: left alone
  Object_ExtraListFormat(plain, format);
  EXPECT_EQ(format, ObjectExtraListFormat{});

  ObjectWordsFormat both;
  w.Add(kA, {.superclasses = {1}, .fieldsFormat = kFormatsOfA});
  RAMReference instance(uint32_t(ClassMethod(kA, kNewClassOperation, Arguments(0))));
  // The combined reader answers both halves: the fixed words come from the class and the extra
  // part from the object, which has none here.
  EXPECT_TRUE(Object_ObjectFormat(instance, both));
  EXPECT_EQ(both.fixedFormat.numWords, 2);
  EXPECT_EQ(both.fixedFormat.wordFormats[0], 13);
  EXPECT_EQ(both.extraFormat.numRuns, 0);
}

}  // namespace
