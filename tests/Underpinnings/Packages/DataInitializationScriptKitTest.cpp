// The kit's script writer against the system's interpreter (not in the
// cross-compiled build, which has no kit).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "DataInitializationScriptWorld.h"
#include "Tools/CommonTools/Shared/DataInitScript.h"

namespace {

using namespace data_init_test;

class DataInitializationScriptKitTest : public DataInitializationScriptWorld {};

// The kit's script writer and the interpreter agree on every byte.
TEST_F(DataInitializationScriptKitTest, ScriptsTheKitWritesRunAsWritten) {
  ExportMain(dkClass, "Shapes", 3, 700);
  DataInitScript kit;
  const uint8_t bytes[] = {0xAB, 0xCD};
  kit.emitCopyBytes(bytes, 2);
  kit.emitAdvance(2);
  kit.emitSetWord(0x01020304);
  kit.emitRelocateGlobal(12);
  kit.initializeGlobal(BaseKindClass, false, "Shapes", 1, 1, ActionStoreWord);
  kit.emitSetHalfword(0x5566);
  char* text = nullptr;
  size_t size = 0;
  std::FILE* stream = open_memstream(&text, &size);
  ASSERT_NE(stream, nullptr);
  kit.bytes().writeTo(stream);
  std::fclose(stream);
  Bytes script(text, text + size);
  std::free(text);
  script.push_back(0x00);
  ASSERT_EQ(Run(script, kRegionMaskActivation, nullptr, 20), kOk);
  const Bytes all = GlobalBytes(20);
  EXPECT_EQ(Bytes(all.begin(), all.begin() + 8), (Bytes{0xAB, 0xCD, E, E, 1, 2, 3, 4}));
  EXPECT_EQ(Bytes(all.begin() + 16, all.end()), (Bytes{0x55, 0x66, E, E}));
  EXPECT_EQ(Board::Load32(Globals() + 8), Globals().Value() + 12);
  EXPECT_EQ(Board::Load32(Globals() + 12), 701u);
}

}  // namespace
