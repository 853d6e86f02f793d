// A scene's additions on the booted linked image: the image's tool pages and
// stamp-drawer lists hold a scene's tools and bank exactly while it is
// current, through going to scenes and stepping back; install specifiers
// sent by number put a command into their scene's entry, or else hand over
// to their fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Text/Text.h"
#include "BootedScenes.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Packages/CanInstallSelf.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Scenes/SceneAdditions.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "PerSceneInstallSpecifier.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace booted_scenes;


using Ids = std::vector<uint32_t>;

uint32_t Count(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), operation_Count)); }
RAMReference At(RAMReference list, uint32_t n) {
  return RAMReference(uint32_t(ObjectMethod(list.Value(), operation_At, Arguments(n))));
}
uint32_t Id(RAMReference object) { return object.IsNil() ? 0 : Object_DirectID(object).Value(); }
// A list's entries, by the objects they name.
Ids Entries(RAMReference list) {
  Ids ids;
  for (uint32_t n = 1, count = Count(list); n <= count; ++n) ids.push_back(Id(At(list, n)));
  return ids;
}
Ids Plus(Ids ids, const Ids& more) {
  ids.insert(ids.end(), more.begin(), more.end());
  return ids;
}
std::string Literal(RAMReference text) {
  char buffer[64] = {};
  CopyTextToLiteral(text, buffer, sizeof buffer);
  return buffer;
}

class LinkedImageSceneAdditionsTest : public ::testing::Test {
 protected:
  LinkedImageSceneAdditionsTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageSceneAdditionsTest() override { PowerOffSimulatedDevice(); }

  static RAMReference List(std::initializer_list<RAMReference> items) {
    const RAMReference list = ObjectList_NewList();
    for (const RAMReference item : items) ObjectMethod(list.Value(), operation_AddLast, Arguments(item.Value()));
    return list;
  }
  static RAMReference Specifier(RAMReference install, RAMReference receiver, RAMReference fallback, bool second) {
    using F = InstallSpecifierFields;
    const RAMReference specifier = Object_NewTransient(kPerSceneInstallSpecifierClass, 0);
    WriteReferenceField(specifier, F::installOffset, install);
    WriteReferenceField(specifier, F::receiverOffset, receiver);
    WriteReferenceField(specifier, F::fallbackOffset, fallback);
    // As the object compiler packs it: where the automatic setter stores it.
    if (second) AutomaticBitSet(specifier, _PerSceneInstallSpecifier_secondEntry_fixedOffset_, true);
    return specifier;
  }

  SimulatorWorld world_;
};

// Entry 1 of the tools list is a list (each of its items goes to page 1),
// entry 2 a single tool (it goes to page 2 itself); the bank's contents join
// the drawer banks and a copy of its names the name list. Going elsewhere
// takes exactly that out again (the copy destroyed), stepping back puts it
// back once.
TEST_F(LinkedImageSceneAdditionsTest, ToolsAndTheBankAreInTheImagesSharedListsExactlyWhileTheSceneIsCurrent) {
  ASSERT_TRUE(Object_IsIndexical(iToolPageList));
  ASSERT_EQ(Count(iToolPageList), 2u);
  const RAMReference page1 = At(iToolPageList, 1), page2 = At(iToolPageList, 2);
  Go(iBootScene);
  const Ids page1Before = Entries(page1), page2Before = Entries(page2);
  const Ids banksBefore = Entries(iStampDrawerChoiceList), namesBefore = Entries(iStampDrawerNameList);

  // Tools and stamps are views that live on (texts of the moment are never
  // found in lists).
  const RAMReference pen = NewScene(u"pen"), brush = NewScene(u"brush"), ruler = NewScene(u"ruler");
  const RAMReference bank = List({NewScene(u"stamp")});
  const RAMReference bankNames = Text(u"Garden stamps");
  const RAMReference workshop = NewScene(u"Workshop");
  const RAMReference additions = Scene_GetOrMakeAdditions(workshop);
  ASSERT_FALSE(additions.IsNil());
  SceneAdditions_SetField(additions, AdditionsField::kTools, List({List({pen, brush}), ruler}));
  SceneAdditions_SetField(additions, AdditionsField::kStampBankContents, bank);
  SceneAdditions_SetField(additions, AdditionsField::kStampBankNames, bankNames);

  RAMReference nameCopy;
  auto expectMerged = [&](bool merged) {
    EXPECT_EQ(Entries(page1), merged ? Plus(page1Before, {Id(pen), Id(brush)}) : page1Before);
    EXPECT_EQ(Entries(page2), merged ? Plus(page2Before, {Id(ruler)}) : page2Before);
    EXPECT_EQ(Entries(iStampDrawerChoiceList), merged ? Plus(banksBefore, {Id(bank)}) : banksBefore);
    const Ids names = Entries(iStampDrawerNameList);
    ASSERT_EQ(names.size(), namesBefore.size() + (merged ? 1 : 0));
    if (!merged) return;
    nameCopy = At(iStampDrawerNameList, Count(iStampDrawerNameList));
    EXPECT_NE(Id(nameCopy), Id(bankNames));
    EXPECT_EQ(Literal(nameCopy), "Garden stamps");
  };
  Go(workshop);
  {
    SCOPED_TRACE("gone to the scene");
    expectMerged(true);
  }
  const RAMReference firstCopy = nameCopy;
  const RAMReference porch = NewScene(u"Porch");
  Go(porch);
  {
    SCOPED_TRACE("gone on from it");
    expectMerged(false);
    EXPECT_FALSE(Object_HasObject(firstCopy.Value()));
    EXPECT_EQ(Literal(bankNames), "Garden stamps");
  }
  ObjectMethod(porch.Value(), operation_StepBack);
  ASSERT_EQ(Id(CurrentScene()), Id(workshop));
  {
    SCOPED_TRACE("stepped back to it");
    expectMerged(true);
  }
  Go(iBootScene);
  {
    SCOPED_TRACE("gone back to the boot scene");
    expectMerged(false);
  }
}

