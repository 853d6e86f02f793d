// Attribute texts: a container mirroring one attribute of a target object,
// following the target through notices, writing edits back, and the mapped
// form that fills a template with the target as the mapping's parameter.
#include "BuildingBlocks/Text/AttributeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Text/AttributeMappedText.h"
#include "BuildingBlocks/Text/TextContainer.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "TextWorld.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// A target with one text attribute (a getter answering a copy, a setter
// keeping a copy and counting its calls), and an owner that records the
// notifications around a wholesale change.
constexpr ClassNumber kTargetClass{713};
// The owner has no state of its own. It stands for whatever shows the text, and its two operations
// write into the record.
constexpr ClassNumber kOwnerClass{714};
constexpr OperationNumber kLabelOperation{0x2f00};    // the setter is 0x2f01
constexpr OperationNumber kPartnerOperation{0x2f02};  // another target, shown by its name
constexpr CodeWord kLabelCode = SystemCode(7140), kSetLabelCode = SystemCode(7141), kReplacingCode = SystemCode(7142),
                   kReplacedCode = SystemCode(7143), kTypingTargetCode = SystemCode(7144),
                   kSuspendCode = SystemCode(7145), kResumeCode = SystemCode(7146),
                   kPartnerCode = SystemCode(7147);
constexpr IntrinsicNumber kCurrentTypingTargetIntrinsic{0xd4};

// The registered routines capture nothing, so what they see goes into this global. The fixture
// resets it for every test, and tests that loop over cases reset it again where counts would
// otherwise carry over.
struct Record {
  // Counts calls of the setter operation only; a test that changes a label through SetLabel
  // directly does not raise it.
  uint32_t writes = 0;
  std::vector<std::string> owner;  // "replacing", "replacing destroyed", "replaced"
  std::vector<uint32_t> dirtyLevels;  // levels handed back at each resume
  // What the current typing target intrinsic answers; nil until a test names an owner.
  RAMReference typingTarget;
} record;

