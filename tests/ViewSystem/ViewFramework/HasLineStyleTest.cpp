// Views with a line style: the style is held as a shared copy and changed
// through copies, a change is dirtied around, part colour 5 is the line's
// colour, line-style coupons are taken, and Init takes the style from its
// record and passes the rest on.
#include "ViewSystem/ViewFramework/HasLineStyle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "Underpinnings/ObjectFramework/ClusterClassWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjectTables.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/Style.h"
#include "ViewWorld.h"

// Each generated header takes a define and include pair of its own, and BuiltInHeader.h is read
// again for each name, so the pairs must not be merged or interleaved.
#define TAVEL_GENERATED_HEADER "HasLineStyleAttribute.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasLineStyle.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Style.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using native_routine_table::Ref;

constexpr ClassNumber kLinedViewClass{1856};      // a view with a line style that records its dirtying
constexpr ClassNumber kLineStyleCouponClass{55};  // stand-ins for coupons
constexpr ClassNumber kOtherCouponClass{1857};
constexpr CodeWord kRecordDirtyBounds = SystemCode(15720), kRecordBoundsChanged = SystemCode(15721),
                   kWord0 = SystemCode(15722), kWord1 = SystemCode(15723), kWord2 = SystemCode(15724),
                   kSetWord1 = SystemCode(15725), kSetWord2 = SystemCode(15726), kRecordSetLineStyle = SystemCode(15727);

// The log of recorded operations, in the order they were entered. It is global because the
// recording routines are lambdas without captures and cannot reach the fixture.
std::vector<std::string> gCalls;

// The offset is in bytes, so the second word of an object is at 4 and the third at 8.
ArgumentWord Word(ArgumentWord s, uint32_t offset) { return ReadWordField(Ref(s), offset); }

