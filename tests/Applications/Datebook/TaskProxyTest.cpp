// The task proxy on the booted linked image: it goes with its item, a
// locked item's proxy honks and opens nothing, an open one makes its item
// current, a copy of an occurrence's proxy stands for an independent
// single item, and an arriving request's participants lose the owner and
// gain the requester.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/Datebook/TaskList.h"
#include "Applications/Datebook/TaskProxy.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "DatebookViewsWorld.h"
#include "Hardware/Sound/Sound.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/Controls/Stamp.h"

#include "SystemNumbers.h"

namespace {

using namespace datebook_views;

// Taps, copies and adjusts task proxies that point at items in a real datebook, then checks the
// proxy, its target item and the global state they touch. A proxy is made as a transient stamp and
// given its item afterwards, so each test starts from a proxy whose target is known. Sound is
// checked through the growth of the honk count, and opening through iCurrentTask. The current user
// and the general editor are globals that the participant rules read, so the fixture saves both
// before a test and puts them back after it.
class TaskProxyTest : public DatebookViewsWorld {
 protected:
  TaskProxyTest() : savedUser_(iCurrentUser), savedGeneral_(iGeneralTaskEditor) {}
  ~TaskProxyTest() override {
    iCurrentUser = savedUser_;
    iGeneralTaskEditor = savedGeneral_;
  }
  // The stamp is created without a target, so TaskProxy_SetTarget must run before the proxy is
  // used.
  static RAMReference NewProxy(RAMReference task) {
    const NewStampParameters parameters{0, 0, {0, 0}};
    const RAMReference proxy = Object_NewTransient(kTaskProxyClassNumber, HostWord(&parameters));
    TaskProxy_SetTarget(proxy, task);
    return proxy;
  }
  // Makes a new contact on each call, even for a name used before. Two contacts of one name are
  // therefore different objects, and a match between them has to be made by name. The list near_
  // is created on first use and kept so that the contacts have an object to be created near.
  RAMReference Person(const char16_t* name) {
    if (near_.IsNil()) near_ = Object_NewTransient(kObjectListClass, 0);
    const RAMReference person = NewSimpleContactNear(near_);
    Object_SetName(person, NewTextOfCharacters(name));
    return person;
  }
  // Reads the names in list order, so a comparison also checks the order of the participants. List
  // positions start at 1, and an item without a list gives an empty result.
  static std::vector<std::u16string> Names(RAMReference task) {
    std::vector<std::u16string> names;
    const RAMReference list = task_fields::Participants(task);
    for (uint32_t i = 1, n = list.IsNil() ? 0 : list_calls::Count(list); i <= n; ++i)
      names.push_back(TextCharacters(Object_Name(list_calls::At(list, i))));
    return names;
  }
  RAMReference savedUser_, savedGeneral_, near_;
};

TEST_F(TaskProxyTest, AProxyGoesWithItsItemAndNeverFollowsAGoneOne) {
  const RAMReference task = NewItem(kDay);
  const RAMReference proxy = NewProxy(task);
  // The first proxy is told that it is about to be shown, and it then goes by itself when its item
  // does. The orphan further down gets no such call and is still there to be tapped.
  Send(proxy, operation_AboutToShow);
  ASSERT_TRUE(Object_HasObject(proxy.Value()));
  Datebook_CancelTask(iDatebook, task);
  Object_Destroy(task);
  // The proxy's end is checked after the pending notices have been delivered, because that is how
  // it learns that its item is gone.
  Object_SendAllNotices();
  EXPECT_FALSE(Object_HasObject(proxy.Value())) << "destroyed with its item";

  // A proxy whose item is gone honks when tapped and goes.
  const RAMReference gone = NewItem(kDay);
  const RAMReference orphan = NewProxy(gone);
  Datebook_CancelTask(iDatebook, gone);
  Object_Destroy(gone);
  // Honks are counted from here, so sounds made earlier in the run do not matter.
  const uint32_t honks = HonkCount();
  EXPECT_FALSE(TaskProxy_Tap(orphan));
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_FALSE(Object_HasObject(orphan.Value()));
}

TEST_F(TaskProxyTest, ALockedItemsProxyHonksAndOpensNothingAnOpenOneMakesItsItemCurrent) {
  const RAMReference locked = NewItem(kDay), open = NewItem(kDay + 1);
  Task_SetLocked(locked, true);
  // Clearing the current task first makes the check below mean something: a locked item that was
  // opened would show up here.
  iCurrentTask = nilObject;
  const uint32_t honks = HonkCount();
  EXPECT_FALSE(TaskProxy_Tap(NewProxy(locked)));
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_TRUE(iCurrentTask.IsNil());
  EXPECT_TRUE(TaskProxy_Tap(NewProxy(open)));
  // Still one honk, the one from the locked item; opening the second item is silent.
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(iCurrentTask, open);
}

// The copy's item is a single item of its own; the occurrence stays with
// its series.
TEST_F(TaskProxyTest, CopyingAnOccurrencesProxyGivesAProxyOfAnIndependentSingleItem) {
  NewSeries(kDay);
  // Moving the occurrence to a new time makes it an exception, which the asserts confirm before
  // the copy is made. Without that, the test would not show that the copy leaves a series.
  const RAMReference occurrence = MovedOccurrence(kDay + 7, At(15));
  ASSERT_FALSE(occurrence.IsNil());
  ASSERT_EQ(task_fields::RepeatStatus(occurrence), kRepeatException);

  const RAMReference proxy = NewProxy(occurrence);
  const RAMReference copy = Object_CopyNear(proxy, proxy);
  const RAMReference item = TaskProxy_Target(copy);
  ASSERT_TRUE(Task_Exists(item));
  EXPECT_NE(item, occurrence);
  EXPECT_EQ(task_fields::RepeatStatus(item), kRepeatNone);
  // The copy leaves the series but keeps the occurrence's own time, not that of the series.
  EXPECT_EQ(Task_IndexedTime(item, 1), At(15));
  EXPECT_EQ(task_fields::RepeatStatus(occurrence), kRepeatException) << "the original stays in its series";
  EXPECT_EQ(TaskProxy_Target(proxy), occurrence);

  // A single item's copy gets a fresh identity and is unlocked.
  const RAMReference single = NewItem(kDay);
  // A known number makes it visible that the copy does not take over the original's identity.
  task_fields::SetAppointmentID(single, 77);
  Task_SetLocked(single, true);
  const RAMReference singleProxy = NewProxy(single);
  const RAMReference copied = TaskProxy_Target(Object_CopyNear(singleProxy, singleProxy));
  ASSERT_TRUE(Task_Exists(copied));
  EXPECT_NE(task_fields::AppointmentID(copied), 77u);
  EXPECT_FALSE(task_fields::Get(copied, task_fields::Flag::kLocked));
  EXPECT_TRUE(task_fields::Get(single, task_fields::Flag::kLocked));
}

// The owner is Ann; Bea asked. One table of requests as they arrive.
TEST_F(TaskProxyTest, AnArrivingRequestsParticipantsLoseTheOwnerAndGainTheRequester) {
  const RAMReference editor = Object_NewTransient(kObjectListClass, 0);  // stands for the general editor
  const RAMReference other = Object_NewTransient(kObjectListClass, 0);
  iGeneralTaskEditor = editor;
  iCurrentUser = Person(u"Ann Lind");
  // One arriving request and the names expected afterwards. The requester is added when the owner
  // was taken out, or when nobody is listed and the general editor is used. A list of others stays
  // as it is, and dontChange outranks both rules. In the first row the owner's name is in lower
  // case, so the match must ignore case.
  struct Request {
    const char* what;
    std::vector<const char16_t*> participants;
    bool general, dontChange;
    std::vector<std::u16string> after;
  } requests[] = {
      {"the owner and one other", {u"ann lind", u"Cai Berg"}, true, false, {u"Cai Berg", u"Bea Holm"}},
      {"nobody, general editor", {}, true, false, {u"Bea Holm"}},
      {"nobody, another editor (a to-do)", {}, false, false, {}},
      {"others only", {u"Cai Berg"}, true, false, {u"Cai Berg"}},
      {"not to be changed", {u"Ann Lind", u"Cai Berg"}, true, true, {u"Ann Lind", u"Cai Berg"}},
  };
  for (const Request& r : requests) {
    SCOPED_TRACE(r.what);
    const RAMReference task = NewItem(kDay);
    task_fields::SetRequesterField(task, Person(u"Bea Holm"));
    task_fields::SetTaskEditor(task, r.general ? editor : other);
    task_fields::Set(task, task_fields::Flag::kDontChangeParticipants, r.dontChange);
    // With no names the item gets no list at all, so the rows for "nobody" test a nil list and not
    // an empty one.
    if (!r.participants.empty()) {
      const RAMReference list = Object_NewTransient(kObjectListClass, 0);
      for (const char16_t* name : r.participants) list_calls::AddLast(list, Person(name));
      task_fields::SetParticipants(task, list);
    }
    TaskProxy_AdjustParticipants(NewProxy(task));
    EXPECT_EQ(Names(task), r.after);
  }
}

}  // namespace