class AttributeTextTest : public ::testing::Test, public TextWorld {
 protected:
  AttributeTextTest() {
    record = {};
    InstallTextContainerRoutines();
    InstallAttributeTextRoutines();
    InstallAttributeMappedTextRoutines();
    InstallTextMappingRoutines();
    NativeCodeTable::RegisterSystemRoutine(kLabelCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      return ArgumentWord(CopyText(ReadReferenceField(RAMReference(uint32_t(s)), 0)).Value());
    });
    // The call is counted here and not in SetLabel, so the count shows what the text wrote back
    // and not what the test changed.
    NativeCodeTable::RegisterSystemRoutine(kSetLabelCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      ++record.writes;
      const RAMReference self{uint32_t(s)};
      SetLabel(self, RAMReference(uint32_t(a.words[0])));
      return ArgumentWord(0);
    });
    // Unlike the label getter, this answers the stored reference itself and not a copy, so the
    // caller must not destroy what it gets.
    NativeCodeTable::RegisterSystemRoutine(kPartnerCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      return ArgumentWord(ReadWordField(RAMReference(uint32_t(s)), 4));
    });
    // Only the low byte of the argument is read as the destroyed flag; the higher bits are
    // ignored.
    NativeCodeTable::RegisterSystemRoutine(kReplacingCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      record.owner.push_back((a.words[0] & 0xFF) != 0 ? "replacing destroyed" : "replacing");
      return ArgumentWord(0);
    });
    NativeCodeTable::RegisterSystemRoutine(kReplacedCode, [](ArgumentWord, const ArgumentWords&, uint32_t) {
      record.owner.push_back("replaced");
      return ArgumentWord(0);
    });
    NativeCodeTable::RegisterSystemRoutine(kTypingTargetCode, [](ArgumentWord, const ArgumentWords&, uint32_t) {
      return ArgumentWord(record.typingTarget.Value());
    });
    // Suspending answers 3, a value that is easily told from 0, so a resume that hands back
    // anything but the suspended level shows up in the record.
    NativeCodeTable::RegisterSystemRoutine(kSuspendCode, [](ArgumentWord, const ArgumentWords&, uint32_t) {
      return ArgumentWord(3);
    });
    // The level arrives as the routine's first word, where an operation would have its receiver,
    // and not in the argument list.
    NativeCodeTable::RegisterSystemRoutine(kResumeCode, [](ArgumentWord level, const ArgumentWords&, uint32_t) {
      record.dirtyLevels.push_back(uint32_t(level));
      return ArgumentWord(0);
    });
    IntrinsicList().SetEntry(kCurrentTypingTargetIntrinsic.Value(), {kTypingTargetCode, 0});
    IntrinsicList().SetEntry(kSuspendDontDirtyLevelIntrinsic.Value(), {kSuspendCode, 0});
    IntrinsicList().SetEntry(kResumeDontDirtyLevelIntrinsic.Value(), {kResumeCode, 0});

    // The name operation shares the label getter, so a target's name is a copy of its label. The
    // test with kUseName relies on this.
    world.classes.DefineClass(kTargetClass,
                              {.precedence = {1},
                               .operations = {MethodEntry::Make(kNativeMethodKind, kLabelOperation.Value(), kLabelCode),
                                              MethodEntry::Make(kNativeMethodKind, kLabelOperation.Value() + 1,
                                                                kSetLabelCode),
                                              MethodEntry::Make(kNativeMethodKind, kPartnerOperation.Value(), kPartnerCode),
                                              MethodEntry::Make(kNativeMethodKind, kNameOperation.Value(), kLabelCode)}});
    // Two words: the label at offset 0 and the partner at offset 4.
    world.SetFixedWords(kTargetClass, 2);
    world.classes.DefineClass(
        kOwnerClass, {.precedence = {1},
                      .operations = {MethodEntry::Make(kNativeMethodKind, kReplacingContentsOperation.Value(), kReplacingCode),
                                     MethodEntry::Make(kNativeMethodKind, kReplacedContentsOperation.Value(), kReplacedCode)}});
    world.SetFixedWords(kOwnerClass, 0);

    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : AttributeTextClassOperations()) operations.push_back(m.Entry());
    world.classes.DefineClass(kAttributeTextClass, {.precedence = {1}, .operations = operations});
    // The field size is in bytes, while the class wants words.
    world.SetFixedWords(kAttributeTextClass, AttributeTextFields::size / 4);
    std::vector<MethodEntry> mapped;
    for (const SystemMethod& m : AttributeMappedTextOperations()) mapped.push_back(m.Entry());
    // The attribute text class comes first in the precedence, so operations the mapped class does
    // not define itself, such as opening and closing, can be found there.
    world.classes.DefineClass(kAttributeMappedTextClass,
                              {.precedence = {kAttributeTextClass.Value(), 1}, .operations = mapped});
    world.SetFixedWords(kAttributeMappedTextClass, kAttributeMappedTextFixedWords);
    std::vector<MethodEntry> mapping;
    for (const SystemMethod& m : TextMappingOperations()) mapping.push_back(m.Entry());
    world.classes.DefineClass(kTextMappingClass, {.precedence = {1}, .operations = mapping});
    world.SetFixedWords(kTextMappingClass, kTextMappingFixedWords);
    InstallObservingLists();
  }
  // The observing lists are global, so they are reset here to keep one test's observations from
  // reaching the next.
  ~AttributeTextTest() override { ResetObservingLists(); }

  // The new text is copied before the old label is destroyed, so passing the target's own label
  // would still work. The old label is nil the first time, when NewTarget sets it. Since the copy
  // belongs to the target, the text passed in stays with the caller.
  static void SetLabel(RAMReference target, RAMReference text) {
    RAMReference old = ReadReferenceField(target, 0);
    WriteReferenceField(target, 0, CopyTextNear(text, target));
    if (!old.IsNil()) Intrinsic(kDestroyIntrinsic, old.Value());
  }
  static RAMReference NewTarget(const std::u16string& label) {
    RAMReference target = Object_NewTransient(kTargetClass, 0);
    SetLabel(target, Text(label));
    return target;
  }
  static std::u16string Label(RAMReference target) { return Of(ReadReferenceField(target, 0)); }
  static RAMReference NewOwner() { return Object_NewTransient(kOwnerClass, 0); }
  static RAMReference Store(RAMReference text) { return TextContainer_DataStore(text); }
  // Notices wait until this is called, so a test can look at a text between a change of the target
  // and its arrival.
  static void Deliver() { Intrinsic(kSendAllNoticesIntrinsic); }
  // The two lists run in parallel and count from 1: the entries at the same position form one
  // observation, so both must match at the same index. Finding the observer and the target at
  // different positions proves nothing.
  static bool Observes(RAMReference text, RAMReference target) {
    for (uint32_t at = 1; at <= list_support::CountOf(observerList); ++at)
      if (list_support::AtOf(observerList, at) == text && list_support::AtOf(observedList, at) == target)
        return true;
    return false;
  }
  // The characters go in at the end of the text, as an edit of the text itself and not as a change
  // of its target.
  static void Type(RAMReference text, const std::u16string& characters) {
    AppendCharacters(text, characters.data(), uint32_t(characters.size()));
  }
};

