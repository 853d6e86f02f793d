/*
 * Runs hand-assembled data-initialization scripts through the interpreter and compares the failure
 * cause and the globals they leave with worked-out values. Most tests are tables of rows given to
 * the fixture's Run, each row counting on globals freshly filled with 0xEE, so a byte still equal
 * to E was not stored. The region mask decides which stores take effect, and the imports-only mask
 * turns a run into a walk that reports imports to a callback. Clique tests first export components
 * to the main table or the package's own, because records look them up by name. The last test
 * calls RunDataInitializationScript directly so that its callback can stop the walk.
 */
#include "Underpinnings/Packages/DataInitializationScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassWorldFixture/CliqueTableWorld.h"
#include "CliqueExports.h"
#include "DataInitializationScriptWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageExportTable.h"

namespace {

using namespace data_init_test;

class DataInitializationScriptTest : public DataInitializationScriptWorld {};

// A script, the globals it leaves (their first bytes; none: not checked)
// and the cause of the failure it ends in.
struct ScriptCase {
  // Shown by SCOPED_TRACE when the row fails, which is the only way to tell rows of one loop
  // apart.
  const char* what;
  Bytes script;
  // Its length must match the count the test reads back, 8 bytes for opcodes and 12 for relocation
  // records, since whole vectors are compared.
  Bytes globals;
  // A failing row can still list globals: what was stored before the failure stays and is checked
  // too.
  const char* cause = kOk;
  // The default stores in the replacement and augmentation regions alike; rows that need a region
  // switched off name another mask.
  uint32_t mask = kRegionMaskActivation;
};

// The opcodes, each with the globals it leaves (their first 8 bytes) and
// the cause of the failure it ends in.
TEST_F(DataInitializationScriptTest, EveryOpcodeStoresAsItsTableSays) {
  // The low half of an opcode byte picks the operation and the high half is its count: 0x32
  // advances by 3 and 0x23 retreats by 2, so the 0x77 copied next lands at offset 1. High halves
  // 0xD, 0xE and 0xF take the count from the next one, two or four bytes. A high half of 0 makes
  // the low half a special directive, such as 0x00 for End or 0x01 for Reset.
  const ScriptCase cases[] = {
      {"CopyByte with a four-byte count of 3", {0xF1, 0, 0, 0, 3, 0xAA, 0xBB, 0xCC, 0x00}, {0xAA, 0xBB, 0xCC, E, E, E, E, E}},
      {"Advance with a count byte of 0 advances nothing", {0xD2, 0x00, 0x11, 0x77, 0x00}, {0x77, E, E, E, E, E, E, E}},
      {"Advance then Retreat", {0x32, 0x23, 0x11, 0x77, 0x00}, {E, 0x77, E, E, E, E, E, E}},
      {"SetByte twice", {0x24, 0x5A, 0x00}, {0x5A, 0x5A, E, E, E, E, E, E}},
      {"SetHalfword", {0x15, 0x12, 0x34, 0x00}, {0x12, 0x34, E, E, E, E, E, E}},
      {"SetWord", {0x16, 0xDE, 0xAD, 0xBE, 0xEF, 0x00}, {0xDE, 0xAD, 0xBE, 0xEF, E, E, E, E}},
      {"SetDoubleword", {0x17, 1, 2, 3, 4, 5, 6, 7, 8, 0x00}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"ZeroBytes with a halfword count", {0xE8, 0x00, 0x03, 0x00}, {0, 0, 0, E, E, E, E, E}},
      {"RelocateGlobal", {0x19, 0x08, 0x00}, {}},  // checked below: globals + 8
      {"SetHalfword misaligned", {0x12, 0x15, 0x12, 0x34, 0x00}, {E, E, E, E, E, E, E, E}, "target is not aligned"},
      {"SetWord misaligned keeps what was stored", {0x14, 0x01, 0x16, 1, 2, 3, 4, 0x00}, {0x01, E, E, E, E, E, E, E},
       "target is not aligned"},
      {"RelocateCode misaligned", {0x12, 0x1A, 0x00, 0x00}, {E, E, E, E, E, E, E, E}, "target is not aligned, or relocateBase is nil"},
      {"RelocateConstant with a nil base", {0x1B, 0x00, 0x00}, {E, E, E, E, E, E, E, E}, "target is not aligned, or relocateBase is nil"},
      {"RelocateAddendGlobal adds", {0x16, 0, 0, 0, 5, 0x43, 0x1F, 0x00, 0x00}, {}},  // checked below
      {"operation 0 is no directive", {0x10, 0x00}, {E, E, E, E, E, E, E, E}, "unknown directive in data-initialization script"},
      {"TargetCode is refused", {0x03, 0x00}, {E, E, E, E, E, E, E, E}, "unknown special directive in data-initialization script"},
      {"special directive 11", {0x0B, 0x00}, {E, E, E, E, E, E, E, E}, "unknown special directive in data-initialization script"},
      {"Reset and TargetGlobals bring the target back", {0x42, 0x01, 0x14, 0x01, 0x02, 0x14, 0x02, 0x04, 0x00}, {0x02, E, E, E, E, E, E, E}},
      {"mask 3: the augmentation region stores nothing but moves the target",
       {0x09, 0x16, 1, 1, 1, 1, 0x0A, 0x14, 0x22, 0x00}, {E, E, E, E, 0x22, E, E, E}, kOk, kRegionMaskReplacementPass},
      {"mask 15: the same script stores both", {0x09, 0x16, 1, 1, 1, 1, 0x0A, 0x14, 0x22, 0x00}, {1, 1, 1, 1, 0x22, E, E, E}},
      {"after EndSpecials only mask bit 8 stores", {0x06, 0x14, 0x33, 0x00}, {E, E, E, E, E, E, E, E}, kOk, kRegionMaskFinalPass},
      {"replacement region under mask 5 stores nothing", {0x07, 0x14, 0x33, 0x08, 0x14, 0x44, 0x00}, {E, 0x44, E, E, E, E, E, E}, kOk,
       kRegionMaskAugmentationPass},
      // Stores outside the globals end the run; those before stay.
      {"a store past the globals", {0xD2, 16, 0x14, 0x01, 0x00}, {E, E, E, E, E, E, E, E}, "data-initialization script stores outside the globals"},
      {"a store before the globals", {0x14, 0x09, 0x33, 0x14, 0x01, 0x00}, {0x09, E, E, E, E, E, E, E},
       "data-initialization script stores outside the globals"},
      {"a copy running past the globals", {0xD1, 17}, {E, E, E, E, E, E, E, E}, "data-initialization script stores outside the globals"},
      {"a huge zero fill", {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, {E, E, E, E, E, E, E, E}, "data-initialization script stores outside the globals"},
      {"a script without its End", {0x14, 0x01}, {0x01, E, E, E, E, E, E, E}, "data-initialization script runs past its end"},
      {"a count cut short", {0xF2, 0x00}, {E, E, E, E, E, E, E, E}, "data-initialization script runs past its end"},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Some rows also fix the order of checks. The copy of 17 bytes has no data after its count,
    // yet must fail for leaving the globals and not for running past the script's end, so the
    // bounds are checked before the bytes are read. The zero fill of 0xFFFFFFFF bytes must fail
    // with nothing stored, so the check has to withstand a count that would wrap a 32-bit sum.
    EXPECT_EQ(Run(c.script, c.mask), c.cause);
    // Relocated words depend on where the globals lie, so those rows leave the list empty and are
    // compared with addresses after the loop.
    if (!c.globals.empty()) {
      EXPECT_EQ(GlobalBytes(8), c.globals);
    }
  }
  // The relocations of words.
  ASSERT_EQ(Run({0x29, 0x08, 0xF8, 0xFF, 0xFC, 0x1A, 0x10, 0x00}), kOk);
  // 0x29 relocates two words: the number 0x08 gives globals + 8, and 0xF8 announces a signed
  // halfword, here 0xFFFC or -4. 0x1A then puts the code base plus 0x10 in the third word.
  EXPECT_EQ(Board::Load32(Globals()), Globals().Value() + 8);
  EXPECT_EQ(Board::Load32(Globals() + 4), Globals().Value() - 4);
  EXPECT_EQ(Board::Load32(Globals() + 8), kCodeBase + 0x10);
  ASSERT_EQ(Run({0x16, 0, 0, 0, 5, 0x43, 0x1F, 0x00, 0x00}), kOk);
  // SetWord stores 5 and moves the target on by 4, 0x43 takes it back, and the relocation adds the
  // globals' address to the 5 already there instead of replacing it.
  EXPECT_EQ(Board::Load32(Globals()), Globals().Value() + 5);
}

// Relocation records, kind 0 (the value is the index) unless a row says
// otherwise: the flags, the sticky fields, the range check, scale and
// addend and the store actions.
TEST_F(DataInitializationScriptTest, RelocationRecordsComputeAndStoreTheirValues) {
  // After the opcode comes a flags byte whose bits, from 0x80 down to 0x01, say which fields
  // follow, in this order: kind, name, index, quantity, range, scale, addend, action. A field left
  // out keeps its earlier value, though the index moves on by the step. For example 0x26, 0x03,
  // 0xFF, 0x0A is index 3, scale -1 and addend 10, which stores 3 * -1 + 10 = 7.
  const ScriptCase cases[] = {
      {"index byte 0xFE sets step 1", {0x1C, 0x20, 0xFE, 0x05, 0x2C, 0x00, 0x00}, {0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7}},
      {"index byte 0xFF reads the step", {0x1C, 0x20, 0xFF, 0x05, 0x03, 0x1C, 0x00, 0x00}, {0, 0, 0, 5, 0, 0, 0, 8, E, E, E, E}},
      {"a plain index sets step 0", {0x1C, 0x20, 0x09, 0x1C, 0x00, 0x00}, {0, 0, 0, 9, 0, 0, 0, 9, E, E, E, E}},
      {"signed 16 bits takes -32768", {0x1C, 0x28, 0xF8, 0x80, 0x00, 0x90, 0x00}, {0xFF, 0xFF, 0x80, 0x00, E, E, E, E, E, E, E, E}},
      {"signed 16 bits takes 32767", {0x1C, 0x28, 0xF8, 0x7F, 0xFF, 0x90, 0x00}, {0x00, 0x00, 0x7F, 0xFF, E, E, E, E, E, E, E, E}},
      {"signed 16 bits rejects 32768", {0x1C, 0x28, 0xFA, 0x00, 0x00, 0x80, 0x00, 0x90, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E},
       "data-initialization script range check failed"},
      {"unsigned 8 bits rejects 256", {0x1C, 0x28, 0xF1, 0x00, 0x08, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E},
       "data-initialization script range check failed"},
      {"width 33", {0x1C, 0x28, 0x01, 0x21, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E}, "Range is > 32 bits"},
      {"scale -1 and an addend", {0x1C, 0x26, 0x03, 0xFF, 0x0A, 0x00}, {0, 0, 0, 7, E, E, E, E, E, E, E, E}},
      {"scale 4", {0x1C, 0x24, 0x03, 0x04, 0x00}, {0, 0, 0, 12, E, E, E, E, E, E, E, E}},
      {"StoreByte and StoreHalfword", {0x1C, 0x21, 0x07, 0x01, 0x12, 0x1C, 0x21, 0x02, 0x02, 0x00}, {7, E, 0, 2, E, E, E, E, E, E, E, E}},
      {"AddByte", {0x14, 0x10, 0x1C, 0x21, 0x05, 0x81, 0x00}, {0x10, 0xF3, E, E, E, E, E, E, E, E, E, E}},
      {"AddByte onto a byte set before", {0x14, 0x10, 0x13, 0x1C, 0x21, 0x05, 0x81, 0x00}, {0x15, E, E, E, E, E, E, E, E, E, E, E}},
      {"StoreHighLow fills two instructions' low halves",
       {0x1C, 0x21, 0xFA, 0x12, 0x34, 0x56, 0x78, 0x20, 0x00},
       {0x12, 0x34, E, E, 0x56, 0x78, E, E, E, E, E, E}},
      {"StoreHighAdjustedLow carries the low half's sign",
       {0x1C, 0x21, 0xFA, 0x12, 0x34, 0x80, 0x00, 0x22, 0x00},
       {0x12, 0x35, E, E, 0x80, 0x00, E, E, E, E, E, E}},
      {"StoreHighLow with an operand of 0",
       {0x1C, 0x21, 0xFA, 0x12, 0x34, 0x56, 0x78, 0x21, 0x00, 0x14, 0x99, 0x00},
       {0x12, 0x34, 0x56, 0x78, 0x99, E, E, E, E, E, E, E}},
      {"StoreHighLow with an odd operand", {0x1C, 0x21, 0x01, 0x21, 0x01, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E},
       "actionArgument is not aligned"},
      {"StoreTransitionVector of kind 0: the pointer word is 0", {0x1C, 0x21, 0x05, 0x11, 0x00},
       {0, 0, 0, 5, 0, 0, 0, 0, E, E, E, E}},
      {"None stores nothing and keeps the target", {0x1C, 0x21, 0x05, 0x00, 0x14, 0x01, 0x00}, {0x01, E, E, E, E, E, E, E, E, E, E, E}},
      {"Check that holds", {0x1C, 0x21, 0x05, 0x12, 0x05, 0x14, 0x01, 0x00}, {0x01, E, E, E, E, E, E, E, E, E, E, E}},
      {"Check that fails", {0x1C, 0x21, 0x05, 0x12, 0x06, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E},
       "data-initialization script check action failed"},
      {"Check that fails, inactive", {0x09, 0x1C, 0x21, 0x05, 0x12, 0x06, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E},
       "data-initialization script check action failed", kRegionMaskReplacementPass},
      {"action 0x03", {0x1C, 0x01, 0x03, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E}, "unknown relocation action in data-initialization script"},
      {"action 0x03, inactive", {0x09, 0x1C, 0x01, 0x03, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E},
       "unknown relocation action in data-initialization script", kRegionMaskReplacementPass},
      {"action 0xA1 reads its operand, then fails", {0x1C, 0x01, 0xA1, 0x05, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E},
       "unknown relocation action in data-initialization script"},
      {"StoreWord misaligned", {0x12, 0x1C, 0x00, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E}, "target is not aligned"},
      {"RelocateWithGaps skips after each record", {0x2D, 0x20, 0x01, 0x04, 0x02, 0x00, 0x00},
       {0, 0, 0, 1, E, E, E, E, 0, 0, 0, 2}},
      {"Reset brings the sticky fields back", {0x1C, 0x29, 0x05, 0x08, 0x01, 0x01, 0x1C, 0x00, 0x00},
       {0, 0, 0, 0, E, E, E, E, E, E, E, E}},
      {"GlobalOffset and CodeOffset", {0x1C, 0xA0, 0x0A, 0x08, 0x1C, 0xA0, 0x0B, 0x04, 0x00}, {}},
      {"ConstantOffset with a nil base", {0x1C, 0xA0, 0x0C, 0x00, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E}, "relocateBase is nil"},
      {"kind 16", {0x1C, 0x80, 0x10, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E}, "unknown base kind in data-initialization script"},
      {"a name length byte of 0x81", {0x1C, 0x40, 0x81, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E},
       "clique name too long in data-initialization script"},
      {"a name passing 255 characters", Join({{0x1C, 0x40, 0x80, 0xFF}, Bytes(255, 'a'), {0x1C, 0x40, 0xC0, 0x01, 'b', 0x00}}),
       {0, 0, 0, 0, E, E, E, E, E, E, E, E}, "clique name too long in data-initialization script"},
      {"a bad number", {0x1C, 0x02, 0xFC, 0x00}, {E, E, E, E, E, E, E, E, E, E, E, E}, "bad number in data-initialization script"},
  };
  // A count above 1 shares one flags byte. 0x2C, 0x00 is two records without new fields, so index
  // 5 with step 1 goes on to 6 and 7. 0x2D, 0x20 reads index 1, gap 4, index 2, gap 0: the first
  // word fills offsets 0 to 3, the gap skips 4 more, and the second word lands at 8.
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.what);
    // An inactive region holds back stores only. Check and unknown actions still fail there, so a
    // bad script is caught whatever the mask.
    EXPECT_EQ(Run(c.script, c.mask), c.cause);
    if (!c.globals.empty()) {
      // The adjusted high half makes up for a low half that is added as a signed number:
      // 0x12348000 has low half 0x8000, or -32768, so the high half becomes 0x1235. Without an
      // operand the two halves lie 4 bytes apart; an operand of 0 puts them side by side, and the
      // next byte goes to offset 4.
      EXPECT_EQ(GlobalBytes(12), c.globals);
    }
  }
  // Both values depend on bases, so they could not stand in the table. The records leave out the
  // action, which makes each one store a word, the second right after the first.
  ASSERT_EQ(Run({0x1C, 0xA0, 0x0A, 0x08, 0x1C, 0xA0, 0x0B, 0x04, 0x00}), kOk);
  EXPECT_EQ(Board::Load32(Globals()), Globals().Value() + 8);
  EXPECT_EQ(Board::Load32(Globals() + 4), kCodeBase + 4);
}

