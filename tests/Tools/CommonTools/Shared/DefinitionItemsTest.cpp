// Definition items: names, numbers and their merges, classes and their
// searches and layout, fields and types, operations, patches, function
// records, indexicals and objects.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/FunctionRecord.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

// With a length given, only that many characters are copied, so 8 keeps Scroller. A length of zero
// leaves a null name and not an empty string, which matters to code that prints names.
TEST(Item, NamesAreCopiedAndALengthOfZeroLeavesNone) {
  PackageDescriptor package("P");
  ClassDescriptor item(&package, "Viewable");
  EXPECT_STREQ(item.getName(), "Viewable");
  item.setName("Scroller and more", 8);
  EXPECT_STREQ(item.getName(), "Scroller");
  item.setName("x", 0);
  EXPECT_EQ(item.getName(), nullptr);
  EXPECT_STREQ(item.packageName(), "P");
  EXPECT_STREQ(item.kindName(), "class");
}

// Zero stands for no number yet. The first argument receives: it borrows a number it lacks and is
// marked as borrowed, keeps its own when the other has none, and on a conflict reports both and
// keeps its own.
TEST(Item, MergeNumberBorrowsAndReportsDifferingOpinions) {
  PackageDescriptor package("P");
  OperationDescriptor none(&package, kOperation, "Draw");
  OperationDescriptor five(&package, kOperation, "Draw");
  five.setNumber(5);
  mergeNumber(&none, &five);
  EXPECT_EQ(none.getNumber(), 5u);
  EXPECT_TRUE(none.isBorrowed());
  OperationDescriptor zero(&package, kOperation, "Draw");
  OperationDescriptor twelve(&package, kOperation, "Draw");
  twelve.setNumber(12);
  mergeNumber(&twelve, &zero);
  EXPECT_EQ(twelve.getNumber(), 12u);
  EXPECT_FALSE(twelve.isBorrowed());
  testsupport::OutputCapture capture;
  PackageDescriptor p("P");
  OperationDescriptor a(&p, kOperation, "X");
  OperationDescriptor b(&p, kOperation, "X");
  a.setNumber(5);
  b.setNumber(7);
  mergeNumber(&a, &b);
  EXPECT_EQ(capture.text(), "Error: differing opinions about the number for operation X: 5 vs. 7\n");
  EXPECT_EQ(a.getNumber(), 5u);
}

// The undefined class is reached three ways, through a superclass list, through a mixin list and
// directly, and still gives one message, so the item itself has to carry the fact that it was
// reported.
TEST(Item, AnUndefinedItemIsReportedOnce) {
  testsupport::OutputCapture capture;
  PackageDescriptor p("P");
  ClassDescriptor a(&p, "A");
  DefinedClassDescriptor b(&p, "B"), c(&p, "C");
  b.inheritsFromList.append(&a);
  c.mixesInWith.append(&a);
  reportUndefinedItem(&b);
  reportUndefinedItem(&c);
  reportUndefinedItem(&a);
  EXPECT_EQ(capture.text(), "Error: class A in package P is not defined\n");
}

// A small hierarchy: Object <- Base <- Derived, with a mixin Mix.
struct Hierarchy {
  // Members are built in the order written, and each descriptor below takes the address of this
  // package, so it has to stay first.
  PackageDescriptor package{"P"};
  DefinedClassDescriptor object{&package, "Object"};
  DefinedClassDescriptor base{&package, "Base"};
  DefinedClassDescriptor derived{&package, "Derived"};
  DefinedClassDescriptor mix{&package, "Mix"};
  DefinedOperationDescriptor draw{&package, kOperation, "Draw"};
  DefinedOperationDescriptor own{&package, kOperation, "Own"};
  DefinedOperationDescriptor mixed{&package, kOperation, "Mixed"};
  // A plain descriptor without a definition. It belongs to no class until a test adds it.
  OperationDescriptor bare{&package, kOperation, "Bare"};
  Hierarchy() {
    base.inheritsFromList.append(&object);
    derived.inheritsFromList.append(&base);
    derived.mixesInWith.append(&mix);
    base.methods.append(new MethodDescriptor(&draw));
    // Own is a method of Derived but is in no operations list, which is what lets the searches
    // tell a method from a declared operation.
    derived.methods.append(new MethodDescriptor(&own));
    mix.methods.append(new MethodDescriptor(&mixed));
    mix.operations.append(&mixed);
    base.operations.append(&draw);
  }
};