// The text is created closed, opened with an owner, changed through its target, and then changed
// again while that owner is the typing target.
TEST_F(AttributeTextTest, OpeningReadsTheAttributeAndFollowsTheTargetUnlessTheOwnerIsTyping) {
  RAMReference target = NewTarget(u"Ann");
  RAMReference text = NewAttributeText(target, kLabelOperation, 0), owner = NewOwner();
  EXPECT_EQ(Of(text), u"") << "closed and never thawed: no store";
  ObjectMethod(text.Value(), kOpeningOperation, Arguments(owner.Value()));
  EXPECT_EQ(Of(text), u"Ann");
  // Opening holds the store with one reference, which closing gives back.
  EXPECT_EQ(AttributeText_RefCount(text), 1u);
  EXPECT_TRUE(AttributeText_Flags(text) & kObserving);
  EXPECT_TRUE(Observes(text, target));
  EXPECT_EQ(record.owner, (std::vector<std::string>{"replacing", "replaced"}));

  // A change of the target reaches the open text at the next delivery.
  record.owner.clear();
  SetLabel(target, Text(u"Bob"));
  // The target already says "Bob", but without a delivery the text still shows what it read on
  // opening.
  EXPECT_EQ(Of(text), u"Ann");
  Deliver();
  EXPECT_EQ(Of(text), u"Bob");
  EXPECT_EQ(record.owner, (std::vector<std::string>{"replacing", "replaced"}));

  // While the owner takes typing, what was typed stays.
  record.typingTarget = owner;
  // With the owner as typing target, the typed "!" makes "Bob!". The notice for "Cy" must not
  // replace it, although the target itself has changed.
  Type(text, u"!");
  SetLabel(target, Text(u"Cy"));
  Deliver();
  EXPECT_EQ(Of(text), u"Bob!");
  EXPECT_EQ(Label(target), u"Cy");
  EXPECT_EQ(record.writes, 0u) << "nothing is written back without setAttribute";
}

