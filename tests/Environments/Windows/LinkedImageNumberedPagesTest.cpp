// The page caption as the booted linked image makes it: its template and
// the mapping that fills in the page and the count.
#include <gtest/gtest.h>

#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "ViewSystem/Scenes/HasNumberedPages.h"

namespace {

std::string Literal(RAMReference text) {
  char buffer[64] = {};
  CopyTextToLiteral(text, buffer, sizeof buffer);
  return buffer;
}

class LinkedImageNumberedPagesTest : public ::testing::Test {
 protected:
  LinkedImageNumberedPagesTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageNumberedPagesTest() override { PowerOffSimulatedDevice(); }

  SimulatorWorld world_;
};

// Each caption is a copy of the template filled in; the template keeps its
// placeholders, and one filling leaves nothing behind for the next.
TEST_F(LinkedImageNumberedPagesTest, TheCaptionReadsThePageOfTheCountAndTheTemplateStays) {
  ASSERT_TRUE(Object_IsIndexical(iStandardCaptionTemplate));
  ASSERT_TRUE(Object_IsIndexical(iCaptionTextMapping));
  const struct {
    uint32_t page, count;
    const char* caption;
  } cases[] = {
      {3, 7, "3 of 7"},
      {12, 100, "12 of 100"},
      {1, 2, "1 of 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const RAMReference phrase = CopyOfText(iStandardCaptionTemplate);
    FillPageCaption(phrase, c.page, c.count);
    EXPECT_EQ(Literal(phrase), c.caption);
    EXPECT_EQ(Literal(iStandardCaptionTemplate), "/page/ of /count/");
  }
}

}  // namespace