// A class counts as inheriting from itself. With the second argument true only superclasses are
// followed; with false mixins count too. The search goes upwards only, so Base does not inherit
// from Derived.
TEST(DefinedClassDescriptor, InheritsFrom) {
  Hierarchy h;
  EXPECT_TRUE(h.derived.inheritsFrom("Derived", true));
  EXPECT_TRUE(h.derived.inheritsFrom("Object", true));
  EXPECT_FALSE(h.derived.inheritsFrom("Mix", true)) << "only through a mixin";
  EXPECT_TRUE(h.derived.inheritsFrom("Mix", false));
  EXPECT_TRUE(h.derived.inheritsFrom(&h.object, true));
  EXPECT_FALSE(h.base.inheritsFrom(&h.derived, false));
}

// The first flag searches the declared operations of superclasses and mixins, the second searches
// the methods of superclasses alone, and with both clear either kind is found anywhere. Mixed
// shows the difference: methods alone miss it, the other two modes find it in Mix.
TEST(DefinedClassDescriptor, FindMethodInItsFourModes) {
  Hierarchy h;
  struct Case {
    const char* name;
    bool declared, methods;
    OperationDescriptor* expected;
    DefinedClassDescriptor* owner;
  } cases[] = {
      {"Draw", false, true, &h.draw, &h.base},      // inherited method
      {"Own", false, true, &h.own, &h.derived},     // own method
      {"Mixed", false, true, nullptr, nullptr},     // only the mixin has it
      {"Mixed", false, false, &h.mixed, &h.mix},    // both clear: the mixin too
      {"Mixed", true, false, &h.mixed, &h.mix},     // declared by the mixin
      {"Draw", true, false, &h.draw, &h.base},      // declared by the superclass
      {"Own", true, false, nullptr, nullptr},       // a method, never declared
      {"Draw", true, true, &h.draw, &h.base},
      {"Nothing", false, false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Starts as null for each case, so the check below also shows that a failed search leaves no
    // owner behind.
    DefinedClassDescriptor* owner = nullptr;
    EXPECT_EQ(h.derived.findMethod(c.name, c.declared, c.methods, &owner), c.expected)
        << c.name << " " << c.declared << c.methods;
    EXPECT_EQ(owner, c.owner) << c.name;
  }
}

// The searches answer from the lists as they are at each search: what a
// class gains after one search is found by the next, the first of two
// entries of one name wins, and replaced entries are seen.
TEST(DefinedClassDescriptor, FindMethodFollowsTheListsBetweenSearches) {
  Hierarchy h;
  DefinedClassDescriptor* owner = nullptr;
  // This miss comes before the additions on purpose: an answer remembered from it would hide the
  // operations appended next.
  EXPECT_EQ(h.derived.findMethod("Later", true, true, &owner), nullptr);
  DefinedOperationDescriptor later{&h.package, kOperation, "Later"}, again{&h.package, kOperation, "Later"};
  h.base.operations.append(&later);
  h.base.operations.append(&again);
  EXPECT_EQ(h.derived.findMethod("Later", true, false, &owner), &later);
  EXPECT_EQ(owner, &h.base);
  // Derived is nearer than Base, so the methods search now ends at Derived and returns the second
  // descriptor, while the declared search above found the first one in Base.
  h.derived.methods.append(new MethodDescriptor(&again));
  EXPECT_EQ(h.derived.findMethod("Later", false, true, &owner), &again);
  EXPECT_EQ(owner, &h.derived);

  // Replacing an entry leaves the list's count as it was, so a search that compared only counts
  // would still find Draw here. Draw remains a method of Base, but the search for declared
  // operations no longer sees it.
  ListIterator<OperationDescriptor*> first(h.base.operations);
  first.replaceCurrent(&h.own);  // Draw's place now holds Own
  EXPECT_EQ(h.derived.findMethod("Draw", true, false, &owner), nullptr);
  EXPECT_EQ(h.derived.findMethod("Own", true, false, &owner), &h.own);
  EXPECT_EQ(owner, &h.base);
}

// Finding an entry that has no definition ends the tool with exit code 1 instead of returning
// null. EXPECT_EXIT runs each search in a child process, so the test itself goes on. The message
// says method or operation according to the list that held the entry.
TEST(DefinedClassDescriptor, FindMethodStopsOnAnOperationWithoutDefinition) {
  Hierarchy h;
  h.derived.methods.append(new MethodDescriptor(&h.bare));
  EXPECT_EXIT(h.derived.findMethod("Bare", false, true, nullptr), ::testing::ExitedWithCode(1),
              "Fatal error: Fully defined method Bare not found");
  h.derived.operations.append(&h.bare);
  EXPECT_EXIT(h.derived.findMethod("Bare", true, false, nullptr), ::testing::ExitedWithCode(1),
              "Fatal error: Fully defined operation Bare not found");
}

// A and B inherit from each other, so no search would reach an end by itself. The level count
// stops the inheritance test, the length sum and all three search modes with the same message.
TEST(DefinedClassDescriptor, ACycleOfClassesEndsTheToolInsteadOfTheStack) {
  PackageDescriptor package("P");
  DefinedClassDescriptor a(&package, "A"), b(&package, "B");
  a.inheritsFromList.append(&b);
  b.inheritsFromList.append(&a);
  EXPECT_EXIT(a.inheritsFrom("Object", true), ::testing::ExitedWithCode(1), "too many superclass levels");
  EXPECT_EXIT(a.fixedFieldsLength(), ::testing::ExitedWithCode(1), "too many superclass levels");
  EXPECT_EXIT(a.findMethod("X", false, false, nullptr), ::testing::ExitedWithCode(1), "too many superclass levels");
  EXPECT_EXIT(a.findMethod("X", true, false, nullptr), ::testing::ExitedWithCode(1), "too many superclass levels");
  EXPECT_EXIT(a.findMethod("X", false, true, nullptr), ::testing::ExitedWithCode(1), "too many superclass levels");
}

// A chain of classes each inheriting from the next: every search finds the
// operation at the far end, with that class as its owner, until the chain
// has more levels than a hierarchy may have; the searches through the
// declared operations, through the methods and through both count the
// levels alike. A mixin near the top sends the declared search off the
// plain chain and back onto it.
TEST(DefinedClassDescriptor, SearchesAlongALongChainCountEveryLevel) {
  constexpr int kAllowed = 33;  // the levels a search may enter
  struct Case {
    bool declared, methods;
    const char* what;
  } cases[] = {{true, false, "declared"}, {false, true, "methods"}, {false, false, "anywhere"}};
  // The shortest chain with a superclass, the longest one allowed, and one level more.
  for (int length : {2, kAllowed, kAllowed + 1}) {
    for (bool withMixin : {false, true}) {
      PackageDescriptor package("P");
      std::vector<std::unique_ptr<DefinedClassDescriptor>> chain;
      // GCC 12 at -O3 takes a literal + string here for an overlapping copy
      // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
      for (int i = 0; i < length; ++i)
        chain.push_back(std::make_unique<DefinedClassDescriptor>(&package, ("C" + std::to_string(i)).c_str()));
#pragma GCC diagnostic pop
      // Element 0 is the most derived class and the last element the root, so a search from the
      // front enters as many levels as the chain has classes.
      for (int i = 0; i + 1 < length; ++i) chain[i]->inheritsFromList.append(chain[i + 1].get());
      // The mixin is empty, so it can change the path of a search but not its result.
      DefinedClassDescriptor mixin(&package, "M");
      if (withMixin) chain[0]->mixesInWith.append(&mixin);
      DefinedOperationDescriptor far(&package, kOperation, "Far");
      // Far is put in both lists of the root so that all three modes can find it.
      chain.back()->operations.append(&far);
      chain.back()->methods.append(new MethodDescriptor(&far));
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " length " + std::to_string(length) + (withMixin ? " with a mixin" : ""));
        DefinedClassDescriptor* owner = nullptr;
        if (length > kAllowed) {
          EXPECT_EXIT(chain[0]->findMethod("Far", c.declared, c.methods, &owner), ::testing::ExitedWithCode(1),
                      "too many superclass levels");
          // The search ended in a child process, so there is no owner or result to check here.
          continue;
        }
        EXPECT_EQ(chain[0]->findMethod("Far", c.declared, c.methods, &owner), &far);
        EXPECT_EQ(owner, chain.back().get());
        // A miss has to walk the whole chain as well, and at 33 classes it still returns null
        // instead of ending the tool.
        EXPECT_EQ(chain[0]->findMethod("Near", c.declared, c.methods, &owner), nullptr);
      }
    }
  }
}