// An edit reaches the target only if the text was edited and kSetAttribute is set; the three cases
// leave out one condition at a time.
TEST_F(AttributeTextTest, ClosingWritesAnEditedTextBackOnceAndOnlyWithSetAttribute) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool edit;
    uint32_t writes;
    std::u16string label;
  };
  const Case cases[] = {
      {"edited, set attribute", kSetAttribute, true, 1, u"Ann Lee"},
      {"edited, no set attribute", 0, true, 0, u"Ann"},
      {"not edited, set attribute", kSetAttribute, false, 0, u"Ann"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset the first case's write and dirty level would be counted again in the
    // later ones.
    record = {};
    RAMReference target = NewTarget(u"Ann");
    RAMReference text = NewAttributeText(target, kLabelOperation, c.flags), owner = NewOwner();
    ObjectMethod(text.Value(), kOpeningOperation, Arguments(owner.Value()));
    if (c.edit) Type(text, u" Lee");
    // Closing does all the work checked below: it writes back if needed, lets go of the store's
    // reference, forgets the owner and clears the dirty flag. The flag is cleared also when
    // kSetAttribute is missing and the edit goes nowhere.
    ObjectMethod(text.Value(), kClosingOperation);
    EXPECT_EQ(record.writes, c.writes);
    EXPECT_EQ(Label(target), c.label);
    EXPECT_EQ(AttributeText_RefCount(text), 0u);
    EXPECT_TRUE(ObjectMethod(text.Value(), kTextOwnerOperation) == 0);
    EXPECT_FALSE(AttributeText_Flags(text) & kDirty);
    // The write-back runs with the don't-dirty level suspended and restored.
    EXPECT_EQ(record.dirtyLevels, c.writes == 1 ? std::vector<uint32_t>{3} : std::vector<uint32_t>{});
  }
  // An edit of a closed text without a store thaws it (reading the target),
  // edits and freezes it again, writing back at once.
  record = {};
  RAMReference target = NewTarget(u"x");
  RAMReference closed = NewAttributeText(target, kLabelOperation, kSetAttribute);
  // The thaw reads "x", the append makes "xy", and the freeze that follows writes it back. The
  // reference count is 0 again afterwards, so no closing is needed.
  Type(closed, u"y");
  EXPECT_EQ(Label(target), u"xy");
  EXPECT_EQ(record.writes, 1u);
  EXPECT_EQ(AttributeText_RefCount(closed), 0u);
}

// Each case opens, closes, changes the target while the text is closed, and opens again. The flags
// decide whether the text observes in each state, and so whether it learns that its contents are
// old.
TEST_F(AttributeTextTest, ObservationStopsWhenClosingAsTheFlagsSayAndAStaleTextIsReadAgain) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool observesOpen, observesClosed;
    // What the text shows after the second opening, when the target already says "two".
    std::u16string reopened;
  };
  // A text that never observes is never told, and reads its target again
  // only once marked stale.
  const Case cases[] = {
      {"observes open and closed", 0, true, true, u"two"},
      {"not offscreen", kDontObserveOffscreen, true, false, u"two"},
      {"not onscreen", kDontObserveOnscreen, false, false, u"one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RAMReference target = NewTarget(u"one");
    RAMReference text = NewAttributeText(target, kLabelOperation, c.flags), owner = NewOwner();
    ObjectMethod(text.Value(), kOpeningOperation, Arguments(owner.Value()));
    // The first opening reads the target whatever the flags say, even for the text that will not
    // observe it.
    EXPECT_EQ(Of(text), u"one");
    EXPECT_EQ(Observes(text, target), c.observesOpen);
    ObjectMethod(text.Value(), kClosingOperation);
    EXPECT_EQ(Observes(text, target), c.observesClosed);
    // A closed text has no owner: a notice marks it stale instead of
    // refreshing it, and the next thaw reads the target again.
    SetLabel(target, Text(u"two"));
    Deliver();
    // None of the cases refreshes a closed text, so the old contents stay visible until it is
    // opened again.
    EXPECT_EQ(Of(text), u"one");
    // The first case was still observing before this delivery. One notice is enough to mark the
    // text stale, so the observation ends with it.
    EXPECT_FALSE(Observes(text, target));
    ObjectMethod(text.Value(), kOpeningOperation, Arguments(owner.Value()));
    // The first case was marked stale by the notice. The second stopped observing when it closed
    // and got none, yet it also reads the target again. The third never observed and keeps "one".
    EXPECT_EQ(Of(text), c.reopened);
    ObjectMethod(text.Value(), kClosingOperation);
  }
}