// Components of cliques: found in the main table or the package's own,
// missing, optional, and the hard-wired dispatchers.
TEST_F(DataInitializationScriptTest, ComponentsComeFromTheirCliques) {
  // The arguments after the name are the count and the first component's value. Three classes from
  // 700 are 700 to 702, so index 2 is the last one and index 2 with quantity 2 runs past the end.
  ExportMain(dkClass, "Shapes", 3, 700);
  ExportMain(dkLocator, "Things", 2, 0x00200004);
  ExportMain(dkOperation, "Ops", 4, 0x2000);
  ExportLocal(dkClass, "@Mine", 2, 900);
  const Bytes shapes = Join({{6}, Text("Shapes")});
  struct Case {
    const char* what;
    // The flags 0xF0 announce kind, name, index and quantity. In the kind byte, 0x80 marks the
    // import optional and 0x40 lets the component be missing, which gives 0 for kind 8 but a
    // failure for kind 2.
    Bytes record;  // after the opcode 0x1C
    uint32_t word;
    const char* cause = kOk;
  } cases[] = {
      {"a class", Join({{0xF0, 0x02}, shapes, {0x02, 0x01}}), 702},
      {"a locator steps by 8", Join({{0xF0, 0x01, 6}, Text("Things"), {0x01, 0x01}}), 0x0020000C},
      {"an operation", Join({{0xF0, 0x03, 3}, Text("Ops"), {0x03, 0x01}}), 0x2003},
      {"the package's own clique", Join({{0xF0, 0x02, 5}, Text("@Mine"), {0x01, 0x01}}), 901},
      {"past the clique's count", Join({{0xF0, 0x02}, shapes, {0x02, 0x02}}), 0,
       "clique not found or component out of range in data-initialization script"},
      {"a missing clique", Join({{0xF0, 0x02, 4}, Text("Gone"), {0x00, 0x01}}), 0,
       "clique not found or component out of range in data-initialization script"},
      {"a missing optional clique gives 0", Join({{0xF0, 0x82, 4}, Text("Gone"), {0x00, 0x01}}), 0},
      {"a missing class size may be missing", Join({{0xF0, 0x48, 4}, Text("Gone"), {0x00, 0x01}}), 0},
      {"a missing class with bit 6", Join({{0xF0, 0x42, 4}, Text("Gone"), {0x00, 0x01}}), 0, "not yet implemented"},
      {"an \"@\" name is not looked for in the main table", Join({{0xF0, 0x02, 7}, Text("@Shapes"), {0x00, 0x01}}), 0,
       "clique not found or component out of range in data-initialization script"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(Join({{0x1C}, c.record, {0x00}})), c.cause);
    // A failing record must leave the fill pattern untouched. Going through std::string compares
    // the causes by their text and not by their address.
    EXPECT_EQ(Board::Load32(Globals()), c.cause == std::string(kOk) ? c.word : 0xEEEEEEEE);
  }
}