// A total is the class's own length plus those of its superclasses: 8 for Object, 12 for Base, 24
// for Derived. The layout base is the root of the chain, Object for all three.
TEST(DefinedClassDescriptor, ComputeLayout) {
  Hierarchy h;
  h.object.ownFixedLength = 8;
  h.base.ownFixedLength = 4;
  h.derived.ownFixedLength = 12;
  for (DefinedClassDescriptor* c : {&h.object, &h.base, &h.mix, &h.derived}) c->computeLayout();
  EXPECT_EQ(h.object.layoutBase, &h.object);
  EXPECT_EQ(h.object.totalFixedLength, 8u);
  EXPECT_EQ(h.base.layoutBase, &h.object);
  EXPECT_EQ(h.derived.layoutBase, &h.object);
  EXPECT_EQ(h.derived.totalFixedLength, 24u);
  EXPECT_EQ(h.derived.fixedFieldsLength(), 24u);
  EXPECT_EQ(h.derived.flagsA & kFlexibleLayout, 0) << "not flexible without inheriting flexibly";

  // A mixin that inherits flexibly is its own root with a flexible layout;
  // a non-mixin that inherits flexibly is a root but never flexible.
  h.derived.flagsB |= kInheritsFlexibly;
  // Inheriting flexibly cuts the class off from its superclasses' layout, so the total falls from
  // 24 to its own 12. Derived has an entry in mixesInWith and becomes flexible; Base has none and
  // only becomes its own root.
  h.derived.computeLayout();
  EXPECT_EQ(h.derived.layoutBase, &h.derived);
  EXPECT_EQ(h.derived.totalFixedLength, 12u);
  EXPECT_NE(h.derived.flagsA & kFlexibleLayout, 0);
  h.base.flagsB |= kInheritsFlexibly;
  h.base.computeLayout();
  EXPECT_EQ(h.base.flagsA & kFlexibleLayout, 0);
  EXPECT_EQ(h.base.layoutBase, &h.base);
}

