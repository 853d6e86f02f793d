/*
 * Checks the simulated card slots, the card files behind them and the host object by driving a
 * simulated device that has been powered on. The tests put bytes into a card's memory or into a
 * file, call an insert, eject or save, and then look at the other side, so data is followed both
 * ways. Card memory is read and written through the board's loads and stores at the slot's base
 * address. Slots are numbered from 1. The last test needs no device and runs on a class world of
 * its own.
 */
#include "Environments/Windows/CardSlotSimulated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/Host.h"
#include "Environments/Windows/PackageByName.h"
#include "Environments/Windows/WindowsHost.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/HostKeyboard.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/HostNumbers.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#define TAVEL_GENERATED_HEADER "StorageCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

namespace fs = std::filesystem;

// A powered-on simulator whose boot made the host object and set up the
// cards, with a folder for card files.
class SimulatedCardsTest : public ::testing::Test {
 protected:
  // The process id in the folder's name keeps two test programs running at once apart; tests of
  // one process reuse the name, so the destructor has to remove the folder. What earlier tests
  // left in the cards and the insertion record is dropped before the power comes on, so each test
  // counts insertions from zero.
  SimulatedCardsTest() : folder(fs::temp_directory_path() / ("simulated-cards-" + std::to_string(::getpid()))) {
    fs::create_directories(folder);
    ForgetSimulatedCards();
    ResetCardInsertionRecord();
    PowerOnSimulatedDevice();
    CreateHostObject();
    SetUpSimulatedCards();
  }
  ~SimulatedCardsTest() override {
    // A test may have switched the device off itself, so the power is looked at first.
    if (SimulatorPowerOn()) PowerOffSimulatedDevice();
    ForgetSimulatedCards();
    fs::remove_all(folder);
  }

  // The stream is a temporary that closes at the end of its statement, so the file is complete on
  // disk when the path is returned. A file already there under the name is replaced.
  std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  // A file that can't be opened gives an empty vector, so callers that index the result depend on
  // the file being there.
  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static uint8_t Card(uint32_t slot, uint32_t offset) { return Board::Load8(SimulatedCardBase(slot) + offset); }
  // Marks a card cheaply instead of filling it: the whole header, and beyond it one byte in every
  // 4096. With 1048616 bytes the marks run from offset 0 to 1048576, so past the header only
  // multiples of 4096 can be relied on to hold the value.
  static void FillCard(uint32_t slot, uint8_t value) {
    for (uint32_t i = 0; i < kSimulatedCardSize; i += 4096) Board::Store8(SimulatedCardBase(slot) + i, value);
    for (uint32_t i = 0; i < kCardHeaderSize; ++i) Board::Store8(SimulatedCardBase(slot) + i, value);
  }

  // Declared ahead of the folder, so it exists before the constructor's body powers the device on
  // and is destroyed only after the destructor's body has powered it off.
  SimulatorWorld world;
  fs::path folder;
};

TEST_F(SimulatedCardsTest, CardMemoryIsTheAlignedStartOfEachSlotWindowInBothSlotWords) {
  EXPECT_EQ(kSimulatedCardSize, 1048616u);
  const Board::Window* windows[] = {&Board::kCardSlot1, &Board::kCardSlot2};
  const RAMReference slots[] = {iCardSlot1, iCardSlot2};
  for (uint32_t slot = 1; slot <= 2; ++slot) {
    const Address base = SimulatedCardBase(slot);
    EXPECT_EQ(base, windows[slot - 1]->base);
    EXPECT_EQ(base.Value() % 256, 0u);
    const RAMReference object = slots[slot - 1];
    // Stops the test here, since the operations below are sent to this object.
    ASSERT_FALSE(object.IsNil());
    EXPECT_EQ(uint32_t(ObjectMethod(object.Value(), kCardSlotNumberOperation)), slot);
    EXPECT_EQ(uint32_t(ObjectMethod(object.Value(), kCommonAddressOperation)), base.Value());
    EXPECT_EQ(uint32_t(ObjectMethod(object.Value(), kAttributeAddressOperation)), base.Value());
    EXPECT_EQ(GetSimulatedSlotInfo(slot).slotObject, object);
  }
}