// No clique is exported here, so the name alone must lead to the dispatch entries. Each refused
// row changes one thing from the accepted one, apart from quantity 8, which also starts at index
// 0.
TEST_F(DataInitializationScriptTest, DispatchersIsTheHardWiredCliqueOfTheDispatchEntries) {
  const Bytes dispatchers = Join({{11}, Text("Dispatchers")});
  struct Case {
    const char* what;
    uint8_t kind, index, quantity, action;
    const char* cause;
  } cases[] = {
      {"kind 6, index 2, StoreWord", 6, 2, 1, 0x04, kOk},
      {"kind 5", 5, 2, 1, 0x04, "unsupported mode for the hard-wired dispatcher clique"},
      {"index 7", 6, 7, 1, 0x04, "unsupported mode for the hard-wired dispatcher clique"},
      {"quantity 8", 6, 0, 8, 0x04, "unsupported mode for the hard-wired dispatcher clique"},
      {"StoreTransitionVector", 6, 2, 1, 0x11, "unsupported mode for the hard-wired dispatcher clique"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(Join({{0x1C, 0xF1, c.kind}, dispatchers, {c.index, c.quantity, c.action, 0x00}})), c.cause);
  }
  // The table checks causes only; this run also checks that index 2 stores the matching
  // dispatcher's code address.
  ASSERT_EQ(Run(Join({{0x1C, 0xF1, 6}, dispatchers, {2, 1, 0x04, 0x00}})), kOk);
  EXPECT_EQ(Board::Load32(Globals()), DispatcherCode::kDispatchInheritedObjectMethod);
}