// Object and Base both use an extra list, and Base is returned because the walk reaches it after
// Object. The shared extra is set on Object alone, so the two results can be different classes.
TEST(DefinedClassDescriptor, FindExtraClassesTakesTheLastInWalkOrder) {
  Hierarchy h;
  h.object.flagsA |= kUsesExtraList;
  h.base.flagsA |= kUsesExtraList;
  h.object.flagsB |= kUsesSharedExtra;
  DefinedClassDescriptor *list = nullptr, *extra = nullptr;
  h.derived.findExtraClasses(&list, &extra);
  EXPECT_EQ(list, &h.base);
  EXPECT_EQ(extra, &h.object);
}

// Reversing flags A sends bits 0 and 1 to bits 7 and 6, which gives 0xC0. Flags B follow no such
// rule, so each flag is listed with its stored bit and checked in both directions.
TEST(ClassFlags, StoredBytesFollowTheRecordLayout) {
  // Flags A reversed; flags B permuted.
  EXPECT_EQ(storedFlagsA(kClassFlagA0 | kClassFlagA1), 0xC0);
  EXPECT_EQ(storedFlagsA(kUsesExtraList), 0x01);
  EXPECT_EQ(storedFlagsA(kAbstract), 0x08);
  struct {
    uint8_t flag, stored;
  } b[] = {{kSharesExtra, 0x80}, {kUsesExtra, 0x40}, {kUsesSharedExtra, 0x20}, {kInheritsFlexibly, 0x08},
           {kSharesMembers, 0x04}, {kMadeByLinker, 0x02}, {kExtraListElementWeak, 0x01}};
  for (auto& c : b) {
    EXPECT_EQ(storedFlagsB(c.flag), c.stored) << int(c.flag);
    EXPECT_EQ(flagsBFromStored(c.stored), c.flag);
  }
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int v = 0; v < 256; ++v) EXPECT_EQ(flagsAFromStored(storedFlagsA(static_cast<uint8_t>(v))), v);
}

