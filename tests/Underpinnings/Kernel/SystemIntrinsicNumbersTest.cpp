// The intrinsic table is one for the whole system, so every intrinsic needs
// a number no other module's intrinsic has: a module entering its routine
// under a number another module uses silently replaces the other's. Each
// module's entries are taken on an emptied table, and no number may be
// claimed by two modules with different routines.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Fonts/Font.h"
#include "BuildingBlocks/Fonts/FontDescription.h"
#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "BuildingBlocks/Graphics/ShrinkGray.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "BuildingBlocks/Searching/CanBeSearched.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/DateTimeFormatter.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

using Enterer = std::pair<const char*, std::function<void(IntrinsicTable)>>;

// The label goes into the failure messages, and the function enters one module's intrinsics into
// the table it is given. The first entry covers the linked system classes as a whole. The order
// decides only which of two clashing modules is named as the first claimant.
const std::vector<Enterer>& Enterers() {
  static const std::vector<Enterer> enterers = {
      {"system classes",
       [](IntrinsicTable table) {
         // An absent routine has no code to claim a number with, and a number above Count() lies
         // outside the table, so both are passed over.
         for (const LinkedIntrinsic& intrinsic : TheLinkedSystemClasses().intrinsics)
           if (intrinsic.code != kLinkedRoutineAbsent && intrinsic.number <= table.Count())
             table.SetEntry(intrinsic.number, TransitionVector{intrinsic.code, 0});
       }},
      {"Text", EnterTextIntrinsics},
      {"SystemTextComparison", EnterSystemTextComparisonIntrinsics},
      {"TextMapping", EnterTextMappingIntrinsics},
      {"DateTime", EnterDateTimeIntrinsics},
      {"DateTimeFormatter", EnterDateTimeFormatterIntrinsics},
      {"PixelMap", EnterPixelMapIntrinsics},
      {"Pixels", EnterPixelsIntrinsics},
      {"Fills", EnterFillIntrinsics},
      {"Measurement", EnterMeasurementIntrinsics},
      {"Path", EnterPathIntrinsics},
      {"Blitter", EnterBlitterIntrinsics},
      {"Canvas", EnterCanvasIntrinsics},
      {"ShrinkGray", EnterShrinkGrayIntrinsics},
      {"Zoomer", EnterZoomerIntrinsics},
      {"Image", EnterImageIntrinsics},
      {"Font", EnterFontIntrinsics},
      {"FontDescription", EnterFontDescriptionIntrinsics},
      {"CanBeSearched",
       [](IntrinsicTable table) {
         for (const SearchingIntrinsic& entry : CanBeSearchedIntrinsics())
           table.SetEntry(entry.number, TransitionVector{entry.code, 0});
       }},
      {"PostOffice", EnterPostOfficeIntrinsics},
      {"FullContact", EnterFullContactIntrinsics},
      {"SimpleContact", EnterSimpleContactIntrinsics},
  };
  return enterers;
}

TEST(SystemIntrinsicNumbersTest, NoTwoModulesEnterOneNumber) {
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  const IntrinsicTable table = IntrinsicList();
  // Maps an intrinsic number to the module that entered it first and to the code it entered. This
  // record is kept from module to module, while the table is wiped before each one.
  std::map<uint32_t, std::pair<std::string, CodeWord>> owners;
  for (const auto& [name, enter] : Enterers()) {
    // Numbers start at 1 and run up to and including Count(). Code 0 marks an entry as empty;
    // wiping to it keeps the previous module's entries from being counted as this one's.
    for (uint32_t number = 1; number <= table.Count(); ++number) table.SetEntry(number, TransitionVector{0, 0});
    enter(table);
    uint32_t entered = 0;
    for (uint32_t number = 1; number <= table.Count(); ++number) {
      const CodeWord code = table.Entry(number).code;
      if (code == 0) continue;
      ++entered;
      // try_emplace leaves an existing record alone, so the first claimant stays the owner. If one
      // module enters code A under number 5, a later one may enter A there too, but entering B is
      // a failure.
      const auto [owner, inserted] = owners.try_emplace(number, name, code);
      if (!inserted && owner->second.second != code)
        ADD_FAILURE() << name << " and " << owner->second.first << " both enter intrinsic 0x" << std::hex << number;
    }
    // A module that entered nothing could not clash with another, so without this check it would
    // pass unnoticed.
    EXPECT_GT(entered, 0u) << name << " entered nothing";
  }
}

}  // namespace