class HasLineStyleTest : public ViewWorld, public ::testing::Test {
 protected:
  HasLineStyleTest() {
    EnterStyleRoutines();
    // Each recorder logs first and then runs the inherited method with the same arguments. The
    // view therefore behaves as it would without recording, and an outer operation stands in the
    // log before the ones it sets off.
    NativeCodeTable::RegisterSystemRoutine(kRecordDirtyBounds, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      gCalls.push_back("DirtyBounds");
      return InheritedObjectMethod(kLinedViewClass, s, operation_DirtyBounds, a);
    });
    NativeCodeTable::RegisterSystemRoutine(kRecordBoundsChanged, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      gCalls.push_back("BoundsChanged");
      return InheritedObjectMethod(kLinedViewClass, s, operation_BoundsChanged, a);
    });
    NativeCodeTable::RegisterSystemRoutine(kRecordSetLineStyle, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      gCalls.push_back("SetLineStyle");
      return InheritedObjectMethod(kLinedViewClass, s, operation_SetLineStyle, a);
    });
    // These accessors fix the layout of the style objects: word 0 is the colour, word 1 the width
    // and word 2 the height. NewLineStyle writes to the same offsets.
    NativeCodeTable::RegisterSystemRoutine(kWord0, [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Word(s, 0); });
    NativeCodeTable::RegisterSystemRoutine(kWord1, [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Word(s, 4); });
    NativeCodeTable::RegisterSystemRoutine(kWord2, [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Word(s, 8); });
    NativeCodeTable::RegisterSystemRoutine(kSetWord1, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      WriteWordField(Ref(s), 4, uint32_t(a.words[0]));
      return ArgumentWord(0);
    });
    NativeCodeTable::RegisterSystemRoutine(kSetWord2, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      WriteWordField(Ref(s), 8, uint32_t(a.words[0]));
      return ArgumentWord(0);
    });
    // A colour is its word; a style its colour object; a line style adds
    // a width and a height.
    Define(kColorObjectClass, {1}, {NativeEntry(kColorValueOperation.Value(), kWord0)}, 1);
    // Only the colour getter is supplied here; the other style operations are the real ones under
    // StyleOperations, so the tests run them against this simple layout.
    std::vector<MethodEntry> style = {NativeEntry(kColorOperation.Value(), kWord0)};
    for (const SystemMethod& m : StyleOperations()) style.push_back(m.Entry());
    Define(kStyleClass, {1}, style, 1);
    // The colour getter comes from kStyleClass and reads word 0, which is why the width and height
    // start at word 1 and the class needs three words.
    Define(kLineStyleObjectClass, {kStyleClass.Value(), 1},
           {NativeEntry(operation_LineWidth.Value(), kWord1), NativeEntry(operation_SetLineWidth.Value(), kSetWord1),
            NativeEntry(operation_LineHeight.Value(), kWord2), NativeEntry(operation_SetLineHeight.Value(), kSetWord2)},
           3);
    const uint32_t view = kViewableClass.Value(), attribute = kHasLineStyleAttributeClass.Value(),
                   lined = kHasLineStyleClass.Value();
    Define(kHasLineStyleAttributeClass, {1}, Entries(HasLineStyleAttributeOperations()), 0);
    Define(kHasLineStyleClass, {attribute, view, 1}, Entries(HasLineStyleOperations()), 0);
    // Defined directly and not through Define because it also needs a mixin offset. The
    // attribute's fields begin right after the view's words, at byte kViewWords * 4.
    world.classes.DefineClass(kLinedViewClass,
                              {.precedence = {lined, attribute, view, 1},
                               .operations = Sorted({NativeEntry(operation_DirtyBounds.Value(), kRecordDirtyBounds),
                                                     NativeEntry(operation_BoundsChanged.Value(), kRecordBoundsChanged),
                                                     NativeEntry(operation_SetLineStyle.Value(), kRecordSetLineStyle)}),
                               .mixinOffsets = {{kHasLineStyleAttributeClass, kViewWords * 4}}});
    // The one word beyond the view's is the room for the attribute's field; without it the mixin
    // offset would point past the object.
    world.SetFixedWords(kLinedViewClass, kViewWords + 1);
    Define(kLineStyleCouponClass, {1}, {}, 0);
    Define(kOtherCouponClass, {1}, {}, 0);
    // The clusters and shared object tables are set up once all classes are defined, and the
    // anchor is added last, in a cluster made from that world.
    cluster_class_world::ClusterClassWorld::PrepareObjectClusters(world);
    shared_object_tables::DefineSharedObjectTables(world.classes);
    cluster = cluster_class_world::ClusterClassWorld::NewObjectClusterIn(world);
    anchor = world.AddObject(cluster, 4, kColorObjectClass);
    // The log outlives a fixture, so it is emptied here for each test to start without calls left
    // by the one before.
    gCalls.clear();
  }

  // Sorts the methods by operation number, so callers may list them in any order. The last
  // argument counts words, not bytes.
  void Define(ClassNumber number, std::vector<uint32_t> precedence, std::vector<MethodEntry> methods, uint32_t words) {
    world.classes.DefineClass(number, {.precedence = precedence, .operations = Sorted(methods)});
    world.SetFixedWords(number, words);
  }
  static std::vector<MethodEntry> Entries(std::span<const SystemMethod> methods) {
    std::vector<MethodEntry> entries;
    for (const SystemMethod& m : methods) entries.push_back(m.Entry());
    return entries;
  }
  // Works on its own copy, so the caller's vector keeps its order.
  static std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    return entries;
  }

  // A line style near the anchor in the colour, w wide and h high.
  RAMReference NewLineStyle(uint32_t colour, int32_t w, int32_t h) {
    // Object_NewNear takes the anchor as its neighbour, so this works only after the constructor
    // has set it.
    const RAMReference style = Object_NewNear(kLineStyleObjectClass, anchor, 0);
    // The colour is held as an object, so it is set through the style's own operation, while width
    // and height are plain words and can be written directly.
    ObjectMethod(style.Value(), operation_SetColorRGB, Arguments(colour));
    WriteWordField(style, 4, uint32_t(w));
    WriteWordField(style, 8, uint32_t(h));
    return style;
  }
  // Without parameters the view's Init gets a null record and leaves it with no line style and no
  // superview.
  RAMReference NewLinedView(const NewHasLineStyleAttributeParameters* parameters = nullptr) {
    return Object_NewNear(kLinedViewClass, anchor, HostWord(parameters));
  }
  static RAMReference LineStyleOf(RAMReference view) { return Ref(ObjectMethod(view.Value(), operation_LineStyle)); }
  // Keeps the low 32 bits of the answer as a signed number.
  static int32_t Ask(RAMReference view, OperationNumber operation) {
    return int32_t(ObjectMethod(view.Value(), operation));
  }
  static uint32_t PartColor(RAMReference view, int32_t part) {
    return uint32_t(ObjectMethod(view.Value(), operation_PartColor, Arguments(uint32_t(part))));
  }

  RAMReference cluster, anchor;
};

TEST_F(HasLineStyleTest, ANewLineStyleIsASharedCopyDirtiedAroundTheChange) {
  const RAMReference view = NewLinedView();
  EXPECT_TRUE(LineStyleOf(view).IsNil());
  const RAMReference thin = NewLineStyle(0xFFFFFFFF, 256, 256);
  ObjectMethod(view.Value(), operation_SetLineStyle, Arguments(thin.Value()));
  // DirtyBounds appears on both sides of BoundsChanged, so the area is dirtied as it was before
  // the change and again as it is after it.
  const std::vector<std::string> around{"SetLineStyle", "DirtyBounds", "BoundsChanged", "DirtyBounds"};
  // The whole log is compared and nothing cleared it since the constructor, so this also requires
  // that creating the view and asking for its style record no calls.
  EXPECT_EQ(gCalls, around);
  const RAMReference held = LineStyleOf(view);
  ASSERT_FALSE(held.IsNil());
  EXPECT_EQ(Object_SharedState(held), objectIsShared);
  EXPECT_EQ(Ask(view, operation_LineWidth), 256);
  // The style it holds again: the copy is not replaced.
  ObjectMethod(view.Value(), operation_SetLineStyle, Arguments(held.Value()));
  // Equal references show that setting an already shared style keeps that very object and does not
  // make a second copy.
  EXPECT_EQ(LineStyleOf(view), held);
  EXPECT_TRUE(Object_HasObject(thin.Value())) << "the caller's style stays the caller's";
}