// A specifier sent InstallSelf by number: a live receiver scene takes the
// install object as a command into entry 1 (which entry 2 then holds too)
// or entry 2 alone; with its receiver gone the fallback installs itself,
// and a fallback that is the specifier itself installs nothing anywhere.
TEST_F(LinkedImageSceneAdditionsTest, ASpecifierInstallsItsCommandIntoItsScenesEntryOrElseItsFallback) {
  Go(iBootScene);
  struct Case {
    const char* name;
    bool receiverGone;
    bool second;
    enum { kNone, kOther, kItself } fallback;
    bool intoReceiver, intoOther;
    Ids entry1, entry2;  // 1 stands for the command
  };
  const Case cases[] = {
      {"entry 1 of the receiver", false, false, Case::kNone, true, false, {1}, {1}},
      {"entry 2 of the receiver", false, true, Case::kNone, true, false, {}, {1}},
      {"the receiver gone: the fallback", true, false, Case::kOther, false, true, {1}, {1}},
      {"the receiver gone, the fallback itself", true, false, Case::kItself, false, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference command = NewScene(u"command");
    RAMReference receiver = NewScene(u"Workshop");
    const RAMReference other = NewScene(u"Porch");
    if (c.receiverGone) Object_Destroy(receiver);
    const RAMReference toOther = Specifier(command, other, nilObject, false);
    const RAMReference specifier = Specifier(command, receiver, c.fallback == Case::kOther ? toOther : nilObject, c.second);
    if (c.fallback == Case::kItself) WriteReferenceField(specifier, InstallSpecifierFields::fallbackOffset, specifier);
    ObjectMethod(specifier.Value(), operation_InstallSelf);

    auto commandsOf = [&](RAMReference scene, bool installed) {
      const RAMReference additions = Scene_ExistingAdditions(scene);
      if (!installed) {
        EXPECT_TRUE(SceneAdditions_Field(additions, AdditionsField::kCommands).IsNil());
        return;
      }
      const RAMReference commands = SceneAdditions_Field(additions, AdditionsField::kCommands);
      ASSERT_FALSE(commands.IsNil());
      auto mapped = [&](const Ids& ones) {
        Ids ids;
        for (uint32_t one : ones) ids.push_back(one == 1 ? Id(command) : one);
        return ids;
      };
      const RAMReference entry1 = At(commands, 1);
      EXPECT_EQ(entry1.IsNil() ? Ids{} : Entries(entry1), mapped(c.entry1));
      EXPECT_EQ(Entries(At(commands, 2)), mapped(c.entry2));
      EXPECT_EQ(Id(SceneAdditions_Field(additions, AdditionsField::kOwnerScene)), Id(scene));
    };
    if (!c.receiverGone) commandsOf(receiver, c.intoReceiver);
    commandsOf(other, c.intoOther);
  }
}

}  // namespace