// All offsets are in bits. A field starts at the next multiple of its type's alignment and ends
// one size later: a PixelDot from 33 moves to 48 and ends at 80, a Box from 8 moves to 32 and ends
// at 160. A Boolean needs no alignment and takes one bit.
TEST(FieldDescriptor, AlignedAndEndOffsetsByTypeKind) {
  PackageDescriptor package("P");
  DefinedClassDescriptor owner(&package, "A");
  struct Case {
    uint32_t kind, from, aligned, end;
  } cases[] = {
      {kDoubleType, 0, 0, 64},    {kDoubleType, 1, 64, 128}, {kPixelDotType, 33, 48, 80}, {kBoxType, 8, 32, 160},
      {kBooleanType, 3, 3, 4},    {kSignedByteType, 1, 8, 16}, {kDotType, 1, 32, 96},     {kUnsignedShortType, 1, 16, 32},
      {kReferenceType, 0, 0, 32}, {kCharacterType, 17, 32, 48},
  };
  for (const Case& c : cases) {
    DefinedTypeDescriptor type(&package, "T", c.kind);
    FieldDescriptor field(&owner, "f", &type, false);
    EXPECT_EQ(field.alignedOffset(c.from), c.aligned) << c.kind;
    // Takes the same unaligned start as alignedOffset and does the rounding itself, so callers
    // need not align first.
    EXPECT_EQ(field.endOffset(c.from), c.end) << c.kind;
  }
}

TEST(FieldDescriptor, BooleansPackInDeclarationOrderFromTheFirstBit) {
  PackageDescriptor package("P");
  DefinedClassDescriptor owner(&package, "A");
  DefinedTypeDescriptor boolean(&package, "Boolean", kBooleanType);
  DefinedTypeDescriptor byte(&package, "UnsignedByte", kUnsignedByteType);
  DefinedTypeDescriptor shortType(&package, "UnsignedShort", kUnsignedShortType);
  FieldDescriptor a(&owner, "a", &boolean, false), b(&owner, "b", &boolean, false), c(&owner, "c", &byte, false),
      d(&owner, "d", &shortType, false);
  uint32_t offset = 0;
  // The order of this list is the layout. The two Booleans take bits 0 and 1, the byte skips from
  // 2 to 8, and the short starts at 16 and ends at 32, which is the offset left after the loop.
  for (FieldDescriptor* f : {&a, &b, &c, &d}) {
    f->place(offset);
    offset = f->endOffset(offset);
  }
  // Bit offset 0 is the most significant bit of the first byte.
  EXPECT_EQ(a.bitOffset, 0u);
  EXPECT_EQ(b.bitOffset, 1u);
  EXPECT_EQ(c.bitOffset, 8u);
  EXPECT_EQ(d.bitOffset, 16u);
  EXPECT_EQ(offset, 32u);
}

