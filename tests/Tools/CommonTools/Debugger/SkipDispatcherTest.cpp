// Stepping past the operation dispatcher, per target kind.
#include <gtest/gtest.h>

#include <memory>

#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassDeviceTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassPlainTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassSimulatorTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassTestHost.h"

namespace {

// The two values differ so that a result tells which register the method address came from.
constexpr PeerglassUint32 register1 = 0x00A0B010;
constexpr PeerglassUint32 register2 = 0x00C0D020;
// Past the highest label address, 0x190, so it can match no label of any kind.
constexpr PeerglassAddress elsewhere = 0x5000;

// Label i of a kind sits at 0x100 + 0x10 * i; the simulator's three sites
// share one label, so they all sit at label 7's address.
PeerglassAddress Label(int kind, int index) {
  // For example, Label(0, 9) is 0x190 but Label(2, 9) is 0x170, the same as Label(2, 7).
  if (kind == 2 && index > 7) index = 7;
  return 0x100 + 0x10 * static_cast<PeerglassAddress>(index);
}

const char* const* LabelNames(int kind) {
  switch (kind) {
    case 0: return PeerglassDeviceTarget::labelNames;
    case 1: return PeerglassPlainTarget::labelNames;
    default: return PeerglassSimulatorTarget::labelNames;
  }
}

void AddLabels(PeerglassTestHost& host, int kind) {
  // For the simulator the last three names are equal and write one map entry three times; the
  // clamp in Label keeps its value the same each time.
  for (int i = 0; i < PeerglassLabelCache::labelCount; ++i) host.symbols[LabelNames(kind)[i]] = Label(kind, i);
}

// One SkipDispatcher call: the address passed in, the expected return value, and the two context
// fields as they must stand afterwards.
struct Step {
  PeerglassAddress address;
  PeerglassAddress result;
  PeerglassInt32 nesting;
  PeerglassUint32 pending;
};

// The steps of a case run on one target in order, and each builds on the nesting and pending site
// the previous one left.
struct Case {
  const char* name;
  int kind;
  std::vector<Step> steps;
};

// An entry returns its site's address and raises the nesting; a site lowers it. In the third case
// entry 4 gives 0x180 with nesting 1 and pending 8, entry 6 gives 0x190 with nesting 2 and pending
// still 8, and site 9 returns register 2 with nesting 1. An address elsewhere then returns the
// index 8, and site 8 brings both fields back to 0.
TEST(SkipDispatcherTest, StepsThroughEntriesAndSitesPerKind) {
  const Case cases[] = {
      {"object entry to its site, then the method in register 2",
       0,
       {{Label(0, 0), Label(0, 7), 1, 7},
        {elsewhere, 7, 1, 7},  // inside the dispatcher: the pending site's index
        {Label(0, 7), register2, 0, 0},
        {elsewhere, 0, 0, 0}}},
      {"inherited and delegated object entries",
       0,
       {{Label(0, 1), Label(0, 7), 1, 7}, {Label(0, 2), Label(0, 7), 2, 7}, {Label(0, 7), register2, 1, 7},
        {Label(0, 7), register2, 0, 0}}},
      {"a class entry, then an intrinsic inside it: the first site stays pending",
       0,
       {{Label(0, 4), Label(0, 8), 1, 8},
        {Label(0, 6), Label(0, 9), 2, 8},
        {Label(0, 9), register2, 1, 8},
        {elsewhere, 8, 1, 8},
        {Label(0, 8), register2, 0, 0}}},
      {"class entries of the plain build; its sites give 0",
       1,
       {{Label(1, 3), Label(1, 8), 1, 8}, {Label(1, 5), Label(1, 8), 2, 8}, {Label(1, 8), 0, 1, 8},
        {Label(1, 8), 0, 0, 0}}},
      {"an intrinsic of the plain build", 1, {{Label(1, 6), Label(1, 9), 1, 9}, {Label(1, 9), 0, 0, 0}}},
      {"the simulator's one end label, the method in register 1",
       2,
       {{Label(2, 0), Label(2, 7), 1, 7}, {Label(2, 3), Label(2, 7), 2, 7}, {Label(2, 7), register1, 1, 7},
        {Label(2, 7), register1, 0, 0}}},
      {"a site reached without an entry leaves nothing pending",
       0,
       {{Label(0, 8), register2, 0, 0}, {elsewhere, 0, 0, 0}}},
      {"outside the dispatcher with nothing pending", 2, {{elsewhere, 0, 0, 0}, {0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PeerglassContext& context = PeerglassContext::process();
    // The context belongs to the process, so without the reset a case would start with the nesting
    // left by an earlier case or test.
    context.reset();
    PeerglassTestHost host;
    AddLabels(host, c.kind);
    host.registers[1] = register1;
    host.registers[2] = register2;
    // Declared after the host, the target is destroyed first, while the host its callbacks rely on
    // still exists.
    std::unique_ptr<PeerglassTarget> target(PeerglassTarget::construct(c.kind, host.callbacks()));
    int stepNumber = 0;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(::testing::Message() << "step " << stepNumber++);
      EXPECT_EQ(target->SkipDispatcher(step.address), step.result);
      EXPECT_EQ(context.dispatchNesting, step.nesting);
      EXPECT_EQ(context.pendingSite, step.pending);
    }
  }
}

// An entry, an outside address and a site are passed in turn, yet the log must hold just the ten
// names in table order. For the simulator the shared end name is expected three times, since
// lookups go by table slot and not by distinct name.
TEST(SkipDispatcherTest, LabelsAreAskedOnceByTheKindsTenNames) {
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    PeerglassContext::process().reset();
    PeerglassTestHost host;
    AddLabels(host, kind);
    std::unique_ptr<PeerglassTarget> target(PeerglassTarget::construct(kind, host.callbacks()));
    target->SkipDispatcher(Label(kind, 0));
    target->SkipDispatcher(elsewhere);
    target->SkipDispatcher(Label(kind, 7));
    std::vector<std::string> names(LabelNames(kind), LabelNames(kind) + PeerglassLabelCache::labelCount);
    EXPECT_EQ(host.symbolsAsked, names);
  }
  std::vector<std::string> kind0(PeerglassDeviceTarget::labelNames, PeerglassDeviceTarget::labelNames + 10);
  EXPECT_EQ(kind0.front(), "__DispatchObjectMethod");
  EXPECT_EQ(kind0.back(), "__DoDispatchIntrinsicBpSite");
  std::vector<std::string> kind2(PeerglassSimulatorTarget::labelNames + 7, PeerglassSimulatorTarget::labelNames + 10);
  EXPECT_EQ(kind2, std::vector<std::string>(3, "_EndDispatcher"));
}

// Address 0 equals the value of every unresolved label, so passing it shows that such a label is
// not taken for an entry: the nesting stays 0.
TEST(SkipDispatcherTest, UnknownLabelsMatchNoAddress) {
  PeerglassContext::process().reset();
  PeerglassTestHost host;  // no symbols: every label is 0
  host.registers[2] = register2;
  std::unique_ptr<PeerglassTarget> target(PeerglassTarget::construct(0, host.callbacks()));
  EXPECT_EQ(target->SkipDispatcher(0), 0u);
  EXPECT_EQ(target->SkipDispatcher(elsewhere), 0u);
  EXPECT_EQ(PeerglassContext::process().dispatchNesting, 0);
}

// The dispatcher is entered through one target and left through the other, so the test passes only
// if neither keeps its own count.
TEST(SkipDispatcherTest, TheNestingAndPendingSiteAreSharedByAllTargets) {
  PeerglassContext& context = PeerglassContext::process();
  context.reset();
  PeerglassTestHost host;
  AddLabels(host, 0);
  host.registers[2] = register2;
  std::unique_ptr<PeerglassTarget> first(PeerglassTarget::construct(0, host.callbacks()));
  std::unique_ptr<PeerglassTarget> second(PeerglassTarget::construct(0, host.callbacks()));
  EXPECT_EQ(first->SkipDispatcher(Label(0, 3)), Label(0, 8));
  EXPECT_EQ(second->SkipDispatcher(elsewhere), 8u);
  EXPECT_EQ(second->SkipDispatcher(Label(0, 8)), register2);
  EXPECT_EQ(first->SkipDispatcher(elsewhere), 0u);
  // Both fields are already 0 after the calls above, so they are set by hand to give the reset
  // something to clear.
  context.dispatchNesting = 4;
  context.pendingSite = 9;
  context.reset();
  EXPECT_EQ(context.dispatchNesting, 0);
  EXPECT_EQ(context.pendingSite, 0u);
}

// With no register values the host's Register callback fails. The site then yields 0 in place of a
// method address, but still clears the pending site.
TEST(SkipDispatcherTest, AMissingRegisterGivesNoMethodAddress) {
  PeerglassContext::process().reset();
  PeerglassTestHost host;
  AddLabels(host, 2);
  std::unique_ptr<PeerglassTarget> target(PeerglassTarget::construct(2, host.callbacks()));
  EXPECT_EQ(target->SkipDispatcher(Label(2, 0)), Label(2, 7));
  EXPECT_EQ(target->SkipDispatcher(Label(2, 7)), 0u);
  EXPECT_EQ(PeerglassContext::process().pendingSite, 0u);
}

}  // namespace
