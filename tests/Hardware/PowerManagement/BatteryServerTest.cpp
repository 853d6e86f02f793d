// The battery servers over the I/O controller's converter: the cached
// reading, the level with its rounding and hysteresis, the battery's row by
// the chip's revision, a missing battery, charging and the low test.
#include "Hardware/PowerManagement/BatteryServer.h"

#include <gtest/gtest.h>

#include "BatteryWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

namespace {

using namespace battery_world;
namespace f = battery_server_fields;
namespace op = battery_server_operations;

// Levels are signed 16.16 fixed-point percentages, so Percent(50) is 50 * 65536 = 3276800. The
// product is an int32_t, which holds whole values up to 32767.
constexpr int32_t Percent(int32_t whole) { return whole * 65536; }

// Goes through ObjectMethod, so the class of the object decides which routine runs: kCharging on a
// backup server reaches that class's own override. The result comes back as unsigned, so a test
// that expects -1 casts it to int32_t first.
uint32_t Call(RAMReference object, OperationNumber operation) { return uint32_t(ObjectMethod(object.Value(), operation)); }
uint32_t Call(RAMReference object, OperationNumber operation, uint32_t value) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(value)));
}

// Each test gets a newly built BatteryWorld, so the clock, the charger record and the class tables
// start the same every time. The tests set a converter input, move the clock past the cache and
// then send operations to a server object, reading the outcome from the answers, the object's
// fields, the count of serial transactions and the recorded charger requests.
class BatteryServerTest : public ::testing::Test, public BatteryWorld {
 protected:
  // A main battery server on input 24 with its row loaded (chip 0x1002:
  // ADC full 836, empty 713, variance 5 %) and an installed reading of 600.
  static RAMReference NewMainServer(uint32_t installedReading = 600) {
    const RAMReference server = Object_NewTransient(kMainBatteryServerClass, kNoInitParameters);
    // A reading below this value counts as no battery. The default of 600 lies under the row's
    // empty reading of 713, so an empty battery is still a present one; a test that wants the
    // battery to go missing passes a higher value, as 700 does for a reading of 699. Loading the
    // row afterwards leaves this field as written.
    WriteWordField(server, f::kAtodInstalledReading, installedReading);
    Call(server, op::kInitAtoDChannel);
    Call(server, op::kInitializeBatteryFields);
    return server;
  }
  // Sets the input and lets the cache run out, so the next read converts.
  static void FreshReading(uint32_t input, uint16_t value) {
    Board::SetIoControllerAdcInput(input, value);
    // A cached reading is served until a full second has passed, so a smaller step would return
    // the old value and ignore the new input. The step is also a multiple of 125 ms, which keeps
    // the clock's ticks exact.
    SetNowMilliseconds(Now() + 1000);
  }
  // Sends the update, which takes the current reading, and returns the level to show.
  // kBatteryLevelRemaining, by contrast, is a plain getter that returns what the last update
  // stored.
  static int32_t Level(RAMReference server) { return int32_t(Call(server, op::kUpdateBatteryLevel, 0)); }
};

// The span is 836 - 713 = 123 counts and the fraction is dropped: 774 gives 61 * 100 / 123 = 49.6,
// so 49, and 775 gives 62 * 100 / 123 = 50.4, so 50. Readings outside the span are held at 0 and
// 100. The raw value is passed in directly, so neither the converter nor the missing-battery test
// takes part, and a raw value of 0 is a level of 0.
TEST_F(BatteryServerTest, CalculateLevelIsTheWholePercentageBetweenTheEmptyAndFullReadings) {
  const RAMReference server = NewMainServer();
  struct Case {
    uint32_t raw;
    int32_t level;
  };
  for (const Case c : {Case{0, 0}, Case{712, 0}, Case{713, 0}, Case{714, 0}, Case{774, Percent(49)},
                       Case{775, Percent(50)}, Case{836, Percent(100)}, Case{837, Percent(100)},
                       Case{1023, Percent(100)}}) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(int32_t(Call(server, op::kCalculateLevel, c.raw)), c.level);
  }
}

// With full and empty both at 700 the span is zero. The reading 699 is below it and gives 0, while
// 700 meets both bounds and gives 100, so the full bound wins here. With a real span, a reading
// equal to the empty one gives 0.
TEST_F(BatteryServerTest, ARowWithoutARangeDoesNotDivideByIt) {
  const RAMReference server = NewMainServer();
  WriteWordField(server, f::kAtodFullReading, 700);
  WriteWordField(server, f::kAtodEmptyReading, 700);
  EXPECT_EQ(int32_t(Call(server, op::kCalculateLevel, 699)), 0);
  EXPECT_EQ(int32_t(Call(server, op::kCalculateLevel, 700)), Percent(100));
}