// The same target is reached once directly and once through an indexical. Both must empty the
// text, but they differ in what remains of the reference.
TEST_F(AttributeTextTest, ADestroyedTargetEmptiesTheTextAndOnlyAnIndexicalReferenceStays) {
  for (bool throughIndexical : {false, true}) {
    SCOPED_TRACE(throughIndexical ? "indexical" : "object");
    record = {};
    RAMReference target = NewTarget(u"gone soon");
    RAMReference reference = target;
    if (throughIndexical) {
      // The indexical is built by hand: a locator of class 0 whose data is the target's reference,
      // with its kind set to indirect.
      Locator indexical = world.heap.AllocateLocator(ClassNumber(0), transientCluster);
      indexical.SetData(target.Value());
      indexical.SetFlagsAndClass((Locator::kIndirect << Locator::kindPos) | Locator::hitchesMask);
      reference = indexical.Reference();
      // Stops the test if the locator built above is not taken for an indexical, since the rest
      // would then only repeat the direct case.
      ASSERT_TRUE(Object_IsIndexical(reference));
    }
    RAMReference text = NewAttributeText(reference, kLabelOperation, 0), owner = NewOwner();
    ObjectMethod(text.Value(), kOpeningOperation, Arguments(owner.Value()));
    ASSERT_EQ(Of(text), u"gone soon");
    // The target operation answers the object behind the reference, so both cases give the target
    // itself and not the indexical.
    EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(text.Value(), kTargetOperation))), target);
    record.owner.clear();
    Intrinsic(kDestroyIntrinsic, target.Value());
    Deliver();
    EXPECT_EQ(Of(text), u"");
    // The destroyed flag reaches the owner with the first call; the closing "replaced" still
    // follows, so the pair stays balanced.
    EXPECT_EQ(record.owner, (std::vector<std::string>{"replacing destroyed", "replaced"}));
    // The field keeps what it was given only for an indexical; a direct reference to the destroyed
    // object would dangle, so it becomes nil.
    EXPECT_EQ(ReadReferenceField(text, AttributeTextFields::targetOffset), throughIndexical ? reference : nilObject);
    EXPECT_FALSE(AttributeText_Flags(text) & kObserving);
    EXPECT_FALSE(AttributeText_Flags(text) & kCacheMayBeWrong) << "a destroyed target leaves nothing to re-read";
  }
  // A target gone while the text was closed: opening empties the text and
  // drops the reference.
  RAMReference target = NewTarget(u"old");
  // This text stops observing when it closes, so no notice can tell it about the destruction; the
  // next opening has to find out by itself.
  RAMReference text = NewAttributeText(target, kLabelOperation, kDontObserveOffscreen), owner = NewOwner();
  ObjectMethod(text.Value(), kOpeningOperation, Arguments(owner.Value()));
  ObjectMethod(text.Value(), kClosingOperation);
  Intrinsic(kDestroyIntrinsic, target.Value());
  // The contents live in the text's own store, so they outlast the target until the text is opened
  // again.
  EXPECT_EQ(Of(text), u"old");
  ObjectMethod(text.Value(), kOpeningOperation, Arguments(owner.Value()));
  EXPECT_EQ(Of(text), u"");
  EXPECT_TRUE(ReadReferenceField(text, AttributeTextFields::targetOffset).IsNil());
}

// Three texts take a new target: an open one, one with kDontSetTarget and a closed one.
TEST_F(AttributeTextTest, SetTargetMovesTheObservationAndReadsTheNewTarget) {
  RAMReference first = NewTarget(u"first"), second = NewTarget(u"second");
  RAMReference text = NewAttributeText(first, kLabelOperation, 0), owner = NewOwner();
  ObjectMethod(text.Value(), kOpeningOperation, Arguments(owner.Value()));
  // On an open text the change takes effect at once, with no delivery: the contents come from the
  // second target, and the observation moves along with them. Were the first observation left
  // behind, notices from the old target would still reach the text.
  ObjectMethod(text.Value(), kSetTargetOperationOfText, Arguments(second.Value()));
  EXPECT_EQ(Of(text), u"second");
  EXPECT_FALSE(Observes(text, first));
  EXPECT_TRUE(Observes(text, second));
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(text.Value(), kTargetOperation))), second);
  // With dontSetTarget the target stays.
  RAMReference fixed = NewAttributeText(first, kLabelOperation, kDontSetTarget);
  // The call is accepted but changes nothing; the target operation still answers the first target.
  ObjectMethod(fixed.Value(), kSetTargetOperationOfText, Arguments(second.Value()));
  EXPECT_EQ(RAMReference(uint32_t(ObjectMethod(fixed.Value(), kTargetOperation))), first);
  // Closed, a new target is taken without observing it.
  RAMReference closed = NewAttributeText(first, kLabelOperation, 0);
  ObjectMethod(closed.Value(), kSetTargetOperationOfText, Arguments(second.Value()));
  EXPECT_FALSE(Observes(closed, second));
  // The text was never opened, so it has no store and shows nothing, whichever target it has.
  EXPECT_EQ(Of(closed), u"");
}