TEST_F(DataInitializationScriptTest, NamesAreKeptAndCutFromRecordToRecord) {
  std::vector<Import> imports;
  // A six-character name, then 0xC2: its first four characters and three more.
  const Bytes script = Join({{0x1C, 0xC0, 0x02, 6}, Text("Abcdef"), {0x1C, 0x40, 0xC2, 3}, Text("xyz"),
                             {0x1C, 0x40, 0xC7, 2}, Text("pq"), {0x1C, 0x40, 0x80, 2}, Text("Lo"), {0x00}});
  // 0xC7 cuts all seven characters of "Abcdxyz", leaving just "pq". 0x80 starts a new name whose
  // length is in the next byte. Only the first record gives a kind, and the others keep it.
  EXPECT_EQ(Run(script, kRegionMaskImportsOnly, &imports), kOk);
  EXPECT_EQ(imports, (std::vector<Import>{{2, "Abcdef", 0, 1}, {2, "Abcdxyz", 0, 1}, {2, "pq", 0, 1}, {2, "Lo", 0, 1}}));
}

// Mask 0: nothing is stored, the walk ends at EndImports and the callback
// hears of every import but the package's own, the dispatchers and
// components that may be missing.
TEST_F(DataInitializationScriptTest, TheImportWalkSeesTheImportsUpToEndImports) {
  std::vector<Import> imports;
  // Shapes, Ops and Intri are the ones told; the others sit between them to show that a skipped
  // import does not end the walk. "Later" follows EndImports and must not be heard of.
  const Bytes script = Join({
      {0x1C, 0xF0, 0x02, 6}, Text("Shapes"), {0x02, 0x03},           // Class, Shapes 2 and 3
      {0x1C, 0xF0, 0x0D, 3}, Text("Ops"), {0x04, 0x01},              // PatchedOperationTransitionVector
      {0x1C, 0xF0, 0x06, 11}, Text("Dispatchers"), {0x01, 0x01},     // not told
      {0x1C, 0xF0, 0x02, 5}, Text("@Mine"), {0x00, 0x01},            // not told
      {0x1C, 0xF0, 0x82, 4}, Text("Opts"), {0x00, 0x01},             // optional: not told
      {0x1C, 0xF0, 0x48, 4}, Text("Size"), {0x00, 0x01},             // may be missing: not told
      {0x1C, 0xF0, 0x0F, 5}, Text("Intri"), {0x09, 0x02},            // PatchedIntrinsicTransitionVector
      {0x05},                                                        // EndImports
      {0x1C, 0xF0, 0x02, 5}, Text("Later"), {0x00, 0x01}, {0x00}});
  EXPECT_EQ(Run(script, kRegionMaskImportsOnly, &imports), kOk);
  // The callback gets the plain kind for patched ones: 0x0D arrives as 3 and 0x0F as 5. Index and
  // quantity pass through unchanged, without a lookup, as none of these cliques has been exported
  // yet.
  EXPECT_EQ(imports, (std::vector<Import>{{2, "Shapes", 2, 3}, {3, "Ops", 4, 1}, {5, "Intri", 9, 2}}));
  // Without a callback the walk is the same; with stores on, EndImports is
  // nothing and the run goes on, here to fail on the missing "Later".
  EXPECT_EQ(Run(script, kRegionMaskImportsOnly, nullptr), kOk);
  // Five classes cover index 2 with quantity 3, that is 2 to 4. With fewer, the run would already
  // fail on "Shapes", and with the same cause.
  ExportMain(dkClass, "Shapes", 5, 700);
  EXPECT_EQ(Run(Join({{0x1C, 0xF0, 0x02, 6}, Text("Shapes"), {0x02, 0x03, 0x05}, {0x1C, 0xF0, 0x02, 5}, Text("Later"),
                      {0x00, 0x01, 0x00}})),
            "clique not found or component out of range in data-initialization script");
  // Shows that the first record was stored, so the failure came from "Later", after EndImports.
  EXPECT_EQ(Board::Load32(Globals()), 702u);
}

