// The one text selection and the sharing of formatters between fields:
// the stored words against bytes written by hand, the flag actions, the
// clamping, union, anchoring and redraw strips of selections, and the
// check-out and check-in of formatters between the selection's owner and
// the purgeable cache, on the normal path and while a failure unwinds.
#include "ViewSystem/TextEditing/TextSelection.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "TextEditingWorld.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"

// Must stand before the include below: a macro defined later would not be seen while that header
// is read.
#define TAVEL_GENERATED_HEADER "TextFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Coordinates here count 256 units to the pixel, so the 40 and 200 pixels of the formatter's box
// become 10240 and 51200.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

// A field as the formatter sharing sees it: an object whose MakeGeometry
// lays out its text (the one word) and counts the formatters it made.
constexpr ClassNumber kTestFieldClass{1920};
// The same code word goes into the field class's operation entry and is registered with the
// routine in the constructor. The two have to agree, or MakeGeometry sent to a field would not
// reach that routine.
constexpr CodeWord kMakeGeometryCode = SystemCode(17600);
// Global because the routine that counts here is a lambda without captures. The constructor sets
// it back to zero, so each test counts from its own start.
uint32_t gFormattersMade = 0;
RAMReference gFieldStyle;

class TextSelectionTest : public TextEditingWorld, public ::testing::Test {
 protected:
  // The order matters: classes and routines come first, then the objects made from them, and the
  // reset of the selection last.
  TextSelectionTest() {
    // The formatter is cachable, as in the system image, so the cache can
    // hold it.
    world.classes.DefineClass(kTextFormatterClassNumber, {.precedence = {kFixedListClass.Value(), kCachableClass.Value(), 42, 1},
                                                          .operations = EntriesOf(TextFormatterOperations()),
                                                          .classOperations = EntriesOf(TextFormatterClassOperations()),
                                                          .mixinOffsets = FindLinkedSystemClass(kTextFormatterClassNumber)->mixinOffsets});
    // Transient objects (the formatters and their copies) keep shared
    // styles: the world's transient cluster is the one with shared tables.
    transientCluster = cluster;
    // A formatter's mutex is a real semaphore here, so that holding it shows.
    world.classes.DefineClass(kSemaphoreClass, {.precedence = {1}, .operations = FindLinkedSystemClass(kSemaphoreClass)->operations});
    InstallSemaphoreRoutines();
    InstallCacheRoutines();
    InstallCachableRoutines();
    world.SetFixedWords(kCacheClass, cache_layout::kFieldWords);
    world.classes.DefineClass(kTextFieldInternalsClass,
                              {.precedence = {1}, .operations = EntriesOf(TextFieldInternalsOperations())});
    // Five words: the flags, then start and length of the characters, then start and length of the
    // lines. They are the twenty bytes that the first test compares.
    world.SetFixedWords(kTextFieldInternalsClass, 5);
    world.classes.DefineClass(kTestFieldClass,
                              {.precedence = {1},
                               .operations = {SystemMethod{kMakeGeometryOperation.Value(), kNativeMethodKind, kMakeGeometryCode}.Entry()}});
    world.SetFixedWords(kTestFieldClass, 1);
    // Stands in for a real field's layout: it reads the text from the field's first word, where
    // NewField stores it. The box and the parameters live on this stack frame, so their addresses
    // hold only during the creation call.
    NativeCodeTable::RegisterSystemRoutine(kMakeGeometryCode, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gFormattersMade;
      const Box box{0, 0, Px(40), Px(200)};
      NewTextFormatterParameters parameters{Board::Load32(PeekFlavor(RAMReference(uint32_t(self)))), gFieldStyle.Value(),
                                            &box, 0, 0};
      return Object_NewTransient(kTextFormatterClassNumber, HostWord(&parameters)).Value();
    });
    // A failure test needs an object that is not nil to throw and to recognise again; one that the
    // world already has is kept.
    if (iSilentException.IsNil()) iSilentException = world.AddObject(cluster, 4, kTestFieldClass);
    gFormattersMade = 0;
    gFieldStyle = Object_MakeShared(NewTextStyle(sys, 10));
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    // These are globals and may still hold what was set before, so each test starts with no owner,
    // no formatter and no cache.
    iTextSelectionOwner = iCurrentTextFormatter = iCachedSelectionPath = iTextGeometryCache = nilObject;
    // Comes after the internals object exists, because the reset marks the lines stale in that
    // object's flag word. It also makes the geometry cache that the tests look into.
    ReinitializeTextSelection();
  }
  // The globals outlive the fixture. Emptying them keeps references to this test's objects from
  // reaching the next one.
  ~TextSelectionTest() override {
    iTextFieldInternals = iTextSelectionOwner = iCurrentTextFormatter = iCachedSelectionPath = iTextGeometryCache =
        gFieldStyle = nilObject;
  }

  // Puts the text reference into the only word of the object, between the begin and the end of a
  // modification. The formatter is not made here but at the first check-out that may create one.
  RAMReference NewField(const std::u16string& characters) {
    const RAMReference field = world.AddObject(cluster, 4, kTestFieldClass);
    Board::Store32(BeginModifyFlavor(field), TextOf(characters).Value());
    Object_EndModifyFields(field);
    return field;
  }
  // Asks the cache directly, without a check-out, so it neither makes a formatter nor touches the
  // owner's. An entry that was found is released at once, as each successful get needs its
  // release; nil has nothing to release.
  static RAMReference Cached(RAMReference field) {
    const RAMReference found = RAMReference(uint32_t(
        ObjectMethod(iTextGeometryCache.Value(), kGetCacheEntryOperation, Arguments(field.Value(), kFieldFormatterSubkey))));
    if (!found.IsNil())
      ObjectMethod(iTextGeometryCache.Value(), kReleaseCacheEntryOperation,
                   Arguments(field.Value(), kFieldFormatterSubkey, found.Value()));
    return found;
  }
  // Tells an owner's formatter from a cached one: the flag is on while the field owns the
  // selection and off after the formatter has moved to the cache.
  static bool MeasuresLines(RAMReference formatter) {
    return (Ask(formatter, operation_FormatterFlags) & kCacheLineMeasures) != 0;
  }
  static RAMReference MutexOf(RAMReference formatter) { return RAMReference(Ask(formatter, operation_Mutex)); }
};