// The attribute here answers an object and not a text, so the text asks that object for its name
// and shows "Bo".
TEST_F(AttributeTextTest, WithUseNameTheAttributesObjectIsShownByItsNameAndKept) {
  RAMReference partner = NewTarget(u"Bo"), target = NewTarget(u"Ann");
  // Offset 4 is the field that the partner getter reads.
  WriteReferenceField(target, 4, partner);
  RAMReference text = NewAttributeText(target, kPartnerOperation, kUseName), owner = NewOwner();
  ObjectMethod(text.Value(), kOpeningOperation, Arguments(owner.Value()));
  EXPECT_EQ(Of(text), u"Bo");
  // The label getter gives a copy that may be thrown away after use, but this one gives the
  // target's own partner. Destroying it after reading the name would leave the target with a dead
  // reference.
  EXPECT_TRUE(Object_HasObject(partner.Value()));
  EXPECT_EQ(Label(partner), u"Bo");
}

TEST_F(AttributeTextTest, ACopyDoesNotObserveAndOwnsAStoreOfItsOwn) {
  RAMReference target = NewTarget(u"Ann");
  RAMReference text = NewAttributeText(target, kLabelOperation, 0), owner = NewOwner();
  ObjectMethod(text.Value(), kOpeningOperation, Arguments(owner.Value()));
  // The source is open and observing when it is copied, so both its flag and its store need
  // special care in the copy.
  RAMReference copy(uint32_t(Intrinsic(kCopyTransientIntrinsic, text.Value())));
  ASSERT_FALSE(copy.IsNil());
  // The observing lists have no entry for the copy, so a flag taken over from the source would
  // claim an observation that does not exist.
  EXPECT_FALSE(AttributeText_Flags(copy) & kObserving);
  EXPECT_TRUE(AttributeText_Flags(text) & kObserving);
  // With a shared store, an edit of one text would show in the other, and destroying the copy
  // would take the source's contents away.
  EXPECT_NE(Store(copy), Store(text));
  EXPECT_EQ(Of(copy), u"Ann");
  Intrinsic(kDestroyIntrinsic, copy.Value());
  EXPECT_EQ(Of(text), u"Ann");
  // Destroying the copy must not remove the source's entry from the observing lists either.
  EXPECT_TRUE(Observes(text, target));
}

// The target's label is "unused" so that it would stand out if it turned up in the result; the
// text must come from the template and the mapping.
TEST_F(AttributeTextTest, AMappedAttributeTextFillsItsTemplateWithTheTargetAndWritesNothingBack) {
  RAMReference target = NewTarget(u"unused");
  RAMReference mapping = NewTextMapping(u"who");
  // The mapping's values are set before each use and dropped by it.
  TextMapping_ReplaceLine(mapping, 1, Text(u"Ann"));
  RAMReference text = NewAttributeMappedText(target, Text(u"Dear /who/,"), mapping), owner = NewOwner();
  ObjectMethod(text.Value(), kOpeningOperation, Arguments(owner.Value()));
  EXPECT_EQ(Of(text), u"Dear Ann,");
  Type(text, u" hello");
  // The text has been edited by now, which in a plain attribute text with kSetAttribute would
  // cause a write on closing. Here the setter is not called and the label stays.
  ObjectMethod(text.Value(), kClosingOperation);
  EXPECT_EQ(record.writes, 0u);
  EXPECT_EQ(Label(target), u"unused");
}

}  // namespace