TEST_F(HasLineStyleTest, WidthAndHeightChangeThroughACopyOfTheStyleOrANewOne) {
  const RAMReference view = NewLinedView();
  EXPECT_EQ(Ask(view, operation_LineWidth), 0) << "no line style";
  // The view has no style to copy yet, so setting the width has to create one, which the class
  // check below confirms.
  ObjectMethod(view.Value(), operation_SetLineWidth, Arguments(512u));
  EXPECT_EQ(Ask(view, operation_LineWidth), 512);
  EXPECT_EQ(Object_ClassNumberOfObject(LineStyleOf(view)), kLineStyleObjectClass);
  // Emptied so that front() below is the first call of the height change and not of the width
  // change before it.
  gCalls.clear();
  ObjectMethod(view.Value(), operation_SetLineHeight, Arguments(768u));
  EXPECT_EQ(Ask(view, operation_LineHeight), 768);
  // The height was set on a copy of the held style, so the 512 set earlier must have come along
  // with it.
  EXPECT_EQ(Ask(view, operation_LineWidth), 512) << "the width is kept";
  EXPECT_EQ(gCalls.front(), "SetLineStyle") << "a change goes through SetLineStyle";
}

TEST_F(HasLineStyleTest, PartColourFiveIsTheLinesColourAndSettingItRecoloursACopy) {
  const RAMReference view = NewLinedView();
  ObjectMethod(view.Value(), operation_SetLineStyle, Arguments(NewLineStyle(0xFF555555, 256, 512).Value()));
  EXPECT_EQ(PartColor(view, kLineStylePart), 0xFF555555u);
  gCalls.clear();
  // The colour comes first and the part second. Both are plain words, so swapping them would still
  // compile.
  ObjectMethod(view.Value(), operation_SetPartColor, Arguments(0xFF555555u, uint32_t(kLineStylePart)));
  // Not even SetLineStyle is recorded, so the equal colour is noticed before any copy is made or
  // set.
  EXPECT_TRUE(gCalls.empty()) << "the same colour changes nothing";
  const RAMReference before = LineStyleOf(view);
  ObjectMethod(view.Value(), operation_SetPartColor, Arguments(0xFFAAAAAAu, uint32_t(kLineStylePart)));
  EXPECT_EQ(PartColor(view, kLineStylePart), 0xFFAAAAAAu);
  // The held style is shared, so recolouring replaces it with another copy, and the view's
  // reference changes.
  EXPECT_NE(LineStyleOf(view), before);
  EXPECT_EQ(Ask(view, operation_LineHeight), 512) << "the rest of the style is kept";
  // Without a line style, part 5 is what the view answers of itself.
  const RAMReference plain = NewLinedView();
  // Part 5 falls through to the inherited answer here, which is the same as for part 1.
  EXPECT_EQ(PartColor(plain, kLineStylePart), PartColor(plain, 1));
}

TEST_F(HasLineStyleTest, LineStyleCouponsAreTaken) {
  const RAMReference view = NewLinedView();
  const RAMReference lineStyleCoupon = Object_NewNear(kLineStyleCouponClass, anchor, 0);
  const RAMReference other = Object_NewNear(kOtherCouponClass, anchor, 0);
  // Only the low byte of the answer carries the yes or no, so the rest is masked off. The two
  // coupons have no words or operations and differ only in their class.
  EXPECT_NE(ObjectMethod(view.Value(), operation_CanAcceptCoupon, Arguments(lineStyleCoupon.Value(), 1u)) & 0xFF, 0u);
  EXPECT_EQ(ObjectMethod(view.Value(), operation_CanAcceptCoupon, Arguments(other.Value(), 1u)) & 0xFF, 0u);
}

TEST_F(HasLineStyleTest, InitHoldsTheRecordsStyleAndPassesTheNextRecordOn) {
  const RAMReference container = NewView(kViewableClass);
  NewViewableParameters next{container.Value(), {512, 768}};
  const RAMReference style = NewLineStyle(0xFFFFFFFF, 1024, 256);
  // The records form a chain: this one holds the style and the address of the next. Both are
  // locals read during creation, so they must live until NewLinedView returns.
  const NewHasLineStyleAttributeParameters parameters{style.Value(), HostWord(&next)};
  const RAMReference view = NewLinedView(&parameters);
  EXPECT_EQ(Ask(view, operation_LineWidth), 1024);
  // A style taken from the record is held as a shared copy too, just as one given to SetLineStyle
  // is.
  EXPECT_EQ(Object_SharedState(LineStyleOf(view)), objectIsShared);
  // The superview is held as a direct ID, so the container is converted before the two are
  // compared.
  EXPECT_EQ(Viewable_Superview(view), Object_DirectID(container)) << "the view's own Init got the next record";
  // With no record there is neither a style to copy nor a next record to pass on, so both stay
  // nil.
  const RAMReference bare = NewLinedView();
  EXPECT_TRUE(LineStyleOf(bare).IsNil());
  EXPECT_TRUE(Viewable_Superview(bare).IsNil());
}

}  // namespace
