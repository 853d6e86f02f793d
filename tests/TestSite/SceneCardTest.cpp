// Cards and buttons of the test site scene in the booted image: the image
// rotation card moves its animations along their image chain with each tap
// and takes a dropped stamp's image; the number lookup card times the
// master list's lookup, shows the milliseconds and leaves the contacts as
// they were; the phone service buttons install a service once and remove
// it.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "TestSiteRoots.h"
#include "TestSiteWorld.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Hardware/Sound/Sound.h"
#include "Runtime/System/SystemServices.h"
#include "TestSite/ImageRotationTestCard.h"
#include "TestSite/PhoneNumberLookupCard.h"
#include "TestSite/PhoneServiceButton.h"
#include "TestSite/TestCard.h"
#include "TestSite/TestMachine.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/ModalCard.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Goodies/Animation.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace test_site {
namespace {

std::vector<uint32_t> played;

class SceneCardTest : public TestSiteWorld {
 protected:
  void SetUp() override {
    TestSiteWorld::SetUp();
    if (IsSkipped()) return;
    ClearRoots();
    played.clear();
  }

  static RAMReference Card(ClassNumber cardClass) {
    const NewViewableParameters none{0, {0, 0}};
    return Root(Object_NewTransient(cardClass, HostWord(&none)));
  }
  static RAMReference StampOn(ClassNumber stampClass, RAMReference on, RAMReference image) {
    const NewStampParameters at{image.Value(), on.Value(), {0, 0}};
    return Root(Object_NewTransient(stampClass, HostWord(&at)));
  }
  // A chain of n images, each a copy of the list of cards' picture told
  // apart by its reference point: image k (from 1) has it at (k, k).
  static std::vector<RAMReference> Chain(uint32_t n, int16_t first = 1) {
    std::vector<RAMReference> images;
    for (uint32_t i = 0; i < n; ++i) images.push_back(Root(Object_CopyTransient(iCarTuneup)));
    for (uint32_t i = 0; i < n; ++i) {
      ImageRecord record = ReadImageFields(images[i]);
      record.previousImage = i > 0 ? images[i - 1] : nilObject;
      record.nextImage = i + 1 < n ? images[i + 1] : nilObject;
      record.centerPt.h = record.centerPt.v = int16_t(first + int16_t(i));
      WriteImageFields(images[i], record);
    }
    return images;
  }
  // Which image of a chain a view shows (a stamp keeps its own copy).
  static int32_t ImageOf(RAMReference view) {
    const RAMReference image(Send(view, operation_Image));
    return Alive(image) ? ReadImageFields(image).centerPt.h : -1;
  }
  static RAMReference Text(const std::u16string& characters) { return Root(NewTextOfCharacters(characters)); }

  SwappedRoutine play{"Sound_PlaySound", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                        played.push_back(Object_DirectID(RAMReference(uint32_t(s))).Value());
                        return 1;
                      }};
};

