// The content proxy on the booted image: whether its target fits standard
// paper (a list only when every element does), the container it wraps its
// target in, a target it owns going with it when copied and destroyed,
// and mailing without an owner doing nothing.
#include <gtest/gtest.h>

#include <string>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/Commands/ContentProxy.h"
#include "Applications/FileCabinet/Folder.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Controls/Stamp.h"
#include "SystemNumbers.h"

namespace {

// The reply is cut to 32 bits, enough for a reference or a count. A yes-or-no answer is still
// masked with 0xFF by the callers before it is compared.
uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
RAMReference Ask(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(Send(receiver, operation, arguments));
}
// Nil is ruled out before Object_HasObject is asked. The destroy test relies on this check, since
// it keeps a reference to an object that may be gone.
bool Alive(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// A nil or destroyed list counts as 0, so a container that lost its list fails the count expected
// of it and is sent no message.
uint32_t CountOf(RAMReference list) { return Alive(list) ? Send(list, operation_Count) : 0; }
// Indexes start at 1: the first element is At(list, 1).
RAMReference At(RAMReference list, uint32_t i) { return Ask(list, operation_At, Arguments(i)); }
// An object without a name reads as "(none)", which keeps it apart from one whose name is empty
// text.
std::u16string NameOf(RAMReference object) {
  const RAMReference name = Object_Name(object);
  return Alive(name) ? TextCharacters(name) : u"(none)";
}

class ContentProxyTest : public ::testing::Test {
 protected:
  // The tests use objects of the booted image such as iFolder, iSystem and iDefaultStationery, so
  // the bringup must have reached its full stage. A failed assertion here keeps the test body from
  // running.
  void SetUp() override {
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  }

  // The proxy takes a stamp's parameters and gets its target afterwards by message, nil included.
  // With an empty label no name is set at all, so a test can tell a name taken from the target
  // from one taken from the label.
  static RAMReference NewProxy(RAMReference target, const std::u16string& label = u"") {
    const NewStampParameters parameters{0, 0, {0, 0}};
    const RAMReference proxy = Object_NewTransient(kContentProxyClass, HostWord(&parameters));
    Send(proxy, operation_SetTarget, Arguments(target.Value()));
    if (!label.empty()) Object_SetName(proxy, NewTextOfCharacters(label));
    return proxy;
  }
  static RAMReference NewCard(const std::u16string& name) {
    const RAMReference card = Object_NewTransient(Card_, 0);
    Object_SetName(card, NewTextOfCharacters(name));
    return card;
  }
  static RAMReference ListOf(std::initializer_list<RAMReference> elements) {
    const RAMReference list = ObjectList_NewList();
    for (const RAMReference element : elements) Send(list, operation_AddTo, Arguments(element.Value()));
    return list;
  }
  // Only the low byte holds the answer; the rest of the word is dropped before the comparison.
  static bool Fits(RAMReference proxy) { return (Send(proxy, operation_CanFormatToStandardPaper) & 0xFF) != 0; }

  // As a member it is constructed before SetUp powers on the device and outlives the test body.
  SimulatorWorld world_;
};

TEST_F(ContentProxyTest, AListFitsStandardPaperOnlyWhenEveryElementDoes) {
  // A proxy of an empty list fits (nothing in it fails); a plain card
  // does not.
  const auto fitting = [] { return NewProxy(ObjectList_NewList()); };
  // The mixed list appears in both orders, so an answer taken from the first or the last element
  // alone would fail one of the two cases.
  struct Case {
    const char* name;
    RAMReference target;
    bool fits;
  } cases[] = {
      {"a plain card answers for itself", NewCard(u"a"), false},
      {"an empty list", ObjectList_NewList(), true},
      {"two that fit", ListOf({fitting(), fitting()}), true},
      {"two cards, one not formattable", ListOf({fitting(), NewCard(u"b")}), false},
      {"the one that cannot comes first", ListOf({NewCard(u"c"), fitting()}), false},
      {"no target", nilObject, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Fits(NewProxy(c.target)), c.fits);
  }
}

TEST_F(ContentProxyTest, TheContainerIsACopyOrAFolderNamedByTheLabel) {
  // iFolder is shared by the whole image, so it is put back at the end of the test.
  const RAMReference savedFolder = iFolder;
  iFolder = Object_NewTransient(kFolderClass, 0);
  const RAMReference near = Object_NewTransient(Card_, 0);

  // A card: a deletable copy of it.
  const RAMReference card = NewCard(u"pear");
  // This proxy has no label, so the name "pear" on the copy can only come from the card.
  const RAMReference copy = Ask(NewProxy(card), operation_CreateContainer, Arguments(near.Value()));
  ASSERT_TRUE(Alive(copy));
  EXPECT_NE(copy, card);
  EXPECT_TRUE(Object_Implements(copy, Card_));
  EXPECT_EQ(NameOf(copy), u"pear");
  EXPECT_NE(Send(copy, operation_CanDelete) & 0xFF, 0u) << "deletable";

  // A stack of two cards: a folder with a new stack of copies, in order.
  const RAMReference stack = Object_NewTransient(StackOfCards_, 0);
  const RAMReference one = NewCard(u"one"), two = NewCard(u"two");
  Send(one, operation_MoveToStack, Arguments(stack.Value()));
  Send(two, operation_MoveToStack, Arguments(stack.Value()));
  const RAMReference folder = Ask(NewProxy(stack, u"2 cards"), operation_CreateContainer, Arguments(near.Value()));
  ASSERT_TRUE(Alive(folder));
  EXPECT_TRUE(Object_Implements(folder, kFolderClass));
  EXPECT_NE(folder, iFolder) << "a copy of the prototype";
  EXPECT_EQ(NameOf(folder), u"2 cards");
  const RAMReference inside = HasContentList_List(folder);
  ASSERT_TRUE(IsStackOfCards(inside));
  EXPECT_NE(inside, stack);
  ASSERT_EQ(CountOf(inside), 2u);
  EXPECT_EQ(NameOf(At(inside, 1)), u"one");
  EXPECT_EQ(NameOf(At(inside, 2)), u"two");
  // The names match but the references differ, and the old stack still counts two: the cards were
  // copied, not moved.
  EXPECT_NE(At(inside, 1), one);
  EXPECT_EQ(CountOf(stack), 2u) << "the originals stay";

  // Any other list: a copy of it in the folder.
  const RAMReference list = ListOf({NewCard(u"x")});
  const RAMReference listFolder = Ask(NewProxy(list, u"items"), operation_CreateContainer, Arguments(near.Value()));
  ASSERT_TRUE(Alive(listFolder));
  const RAMReference listCopy = HasContentList_List(listFolder);
  EXPECT_NE(listCopy, list);
  EXPECT_EQ(CountOf(listCopy), 1u);

  // Anything else: nothing.
  EXPECT_TRUE(Ask(NewProxy(NewTextOfCharacters(u"words")), operation_CreateContainer, Arguments(near.Value())).IsNil());
  iFolder = savedFolder;
}

TEST_F(ContentProxyTest, AnOwnedTargetIsCopiedAndDestroyedWithTheProxy) {
  for (const bool owns : {true, false}) {
    SCOPED_TRACE(owns ? "owned" : "shared");
    const RAMReference card = NewCard(u"pear");
    const RAMReference proxy = NewProxy(card);
    // The flag is set before the copy is made, because it decides whether the copy gets a card of
    // its own or the same reference.
    ContentProxy_SetOwnsTarget(proxy, owns);
    const RAMReference copy = Object_CopyNear(proxy, proxy);
    ASSERT_TRUE(Alive(copy));
    const RAMReference copied = Ask(copy, operation_Target);
    EXPECT_EQ(copied != card, owns) << "the copy's target";
    EXPECT_EQ(NameOf(copied), u"pear");
    // The copy's target was fetched before this. Owned, the original card goes and the copy's
    // separate card stays; shared, both references name one card, which must survive.
    Object_Destroy(proxy);
    EXPECT_EQ(Alive(card), !owns) << "the original target";
    EXPECT_TRUE(Alive(copied));
  }
}

TEST_F(ContentProxyTest, RenderingKeepsTheJobsOrientationAndBordersByTheFlag) {
  // Across the four rows any two of the flags take all four combinations, so neither the cover
  // page nor the orientation alone could account for the border.
  struct Case {
    const char* name;
    bool cover, landscape, drawBorder;
  } cases[] = {
      {"a cover page in a landscape job", true, true, false},
      {"a cover page in a portrait job, bordered", true, false, true},
      {"no cover page, landscape, bordered", false, true, true},
      {"no cover page, portrait", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference job = Object_NewTransient(PrintJob_, 0);
    Send(job, operation_SetLandscape, Arguments(c.landscape ? 1u : 0u));
    if (c.cover) Send(job, operation_SetCoverPage, Arguments(NewCard(u"cover").Value()));
    // 77 is neither of the expected results, 512 and 0, so a render that left the border untouched
    // would fail in every case.
    Send(job, operation_SetPrintBorder, Arguments(77u));
    const RAMReference proxy = NewProxy(nilObject);
    ContentProxy_SetDrawBorder(proxy, c.drawBorder);
    ContentProxy_Render(proxy, job);
    EXPECT_EQ((Send(job, operation_Landscape) & 0xFF) != 0, c.landscape);
    EXPECT_EQ(int32_t(Send(job, operation_PrintBorder)), c.drawBorder ? 512 : 0);
  }
}

TEST_F(ContentProxyTest, MailingWithoutAnOwnerDoesNothing) {
  // The system object is sent a message below, so it has to exist first.
  ASSERT_TRUE(Alive(iSystem));
  const RAMReference proxy = NewProxy(NewCard(u"pear"));
  EXPECT_EQ(Ask(proxy, operation_Stationery), iDefaultStationery);
  // This is the test's precondition: with an owner, the nil expected next would say nothing about
  // the ownerless case.
  ASSERT_EQ(Send(iSystem, operation_DeviceHasOwner) & 0xFF, 0u) << "the booted image has no owner";
  EXPECT_TRUE(Ask(proxy, operation_MailOnTelecard).IsNil());
}

}  // namespace