TEST_F(SimulatedCardsTest, InsertingFromAFileClearsTheHeaderAndReadsWhatTheFileHolds) {
  // A value other than zero, so that cleared bytes and untouched bytes can be told apart below.
  FillCard(1, 0xEE);
  // Shorter than a card: only its front is read; the header was cleared first.
  const std::string shortFile = File("short", std::vector<uint8_t>(100, 0x11));
  InsertCardFromFile(1, shortFile.c_str());
  EXPECT_EQ(Card(1, 0), 0x11);
  EXPECT_EQ(Card(1, 99), 0x11);
  EXPECT_EQ(Card(1, 100), 0);    // header, cleared
  EXPECT_EQ(Card(1, 175), 0);
  EXPECT_EQ(Card(1, 4096), 0xEE);  // past the header: kept
  EXPECT_TRUE(SimulatedCardInserted(1));
  EXPECT_EQ(GetSimulatedSlotInfo(1).file, shortFile);

  // Longer than a card: read up to the card's size.
  std::vector<uint8_t> longer(kSimulatedCardSize + 10, 0x22);
  // Marks the last byte that fits. The ten bytes after it in the file are 0x22, so the zero found
  // just past the card shows that none of them was copied.
  longer[kSimulatedCardSize - 1] = 0x33;
  InsertCardFromFile(2, File("long", longer).c_str());
  EXPECT_EQ(Card(2, kSimulatedCardSize - 1), 0x33);
  EXPECT_EQ(Board::Load8(SimulatedCardBase(2) + kSimulatedCardSize), 0);

  // A missing file leaves the memory as it was, but for the cleared header.
  FillCard(1, 0x44);
  InsertCardFromFile(1, (folder / "missing").c_str());
  EXPECT_EQ(Card(1, 0), 0);
  EXPECT_EQ(Card(1, 4096), 0x44);
}

TEST_F(SimulatedCardsTest, SlotRoutinesAnswerFromTheSimulatedState) {
  // With a null path the slot still counts as holding a card, though no file is named.
  InsertCardFromFile(2, nullptr);
  struct Case {
    uint32_t slot;
    bool detected;
  } cases[] = {{1, false}, {2, true}, {3, false}, {0, false}};
  for (const Case& c : cases) EXPECT_EQ(CardDetectHardwareLevel(c.slot), c.detected) << c.slot;
  EXPECT_EQ(CardBaseInSlot(2), Board::kCardSlot2.base);

  // Counted beforehand, so that only the report made by the call for slot 3 is looked at. That
  // call reports and still returns, with the nil address.
  const size_t checks = FailedChecksReported().size();
  EXPECT_EQ(CardBaseInSlot(3), kNilAddress);
  if (kSimulatorBuild) {  // the device build does not check
    ASSERT_EQ(FailedChecksReported().size(), checks + 1);
    EXPECT_NE(FailedChecksReported().back().find("this code should never be reached"), std::string::npos);
  }
}

TEST_F(SimulatedCardsTest, SlotOperationsAnswerAsACardWithNothingToTime) {
  for (RAMReference slot : {iCardSlot1, iCardSlot2}) {
    // The battery is good with a card and without.
    EXPECT_EQ(uint32_t(ObjectMethod(slot.Value(), CardSlotOperation(kSlotBatteryStateSlot))), 3u);
    InsertCardFromFile(slot == iCardSlot1 ? 1 : 2, nullptr);
    EXPECT_EQ(uint32_t(ObjectMethod(slot.Value(), CardSlotOperation(kSlotBatteryStateSlot))), 3u);
    // The setting is accepted but not kept: 250 goes in and 0 is read back. The wait signal below
    // behaves the same way.
    ObjectMethod(slot.Value(), CardSlotOperation(kSetCommonSpeedSlot), Arguments(250));
    EXPECT_EQ(uint32_t(ObjectMethod(slot.Value(), CardSlotOperation(kCommonSpeedSlot))), 0u);
    ObjectMethod(slot.Value(), CardSlotOperation(kSetWaitSignalEnabledSlot), Arguments(1));
    // Only the low byte of a yes-or-no answer is compared; the rest of the returned word is not
    // relied on.
    EXPECT_EQ(uint32_t(ObjectMethod(slot.Value(), CardSlotOperation(kWaitSignalEnabledSlot))) & 0xFF, 0u);
    EXPECT_EQ(uint32_t(ObjectMethod(slot.Value(), CardSlotOperation(kResetCardSlot), Arguments(1))) & 0xFF, 1u);
  }
}

TEST_F(SimulatedCardsTest, CardInsertionReachesTheSlotOnlyWhileTheDeviceIsOn) {
  InsertCardFromFile(2, nullptr);
  EXPECT_EQ(CardInsertionsRecorded(), 1u);
  EXPECT_EQ(LastCardInsertionSlot(), 2u);
  PowerOffSimulatedDevice();
  InsertCardFromFile(1, nullptr);
  // Making a new card file also inserts a card, so both ways in are tried with the power off, and
  // the count stays at 1.
  CreateCardFile(1, (folder / "new").c_str());
  EXPECT_EQ(CardInsertionsRecorded(), 1u);
}

