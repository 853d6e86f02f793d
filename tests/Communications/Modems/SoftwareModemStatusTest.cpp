// The software modem's reading of the engine's status reports: the
// dialer's outcomes and a data call's progress, as tables of reports.
#include "Communications/Modems/SoftwareModemStatus.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(SoftwareModemStatusTest, TheDialersReportsGiveTheOutcome) {
  struct Case {
    uint32_t code, value;
    DialOutcome outcome;
  };
  // For code 18 both 4 and 5 mean busy but 1 does not, so an extra low bit does not hide the busy
  // report. Value 2 of code 66 and the data call's code 17 leave the outcome open.
  const Case cases[] = {
      {66, 0, DialOutcome::kDialed}, {66, 1, DialOutcome::kNoLine}, {66, 3, DialOutcome::kNoAnswer},
      {66, 4, DialOutcome::kBusy},   {66, 2, DialOutcome::kNone},   {18, 0x4, DialOutcome::kBusy},
      {18, 0x5, DialOutcome::kBusy}, {18, 0x1, DialOutcome::kNone}, {17, 4, DialOutcome::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(SoftModemDialingStatus(c.code, c.value), c.outcome) << c.code << " " << c.value;
}

using Reports = std::vector<std::pair<uint32_t, uint32_t>>;

// The state is passed by reference and carried from one report to the next, so the order of the
// reports matters.
std::vector<DataAction> Handle(DataCallState& call, const Reports& reports) {
  std::vector<DataAction> actions;
  for (const auto& [code, value] : reports) actions.push_back(SoftModemDataStatus(call, code, value));
  return actions;
}

TEST(SoftwareModemStatusTest, ADataCallConnectsOnceBothDataModesAreReachedUnlessLAPMIsAwaited) {
  using enum DataAction;
  DataCallState plain;
  // The second {17, 0} must not start the data modem again. Report 13 alone gives nothing; 14
  // completes the pair and connects.
  EXPECT_EQ(Handle(plain, {{17, 0}, {17, 0}, {11, 0x20}, {13, 0}, {14, 0}, {73, 0}, {73, 2}, {73, 3}}),
            (std::vector<DataAction>{kStartDataModem, kNone, kRate, kNone, kConnected, kDataToRead, kRoomToWrite, kNone}));
  EXPECT_EQ(plain.rateBit, 0x20u);

  // LAPM awaited: the data modes do not connect; LAPM's failure falls back
  // and connects, its success connects.
  DataCallState failed{.waitForLAPM = true};
  // The same pair, now in the other order, gives nothing while LAPM is awaited; {69, 4} then ends
  // the wait and clears the flag.
  EXPECT_EQ(Handle(failed, {{17, 0}, {14, 0}, {13, 0}, {69, 4}}),
            (std::vector<DataAction>{kStartDataModem, kNone, kNone, kFallBackToAsync}));
  EXPECT_FALSE(failed.waitForLAPM);
  DataCallState established{.waitForLAPM = true};
  EXPECT_EQ(Handle(established, {{13, 0}, {14, 0}, {69, 1}}), (std::vector<DataAction>{kNone, kNone, kConnected}));
  DataCallState other{.waitForLAPM = true};
  // Value 5 falls back just as 4 does, while 2 asks for nothing. Busy and cleared reports are
  // still acted on after the fall-back.
  EXPECT_EQ(Handle(other, {{69, 5}, {69, 2}, {18, 4}, {34, 0}, {35, 0}, {18, 1}}),
            (std::vector<DataAction>{kFallBackToAsync, kNone, kBusy, kCallCleared, kCallCleared, kNone}));
}

}  // namespace