// Each tap moves every animation of the card to the next image of the
// first one's chain, from the last back to the first; a plain stamp keeps
// its image; a chain of one image stays; a card without animations does
// nothing.
TEST_F(SceneCardTest, TapsMoveTheAnimationsAlongTheirChain) {
  struct Case {
    uint32_t chain;
    std::vector<uint32_t> shown;  // the image (from 1) after each tap
  };
  const Case cases[] = {{3, {2, 3, 1, 2}}, {1, {1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chain);
    const std::vector<RAMReference> images = Chain(c.chain);
    const RAMReference card = Card(kImageRotationTestCardClass);
    const RAMReference still = StampOn(kStampClass, card, images[0]);
    const RAMReference first = StampOn(kAnimationClass, card, images[0]);
    const RAMReference second = StampOn(kAnimationClass, card, images[0]);
    for (const uint32_t shown : c.shown) {
      Send(card, operation_Tap, Arguments(0u));
      EXPECT_EQ(ImageOf(first), int32_t(shown));
      EXPECT_EQ(ImageOf(second), int32_t(shown));
      EXPECT_EQ(ImageOf(still), 1);
    }
  }
  const RAMReference bare = Card(kImageRotationTestCardClass);
  const RAMReference stamp = StampOn(kStampClass, bare, Chain(2)[0]);
  Send(bare, operation_Tap, Arguments(0u));
  EXPECT_EQ(ImageOf(stamp), 1);
}

// A stamp dropped on the card gives the animations its image and is
// destroyed; asked first (not really), the card only answers that it takes
// it; anything else it leaves alone.
TEST_F(SceneCardTest, ADroppedStampGivesTheAnimationsItsImage) {
  const RAMReference card = Card(kImageRotationTestCardClass);
  const RAMReference animation = StampOn(kAnimationClass, card, Chain(1)[0]);
  const RAMReference dropped = StampOn(kStampClass, nilObject, Chain(1, 7)[0]);
  const RAMReference other = Card(kCardClass);

  EXPECT_EQ(Send(card, operation_Swallow, Arguments(other.Value(), 0u, 1u)), 0u);
  EXPECT_TRUE(Alive(other));
  EXPECT_EQ(Send(card, operation_Swallow, Arguments(dropped.Value(), 0u, 0u)), 1u);
  EXPECT_TRUE(Alive(dropped));
  EXPECT_EQ(ImageOf(animation), 1);
  EXPECT_EQ(Send(card, operation_Swallow, Arguments(dropped.Value(), 0u, 1u)), 1u);
  EXPECT_FALSE(Alive(dropped));
  EXPECT_EQ(ImageOf(animation), 7);
}

// The lookup of a number nobody has shows the time and leaves no contact;
// a number a contact of the master list has finds it and keeps it; without
// its fields or a number the card honks and does nothing more.
TEST_F(SceneCardTest, TheLookupShowsItsTimeAndLeavesTheContacts) {
  const RAMReference card = Card(kPhoneNumberLookupCardClass);
  const RAMReference timing = Text(u"");
  // The image binds no sound of its own here: the applause stands in.
  const RAMReference savedSound = iOrvikSound;
  iOrvikSound = iApplauseSound;
  const auto lookUp = [&](RAMReference number, RAMReference timingField) {
    WriteReferenceField(card, _PhoneNumberLookupCard_numberField_fixedOffset_, number);
    WriteReferenceField(card, _PhoneNumberLookupCard_timingField_fixedOffset_, timingField);
    EXPECT_TRUE(OnUserActor([&] { Send(card, operation_LookupPhoneNumber); }));
  };
  const auto shownTime = [&] {
    const std::u16string shown = TextCharacters(timing);
    const size_t digits = shown.find_first_not_of(u"0123456789");
    return digits > 0 && digits != std::u16string::npos && shown.substr(digits) == u" ms";
  };

  // A contact of the master list with the number as its first telephone.
  uint32_t index = 0;
  const RAMReference known(Send(iContactsMasterList, operation_FindOrCreateContact,
                                Arguments(Text(u"Known Person").Value(), Text(u"(408) 555-0142").Value(), HostWord(&index))));
  ASSERT_TRUE(Alive(known));
  const uint32_t contacts = Send(iContactsMasterList, operation_Count);
  ASSERT_NE(Send(iContactsMasterList, operation_Search, Arguments(known.Value())), 0u);

  struct Case {
    const char16_t* number;
    bool found;
  };
  for (const Case& c : {Case{u"(650) 555-0199", false}, Case{u"(408) 555-0142", true}}) {
    SCOPED_TRACE(std::string(c.number, c.number + std::char_traits<char16_t>::length(c.number)));
    played.clear();
    Send(timing, operation_ReplaceText, Arguments(Text(u"").Value()));
    lookUp(Text(c.number), timing);
    EXPECT_TRUE(shownTime());
    EXPECT_EQ(Send(iContactsMasterList, operation_Count), contacts);
    uint32_t at = 0;
    const RAMReference found(Send(iContactsMasterList, operation_FindContactFromInfo,
                                  Arguments(1u, Text(c.number).Value(), HostWord(&at))));
    EXPECT_EQ(found, c.found ? known : nilObject);
    EXPECT_TRUE(Alive(known));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], Object_DirectID(iOrvikSound).Value());
  }

  struct Refused {
    RAMReference number, timing;
  };
  for (const Refused& r : {Refused{Text(u""), timing}, Refused{nilObject, timing}, Refused{Text(u"555-0100"), nilObject}}) {
    Send(timing, operation_ReplaceText, Arguments(Text(u"before").Value()));
    played.clear();
    const uint32_t honks = HonkCount();
    lookUp(r.number, r.timing);
    EXPECT_EQ(HonkCount(), honks + 1);
    EXPECT_EQ(TextCharacters(timing), u"before");
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(Send(iContactsMasterList, operation_Count), contacts);
  }
  // The getters answer the two fields.
  const RAMReference number = Text(u"555-0100");
  WriteReferenceField(card, _PhoneNumberLookupCard_numberField_fixedOffset_, number);
  WriteReferenceField(card, _PhoneNumberLookupCard_timingField_fixedOffset_, timing);
  EXPECT_EQ(Send(card, operation_NumberField), number.Value());
  EXPECT_EQ(Send(card, operation_TimingField), timing.Value());
  iOrvikSound = savedSound;
}

