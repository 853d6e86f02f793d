// The mapping of texts about an item on the booted linked image: each
// placeholder's value from the item's texts, dates and repeat, the phrases
// left out for empty texts and for the default meeting subject, and a whole
// template filled in.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "DatebookViewsWorld.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskTextMapping.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "SystemNumbers.h"

namespace {

using namespace datebook_views;
using Value = std::optional<std::u16string>;

// Checks the texts iTaskTextMapping gives for a datebook item, both by index and through a whole
// template. The fixture builds items whose subject goes in the description and whose place and
// people go in the task text, then asks the mapping for one value at a time with
// operation_ValueFromIndex. A missing value becomes an empty optional, so a phrase left out can't
// be confused with an empty text. The tests move from single indexes to repeat phrases, then to
// the fallback on iCurrentTask, and end with operation_MapText.
class TaskTextMappingTest : public DatebookViewsWorld {
 protected:
  // An item about the subject, at the place, with someone typed in.
  RAMReference NewTask(const char16_t* what, const char16_t* where, const char16_t* who) {
    const RAMReference task = NewItem(Date(2026, 3, 17), false);
    task_fields::SetDescription(task, NewTextOfCharacters(what));
    // The text opens with a line break, so its first line is empty, the place is the second line
    // and the people are the third: Room 4 and Ada give a blank line, "Room 4", "Ada".
    task_fields::SetTaskText(task, NewTextOfCharacters(std::u16string(u"\n") + where + u"\n" + who));
    return task;
  }
  static Value ValueOf(RAMReference parameter, uint32_t index) {
    const RAMReference value(uint32_t(ObjectMethod(iTaskTextMapping.Value(), operation_ValueFromIndex,
                                                   Arguments(parameter.Value(), index))));
    // A nil reference and one that names no object both count as no value, so TextCharacters is
    // reached only with a live object.
    if (value.IsNil() || !Object_HasObject(value.Value())) return std::nullopt;
    return TextCharacters(value);
  }
  static std::u16string Formatted(int32_t date, uint32_t format) {
    return TextCharacters(DateAsTextWithFormat(date, format));
  }
};

TEST_F(TaskTextMappingTest, EachIndexGivesItsValueAndPhrasesOnlyForTextsThatAreThere) {
  ASSERT_FALSE(iTaskTextMapping.IsNil());
  const RAMReference full = NewTask(u"Budget", u"Room 4", u"Ada");
  const RAMReference bare = NewTask(u"", u"", u"");
  const RAMReference meeting = NewTask(u"Meeting", u"Hall", u"Bo");
  // Must be the date NewTask gives its items, or the two start date cases fail.
  const int32_t start = Date(2026, 3, 17);
  struct Case {
    const char* name;
    RAMReference task;
    uint32_t index;
    Value expected;
  };
  for (const Case& c : {Case{"who", full, 3, u"Ada"},
                        Case{"about phrase", full, 4, u" about Budget"},
                        Case{"what", full, 5, u"Budget"},
                        Case{"where", full, 6, u"Room 4"},
                        Case{"with phrase", full, 7, u" with Ada"},
                        Case{"location phrase", full, 8, u" at Room 4"},
                        Case{"what again", full, 9, u"Budget"},
                        Case{"subject phrase", full, 10, u"Subject: Budget"},
                        Case{"long start date", full, 12, Formatted(start, 0x2001)},
                        Case{"short start date", full, 13, Formatted(start, 0x2A04)},
                        Case{"no repeat", full, 15, u"It happens once."},
                        Case{"reply without a card", full, 16, u"I will not be there."},
                        Case{"answer without a card", full, 17, u"Declined"},
                        Case{"no time phrase index beyond", full, 18, std::nullopt},
                        Case{"index 0", full, 0, std::nullopt},
                        Case{"no about phrase for an empty what", bare, 4, std::nullopt},
                        Case{"no with phrase for an empty who", bare, 7, std::nullopt},
                        Case{"no location phrase for an empty where", bare, 8, std::nullopt},
                        Case{"no subject phrase for an empty what", bare, 10, std::nullopt},
                        Case{"no subject phrase for the default subject", meeting, 10, std::nullopt},
                        Case{"the default subject is still spoken of", meeting, 4, u" about Meeting"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValueOf(c.task, c.index), c.expected);
  }
  // If both formats gave the same text, the cases for indexes 12 and 13 would still pass with the
  // two swapped.
  EXPECT_NE(Formatted(start, 0x2001), Formatted(start, 0x2A04)) << "the two dates differ in form";
}

TEST_F(TaskTextMappingTest, ARepeatingItemSaysHowItRepeats) {
  const RAMReference task = NewTask(u"Run", u"", u"");
  struct Case {
    uint32_t mode;
    const char16_t* expected;
  };
  for (const Case& c : {Case{1, u"It repeats every day."}, Case{5, u"It repeats every week."},
                        Case{10, u"It repeats every year on the same weekday."}}) {
    SCOPED_TRACE(c.mode);
    task_fields::SetRepeatStatusField(task, kRepeatMaster);
    task_fields::SetRepeatModeField(task, c.mode);
    EXPECT_EQ(ValueOf(task, 15), Value(c.expected));
  }
  // A mode past the names has no phrase.
  task_fields::SetRepeatModeField(task, 11);
  // The status is still kRepeatMaster from the loop, so the missing value comes from mode 11 and
  // not from an item without a repeat, which would say "It happens once."
  EXPECT_EQ(ValueOf(task, 15), std::nullopt);
}

TEST_F(TaskTextMappingTest, WithoutATaskItSpeaksOfTheCurrentOne) {
  iCurrentTask = NewTask(u"Dentist", u"Town", u"");
  EXPECT_EQ(ValueOf(nilObject, 5), Value(u"Dentist"));
  EXPECT_EQ(ValueOf(nilObject, 6), Value(u"Town"));
  // The screen is not nil, so this case shows that the fallback also covers a parameter of the
  // wrong kind.
  EXPECT_EQ(ValueOf(iScreen, 6), Value(u"Town")) << "a parameter that is no task";
  // With the parameter and the current task both nil, the index that gave Dentist above has no
  // value.
  iCurrentTask = nilObject;
  EXPECT_EQ(ValueOf(nilObject, 5), std::nullopt);
}

// A template leaves out the phrases of the texts an item does not have.
TEST_F(TaskTextMappingTest, ATemplateIsFilledInWithThePhrasesThereAre) {
  struct Case {
    const char* name;
    const char16_t *where, *who, *expected;
  };
  for (const Case& c : {Case{"place and people", u"Room 4", u"Ada", u"Budget with Ada at Room 4."},
                        Case{"a place alone", u"Room 4", u"", u"Budget at Room 4."},
                        Case{"neither", u"", u"", u"Budget."}}) {
    SCOPED_TRACE(c.name);
    const RAMReference task = NewTask(u"Budget", c.where, c.who);
    // The placeholders stand side by side because each phrase brings its own leading space:
    // "Budget", " with Ada", " at Room 4" and the full stop join into one sentence. The text is
    // made anew for each case because MapText writes its result into it.
    const RAMReference text = NewTextOfCharacters(u"/what//withPhrase//locationPhrase/.");
    ObjectMethod(iTaskTextMapping.Value(), operation_MapText, Arguments(text.Value(), task.Value()));
    EXPECT_EQ(TextCharacters(text), c.expected);
  }
}

}  // namespace
