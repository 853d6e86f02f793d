/*
 * Checks how a tab-separated row is split into columns, how one field is replaced, and how an
 * entry's action sends its second column to the modem. Column finding is tested first on plain
 * strings and then through operations on entry objects. Dialing runs from the entry through the
 * global iModem to a registered routine, which appends to gDialed for the test to compare.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PhoneWorld.h"
#include "Applications/Phone/DialListEntry.h"
#include "Applications/Phone/ListEntry.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

// A list entry's columns, and the manual dial list's entry dialing its
// digits on a modem stand-in (the modem's class number, answering only the
// dial) that records what it is given. The world's class table stops below
// the list entry's own number, so the dial list entry, which carries the
// list entry's operations, is the row class here.
namespace {

inline constexpr ClassNumber kModemStandInClass{118};
inline constexpr CodeWord kDialCode = SystemCode(47140);

// The routine that fills this captures nothing, so it reports through a global and not through a
// fixture member. The constructor empties it, so no test sees another's dials.
std::vector<std::string> gDialed;

class ManualDialTest : public PhoneWorld, public ::testing::Test {
 public:
  ManualDialTest() {
    using native_routine_table::A;
    gDialed.clear();
    InstallListEntryRoutines();
    InstallDialListEntryRoutines();
    std::vector<SystemMethod> row(ListEntryOperations().begin(), ListEntryOperations().end());
    row.insert(row.end(), DialListEntryOperations().begin(), DialListEntryOperations().end());
    DefineTextSubclass(kDialListEntryClass, row);
    NativeCodeTable::RegisterSystemRoutine(kDialCode, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // The first argument word is the address of a zero-terminated string. Its characters are
      // copied here, so the record doesn't depend on the caller's buffer.
      gDialed.emplace_back(reinterpret_cast<const char*>(a.words[0]));
      // A nonzero result, so that a test can tell the modem's own answer from the 0 returned when
      // nothing was dialed.
      return 7;
    });
    world.classes.DefineClass(
        kModemStandInClass,
        {.precedence = {1},
         .operations = {SystemMethod{operation_DialNumberWithResultCode.Value(), kNativeMethodKind, kDialCode}.Entry()}});
    world.SetFixedWords(kModemStandInClass, 0);
  }

  // A text subclass: its own operations, then the text's through the
  // precedence.
  void DefineTextSubclass(ClassNumber number, std::span<const SystemMethod> own) {
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : own) operations.push_back(m.Entry());
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(number, {.precedence = {kTextClass.Value(), 1}, .operations = operations});
    world.SetFixedWords(number, 1);
  }

  // Covers iModem because the dialing test assigns it.
  phone_world::SavedGlobals saved{&iModem};
};

TEST_F(ManualDialTest, ColumnsAreTheTabSeparatedFields) {
  using list_entry::FindColumn;
  // Columns count from 1, and an empty column is not a missing one. In "a\t\tc" column 2 starts at
  // 2 with length 0 and column 3 starts at 3. An empty row still has a column 1, but no column 2.
  const struct {
    const char16_t* row;
    uint32_t column;
    std::optional<std::u16string> text;
  } cases[] = {
      {u"Outside line\t9", 1, u"Outside line"}, {u"Outside line\t9", 2, u"9"}, {u"Outside line\t9", 3, std::nullopt},
      {u"Outside line\t9", 0, std::nullopt},    {u"a\t\tc", 2, u""},           {u"a\t\tc", 3, u"c"},
      {u"\t", 1, u""},                          {u"\t", 2, u""},               {u"", 1, u""},
      {u"", 2, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::u16string row = c.row;
    const auto span = FindColumn(row, c.column);
    // Stops the test on a mismatch, so that the expected text below is read only when there is
    // one.
    ASSERT_EQ(span.has_value(), c.text.has_value()) << Narrow(row) << " column " << c.column;
    if (span) {
      EXPECT_EQ(row.substr(span->start, span->length), *c.text) << Narrow(row) << " column " << c.column;
    }
  }

  // Through the entry's operations.
  const RAMReference entry = NewListEntry(kDialListEntryClass, u"Number\t(415) 555-0123\tx");
  EXPECT_EQ(TextOf(Call(entry, operation_FirstColumnText)), u"Number");
  EXPECT_EQ(TextOf(Call(entry, operation_SecondColumnText)), u"(415) 555-0123");
  EXPECT_EQ(TextOf(Call(entry, operation_ColumnText, 3)), u"x");
  // A missing column, absent from the plain function's result, comes back from the operation as 0.
  EXPECT_EQ(Call(entry, operation_ColumnText, 4), 0u);
  EXPECT_EQ(Call(entry, operation_ColumnText, 0), 0u);
}

TEST_F(ManualDialTest, ReplacingAFieldLeavesTheOthersAndNeedsItsTabs) {
  // Column n is reached only past n - 1 tabs. "a\tb" has one tab, so column 3 doesn't exist and
  // the row stays as it was; "a\tb\t" has two, so its empty third column takes the z. No tabs are
  // ever added.
  const struct {
    const char16_t* row;
    uint32_t column;
    const char16_t* replacement;
    const char16_t* after;
  } cases[] = {
      {u"a\tb\tc", 2, u"XY", u"a\tXY\tc"}, {u"a\tb\tc", 1, u"", u"\tb\tc"}, {u"a\tb\tc", 3, u"z", u"a\tb\tz"},
      {u"a\tb", 3, u"z", u"a\tb"},         {u"a\tb\t", 3, u"z", u"a\tb\tz"}, {u"a", 0, u"z", u"a"},
  };
  for (const auto& c : cases) {
    const RAMReference entry = NewListEntry(kDialListEntryClass, c.row);
    Call(entry, operation_ReplaceFieldAt, c.column, Kept(c.replacement).Value());
    EXPECT_EQ(Of(entry), c.after) << Narrow(c.row) << " column " << c.column;
  }
}

TEST_F(ManualDialTest, AnEntryDialsItsDigitsOnTheModem) {
  iModem = Object_New(kModemStandInClass, 0);
  const RAMReference step = NewListEntry(kDialListEntryClass, u"Card number\t1234 5678");
  Call(step, operation_Action);
  // The first call went through the dispatcher and this one goes straight to the function, so the
  // same digits are recorded twice, their space included.
  EXPECT_EQ(DialListEntry_Action(step), 7);
  EXPECT_EQ(gDialed, (std::vector<std::string>{"1234 5678", "1234 5678"}));

  // No digits, or no modem: nothing is dialed.
  gDialed.clear();
  // The first row has no second column and the next has an empty one; both count as having no
  // digits.
  for (const char16_t* row : {u"Number", u"Number\t"}) EXPECT_EQ(DialListEntry_Action(NewListEntry(kDialListEntryClass, row)), 0);
  iModem = nilObject;
  // This same entry dialed above, so the 0 comes from the modem being gone.
  EXPECT_EQ(DialListEntry_Action(step), 0);
  EXPECT_TRUE(gDialed.empty());
}

}  // namespace