// The whole percentage is rounded to the nearest step, and the percentage before rounding is
// remembered whenever the shown level moves. The hold compares against that remembered value, not
// against the level shown.
TEST_F(BatteryServerTest, TheLevelMovesInStepsOfTheVarianceAndHoldsWithinAQuarterOfItOfTheLastChange) {
  const RAMReference server = NewMainServer();
  // Variance 5 %: steps of 5, the hold is a level within 1.25 % of the one at the last change.
  struct Step {
    uint16_t raw;  // its whole percentage in the comment
    int32_t shown;
    int32_t lastChange;
  };
  // The rows run on one server and depend on their order, since each starts from the level the row
  // before left. The second row shows that the remembered level stays at 50 when 52 rounds to the
  // level already shown. In the fourth, 52 rounds to 50 but is only 1 away from 53, so 55 stays;
  // in the fifth, 51 is 2 away, so the level drops to 50 and 51 is remembered.
  const Step steps[] = {
      {775, Percent(50), Percent(50)},  // 50: a change from 0
      {777, Percent(50), Percent(50)},  // 52: still the step of 50
      {779, Percent(55), Percent(53)},  // 53: the step of 55, far from 50
      {777, Percent(55), Percent(53)},  // 52: the step of 50 but within 1.25 of 53: held
      {776, Percent(50), Percent(51)},  // 51: beyond the hold
      {713, 0, 0},                      // empty
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.raw);
    FreshReading(kMainBatteryAtoDChannel, s.raw);
    EXPECT_EQ(Level(server), s.shown);
    EXPECT_EQ(int32_t(Call(server, op::kBatteryLevelRemaining)), s.shown);
    EXPECT_EQ(int32_t(ReadWordField(server, f::kRawLevelAtLastMeterChange)), s.lastChange);
  }
}

// The input is changed before every read, so a returned 800 can only be the cached value. The
// serial transaction count and the charger requests confirm separately whether a conversion took
// place.
TEST_F(BatteryServerTest, AReadingWithinASecondOfTheLastIsTheCachedValueWithoutAConversion) {
  const RAMReference server = NewMainServer();
  FreshReading(kMainBatteryAtoDChannel, 800);
  uint32_t transactions = Board::SerialInterfaceTransactions();
  EXPECT_EQ(Call(server, op::kReadAtoDChannel), 800u);
  EXPECT_GT(Board::SerialInterfaceTransactions(), transactions) << "the first reading converts";
  // The vector is compared whole, so this also shows that making the server and loading its row
  // sent no charger request.
  EXPECT_EQ(gChargerRequests, (std::vector<uint32_t>{0, 2})) << "charger off for the conversion, on after it";
  // The reference time for the rows below, taken right after the converting read, so that their
  // offsets are the age of the cached value.
  const uint32_t at = Now();
  struct Case {
    const char* what;
    uint32_t now;
    uint16_t input;
    uint32_t read;
    bool converts;
  };
  // The converting row comes last because it replaces the cached 800. The row 500 ms in the past
  // guards the age calculation: an unsigned difference would wrap to 4294966796 and look long
  // expired, yet the cached value must still be returned.
  const Case cases[] = {
      {"at once", at, 820, 800, false},
      {"875 ms on", at + 875, 820, 800, false},
      {"the clock went back", at - 500, 820, 800, false},
      {"a second on", at + 1000, 830, 830, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetNowMilliseconds(c.now);
    Board::SetIoControllerAdcInput(kMainBatteryAtoDChannel, c.input);
    gChargerRequests.clear();
    transactions = Board::SerialInterfaceTransactions();
    EXPECT_EQ(Call(server, op::kReadAtoDChannel), c.read);
    EXPECT_EQ(Board::SerialInterfaceTransactions() > transactions, c.converts);
    EXPECT_EQ(gChargerRequests.empty(), !c.converts);
  }
}

// Only the input is set up on the backup server, as a raw reading needs no row. One step of the
// clock serves both servers.
TEST_F(BatteryServerTest, EachServerReadsItsOwnInputAndPlatformTwoReadsFullScale) {
  const RAMReference main = NewMainServer();
  const RAMReference backup = Object_NewTransient(kBackupBatteryServerClass, kNoInitParameters);
  Call(backup, op::kInitAtoDChannel);
  Board::SetIoControllerAdcInput(kMainBatteryAtoDChannel, 790);
  Board::SetIoControllerAdcInput(kBackupBatteryAtoDChannel, 350);
  SetNowMilliseconds(Now() + 1000);
  EXPECT_EQ(Call(main, op::kReadAtoDChannel), 790u);
  EXPECT_EQ(Call(backup, op::kReadAtoDChannel), 350u);
  // On this platform type the answer is full scale although the input still holds 790, and it is
  // stored as the last reading too. The world's destructor restores the variable for later tests.
  platformType = 2;
  SetNowMilliseconds(Now() + 1000);
  EXPECT_EQ(Call(main, op::kReadAtoDChannel), kFullScaleReading);
  EXPECT_EQ(ReadWordField(main, f::kLastBatteryAtoDReading), kFullScaleReading);
}

// The installed reading is 700, so 790 is a battery and 699 is none. 790 is 77 * 100 / 123 = 62
// whole percent, which rounds to the step of 60. Losing the battery also clears the stored level
// and the chargeable flag, so the getters agree with the type without another update.
TEST_F(BatteryServerTest, ABatteryBelowItsInstalledReadingHasTypeMinusOneAndNoCharging) {
  const RAMReference server = NewMainServer(700);
  FreshReading(kMainBatteryAtoDChannel, 790);
  EXPECT_EQ(Level(server), Percent(60));
  FreshReading(kMainBatteryAtoDChannel, 699);
  EXPECT_EQ(int32_t(Call(server, op::kUpdateBatteryType)), -1);
  EXPECT_EQ(int32_t(Call(server, op::kBatteryType)), -1);
  EXPECT_EQ(Call(server, op::kChargeable), 0u);
  EXPECT_EQ(int32_t(Call(server, op::kBatteryLevelRemaining)), 0);
  EXPECT_EQ(int32_t(Call(server, op::kCharging)), -1);
  EXPECT_EQ(Level(server), 0) << "still no battery";
  // Put back: the next level measures the type again and loads the row.
  FreshReading(kMainBatteryAtoDChannel, 790);
  EXPECT_EQ(Level(server), Percent(60));
  EXPECT_EQ(int32_t(Call(server, op::kBatteryType)), 0);
  EXPECT_EQ(Call(server, op::kChargeable), 1u);
}

// The type is written straight into the field and kCharging must answer from it without measuring,
// or the types 4 and kNoBattery would be overwritten. Having no battery wins over a charger that
// is on, and answers -1 rather than 0.
TEST_F(BatteryServerTest, ChargingFollowsTheChargerExceptForTypeFourAndNoBattery) {
  const RAMReference server = NewMainServer();
  struct Case {
    uint32_t type;
    bool chargerOn;
    int32_t charging;
  };
  for (const Case c : {Case{0, false, 0}, Case{0, true, 1}, Case{4, true, 0}, Case{kNoBattery, true, -1}}) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.chargerOn);
    WriteWordField(server, f::kBatteryType, c.type);
    gChargerOn = c.chargerOn;
    EXPECT_EQ(int32_t(Call(server, op::kCharging)), c.charging);
  }
}