TEST_F(DataInitializationScriptTest, AnImportFunctionAnsweringFalseStopsTheWalk) {
  struct Stop {
    static bool After(uint8_t, const uint8_t*, uint32_t, uint32_t, void* parameters) {
      // Counts down through the caller's pointer, as a plain function pointer can carry no state
      // of its own. Starting from 2 it answers true for "A" and false for "B".
      return --*static_cast<int*>(parameters) > 0;
    }
  };
  const Bytes script = Join({{0x1C, 0xC0, 0x02, 1}, Text("A"), {0x1C, 0x40, 1}, Text("B"), {0x00}});
  // The block starts with two words, a zero and the script's length, and the script's bytes follow
  // from offset 8.
  RAMReference buffer = cliques.NewPlainObject(8 + uint32_t(script.size()));
  Board::Store32(Locator::Of(buffer).BlockPointer(), 0);
  Board::Store32(Locator::Of(buffer).BlockPointer() + 4, uint32_t(script.size()));
  Board::WriteBytes(Locator::Of(buffer).BlockPointer() + 8, script.data(), uint32_t(script.size()));
  // The script has two imports, so 1 stops at the first, 2 at the second, and 3 is never used up
  // and lets the walk reach End.
  for (int calls : {1, 2, 3}) {
    SCOPED_TRACE(calls);
    int left = calls;
    DataInitializationRun run;
    run.regionMask = kRegionMaskImportsOnly;
    run.importFunction = &Stop::After;
    run.importParameters = &left;
    // Made anew for each turn, like the run, so that each walk reads the script from its start.
    BlockSource source(buffer);
    const char* cause = RunDataInitializationScript(source, package, run);
    // Stopping at the last import still counts as stopped, although only End was left to read. A
    // null cause means the run ended normally.
    EXPECT_EQ(cause, calls <= 2 ? kImportWalkStopped : nullptr);
  }
}

}  // namespace