TEST_F(SimulatedCardsTest, EjectingWritesTheCardAndExpectsTheDeviceOff) {
  const std::string path = (folder / "card").string();
  CreateCardFile(1, path.c_str());
  EXPECT_EQ(Read(path).size(), kSimulatedCardSize);
  // Changed in memory only, so finding it in the file afterwards proves that ejecting wrote the
  // card out.
  Board::Store8(SimulatedCardBase(1) + 500, 0x5A);

  const size_t checks = FailedChecksReported().size();
  EjectSimulatedCard(1);  // on: reported, and it goes on
  if (kSimulatorBuild) {  // the device build does not check
    ASSERT_EQ(FailedChecksReported().size(), checks + 1);
    EXPECT_NE(FailedChecksReported().back().find("!gPowerIsOn"), std::string::npos);
  }
  EXPECT_FALSE(SimulatedCardInserted(1));
  EXPECT_EQ(Read(path)[500], 0x5A);
}

TEST_F(SimulatedCardsTest, SavingWritesEveryInsertedCardAndAFailedSaveKeepsTheOldFile) {
  const std::string one = File("one", std::vector<uint8_t>(kSimulatedCardSize, 0x01));
  const std::string two = File("two", std::vector<uint8_t>(kSimulatedCardSize, 0x02));
  InsertCardFromFile(1, one.c_str());
  InsertCardFromFile(2, two.c_str());
  // The two cards get different values at the same offset, so a save that mixed up slots or files
  // would show.
  Board::Store8(SimulatedCardBase(1) + 1000, 0x61);
  Board::Store8(SimulatedCardBase(2) + 1000, 0x62);
  SaveSimulatedCards();
  EXPECT_EQ(Read(one)[1000], 0x61);
  EXPECT_EQ(Read(two)[1000], 0x62);
  // No temporary file is left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 2);

  // A save that cannot be put in place (the name is a folder's) fails and
  // leaves no temporary file; one that cannot write its temporary file
  // (a folder that is gone) fails too.
  const fs::path taken = folder / "taken";
  // The inner folder makes the target non-empty, and finding it again after the failed save shows
  // that the contents were left alone. The count of 3 below is the two card files and this folder.
  fs::create_directories(taken / "inside");
  EXPECT_FALSE(SaveCardFile(taken.string(), SimulatedCardBase(1), kSimulatedCardSize));
  EXPECT_TRUE(fs::is_directory(taken / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 3);
  EXPECT_FALSE(SaveCardFile((folder / "gone" / "card").string(), SimulatedCardBase(1), kSimulatedCardSize));
  EXPECT_EQ(Read(one)[1000], 0x61);
}

TEST_F(SimulatedCardsTest, CardMemoryThatAWindowCannotHoldIsNotAllocated) {
  Address memory;
  const Board::Window guard{"guard", Address(0x2C000000), 0x04000000};
  EXPECT_FALSE(AllocateSimulatedCardMemory(memory, guard));
  EXPECT_TRUE(memory.IsNil());
  // The same window that was just refused succeeds here, because an address that is already set is
  // kept as it stands.
  Address kept = SimulatedCardBase(1);
  EXPECT_TRUE(AllocateSimulatedCardMemory(kept, guard));  // allocated already: nothing to do
  EXPECT_EQ(kept, SimulatedCardBase(1));
}

// The host object answers through the dispatcher from the boot on (the
// boot tests' image has no text class: the text operations are not
// reached here).
TEST_F(SimulatedCardsTest, TheHostObjectAnswersTheHostsModifierKeys) {
  ASSERT_FALSE(iHost.IsNil());
  struct Case {
    Host::ModifierKey key;
    HostOperationSlot operation;
  } cases[] = {{Host::ModifierKey::kCapsLock, kCapsLockKeyDownSlot},
               {Host::ModifierKey::kShift, kShiftKeyDownSlot},
               {Host::ModifierKey::kControl, kOptionKeyDownSlot}};
  for (const Case& down : cases) {
    // One key is held at a time and all three operations are asked, so each round expects a single
    // 1 and two 0s. The control key is the one that answers as the option key.
    Host::SetModifierKeyDown(down.key, true);
    for (const Case& c : cases)
      EXPECT_EQ(uint32_t(ObjectMethod(iHost.Value(), HostOperation(c.operation))) & 0xFF, c.key == down.key ? 1u : 0u);
    // Released before the next round, which expects just its own key to be down.
    Host::SetModifierKeyDown(down.key, false);
  }
  // Host itself answers false whatever the keys.
  Host::SetModifierKeyDown(Host::ModifierKey::kShift, true);
  // Shift is held during this call, so the 0 comes from the inherited method and not from the key
  // being up.
  EXPECT_EQ(uint32_t(InheritedObjectMethod(kWindowsHostClass, iHost.Value(), HostOperation(kShiftKeyDownSlot))), 0u);
  Host::SetModifierKeyDown(Host::ModifierKey::kShift, false);
}

TEST_F(SimulatedCardsTest, TheHostObjectParsesEightBitWaveSoundsInSimulatedMemory) {
  // RIFF, WAVE, a 16-byte format chunk of the bits given, a 4-byte data chunk.
  auto wave = [](uint8_t bits) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1,   0,   1,   0,   0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, bits, 0,
                              'd', 'a', 't', 'a', 4, 0, 0, 0, 9, 8, 7, 6};
    return b;
  };
  // The sound is described by a simulated address, so its bytes are stored in the second card's
  // memory and not passed from the vector.
  const Address at = SimulatedCardBase(2) + 0x1000;
  for (uint8_t bits : {uint8_t(8), uint8_t(16)}) {
    const std::vector<uint8_t> bytes = wave(bits);
    for (uint32_t i = 0; i < bytes.size(); ++i) Board::Store8(at + i, bytes[i]);
    HostSoundData sound{at, uint32_t(bytes.size())};
    // The loop ends start at 7 so that the zeros expected later must have been written by the
    // parser.
    uint32_t length = 0, rate = 0, loopStart = 7, loopEnd = 7, note = 0;
    // Expected to hold for 16 bits as well: recognising the format doesn't promise that the header
    // will parse, and the 16-bit sound is refused only in the next step.
    EXPECT_EQ(uint32_t(ObjectMethod(iHost.Value(), HostOperation(kIsKnownSoundFormatSlot), Arguments(&sound))) & 0xFF,
              1u);
    const bool parsed = (uint32_t(ObjectMethod(iHost.Value(), HostOperation(kParseSoundHeaderSlot),
                                               Arguments(&sound, &length, &rate, &loopStart, &loopEnd, &note))) &
                         0xFF) != 0;
    if (bits == 16) {
      EXPECT_FALSE(parsed);
      continue;
    }
    ASSERT_TRUE(parsed);
    // Parsing moves the address on from the file's start to its samples: 12 bytes of RIFF and
    // WAVE, 8 + 16 of format chunk and 8 of data chunk header make 44.
    EXPECT_EQ(sound.data, at + 44);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(rate, 11025u);
    EXPECT_EQ(loopStart, 0u);
    EXPECT_EQ(loopEnd, 0u);
    EXPECT_EQ(note, 60u);
  }
}