TEST_F(TextSelectionTest, TheSelectionIsFiveBigEndianWordsReadThroughItsAccessors) {
  WriteStoredSelection({kSelectionSet | kSelectionForward, {{7, 3}, {1, 2}}});
  EXPECT_EQ(Ask(iTextFieldInternals, operation_SelectionFlags), 0x11u);
  EXPECT_EQ(Ask(iTextFieldInternals, operation_CharsStart), 7u);
  EXPECT_EQ(Ask(iTextFieldInternals, operation_CharsLength), 3u);
  EXPECT_EQ(Ask(iTextFieldInternals, operation_LinesStart), 1u);
  EXPECT_EQ(Ask(iTextFieldInternals, operation_LinesLength), 2u);
  // Written out byte by byte, so the check does not depend on the byte order of the host: the
  // flags 0x11 have to appear in the fourth byte, not the first.
  const uint8_t expected[] = {0, 0, 0, 0x11, 0, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2};
  const Address fields = PeekFlavor(iTextFieldInternals);
  for (uint32_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(Board::Load8(fields + i), expected[i]) << i;

  // The other direction, from bytes to the structure. The start is 256 because its bytes 0, 0, 1,
  // 0 would read as 65536 in the opposite order, so a swapped read cannot pass.
  const uint8_t handWritten[] = {0, 0, 0, 0x06, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1};
  const Address modifiable = BeginModifyFlavor(iTextFieldInternals);
  for (uint32_t i = 0; i < sizeof handWritten; ++i) Board::Store8(modifiable + i, handWritten[i]);
  Object_EndModifyFields(iTextFieldInternals);
  const StoredSelection read = ReadStoredSelection();
  EXPECT_EQ(read.flags, kSelectionShown | kSelectionLinesStale);
  EXPECT_EQ(read.selection, (TextSelection{{256, 0}, {4, 1}}));
}

TEST_F(TextSelectionTest, GlobalFlagsTestClearAndSetAnsweringWhetherABitWasSet) {
  struct Case {
    const char* name;
    uint32_t before, action, mask;
    bool answer;
    uint32_t after;
  };
  // The answer tells whether any bit of the mask was set before the action. Clearing 0x6 in 0x5
  // finds only bit 0x4, answers true and leaves 0x1; setting 0x18 in 0x1 finds neither bit,
  // answers false and leaves 0x19.
  const Case cases[] = {
      {"test leaves the word", 0x5, kFlagTest, 0x4, true, 0x5},
      {"test of clear bits", 0x5, kFlagTest, 0x2, false, 0x5},
      {"clear one of two", 0x5, kFlagClear, 0x6, true, 0x1},
      {"set answers the old state", 0x1, kFlagSet, 0x18, false, 0x19},
      {"set of set bits", 0x19, kFlagSet, 0x8, true, 0x19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteStoredSelection({c.before, {{1, 2}, {0, 1}}});
    EXPECT_EQ(GlobalFlags(c.action, c.mask), c.answer);
    EXPECT_EQ(ReadStoredSelection().flags, c.after);
    EXPECT_EQ(ReadStoredSelection().selection, (TextSelection{{1, 2}, {0, 1}})) << "the ranges stay";
  }
  WriteStoredSelection({kSelectionPathCached | kSelectionSet, {}});
  // Dropping the cached path also marks the lines stale, while the bit that says a selection is
  // set survives.
  InvalidateSelectionPath();
  EXPECT_EQ(ReadStoredSelection().flags, kSelectionSet | kSelectionLinesStale);
}

TEST_F(TextSelectionTest, AStoredRangeIsClampedToTheText) {
  struct Case {
    const char* name;
    std::optional<TextRange> given;
    TextRange stored;
  };
  // The start is limited to the text length first, then the length to what remains after it. For
  // the start 3 and the length 0xFFFFFFFF a 32-bit sum would wrap to 2 and seem to lie inside the
  // text; the room left, 10 - 3, gives 7.
  const Case cases[] = {
      {"none is the whole text", std::nullopt, {0, 10}},
      {"a start beyond the end is the end", TextRange{14, 3}, {10, 0}},
      {"a start at the end", TextRange{10, 5}, {10, 0}},
      {"a length past the end is cut", TextRange{4, 9}, {4, 6}},
      {"an inner range stays", TextRange{2, 3}, {2, 3}},
      {"a huge length does not wrap", TextRange{3, 0xFFFFFFFF}, {3, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null pointer is a request of its own, the whole text, and differs from an empty range.
    const TextRange pinned = PinnedSelectionRange(c.given ? &*c.given : nullptr, 10);
    EXPECT_EQ(pinned.start, c.stored.start);
    EXPECT_EQ(pinned.length, c.stored.length);
  }
}

TEST_F(TextSelectionTest, StoringASelectionClampsItAndCountsOnlyRealChanges) {
  struct Case {
    const char* name;
    StoredSelection before;
    std::optional<TextRange> range;
    std::optional<LineRange> lines;
    bool changed;
    StoredSelection after;
  };
  // The text is 20 characters long. Without given lines a change only marks the line words stale
  // and leaves their old values, as the last case shows. With given lines they are stored and no
  // stale mark is set. A change drops the cached path but keeps the shown bit; storing the same
  // selection again leaves even the cached path in place.
  const Case cases[] = {
      {"a start beyond the end: the end", {}, TextRange{30, 2}, std::nullopt, true,
       {kSelectionSet | kSelectionLinesStale, {{20, 0}, {}}}},
      {"a length past the end: to the end", {}, TextRange{15, 9}, std::nullopt, true,
       {kSelectionSet | kSelectionLinesStale, {{15, 5}, {}}}},
      {"none: the whole text", {}, std::nullopt, std::nullopt, true, {kSelectionSet | kSelectionLinesStale, {{0, 20}, {}}}},
      {"given lines are stored fresh", {kSelectionShown | kSelectionPathCached, {}}, TextRange{2, 1}, LineRange{0, 1},
       true, {kSelectionSet | kSelectionShown, {{2, 1}, {0, 1}}}},
      {"the same range again", {kSelectionSet | kSelectionPathCached, {{4, 2}, {0, 1}}}, TextRange{4, 2}, std::nullopt,
       false, {kSelectionSet | kSelectionPathCached, {{4, 2}, {0, 1}}}},
      {"the same range and lines", {kSelectionSet, {{4, 2}, {0, 1}}}, TextRange{4, 2}, LineRange{0, 1}, false,
       {kSelectionSet, {{4, 2}, {0, 1}}}},
      {"the same range, other lines", {kSelectionSet, {{4, 2}, {0, 1}}}, TextRange{4, 2}, LineRange{1, 1}, true,
       {kSelectionSet, {{4, 2}, {1, 1}}}},
      {"the same range, not set before", {0, {{4, 2}, {0, 1}}}, TextRange{4, 2}, std::nullopt, true,
       {kSelectionSet | kSelectionLinesStale, {{4, 2}, {0, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteStoredSelection(c.before);
    const StoredSelectionChange change =
        StoreSelection(20, c.range ? &*c.range : nullptr, c.lines ? &*c.lines : nullptr);
    EXPECT_EQ(change.changed, c.changed);
    const StoredSelection after = ReadStoredSelection();
    EXPECT_EQ(after.flags, c.after.flags);
    EXPECT_EQ(after.selection, c.after.selection);
  }
  // The old selection is handed back only when it was set with fresh lines.
  WriteStoredSelection({kSelectionSet | kSelectionShown, {{1, 1}, {0, 1}}});
  // Selects all 20 characters in place of the one at 1. The lines were fresh before this call, so
  // the old selection comes back complete; the call itself leaves them stale, which is why the
  // next one has no old selection to give.
  StoredSelectionChange change = StoreSelection(20, nullptr, nullptr);
  EXPECT_TRUE(change.wasShown);
  EXPECT_EQ(change.old, (TextSelection{{1, 1}, {0, 1}}));
  change = StoreSelection(20, nullptr, nullptr);
  EXPECT_FALSE(change.changed);
  EXPECT_EQ(change.old, std::nullopt) << "its lines are stale now";
}

TEST_F(TextSelectionTest, OnlyTheOwnerReadsTheSelectionAndStaleLinesAreComputedOnce) {
  const RAMReference owner = NewField(u"aa\nbb\ncc"), other = NewField(u"x");
  MoveFormatterToOwner(owner);
  WriteStoredSelection({kSelectionSet | kSelectionLinesStale, {{1, 5}, {9, 9}}});
  EXPECT_EQ(StoredSelectionOf(other, false, nilObject), std::nullopt);
  EXPECT_EQ(StoredSelectionOf(owner, false, nilObject), (TextSelection{{1, 5}, {9, 9}})) << "no formatter: as stored";
  {
    // With a formatter at hand the stale lines are computed. The inner scope ends the check-out
    // before the stored words are looked at.
    CheckedOutFormatter formatter(owner, true);
    EXPECT_EQ(StoredSelectionOf(owner, false, formatter.Formatter()), (TextSelection{{1, 5}, {0, 3}}));
  }
  // The computed lines were written back and the stale bit cleared, so a later reader finds them
  // ready.
  EXPECT_EQ(ReadStoredSelection().flags, kSelectionSet);
  EXPECT_EQ(ReadStoredSelection().selection.lines, (LineRange{0, 3}));

  // The second argument widens the question: with true, a selection that is shown counts even if
  // it is not set. With neither bit there is no selection in either case.
  WriteStoredSelection({kSelectionShown, {{2, 0}, {0, 1}}});
  EXPECT_EQ(StoredSelectionOf(owner, false, nilObject), std::nullopt) << "shown but not set";
  EXPECT_EQ(StoredSelectionOf(owner, true, nilObject), (TextSelection{{2, 0}, {0, 1}}));
  WriteStoredSelection({});
  EXPECT_EQ(StoredSelectionOf(owner, true, nilObject), std::nullopt);
}

// Seven lines of three characters: line n (from 0) starts at 3n.
TEST_F(TextSelectionTest, AnExtendedSelectionKeepsTheEndFarthestFromTheReference) {
  const RAMReference field = NewField(u"aa\nbb\ncc\ndd\nee\nff\ngg");
  bool fromCache = false;
  // Checked out by hand here, so the flag that comes back has to be kept and passed to the
  // check-in at the end of the test.
  const RAMReference formatter = CheckOutFormatter(field, true, &fromCache);
  ASSERT_FALSE(formatter.IsNil());
  // Covers the characters 6 up to 17 on the lines with index 2 to 5. The case names count lines
  // from one, the numbers in the braces from zero.
  const TextSelection lines3To6{{6, 11}, {2, 4}};
  struct Case {
    const char* name;
    TextSelection reference;
    TextSelection anchor;
  };
  // The lines decide: index 3 is one line from the first and two from the last, so the end at 17
  // is kept; index 4 is two and one away, so the start at 6 is. The anchor is an empty range on a
  // single line.
  const Case cases[] = {
      {"reference on line 3: the end", {{7, 0}, {2, 1}}, {{17, 0}, {5, 1}}},
      {"reference on line 6: the start", {{16, 0}, {5, 1}}, {{6, 0}, {2, 1}}},
      {"reference on line 4 (first half): the end", {{9, 0}, {3, 1}}, {{17, 0}, {5, 1}}},
      {"reference on line 5 (the middle): the start", {{12, 0}, {4, 1}}, {{6, 0}, {2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SelectionToAnchor(formatter, lines3To6, c.reference), c.anchor);
  }
  // On one line the characters decide.
  const TextSelection oneLine{{0, 2}, {0, 1}};
  EXPECT_EQ(SelectionToAnchor(formatter, oneLine, {{0, 0}, {0, 1}}).chars.start, 2u);
  EXPECT_EQ(SelectionToAnchor(formatter, oneLine, {{2, 0}, {0, 1}}).chars.start, 0u);
  CheckInFormatter(field, formatter, fromCache);
}

TEST_F(TextSelectionTest, UnionAndChangedStripsCoverOnlyWhatDiffers) {
  EXPECT_EQ(UnionTextSelection({{6, 2}, {2, 1}}, {{1, 0}, {0, 1}}), (TextSelection{{1, 7}, {0, 3}}));
  EXPECT_EQ(UnionTextSelection({{1, 3}, {0, 2}}, {{2, 1}, {0, 1}}), (TextSelection{{1, 3}, {0, 2}}));

  struct Case {
    const char* name;
    TextSelection old, now;
    std::optional<TextSelection> starts, ends;
  };
  const Case cases[] = {
      {"the same selection: nothing", {{3, 4}, {1, 1}}, {{3, 4}, {1, 1}}, std::nullopt, std::nullopt},
      {"extended at the end: the end strip", {{3, 4}, {1, 1}}, {{3, 10}, {1, 3}}, std::nullopt,
       TextSelection{{7, 6}, {1, 3}}},
      {"shortened at the start", {{3, 4}, {1, 1}}, {{5, 2}, {1, 1}}, TextSelection{{3, 2}, {1, 1}}, std::nullopt},
      {"moved: both strips", {{0, 2}, {0, 1}}, {{9, 2}, {3, 1}}, TextSelection{{0, 9}, {0, 4}},
       TextSelection{{2, 9}, {0, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SelectionStrips strips = ChangedSelectionStrips(c.old, c.now);
    EXPECT_EQ(strips.starts, c.starts);
    EXPECT_EQ(strips.ends, c.ends);
  }
}

TEST_F(TextSelectionTest, TheClassResetMakesAFreshCacheAndMarksTheLinesStale) {
  const RAMReference before = iTextGeometryCache;
  // An object of any class will do, since the reset is only expected to let go of the reference.
  iCachedSelectionPath = world.AddObject(cluster, 4, kTestFieldClass);
  WriteStoredSelection({kSelectionSet | kSelectionPathCached, {{1, 1}, {0, 1}}});
  ReinitializeTextSelection();
  EXPECT_TRUE(iCachedSelectionPath.IsNil());
  EXPECT_EQ(ReadStoredSelection().flags, kSelectionSet | kSelectionLinesStale);
  ASSERT_FALSE(iTextGeometryCache.IsNil());
  EXPECT_NE(iTextGeometryCache, before);
  EXPECT_FALSE(Object_HasObject(before.Value())) << "the old cache is destroyed";
  // Read straight from the cache's stored words, so the sizes given at its creation are checked
  // without going through its operations.
  EXPECT_EQ(Board::Load32(PeekFlavor(iTextGeometryCache) + cache_layout::kLgSlotCountField), 5u);
  EXPECT_EQ(Board::Load32(PeekFlavor(iTextGeometryCache) + cache_layout::kEntryCountField), 40u);
}

TEST_F(TextSelectionTest, AFieldWithoutTheSelectionKeepsItsFormatterInTheCacheUnderItsMutex) {
  const RAMReference field = NewField(u"hello there");
  {
    // The holder checks the formatter out here and back in when its scope ends, so what the cache
    // then holds can be checked only after the brace.
    CheckedOutFormatter made(field, true);
    ASSERT_TRUE(made);
    EXPECT_FALSE(made.FromCache());
    EXPECT_FALSE(MeasuresLines(made.Formatter())) << "only the owner measures its lines";
  }
  EXPECT_EQ(gFormattersMade, 1u);
  const RAMReference kept = Cached(field);
  ASSERT_FALSE(kept.IsNil()) << "checked in to the cache";
  EXPECT_TRUE(iCurrentTextFormatter.IsNil());
  {
    CheckedOutFormatter again(field, true);
    EXPECT_EQ(again.Formatter(), kept);
    EXPECT_TRUE(again.FromCache());
    EXPECT_TRUE(Semaphore_Accessed(MutexOf(kept))) << "held while out";
    // The purge question is answered by the mutex: while the holder keeps it, the answer is no and
    // the formatter lives on.
    EXPECT_FALSE(Cache_Purging(iTextGeometryCache, kept)) << "a purge never takes a formatter in use";
    EXPECT_TRUE(Object_HasObject(kept.Value()));
  }
  EXPECT_EQ(gFormattersMade, 1u);
  EXPECT_FALSE(Semaphore_Accessed(MutexOf(kept)));
  // Asked again with the mutex free, the same question gives the formatter up, and the cache entry
  // is gone afterwards.
  EXPECT_TRUE(Cache_Purging(iTextGeometryCache, kept)) << "once back it may go";
  EXPECT_TRUE(Cached(field).IsNil());
  // With an empty cache and creation not allowed the holder stays empty, and its destructor then
  // runs with nothing to check in.
  CheckedOutFormatter none(field, false);
  EXPECT_FALSE(none) << "without create nothing is made";
  EXPECT_EQ(gFormattersMade, 1u);
}

TEST_F(TextSelectionTest, HandingTheSelectionOverSwapsTheFormattersBetweenOwnerAndCache) {
  const RAMReference first = NewField(u"first field"), second = NewField(u"second field");
  { CheckedOutFormatter f(second, true); }
  const RAMReference secondsCached = Cached(second);
  ASSERT_FALSE(secondsCached.IsNil());

  // Ownership passes even when there is no formatter to bring along; the first check-out by the
  // new owner makes it.
  MoveFormatterToOwner(first);
  EXPECT_EQ(iTextSelectionOwner, first);
  EXPECT_TRUE(iCurrentTextFormatter.IsNil()) << "the first field had no formatter yet";
  { CheckedOutFormatter f(first, true); EXPECT_TRUE(MeasuresLines(f.Formatter())); }
  const RAMReference firstsFormatter = iCurrentTextFormatter;
  ASSERT_FALSE(firstsFormatter.IsNil()) << "the owner's formatter goes back to the indexical";
  EXPECT_TRUE(Cached(first).IsNil());

  // Works in both directions at once: the old owner's formatter goes into the cache without line
  // measures, and the new owner's comes out with them.
  MoveFormatterToOwner(second);
  EXPECT_EQ(iTextSelectionOwner, second);
  EXPECT_EQ(Cached(first), firstsFormatter) << "the first field's formatter moved into the cache";
  EXPECT_FALSE(MeasuresLines(firstsFormatter));
  EXPECT_TRUE(Cached(second).IsNil()) << "the second's left the cache";
  ASSERT_FALSE(iCurrentTextFormatter.IsNil());
  EXPECT_NE(iCurrentTextFormatter, secondsCached) << "as a copy";
  EXPECT_TRUE(MeasuresLines(iCurrentTextFormatter));
  EXPECT_EQ(RecordAt(iCurrentTextFormatter, 0), RecordAt(iCurrentTextFormatter, 0));

  MoveOwnerFormatterToCache(first);
  EXPECT_EQ(iTextSelectionOwner, second) << "a field that does not own it is left alone";
  const RAMReference secondsCopy = iCurrentTextFormatter;
  MoveOwnerFormatterToCache(second);
  EXPECT_TRUE(iTextSelectionOwner.IsNil());
  EXPECT_TRUE(iCurrentTextFormatter.IsNil());
  // Going into the cache the formatter itself is kept, not a copy as on the way out.
  EXPECT_EQ(Cached(second), secondsCopy);
  // One for each field: moving and copying between owner and cache never asked a field to lay out
  // its text again.
  EXPECT_EQ(gFormattersMade, 2u);
}

TEST_F(TextSelectionTest, AFailureUnwindingThroughAnOperationChecksTheFormatterBackIn) {
  const RAMReference owner = NewField(u"owner"), other = NewField(u"other");
  MoveFormatterToOwner(owner);
  { CheckedOutFormatter f(owner, true); }
  { CheckedOutFormatter f(other, true); }
  const RAMReference ownersFormatter = iCurrentTextFormatter, othersFormatter = Cached(other);
  ASSERT_FALSE(ownersFormatter.IsNil());
  ASSERT_FALSE(othersFormatter.IsNil());

  // Both kinds of check-out are open when the failure is thrown. The holders are locals, so
  // unwinding destroys b first and then a, and each puts its formatter back where it belongs.
  const RAMReference failure = Try([&] {
    CheckedOutFormatter a(owner, true);
    CheckedOutFormatter b(other, true);
    EXPECT_TRUE(iCurrentTextFormatter.IsNil()) << "out while in use";
    Fail(iSilentException);
  });
  EXPECT_EQ(failure, iSilentException);
  EXPECT_EQ(iCurrentTextFormatter, ownersFormatter) << "the owner keeps its formatter";
  EXPECT_FALSE(Semaphore_Accessed(MutexOf(othersFormatter))) << "the cached one's mutex is let go";
  EXPECT_EQ(Cached(other), othersFormatter);
  EXPECT_EQ(gFormattersMade, 2u);
}

TEST_F(TextSelectionTest, OnlyATextFormatterIsCheckedIn) {
  const RAMReference field = NewField(u"x");
  const RAMReference notAFormatter = world.AddObject(cluster, 4, kTestFieldClass);
  // The field does not own the selection yet, so this takes the path to the cache; the second
  // attempt, after the move, takes the owner's path. Both have to refuse the object.
  CheckInFormatter(field, notAFormatter, false);
  EXPECT_TRUE(Cached(field).IsNil());
  MoveFormatterToOwner(field);
  CheckInFormatter(field, notAFormatter, false);
  EXPECT_TRUE(iCurrentTextFormatter.IsNil());
  // Nothing is kept for the field at this point, so destroying its formatter must do no harm to
  // the check-out that follows.
  DestroyFieldFormatter(field);
  { CheckedOutFormatter f(field, true); }
  ASSERT_FALSE(iCurrentTextFormatter.IsNil());
  const RAMReference made = iCurrentTextFormatter;
  // For the owner this both destroys the object and empties the global that referred to it, so no
  // reference to a dead formatter stays behind.
  DestroyFieldFormatter(field);
  EXPECT_TRUE(iCurrentTextFormatter.IsNil());
  EXPECT_FALSE(Object_HasObject(made.Value()));
}

}  // namespace
