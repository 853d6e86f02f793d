#include "Boot/DeviceIndependent/ExceptionServerRoutines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/ExceptionServerOstra.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/WriteBreaks.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "monitor/OstraLowLevel.h"
#include "../../Underpinnings/ObjectFramework/BootWorld.h"
#include "TestSupport/OutputCapture.h"

namespace {

namespace ES = ExceptionServer;

constexpr uint32_t kServer = kExceptionServerClass.Value();
constexpr TransitionVector kHandler{ES::kSystemRoutineCodeBit | 8042, 0x1234};

class ExceptionServerRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    classes.EnterLinkedSystemClasses();
    ES::Reset();
    iCannotFindIndex = classes.World().NewObject(ClassNumber(600), 8);
  }
  void TearDown() override { ES::Reset(); }
  static ES::VectorEntry Entry(uint32_t index) { return ES::InterruptVector(index); }

  ClassWorldFixture classes;
};

TEST_F(ExceptionServerRoutinesTest, TheClassOperationsActOnlyForTheServersClassAndIndicesInTheTable) {
  const struct {
    const char* name;
    uint32_t classNumber;
    uint16_t index;
    bool fails;
    ES::VectorEntry after;  // the entry at the index (183 for 184) afterwards
  } cases[] = {
      {"the last entry", kServer, 183, false, {kHandler.code, 77}},
      {"one past the table", kServer, 184, true, {ES::kNullHandlerCode, 183}},
      {"another class", 1199, 12, false, {ES::kNullHandlerCode, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ES::Reset();
    const RAMReference failure =
        Try([&] { ExceptionServer_RegisterHandler(c.classNumber, c.index, kHandler, 77); });
    EXPECT_EQ(failure, c.fails ? iCannotFindIndex : nilObject);
    EXPECT_EQ(Entry(c.index < ES::kInterruptVectorCount ? c.index : 183), c.after);
  }

  ExceptionServer_RegisterHandler(kServer, 40, kHandler, 5);
  TransitionVector out{};
  uint32_t parameter = 0;
  ExceptionServer_RegisteredHandler(kServer, 40, out, parameter);
  EXPECT_EQ(out.code, kHandler.code);
  EXPECT_EQ(parameter, 5u);
  EXPECT_EQ(Try([&] { ExceptionServer_RegisteredHandler(kServer, 184, out, parameter); }), iCannotFindIndex);
  ExceptionServer_UnregisterHandler(1199, 40);
  EXPECT_EQ(Entry(40), (ES::VectorEntry{kHandler.code, 5})) << "another class changes nothing";
  ExceptionServer_UnregisterHandler(kServer, 40);
  EXPECT_EQ(Entry(40), (ES::VectorEntry{ES::kNullHandlerCode, 0}));
  EXPECT_EQ(Try([&] { ExceptionServer_UnregisterHandler(kServer, 0xFFFF); }), iCannotFindIndex);
}

// The core hands the exception server the drop of its input semaphore:
// the initialisation leaves no input to wait for until the user actor
// makes its semaphore anew.
TEST_F(ExceptionServerRoutinesTest, TheInitialisationDropsTheInputSemaphore) {
  InstallExceptionServerRoutines();
  inputSemaphore = classes.World().NewObject(ClassNumber(600), 8);
  ES::InitExceptionServer();
  EXPECT_TRUE(inputSemaphore.IsNil());
}

// The vault's vector-install hook: a transition vector that installs the
// vectors in place of the server's own installation, called with its
// global pointer; the exceptions then go where the hook put them.
uint32_t gHookGlobalPointer = 0;
uint32_t gHookExceptions = 0;
ArgumentWord InstallOwnVector(ArgumentWord, const ArgumentWords&, uint32_t globalPointer) {
  gHookGlobalPointer = globalPointer;
  Board::SetExceptionVector([] {
    ++gHookExceptions;
    Board::WriteCause(Board::ReadCause() & ~Board::kCauseSoftwareLow);
  });
  return 0;
}
constexpr CodeWord kVectorHookCode = SystemCode(9370);

TEST_F(ExceptionServerRoutinesTest, TheVaultsVectorHookInstallsTheVectorsInsteadOfTheServer) {
  InstallExceptionServerRoutines();
  ASSERT_TRUE(NativeCodeTable::RegisterSystemRoutine(kVectorHookCode, &InstallOwnVector));
  // The hook's transition vector, where nothing in this test lies.
  const Address vector = Board::kAcrossBootParametersAddress;
  Board::Store32(vector, kVectorHookCode);
  Board::Store32(vector + 4, 0x00C0FFEE);
  const VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  copy.SetInstallHardwareExceptionVectorsHook(vector.Value());
  WriteVaultFields(copy);
  gHookGlobalPointer = 0;
  gHookExceptions = 0;
  Board::SetExceptionVector(nullptr);

  ES::InitExceptionServer();
  EXPECT_EQ(gHookGlobalPointer, 0x00C0FFEEu) << "the hook ran with its global pointer";
  ES::SetSWLowInterrupt();
  Board::WriteStatus(0x80105301);
  Board::TakeAdmittedInterrupts();
  EXPECT_EQ(gHookExceptions, 1u) << "the interrupt went to the hook's vector, not the dispatcher";

  ReadVaultFields(copy);
  copy.SetInstallHardwareExceptionVectorsHook(0);
  WriteVaultFields(copy);
  Board::SetExceptionVector(nullptr);
  NativeCodeTable::RegisterSystemRoutine(kVectorHookCode, nullptr);
}

// On the device the protection server's region over the constants covers
// the tables behind them: a registration from user mode goes through the
// server's bracket, lands, and leaves the constants protected; a store of
// the program's own into an entry is refused by the break module, and the
// bus error restarts the system with the entry as it was.
TEST_F(ExceptionServerRoutinesTest, TheServersProtectionCoversTheTablesAndOnlyItsBracketWritesThem) {
  if constexpr (kSimulatorBuild) GTEST_SKIP() << "the simulator build programs no break triples";
  InstallExceptionServerRoutines();
  InstallProtectionServerRoutines();
  Board::AddressSpace::Clear(Board::kSystemControllerRegisters);
  Board::BreakModuleChanged();
  init_hw_break_regs();
  protectionRegions = ProtectionRegions{};
  protectionFlags = 0;
  const RAMReference server = classes.World().NewObject(kProtectionServerClass, 4);
  iProtectionServer = server;
  ES::InstallHardwareExceptionVectors();
  ProtectionServer_InitProtection(server);
  ProtectionServer_ProtectConstants(server);
  ASSERT_TRUE(ProtectionServer_MemoryProtected(server, ES::kInterruptVectorsAddress, 8 * 186));

  Board::WriteStatus(Board::kRunningStatus);
  ExceptionServer_RegisterHandler(kServer, 40, kHandler, 5);
  EXPECT_EQ(Entry(40), (ES::VectorEntry{kHandler.code, 5}));
  EXPECT_TRUE(ProtectionServer_MemoryProtected(server, Board::kConstantsBase, ES::kProtectedConstantsSize));
  EXPECT_EQ(Board::Load32(Board::kBreakpointModuleRegisters), 0u) << "no triple fired";

  Board::SetKernelRegister(nullptr);
  std::string log;
  {
    testsupport::OutputCapture capture;
    EXPECT_THROW(Board::Store32(ES::kInterruptVectorsAddress + 40 * ES::kVectorEntrySize, 0), Board::WarmReset);
    log = capture.text();
  }
  EXPECT_NE(log.find("an exception the system does not serve"), std::string::npos) << log;
  EXPECT_EQ(Entry(40), (ES::VectorEntry{kHandler.code, 5}));
  EXPECT_NE(Board::Load32(Board::kBreakpointModuleRegisters), 0u) << "the constants' triple fired";

  iProtectionServer = nilObject;
  protectionRegions = ProtectionRegions{};
  Board::AddressSpace::Clear(Board::kSystemControllerRegisters);
  Board::BreakModuleChanged();
  init_hw_break_regs();
  Board::SetExceptionVector(nullptr);
  Board::ResetProcessorMode();
}

// A booted world's hardware initialisation protects the tables behind the
// constants, and a restart keeps the break module: once the world is gone
// no triple of its boots may stay on, or the next world's server could not
// write its own tables.
TEST(ExceptionServerAfterABootTest, TheNextWorldsServerWritesTheTablesOnceABootedWorldIsGone) {
  if constexpr (kSimulatorBuild) GTEST_SKIP() << "the simulator build programs no break triples";
  {
    BootWorld world(BootImage::kLinked);
    world.harness.PowerOn();
    ASSERT_GE(Board::WriteBreakFor(ES::kInterruptVectorsAddress, 4), 0) << "the boot protects the tables";
  }
  EXPECT_EQ(Board::WriteBreakFor(ES::kInterruptVectorsAddress, 4), -1);
  ClassWorldFixture classes;
  classes.EnterLinkedSystemClasses();
  ES::Reset();
  ExceptionServer_RegisterHandler(kServer, 40, kHandler, 5);
  EXPECT_EQ(ES::InterruptVector(40), (ES::VectorEntry{kHandler.code, 5}));
  ES::Reset();
}

TEST_F(ExceptionServerRoutinesTest, AnyNonZeroSelectorIsTheSoftwareHighEntry) {
  for (uint8_t which : {uint8_t(1), uint8_t(0x40), uint8_t(0xFF)}) {
    ES::Reset();
    ExceptionServer_RegisterSWIntHandler(kServer, which, kHandler, which);
    EXPECT_EQ(ES::SoftwareInterruptHandler(1), (ES::VectorEntry{kHandler.code, which})) << int(which);
    EXPECT_EQ(ES::SoftwareInterruptHandler(0), (ES::VectorEntry{ES::kNullHandlerCode, 0})) << int(which);
  }
  ExceptionServer_RegisterSWIntHandler(kServer, 0, kHandler, 9);
  EXPECT_EQ(ES::SoftwareInterruptHandler(0), (ES::VectorEntry{kHandler.code, 9}));
  ExceptionServer_UnregisterSWIntHandler(1199, 0);
  EXPECT_EQ(ES::SoftwareInterruptHandler(0).parameter, 9u) << "another class changes nothing";
  ExceptionServer_UnregisterSWIntHandler(kServer, 0);
  EXPECT_EQ(ES::SoftwareInterruptHandler(0), (ES::VectorEntry{ES::kNullHandlerCode, 0}));
}

}  // namespace