// Each call reports once and still returns 1, so a caller can go on with a usable alignment.
TEST(FieldDescriptor, IllegalFieldTypesReportAndAlignToOneBit) {
  testsupport::OutputCapture capture;
  EXPECT_EQ(fieldTypeAlignment(kScalarType), 1u);
  EXPECT_EQ(fieldTypeAlignment(kStructureType), 1u);
  EXPECT_EQ(capture.text(), "Error: internal error: illegal field type\nError: internal error: illegal field type\n");
}

// A reference type has no name of its own and answers with that of its class. An unknown kind such
// as 99 has size 0.
TEST(TypeDescriptor, KindsAndWords) {
  PackageDescriptor package("P");
  ClassDescriptor viewable(&package, "Viewable");
  ReferenceTypeDescriptor reference(&package, &viewable);
  EXPECT_STREQ(reference.getName(), "Viewable");
  EXPECT_EQ(reference.kind(), kReferenceType);
  EXPECT_STREQ(reference.typeWord(), "Reference");
  EXPECT_FALSE(reference.isStructured());
  DefinedTypeDescriptor dot(&package, "Dot", kDotType);
  EXPECT_TRUE(dot.isStructured());
  EXPECT_STREQ(dot.typeWord(), "Dot");
  EXPECT_EQ(dot.bitSize(), 64u);
  EXPECT_EQ(typeKindBitSize(99), 0u);
}

// The conversion gives null for a plain descriptor, so a result has to be checked before use.
// Several kinds share a number space: an attribute setter is numbered with the ordinary
// operations, a library function with the intrinsics.
TEST(OperationDescriptor, AsDefined) {
  PackageDescriptor package("P");
  OperationDescriptor plain(&package, kOperation, "A");
  DefinedOperationDescriptor defined(&package, kOperation, "B");
  EXPECT_EQ(plain.asDefinedOperationDescriptor(), nullptr);
  EXPECT_EQ(defined.asDefinedOperationDescriptor(), &defined);
  EXPECT_TRUE(plain.isUndefined());
  EXPECT_FALSE(defined.isUndefined());
  EXPECT_EQ(numberSpaceOf(kClassOperation), OperationNumberSpace::classOperation);
  EXPECT_EQ(numberSpaceOf(kLibraryFunction), OperationNumberSpace::intrinsic);
  EXPECT_EQ(numberSpaceOf(kAttributeSetter), OperationNumberSpace::operation);
}

// The two records have equal names and differ only in the number, so a matching name is not enough
// to be simple.
TEST(FunctionRecord, SimpleRecords) {
  FunctionRecord simple("Viewable_Draw", 1, "Viewable_Draw");
  EXPECT_TRUE(simple.isSimple());
  FunctionRecord other("Viewable_Draw", 2, "Viewable_Draw");
  EXPECT_FALSE(other.isSimple());
}

TEST(IndexicalDescriptor, CopiesAndFlags) {
  PackageDescriptor package("P");
  DefinedTypeDescriptor type(&package, "Unsigned", kUnsignedType);
  IndexicalDescriptor reference(&package, "iScheduler", &type, true, true, 14);
  // Making a definition from a reference takes over its name, number, type and both flags, but the
  // value starts without a target.
  DefinedIndexicalDescriptor copy(&package, &reference);
  EXPECT_STREQ(copy.getName(), "iScheduler");
  EXPECT_EQ(copy.getNumber(), 14u);
  EXPECT_EQ(copy.type, &type);
  EXPECT_EQ(copy.flags, kIndexicalReadOnly | kIndexicalWeak);
  EXPECT_EQ(copy.value.kind, kNoTarget);
  DefinedIndexicalDescriptor fresh(&package, "iNew", &type, true);
  EXPECT_EQ(fresh.flags, kIndexicalReadOnly);
  EXPECT_EQ(fresh.getNumber(), 0u);
}

