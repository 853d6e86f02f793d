// The package adaptor over fixture packages whose contents stand at the
// real contents classes' numbers.
#include <gtest/gtest.h>

#include "StoreroomWorld.h"
#include "Underpinnings/Kernel/TextCharacters.h"

using namespace storeroom_world;

namespace {

class StoreroomPackageAdaptorTest : public ::testing::Test, public StoreroomWorld {};

TEST_F(StoreroomPackageAdaptorTest, TheKindFollowsTheExactClassOfTheContents) {
  struct Case {
    ClassNumber contents;
    uint32_t type;
    bool data, backup;
  };
  // Unrecognised contents get type 0, and the data and backup answers are true for their own class
  // alone. Debug and software packages differ in type but answer both questions alike.
  const Case cases[] = {
      {kBackupContents, 1, false, true}, {kDataContents, 2, true, false},  {kDebugContents, 3, false, false},
      {kSoftwareContents, 4, false, false}, {kOtherContents, 0, false, false},
  };
  for (const Case& c : cases) {
    const RAMReference adaptor = AdaptorFor(NewPackage(c.contents, "p"));
    EXPECT_EQ(Send(adaptor, operation_StoreroomPackageType), c.type) << c.contents.Value();
    EXPECT_EQ(Yes(Send(adaptor, operation_DataPackage)), c.data) << c.contents.Value();
    EXPECT_EQ(Yes(Send(adaptor, operation_BackupPackage)), c.backup) << c.contents.Value();
  }
}

TEST_F(StoreroomPackageAdaptorTest, APackedUpSoftwarePackageIsNotDispatchedTo) {
  const RAMReference package = NewPackage(kSoftwareContents, "game");
  Contents& own = contents[packages[package.Value()].contents.Value()];
  // The contents hold real answers from the start, so an empty author and a false CanGoTo can only
  // mean that the adaptor did not ask them.
  own.author = Text(u"Ann");
  own.canGoTo = true;
  const RAMReference adaptor = AdaptorFor(package);

  EXPECT_EQ(Send(adaptor, operation_Author), 0u);
  EXPECT_FALSE(Yes(Send(adaptor, operation_CanGoTo)));
  Send(adaptor, operation_GoTo);
  // GoTo has no answer to inspect, so the fixture's counter shows whether the request reached the
  // contents.
  EXPECT_EQ(own.goTos, 0);

  // The same adaptor now passes everything on, which shows that it looks at the package's state on
  // each request and keeps no answer from before.
  packages[package.Value()].active = true;
  EXPECT_EQ(Send(adaptor, operation_Author), own.author.Value());
  EXPECT_TRUE(Yes(Send(adaptor, operation_CanGoTo)));
  Send(adaptor, operation_GoTo);
  EXPECT_EQ(own.goTos, 1);
}

// A debug package counts as software but has none of the software
// contents' operations: it answers as a packed-up one would, and its help
// is the software packages'.
TEST_F(StoreroomPackageAdaptorTest, ADebugPackageAnswersWithoutSoftwareContents) {
  const RAMReference package = NewPackage(kDebugContents, "debug");
  // The package is made active so that being packed up cannot be the reason for the empty answers.
  // Only the class of its contents is left to explain them.
  packages[package.Value()].active = true;
  const RAMReference adaptor = AdaptorFor(package);
  EXPECT_EQ(Send(adaptor, operation_Author), 0u);
  EXPECT_FALSE(Yes(Send(adaptor, operation_HasCredits)));
  EXPECT_EQ(StoreroomPackageAdaptor_Info(adaptor), iSoftwarePackageInfo);
}

TEST_F(StoreroomPackageAdaptorTest, AnEmptyOwnPackMessageFallsBackToTheStandardOne) {
  const RAMReference package = NewPackage(kSoftwareContents, "game");
  packages[package.Value()].active = true;
  Contents& own = contents[packages[package.Value()].contents.Value()];
  const RAMReference adaptor = AdaptorFor(package);
  const std::u16string standard = TextCharacters(iPackedUpMessage);
  // The standard message still carries its /name/ placeholder, and the fallback below is expected
  // to return it unfilled.
  EXPECT_EQ(standard, u"The package \u2018/name/\u2019 has been packed up. To use its contents, unpack it.");

  // An empty text counts as no message, just as a missing one would be of no use to the reader.
  own.packMessage = Text(u"");
  const RAMReference fallback(Send(adaptor, operation_PackMessage));
  // The standard message is shared by every package, so the caller gets its own object and can
  // fill in the name without altering the original.
  EXPECT_NE(fallback, iPackedUpMessage);  // a copy
  EXPECT_EQ(TextCharacters(fallback), standard);

  own.packMessage = Text(u"Bye");
  EXPECT_EQ(TextCharacters(RAMReference(Send(adaptor, operation_PackMessage))), u"Bye");

  // The package's own message is still "Bye", but the contents of a packed-up package are not
  // asked, so the standard text comes back.
  packages[package.Value()].active = false;  // not dispatched to: the standard text
  EXPECT_EQ(TextCharacters(RAMReference(Send(adaptor, operation_PackMessage))), standard);
}

TEST_F(StoreroomPackageAdaptorTest, ChangesCannotBeDeletedFromAPackageThatMustStayActive) {
  const RAMReference package = NewPackage(kSoftwareContents, "system");
  Package& p = packages[package.Value()];
  p.pristine = true;
  const RAMReference adaptor = AdaptorFor(package);
  EXPECT_TRUE(Yes(Send(adaptor, operation_HasDeletableChanges)));
  // Both are needed for the refusal: the package has to be running and marked as not to be
  // deactivated. The answer about deletable changes then turns from true to false though nothing
  // else has changed.
  p.active = p.dontDeactivate = true;
  EXPECT_TRUE(Yes(Send(adaptor, operation_DontDeactivate)));
  EXPECT_FALSE(Yes(Send(adaptor, operation_HasDeletableChanges)));
  // The dontDeactivate mark stays set here, so the false answer comes from the package no longer
  // being active.
  p.active = false;  // only an active package is kept from packing up
  EXPECT_FALSE(Yes(Send(adaptor, operation_DontDeactivate)));
}

TEST_F(StoreroomPackageAdaptorTest, AnAdaptorWithoutItsPackageHasNone) {
  const RAMReference adaptor = AdaptorFor(nilObject);
  EXPECT_FALSE(Yes(Send(adaptor, operation_HasPackage)));
  EXPECT_FALSE(Yes(Send(adaptor, operation_IsValid)));
  // The type of a missing package is the same 0 as that of unrecognised contents, so a caller that
  // must tell them apart has to ask HasPackage.
  EXPECT_EQ(Send(adaptor, operation_StoreroomPackageType), 0u);
  const RAMReference invalid = NewPackage(kDataContents, "gone");
  // An invalid package is still referred to, so HasPackage holds while IsValid does not. The two
  // questions cannot replace each other.
  packages[invalid.Value()].valid = false;
  EXPECT_TRUE(Yes(Send(AdaptorFor(invalid), operation_HasPackage)));
  EXPECT_FALSE(Yes(Send(AdaptorFor(invalid), operation_IsValid)));
}

TEST_F(StoreroomPackageAdaptorTest, TheHelpIsThePairedTextOrTheKindsHelp) {
  const RAMReference package = NewPackage(kSoftwareContents, "game");
  packages[package.Value()].active = true;
  const RAMReference own = packages[package.Value()].contents;
  const RAMReference help = Object_NewTransient(kObjectListClass, 0);
  const RAMReference text = Text(u"How to play");
  // The list is read in pairs, an object followed by its help text. The first pair belongs to
  // something else, so the search has to step over it and match the contents object to find "How
  // to play".
  for (RAMReference element : {Text(u"x"), Text(u"y"), own, text}) Send(help, operation_AddTo, element.Value());
  contents[own.Value()].helpList = help;
  // Asked as every object is asked for its help: the adaptor's answer
  // stands before the root class's.
  EXPECT_EQ(RAMReference(Send(AdaptorFor(package), operation_Info)), text);

  // These packages have no help list of their own, so the general text for their kind is given.
  EXPECT_EQ(RAMReference(Send(AdaptorFor(NewPackage(kDataContents, "d")), operation_Info)), iDataPackageInfo);
  EXPECT_EQ(RAMReference(Send(AdaptorFor(NewPackage(kBackupContents, "b")), operation_Info)), iBackupPackageInfo);
}

// The size shown is the package's own, not the adaptor's few bytes; with
// its package gone the adaptor shows none.
TEST_F(StoreroomPackageAdaptorTest, TheSizeIsTheAdaptedPackagesDisplaySize) {
  const RAMReference package = NewPackage(kSoftwareContents, "game");
  // The size is larger than 65535, so it would also show a value cut to 16 bits on its way through
  // the adaptor.
  packages[package.Value()].size = 70000;
  EXPECT_EQ(Send(AdaptorFor(package), operation_DisplaySize), 70000u);
  EXPECT_EQ(Send(AdaptorFor(nilObject), operation_DisplaySize), 0u);
}

TEST_F(StoreroomPackageAdaptorTest, TheDatesAreTheContentsFieldsReadDirectly) {
  const RAMReference package = NewPackage(kDataContents, "d");
  const RAMReference own = packages[package.Value()].contents;
  // The values go straight into the contents' fields, and the package is left packed up, so the
  // dates must be available without asking the contents. The negative one shows that a date is a
  // signed number, which is why the answers for dates are cast back to int32_t and those for times
  // are not.
  WriteWordField(own, _HasDate_dateCreated_fixedOffset_, uint32_t(-3));
  WriteWordField(own, _HasDate_timeCreated_fixedOffset_, 61);
  WriteWordField(own, _HasDate_dateModified_fixedOffset_, 7300);
  WriteWordField(own, _HasDate_timeModified_fixedOffset_, 600);
  const RAMReference adaptor = AdaptorFor(package);
  EXPECT_EQ(int32_t(Send(adaptor, operation_DateCreated)), -3);
  EXPECT_EQ(Send(adaptor, operation_TimeCreated), 61u);
  EXPECT_EQ(int32_t(Send(adaptor, operation_DateModified)), 7300);
  EXPECT_EQ(Send(adaptor, operation_TimeModified), 600u);
}

}  // namespace
