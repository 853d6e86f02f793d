/*
 * Compares the texts produced for a received fax, and the decision to answer a ring, with tables
 * of expected results. The text functions take plain values and are checked as whole strings, so a
 * changed space or line end fails a test. The ring counter carries state from call to call, so its
 * cases feed it rings in time order.
 */
#include "Applications/FaxReceive/FaxReceiveTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/FaxReceive/FaxRingCounter.h"

namespace {

TEST(FaxReceiveTextsTest, TheMainTextNamesThePagesAndTheCaller) {
  struct Case {
    uint32_t pages;
    const char* pagesText;
    const char* id;
    const char* text;
  };
  const std::vector<Case> cases = {
      {3, "three", "+1 555 0100", "A three page fax was received from '+1 555 0100'"},
      {12, "12", "+1 555 0100", "A 12 page fax was received from '+1 555 0100'"},
      {0, "", "+1 555 0100", "The incoming fax call from '+1 555 0100' was unsuccessful."},
      {3, "three", "", "A three page fax was received from an unidentified fax machine."},
      {0, "", "", "The incoming fax call was unsuccessful."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FaxMainText(c.pages, c.pagesText, c.id), c.text);
  }
  // The number words begin at 1 and end at 10, so 0 and 11 test just outside both edges.
  EXPECT_FALSE(FaxPageCountInWords(0));
  EXPECT_TRUE(FaxPageCountInWords(1));
  EXPECT_TRUE(FaxPageCountInWords(10));
  EXPECT_FALSE(FaxPageCountInWords(11));
}

TEST(FaxReceiveTextsTest, TheProblemReportNumbersEachProblemWithItsPage) {
  EXPECT_EQ(FaxProblemReport({}), "");
  // A problem holds its code in the low byte and its page above it: 11 + 256 * 2 = 523 is code 11
  // on page 2, while a plain 12 has no page to name.
  EXPECT_EQ(FaxProblemReport({11 + 256 * 2, 12}),
            "1. Page 2 was too large to fit in the communicator.  The bottom of the image was cut off.\n"
            "2. The \"stop\" button was pressed before the entire fax was received.\n");
  EXPECT_EQ(FaxProblemReport({10 + 256 * 3}), "1. The call was disconnected while trying to receive page 3.\n");
  EXPECT_EQ(FaxProblemText(4),
            "The calling fax machine stopped responding.  The phone line may have been noisy, the call may not "
            "have been a fax, or the caller may have hung up.\n");
  EXPECT_EQ(FaxProblemText(13), "");
}

TEST(FaxReceiveTextsTest, RingsOfOneSeriesAddUpToTheRule) {
  struct Case {
    const char* what;
    std::vector<uint64_t> rings;  // ms
    bool enabled;
    uint32_t numberOfRings;
    std::vector<bool> answers;
  };
  // A gap of 6000 continues a series and one of 10000 already ends it. After the pause before
  // 30000 the count starts over, so the third ring of the new series, at 42000, answers.
  const std::vector<Case> cases = {
      {"the fourth ring answers", {0, 6000, 12000, 18000, 24000}, true, 4, {false, false, false, true, true}},
      {"rings 10 seconds apart never add up", {0, 10000, 20000, 30000, 40000}, true, 2,
       {false, false, false, false, false}},
      {"a pause ends the series", {0, 6000, 12000, 30000, 36000, 42000}, true, 3,
       {false, false, true, false, false, true}},
      {"disabled, nothing answers", {0, 1000, 2000, 3000, 4000}, false, 4, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaxRingCounter counter;
    std::vector<bool> answers;
    for (uint64_t at : c.rings) answers.push_back(counter.Ring(at, c.enabled, c.numberOfRings));
    EXPECT_EQ(answers, c.answers);
  }
}

}  // namespace