// The linked storage card's getters and setter reach the fields where the
// compiled class lays them out.
TEST(StorageCardFieldsTest, ItsGettersReadTheFieldsTheCompiledClassLaysOut) {
  ClassWorldFixture world;
  world.EnterLinkedSystemClasses();
  const LinkedSystemClass* linked = FindLinkedSystemClass(StorageCard_);
  ASSERT_NE(linked, nullptr);
  // The object is sized from the linked class, four bytes for each entry of its fixed format, so
  // the field offsets used below fall inside it.
  const RAMReference card = world.World().NewObject(StorageCard_, uint32_t(4 * linked->fixedFormat.size()));
  // The two fields get different values, so a getter reading the wrong one would be caught.
  WriteWordField(card, _StorageCard_slot_fixedOffset_, 0x5107);
  WriteWordField(card, _StorageCard_shelf_fixedOffset_, 0x5E1F);
  EXPECT_EQ(ObjectMethod(card.Value(), operation_Slot), 0x5107u);
  EXPECT_EQ(ObjectMethod(card.Value(), operation_Shelf), 0x5E1Fu);
  ObjectMethod(card.Value(), operation_SetShelf, Arguments(0x0A0B));
  EXPECT_EQ(ReadWordField(card, _StorageCard_shelf_fixedOffset_), 0x0A0Bu);
  // The slot still holds its first value, so the setter wrote the shelf and did not spill into its
  // neighbour.
  EXPECT_EQ(ReadWordField(card, _StorageCard_slot_fixedOffset_), 0x5107u);
}

}  // namespace