// No row is loaded and no type is updated by the test itself. The change from -1 to 1 therefore
// comes from the measurement inside kCharging, and the variance of 25 % shows that it loaded the
// backup row as well.
TEST_F(BatteryServerTest, TheBackupServerMeasuresItsTypeBeforeAnsweringWhetherItCharges) {
  const RAMReference backup = Object_NewTransient(kBackupBatteryServerClass, kNoInitParameters);
  WriteWordField(backup, f::kAtodInstalledReading, 200);
  Call(backup, op::kInitAtoDChannel);
  gChargerOn = true;
  FreshReading(kBackupBatteryAtoDChannel, 150);
  EXPECT_EQ(int32_t(Call(backup, op::kCharging)), -1) << "nothing at input 28";
  FreshReading(kBackupBatteryAtoDChannel, 350);
  EXPECT_EQ(int32_t(Call(backup, op::kCharging)), 1);
  EXPECT_EQ(Call(backup, op::kChargeable), 0u) << "the backup rows are not chargeable";
  EXPECT_EQ(int32_t(Call(backup, op::kBatteryLevelVariance)), Percent(25));
}

// kBatteryLow is called without a level update before it, so it has to take the new reading
// itself. The comparison includes equality and uses the rounded level: 739 measures 21 %, above
// the threshold of 20, but is shown as 20 and so is low.
TEST_F(BatteryServerTest, BatteryLowAtOrBelowTheHalfToLowThresholdUnlessOnACPower) {
  const RAMReference server = NewMainServer();  // half to low: 20 %
  struct Case {
    uint16_t raw;
    bool adapter;
    bool low;
  };
  // The shown level counts: 742 is 23 % (shown 25), 739 21 % (shown 20), 730 13 % (shown 15).
  for (const Case c : {Case{742, false, false}, Case{739, false, true}, Case{730, false, true},
                       Case{730, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.raw << " " << c.adapter);
    // The level's hold would keep a near level: start each case from none.
    WriteWordField(server, f::kBatteryLevelRemaining, uint32_t(Percent(90)));
    // Both fields are set, as the hold looks at the remembered level and not at the shown one. 90
    // is far more than 1.25 away from the 23, 21 and 13 measured here, so each reading takes
    // effect.
    WriteWordField(server, f::kRawLevelAtLastMeterChange, uint32_t(Percent(90)));
    gAdapterAttached = c.adapter;
    FreshReading(kMainBatteryAtoDChannel, c.raw);
    EXPECT_EQ(Call(server, op::kBatteryLow) != 0, c.low);
  }
}

// The clock is not moved here, so the conversion cannot come from an expired cache. 800 is 87 *
// 100 / 123 = 70 whole percent, already a multiple of 5, so rounding leaves it alone. A second
// reset keeps the existing object.
TEST_F(BatteryServerTest, ResetClassMakesTheInstanceOnItsInputAndMeasuresItAfresh) {
  Board::SetIoControllerAdcInput(kMainBatteryAtoDChannel, 800);
  const uint32_t transactions = Board::SerialInterfaceTransactions();
  MainBatteryServer_ResetClass();
  ASSERT_TRUE(Object_HasObject(iMainBatteryServer.Value()));
  EXPECT_GT(Board::SerialInterfaceTransactions(), transactions) << "the cache was forced out";
  EXPECT_EQ(ReadWordField(iMainBatteryServer, f::kAtodChannel), kMainBatteryAtoDChannel);
  EXPECT_EQ(int32_t(Call(iMainBatteryServer, op::kBatteryType)), 0);
  EXPECT_EQ(int32_t(Call(iMainBatteryServer, op::kBatteryLevelRemaining)), Percent(70)) << "70 % is a step";
  const RAMReference first = iMainBatteryServer;
  MainBatteryServer_ResetClass();
  EXPECT_EQ(iMainBatteryServer, first) << "one instance";
}

}  // namespace