// An object of a class with the given field kinds.
struct ObjectOfFields {
  // The package and class come first because the object built in the constructor points to both.
  PackageDescriptor package{"P"};
  DefinedClassDescriptor objectClass{&package, "K"};
  List<DefinedTypeDescriptor*> types;
  DefinedObjectDescriptor* object = nullptr;
  ObjectOfFields(std::initializer_list<uint32_t> kinds, const uint8_t* data, uint32_t length) {
    for (uint32_t kind : kinds) {
      auto* type = new DefinedTypeDescriptor(&package, "T", kind);
      types.append(type);
      objectClass.fields.append(new FieldDescriptor(&objectClass, "f", type, false));
    }
    // Made last, when the class already has its fields, since swapping the data follows the field
    // list.
    object = new DefinedObjectDescriptor(&package, &objectClass, "o", nullptr, data, length, false);
  }
  // The types were allocated one by one in the constructor, so they are deleted one by one here,
  // after the object. next() returns the current element and moves past it, so the iterator is
  // never left on a deleted type.
  ~ObjectOfFields() {
    delete object;
    ListIterator<DefinedTypeDescriptor*> each(types);
    while (!each.atEnd()) delete each.next();
  }
};

// Bytes are reversed within the units of each type and not across the whole field: the Signed as
// one word, the PixelDot as two halfwords, the Double as all eight bytes. A second swap restores
// the data.
TEST(DefinedObjectDescriptor, SwapFieldWordsByFormat) {
  const uint8_t data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Signed (4), PixelDot (1), SignedShort + UnsignedShort (1), Double (5, 6)
  ObjectOfFields o({kSignedType, kPixelDotType, kDoubleType}, data, 16);
  EXPECT_TRUE(o.object->swapFieldWords());
  const uint8_t swapped[16] = {4, 3, 2, 1, 6, 5, 8, 7, 16, 15, 14, 13, 12, 11, 10, 9};
  EXPECT_EQ(0, std::memcmp(o.object->data, swapped, 16));
  EXPECT_EQ(o.object->objectFlags & kDataIsBigEndian, 0) << "the order flips";
  EXPECT_TRUE(o.object->swapFieldWords());
  EXPECT_EQ(0, std::memcmp(o.object->data, data, 16));
}

// The Signed fills four of the six bytes and the PixelDot needs four more. The end is checked
// before either of its halfwords is touched, so 5 and 6 stay as they were, though the first
// halfword would have fitted. The Signed swapped earlier is not put back.
TEST(DefinedObjectDescriptor, ARefusedSwapReportsAndKeepsTheByteOrderFlag) {
  testsupport::OutputCapture capture;
  const uint8_t data[6] = {1, 2, 3, 4, 5, 6};
  ObjectOfFields o({kSignedType, kPixelDotType}, data, 6);
  EXPECT_FALSE(o.object->swapFieldWords());
  EXPECT_EQ(capture.text(), "Error: internal error: halfword goes past end of object\n");
  const uint8_t expected[6] = {4, 3, 2, 1, 5, 6};
  EXPECT_EQ(0, std::memcmp(o.object->data, expected, 6));
  EXPECT_NE(o.object->objectFlags & kDataIsBigEndian, 0);
}

// The length of a text leaves out its closing zero. Setting a text that has only the closing zero
// stores null, so code that reads text has to allow for that. Data counts as big-endian from the
// start.
TEST(DefinedObjectDescriptor, TextAndData) {
  PackageDescriptor package("P");
  const uint16_t text[] = {'H', 'i', 0};
  DefinedObjectDescriptor object(&package, nullptr, "t", text, nullptr, 0, true);
  EXPECT_EQ(object.textLength(), 2u);
  EXPECT_EQ(object.objectFlags, kUsesExtraWords | kDataIsBigEndian);
  const uint16_t empty[] = {0};
  object.setText(empty);
  EXPECT_EQ(object.text, nullptr);
  const uint8_t bytes[] = {9, 8};
  object.setFieldWords(bytes, 2);
  EXPECT_EQ(object.dataLength, 2u);
  EXPECT_EQ(object.data[1], 8);
}

}  // namespace