// The install button puts its service on the phone services card once,
// however often it is pressed; the remove button takes it off and, when it
// is not there, changes nothing; another service stays as it is. Without a
// phone services card the buttons do nothing.
TEST_F(SceneCardTest, PhoneServiceButtonsInstallAServiceOnce) {
  const RAMReference savedCard = iPhoneServicesCard;
  const RAMReference services = Card(kModalCardClass);
  const auto service = [](int16_t picture) {
    const RAMReference holder = Card(kCardClass);
    StampOn(kStampClass, holder, Chain(1, picture)[0]);
    return holder;
  };
  const auto button = [](RAMReference of, bool install) {
    const NewStampParameters none{0, 0, {0, 0}};
    const RAMReference b = Root(Object_NewTransient(kPhoneServiceButtonClass, HostWord(&none)));
    WriteReferenceField(b, _PhoneServiceButton_service_fixedOffset_, of);
    WriteBitField(b, TAVEL_BIT_FIELD(_PhoneServiceButton_install_fixedOffset_), install ? 1 : 0);
    return b;
  };
  const RAMReference silly = service(3), other = service(5);
  const RAMReference install = button(silly, true), remove = button(silly, false), installOther = button(other, true);
  const auto modes = [&] {
    const RAMReference list = ModalCard_ModeList(services);
    return Alive(list) ? Send(list, operation_Count) : 0u;
  };

  iPhoneServicesCard = nilObject;
  Send(install, operation_Action);
  EXPECT_EQ(modes(), 0u);
  EXPECT_EQ(Viewable_Count(silly), 1u) << "the service stays where it is";

  iPhoneServicesCard = services;
  const size_t checks = FailedChecksReported().size();
  struct Step {
    RAMReference pressed;
    uint32_t modes;
    uint32_t sillyAt;
  };
  const Step steps[] = {{remove, 0, 0},       {install, 1, 1}, {install, 1, 1}, {installOther, 2, 1},
                        {installOther, 2, 1}, {remove, 1, 0},  {remove, 1, 0},  {install, 2, 2}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    Send(steps[i].pressed, operation_Action);
    EXPECT_EQ(modes(), steps[i].modes);
    EXPECT_EQ(PhoneServiceButton_InstalledMode(install), steps[i].sillyAt);
    EXPECT_EQ(Viewable_Count(silly), 1u);
  }
  EXPECT_EQ(FailedChecksReported().size(), checks);
  iPhoneServicesCard = savedCard;
}

}  // namespace
}  // namespace test_site