namespace {

using namespace battery_world;

// Kept apart from the fixture above because these tests make their own servers for each chip id
// and need no converter input.
class BatteryRowTest : public ::testing::Test, public BatteryWorld {};

TEST_F(BatteryRowTest, TheRowFollowsTheIoControllersRevision) {
  struct Case {
    uint16_t chipId;  // its revision in the comment
    uint32_t mainFull, mainEmpty, backupFull, backupEmpty;
    int32_t mainFullToHalf;
  };
  // The full-to-half threshold is 77 % in the second main row and 50 % in the other two, so it
  // checks that the whole row was chosen and not only its readings. An id that is not recognised,
  // such as 0x7777, gets the second rows.
  const Case cases[] = {
      {0x1002, 836, 713, 376, 304, 50 * 65536},  // 1: the first rows
      {0x0000, 851, 615, 384, 230, 50 * 65536},  // 2: the third
      {0x0001, 851, 615, 384, 230, 50 * 65536},  // 4: the third
      {0x1003, 918, 653, 390, 288, 77 * 65536},  // 3: the second
      {0x1004, 918, 653, 390, 288, 77 * 65536},  // 5: the second
      {0x7777, 918, 653, 390, 288, 77 * 65536},  // 0: the second
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chipId);
    Board::SetIoControllerId(c.chipId);
    // The I/O controller's server is made anew after the id changes, with the same two steps as in
    // the world's constructor, so that no case runs on a server made for the id before it.
    iSibServer = nilObject;
    SibServer_ReinitializeClass();
    // New objects for each case, so that no field loaded for an earlier chip can satisfy the
    // checks. The same operation is sent to both, and each class answers it with its own override
    // and its own rows.
    const RAMReference main = Object_NewTransient(kMainBatteryServerClass, kNoInitParameters);
    const RAMReference backup = Object_NewTransient(kBackupBatteryServerClass, kNoInitParameters);
    ObjectMethod(main.Value(), battery_server_operations::kInitializeBatteryFields);
    ObjectMethod(backup.Value(), battery_server_operations::kInitializeBatteryFields);
    namespace f = battery_server_fields;
    EXPECT_EQ(ReadWordField(main, f::kAtodFullReading), c.mainFull);
    EXPECT_EQ(ReadWordField(main, f::kAtodEmptyReading), c.mainEmpty);
    EXPECT_EQ(int32_t(ReadWordField(main, f::kFullToHalfThreshold)), c.mainFullToHalf);
    EXPECT_EQ(ReadWordField(backup, f::kAtodFullReading), c.backupFull);
    EXPECT_EQ(ReadWordField(backup, f::kAtodEmptyReading), c.backupEmpty);
  }
}

}  // namespace
