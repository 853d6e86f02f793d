// Making, installing, presenting and retracting announcements: which
// outcome an install picks, what the deferral queue does with announcements
// made from another actor, the interception through iAnnouncer, the status
// announcement's scope and indicator, and the flags' bytes.
#include <gtest/gtest.h>

#include "AnnouncementWorld.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "BuildingBlocks/Text/MappedText.h"
#include "Underpinnings/ObjectFramework/Locator.h"

namespace {

using namespace announcement_tests;
using Events = std::vector<std::string>;

// Each test gets a world of its own; the tests that loop over cases share one world between the
// cases and have to tidy up themselves.
class AnnouncementTest : public ::testing::Test, public AnnouncementWorld {};

// Either urgency or high confirmation is enough to show an announcement on a free screen; without
// them it is installed with a stamp and nothing more. Shown, current and the presented flag have
// to agree in every case.
TEST_F(AnnouncementTest, WithNothingShownAnOrdinaryOneOnlyGetsItsStampAnUrgentOneOrAnyUnderHighConfirmShows) {
  struct Case {
    const char* what;
    bool urgent, highConfirm, shown;
  };
  const Case cases[] = {
      {"ordinary", false, false, false},
      {"urgent", true, false, true},
      {"ordinary while high confirmation is on", false, true, true},
  };
  for (const Case& c : cases) {
    SetHighConfirmMode(c.highConfirm);
    gEvents.clear();
    const RAMReference a = NewAnnouncement(c.what);
    Announcement_SetFlag(a, AnnouncementFlag::kUrgent, c.urgent);
    Send(a, operation_Announce);
    EXPECT_TRUE(HasStampInCarousel(a)) << c.what;
    EXPECT_EQ(Shown(a), c.shown) << c.what;
    EXPECT_EQ(IsCurrent(a), c.shown) << c.what;
    EXPECT_EQ(Announcement_Flag(a, AnnouncementFlag::kPresented), c.shown) << c.what;
    // The stamp was made from the prototype for it, and the sound played.
    EXPECT_TRUE(Announcement_Flag(a, AnnouncementFlag::kNoStamp)) << c.what;
    // Only the front of the log is compared, because what follows the sound differs between the
    // cases that show and the one that does not.
    EXPECT_EQ(gEvents.front(), "sound " + std::string(c.what) + "'s sound") << c.what;
    // Out of the way for the next case.
    Send(a, operation_Retract);
    EXPECT_FALSE(HasStampInCarousel(a)) << c.what;
    EXPECT_FALSE(Shown(a)) << c.what;
  }
}

TEST_F(AnnouncementTest, AnUrgentOneReplacesAShownOrdinaryOneWhichKeepsItsStampAndItsDisplayOnce) {
  // High confirmation is what brings the ordinary one onto the screen, so that there is something
  // to replace.
  SetHighConfirmMode(true);
  const RAMReference ordinary = NewAnnouncement("ordinary");
  Announcement_SetFlag(ordinary, AnnouncementFlag::kDisplayOnce, true);
  Send(ordinary, operation_Announce);
  ASSERT_TRUE(Shown(ordinary));
  // Shown on a free screen, a display-once one gets no stamp.
  ASSERT_FALSE(HasStampInCarousel(ordinary));
  // Switched off again, so that the urgent flag alone is the reason for the second showing.
  SetHighConfirmMode(false);
  const RAMReference urgent = NewAnnouncement("urgent");
  Announcement_SetFlag(urgent, AnnouncementFlag::kUrgent, true);
  gEvents.clear();
  Send(urgent, operation_Announce);
  EXPECT_TRUE(Shown(urgent));
  EXPECT_TRUE(IsCurrent(urgent));
  EXPECT_FALSE(Shown(ordinary));
  EXPECT_TRUE(HasStampInCarousel(ordinary));
  EXPECT_TRUE(HasStampInCarousel(urgent));
  EXPECT_TRUE(Announcement_Flag(ordinary, AnnouncementFlag::kDisplayOnce));
  // The order matters: the newcomer's sound and stamp come first, then the old window goes before
  // the new one appears. The displaced announcement had no stamp, and gets one last, as its way
  // back onto the screen.
  EXPECT_EQ(gEvents, (Events{"sound urgent's sound", "stamp of urgent", "hide ordinary's window", "show urgent",
                             "stamp of ordinary"}));
  // Made again while it shows, it only plays its sound.
  gEvents.clear();
  Send(urgent, operation_Announce);
  EXPECT_EQ(gEvents, (Events{"sound urgent's sound"}));
}

TEST_F(AnnouncementTest, AnUrgentQuietOneIsInstalledNotShownAndNeverPickedUpWhenTheScreenIsFree) {
  const RAMReference quiet = NewAnnouncement("quiet");
  // Urgent on purpose: a loud one with this flag would be shown, so being quiet is the only thing
  // that keeps it off the screen.
  Announcement_SetFlag(quiet, AnnouncementFlag::kUrgent, true);
  Send(quiet, operation_AnnounceQuietly);
  EXPECT_TRUE(HasStampInCarousel(quiet));
  EXPECT_FALSE(Shown(quiet));
  EXPECT_TRUE(Announcement_Flag(quiet, AnnouncementFlag::kAnnouncedQuietly));
  // An urgent loud one that was pushed aside comes back once the screen is
  // free; the quiet one does not.
  const RAMReference loud = NewAnnouncement("loud");
  Announcement_SetFlag(loud, AnnouncementFlag::kUrgent, true);
  Send(loud, operation_Announce);
  ASSERT_TRUE(Shown(loud));
  Send(loud, operation_Retract);
  // Looking for a next announcement is left to the user actor, so its work has to run before the
  // test can say that the quiet one was passed over.
  RunTheUserActorsWork();
  EXPECT_FALSE(Shown(quiet));
  EXPECT_TRUE(iCurrentAnnouncement.IsNil());
  // A hidden, urgent, loud one is presented again after a retraction.
  const RAMReference other = NewAnnouncement("other");
  Announcement_SetFlag(other, AnnouncementFlag::kUrgent, true);
  Send(other, operation_Announce);
  // Puts the announcement by hand into the state of one that was pushed aside: window off the
  // screen, not presented, and nothing current. All three have to change together, or it would
  // still count as showing.
  gWindows[Id(WindowOf(other))].onScreen = false;
  Announcement_SetFlag(other, AnnouncementFlag::kPresented, false);
  iCurrentAnnouncement = nilObject;
  // The quiet one was never on the screen, yet its retraction also sets off the search for a
  // waiting announcement.
  Send(quiet, operation_Retract);
  RunTheUserActorsWork();
  EXPECT_TRUE(Shown(other));
  EXPECT_TRUE(IsCurrent(other));
}

TEST_F(AnnouncementTest, MadeFromAnotherActorThreeActionsRunInOrderInOneBatchOnTheUserActor) {
  iAnnouncer = Object_NewTransient(kRecordingAnnouncerClass, 0);
  const RAMReference a = NewAnnouncement("a"), b = NewAnnouncement("b");
  // With an actor current that is not the user's, the sends below are queued and do not act at
  // once.
  currentActor = NewActor(false);
  Send(a, operation_Announce);
  Send(b, operation_AnnounceQuietly);
  Send(a, operation_Retract);
  EXPECT_TRUE(gEvents.empty()) << "nothing is installed on the other actor";
  // The queue is two lists side by side, one of announcements and one of actions, with an entry in
  // each per request. Two announcements therefore give three entries, a being listed twice.
  EXPECT_EQ(list_calls::Count(QueuedAnnouncements()), 3u);
  EXPECT_EQ(list_calls::Count(QueuedAnnounceFlags()), 3u);
  // Kept now because the batch takes both lists away from the queue; without these references the
  // test could not check that they were destroyed.
  const RAMReference announcements = QueuedAnnouncements(), actions = QueuedAnnounceFlags();
  RunTheUserActorsWork();
  // Requests run in the order made and are not merged: a is fully installed although its removal
  // is already waiting behind b. Neither is urgent, so there is no show event.
  EXPECT_EQ(gEvents, (Events{"install a", "sound a's sound", "stamp of a", "install quietly b", "sound b's sound",
                             "stamp of b", "remove a"}));
  EXPECT_TRUE(QueuedAnnouncements().IsNil());
  EXPECT_TRUE(QueuedAnnounceFlags().IsNil());
  EXPECT_FALSE(Object_HasObject(announcements.Value())) << "the batch's lists are destroyed";
  EXPECT_FALSE(Object_HasObject(actions.Value()));
  EXPECT_FALSE(HasStampInCarousel(a));
  EXPECT_TRUE(HasStampInCarousel(b));
  // On the user actor it acts at once.
  currentActor = NewActor(true);
  gEvents.clear();
  Send(b, operation_Retract);
  EXPECT_EQ(gEvents, (Events{"remove b"}));
  EXPECT_TRUE(QueuedAnnouncements().IsNil());
}

TEST_F(AnnouncementTest, AnActionQueuedWhileTheBatchRunsStartsANewBatch) {
  // The recording announcer's install of a queues b while a's batch runs:
  // the batch took the queue first, so b waits for a batch of its own.
  iAnnouncer = Object_NewTransient(kRecordingAnnouncerClass, 0);
  const RAMReference a = NewAnnouncement("a"), b = NewAnnouncement("b");
  currentActor = NewActor(false);
  Send(a, operation_Announce);
  // No actor is current while the test itself runs the pending work below, one batch at a time.
  currentActor = nilObject;
  gWithhold = true;
  const RAMReference first = QueuedAnnouncements();
  // Queue b from inside the batch: the first install queues it.
  static RAMReference gB;
  // The replacement routine is a lambda without captures, so it reaches b through a static.
  gB = b;
  NativeCodeTable::RegisterSystemRoutine(SystemCode(23918), nullptr);
  // Takes the place of the recording announcer's install: it logs the name and installs nothing,
  // so the log holds install lines only.
  NativeCodeTable::RegisterSystemRoutine(SystemCode(23918), [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
    gEvents.push_back("install " + NameOf(RAMReference(uint32_t(a.words[0]))));
    // True only during the first install. Without the condition b's own install would queue b once
    // more, and every batch would leave another behind.
    if (gEvents.size() == 1) AnnounceRetractSoon(gB, actionAnnounce);
    return 0;
  });
  // Runs a's batch alone. The log still holds one line afterwards, though b was queued while the
  // batch was running.
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(gEvents, (Events{"install a"}));
  ASSERT_FALSE(QueuedAnnouncements().IsNil()) << "b waits in a new batch";
  // A different list from the first shows that b was not appended to the one being worked through.
  EXPECT_NE(QueuedAnnouncements(), first);
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(gEvents, (Events{"install a", "install b"}));
  EXPECT_TRUE(QueuedAnnouncements().IsNil());
}

TEST_F(AnnouncementTest, AnAnnouncementDestroyedBeforeItsBatchIsPassedOverAndTheOthersStillRun) {
  iAnnouncer = Object_NewTransient(kRecordingAnnouncerClass, 0);
  // With installs withheld the log has just the announcer's own lines, one for each announcement
  // that was reached.
  gWithhold = true;
  const RAMReference a = NewAnnouncement("a"), gone = NewAnnouncement("gone"), c = NewAnnouncement("c");
  currentActor = NewActor(false);
  Send(a, operation_Announce);
  Send(gone, operation_Announce);
  Send(c, operation_Announce);
  // Destroyed after it was queued, so the lists still hold a reference to an object that no longer
  // exists, between two that do.
  Object_Destroy(gone);
  const RAMReference announcements = QueuedAnnouncements(), actions = QueuedAnnounceFlags();
  RunTheUserActorsWork();
  EXPECT_EQ(gEvents, (Events{"install a", "install c"}));
  // Passing over an entry must not cut the batch short: both lists are still destroyed at its end.
  EXPECT_FALSE(Object_HasObject(announcements.Value()));
  EXPECT_FALSE(Object_HasObject(actions.Value()));
  EXPECT_TRUE(QueuedAnnouncements().IsNil());
}

TEST_F(AnnouncementTest, TheObjectBoundToTheAnnouncerSeesEveryInstallAndRemovalAndCanWithholdThem) {
  iAnnouncer = Object_NewTransient(kRecordingAnnouncerClass, 0);
  struct Case {
    bool withhold;
    Events events;
    bool stamped;
  };
  // When the announcer lets the calls through, its line comes before the work it stands for. When
  // it withholds them, the two requests are all that happens: no sound, stamp or window.
  const Case cases[] = {
      {false, {"install urgent", "sound urgent's sound", "stamp of urgent", "show urgent", "remove urgent",
               "hide urgent's window"},
       true},
      {true, {"install urgent", "remove urgent"}, false},
  };
  for (const Case& c : cases) {
    gWithhold = c.withhold;
    gEvents.clear();
    const RAMReference a = NewAnnouncement("urgent");
    Announcement_SetFlag(a, AnnouncementFlag::kUrgent, true);
    Send(a, operation_Announce);
    EXPECT_EQ(HasStampInCarousel(a), c.stamped) << c.withhold;
    EXPECT_EQ(Shown(a), c.stamped) << c.withhold;
    Send(a, operation_Retract);
    EXPECT_EQ(gEvents, c.events) << c.withhold;
    EXPECT_FALSE(Shown(a));
    // Reset by hand so that the second case starts with nothing current, whatever the first one
    // left.
    iCurrentAnnouncement = nilObject;
  }
}

TEST_F(AnnouncementTest, RetractingTheShownOneWhileAStatusOneWasCoveredMakesTheStatusOneCurrentAgain) {
  const RAMReference status = NewAnnouncement("status", kStatusAnnouncementClass);
  // Urgent, so that it is shown and becomes both the current announcement and the current status
  // announcement.
  Announcement_SetFlag(status, AnnouncementFlag::kUrgent, true);
  Send(status, operation_Announce);
  ASSERT_TRUE(IsCurrent(status));
  ASSERT_EQ(Id(iCurrentStatusAnnouncement), Id(status));
  const RAMReference error = NewAnnouncement("error");
  // Not urgent: the keep-frontmost flag is what this one has when it becomes current over the
  // status announcement.
  Announcement_SetFlag(error, AnnouncementFlag::kKeepFrontmost, true);
  Send(error, operation_Announce);
  ASSERT_TRUE(IsCurrent(error));
  EXPECT_TRUE(Shown(status)) << "a status announcement's window stays up beside another";
  // Read before the retraction, which empties the field; the reference is needed afterwards to see
  // that the stamp itself is gone.
  const RAMReference madeStamp = Announcement_Stamp(error);
  ASSERT_TRUE(Object_HasObject(madeStamp.Value()));
  Send(error, operation_Retract);
  EXPECT_TRUE(IsCurrent(status));
  EXPECT_FALSE(Object_HasObject(madeStamp.Value())) << "a stamp made for it goes with the retraction";
  EXPECT_TRUE(Announcement_Stamp(error).IsNil());
  // The flag marks an announcement that came without a stamp and had one made for it. Once that
  // stamp is destroyed the flag is cleared too, so a later install starts afresh.
  EXPECT_FALSE(Announcement_Flag(error, AnnouncementFlag::kNoStamp));
  // The status one's own retraction clears both.
  Send(status, operation_Retract);
  EXPECT_TRUE(iCurrentAnnouncement.IsNil());
  EXPECT_TRUE(iCurrentStatusAnnouncement.IsNil());
}

TEST_F(AnnouncementTest, AnAnnouncementThatDestroysItselfGoesOnRetraction) {
  const RAMReference a = NewAnnouncement("a");
  // The flag acts at the end of the retraction, so the stamp has left the carousel as well and
  // nothing there refers to the destroyed announcement.
  Announcement_SetFlag(a, AnnouncementFlag::kDestroyOnRetract, true);
  Send(a, operation_Announce);
  Send(a, operation_Retract);
  EXPECT_FALSE(Object_HasObject(a.Value()));
  EXPECT_TRUE(gCarousel.empty());
}

TEST_F(AnnouncementTest, ATargetedOneIsRetractedWhenItsTargetIsDestroyedAndLetsGoOfItWhenRetracted) {
  struct Case {
    const char* what;
    bool sameObject, destroyed, retracted;
  };
  // Both conditions are needed: the notice has to be about the target, and it has to say
  // destroyed. Each of the other two rows breaks one of them and must leave the announcement up.
  const Case cases[] = {
      {"its target destroyed", true, true, true},
      {"its target changed", true, false, false},
      {"another object destroyed", false, true, false},
  };
  for (const Case& c : cases) {
    const RAMReference a = NewAnnouncement(c.what, kTargetedAnnouncementClass);
    // The server class serves here as a plain object; nothing is asked of it but its identity.
    const RAMReference card = Object_NewTransient(kServerClass, 0), other = Object_NewTransient(kServerClass, 0);
    Send(a, operation_SetTarget, card.Value());
    ASSERT_EQ(TargetedAnnouncement_Target(a), card);
    Announcement_SetFlag(a, AnnouncementFlag::kUrgent, true);
    Send(a, operation_Announce);
    ASSERT_TRUE(Shown(a));
    // The first word is the object the notice is about, the second is 1 for destroyed and 0 for a
    // mere change.
    Send(a, operation_Notice, (c.sameObject ? card : other).Value(), c.destroyed ? 1 : 0);
    EXPECT_EQ(Shown(a), !c.retracted) << c.what;
    EXPECT_EQ(HasStampInCarousel(a), !c.retracted) << c.what;
    EXPECT_EQ(TargetedAnnouncement_Target(a).IsNil(), c.retracted) << c.what;
    // In the last two cases this is the first retraction, and it must drop the target too. In the
    // first case it is a second one, and the target simply stays nil.
    Send(a, operation_Retract);
    EXPECT_TRUE(TargetedAnnouncement_Target(a).IsNil()) << c.what;
    iCurrentAnnouncement = nilObject;
  }
}

TEST_F(AnnouncementTest, AMappedInfoIsMappedAgainWhenAnnouncedAndIsItsSourceAgainAfterTheRetraction) {
  // A mapped text that records its remapping and hands back its source.
  static RAMReference gSource;
  // The two routines only log and answer. The source is a static because lambdas without captures
  // have to reach it, and each pass of the loop sets a new one.
  NativeCodeTable::RegisterSystemRoutine(SystemCode(23950), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
    gEvents.push_back("remap");
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(SystemCode(23951), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
    gEvents.push_back("unmap");
    return gSource.Value();
  });
  world.classes.DefineClass(
      kMappedTextClass, {.precedence = {1},
                         .operations = {MethodEntry::Make(kNativeMethodKind, kRemapTextOperation.Value(), SystemCode(23950)),
                                        MethodEntry::Make(kNativeMethodKind, kDestroyKeepOriginalOperation.Value(),
                                                          SystemCode(23951))}});
  world.SetFixedWords(kMappedTextClass, 0);
  // The pass with the flag off is the counterpart: the info is the same mapped text, but it is
  // neither remapped nor replaced.
  for (bool mapText : {true, false}) {
    const RAMReference a = NewAnnouncement("a");
    const RAMReference mapped = Object_NewTransient(kMappedTextClass, 0);
    gSource = Object_NewTransient(kServerClass, 0);
    // Written straight into the field, because SetInfo keeps a copy and the test needs this very
    // object to compare with at the end.
    WriteReferenceField(a, _Announcement_info_fixedOffset_, mapped);
    Announcement_SetFlag(a, AnnouncementFlag::kMapText, mapText);
    gEvents.clear();
    Send(a, operation_Announce);
    Send(a, operation_Retract);
    const std::vector<std::string> seen(gEvents.begin(), gEvents.end());
    // Counted and not compared as a whole list, since the sounds and stamps of the announcement
    // are logged as well.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "remap"), mapText ? 1 : 0) << mapText;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "unmap"), mapText ? 1 : 0) << mapText;
    // With the flag on, the info after the retraction is what the unmapping handed back; with it
    // off, still the mapped text itself.
    EXPECT_EQ(Announcement_Info(a), mapText ? gSource : mapped) << mapText;
  }
}

TEST_F(AnnouncementTest, AShownOneGivenAnotherWindowMovesThereAndOneNotShownOnlyTakesIt) {
  for (bool shown : {true, false}) {
    const RAMReference a = NewAnnouncement("a");
    const RAMReference first = WindowOf(a);
    const RAMReference second = Named(Object_NewTransient(kPublicAddressStandInClass, 0), "second window");
    // Urgency decides here whether the announcement is on the screen when its window is changed.
    Announcement_SetFlag(a, AnnouncementFlag::kUrgent, shown);
    Send(a, operation_Announce);
    ASSERT_EQ(Shown(a), shown);
    gEvents.clear();
    Send(a, operation_SetPublicAddress, second.Value());
    EXPECT_EQ(WindowOf(a), second) << shown;
    // For a shown announcement the old window has to leave the screen and the new one take over,
    // with the announcement as its current one. For one not shown the field changes and both
    // windows stay off.
    EXPECT_FALSE(gWindows[Id(first)].onScreen) << shown;
    EXPECT_EQ(gWindows[Id(second)].onScreen, shown) << shown;
    EXPECT_EQ(Id(gWindows[Id(second)].current) == Id(a), shown) << shown;
    if (!shown) {
      EXPECT_TRUE(gEvents.empty());
    }
    // The same window again changes nothing.
    gEvents.clear();
    // Setting the window it already has must not hide and show it again, which the log would
    // reveal.
    Send(a, operation_SetPublicAddress, second.Value());
    EXPECT_TRUE(gEvents.empty()) << shown;
    Send(a, operation_Retract);
    iCurrentAnnouncement = nilObject;
  }
}

// The announcement owns a copy of its info. It can therefore destroy the old one when a new one
// comes, without touching an object that belongs to the caller.
TEST_F(AnnouncementTest, NewInfoIsACopyAndThePreviousInfoIsDestroyed) {
  const RAMReference a = NewAnnouncement("a");
  const RAMReference first = Object_NewTransient(kServerClass, 0), second = Object_NewTransient(kServerClass, 0);
  Send(a, operation_SetInfo, first.Value());
  const RAMReference kept = Announcement_Info(a);
  EXPECT_TRUE(Object_HasObject(kept.Value()));
  EXPECT_NE(Id(kept), Id(first)) << "a copy is kept";
  Send(a, operation_SetInfo, second.Value());
  EXPECT_FALSE(Object_HasObject(kept.Value()));
  EXPECT_TRUE(Object_HasObject(first.Value())) << "what the caller gave stays the caller's";
  EXPECT_NE(Id(Announcement_Info(a)), Id(second));
  // Nil is a valid info: nothing is copied and the field becomes nil.
  Send(a, operation_SetInfo, nilObject.Value());
  EXPECT_TRUE(Announcement_Info(a).IsNil());
}

TEST_F(AnnouncementTest, TheScopeNarrowsAsNestedStepsAskAndTheValueFollowsIt) {
  const RAMReference status = NewAnnouncement("status", kStatusAnnouncementClass);
  // Not announced: nothing changes.
  EXPECT_EQ(StatusAnnouncement_LimitScope(status, 50, 100), 0u);
  EXPECT_EQ(StatusAnnouncement_Scope(status), 0u);
  Send(status, operation_Announce);
  // The upper end is in the high half and the lower end in the low half: 0x64 is 100, so the scope
  // starts as 0 to 100.
  EXPECT_EQ(StatusAnnouncement_Scope(status), 0x00640000u);
  struct Step {
    const char* what;
    std::function<uint32_t()> act;
    uint32_t answer, scope;
    int32_t value;
  };
  // Each step works on the scope the one before left. Limiting 0 to 100 by 50 and 100 gives 50 to
  // 100 (0x32, 0x64). An update of 50 then means halfway, 50 + 50 * 50 / 100 = 75. Limiting by 0
  // and 50 gives 50 to 75 (0x4b). LimitScope answers the scope from before the change, and a reset
  // goes back to 0 to 100 without moving the value.
  const Step steps[] = {
      {"LimitScope(50, 100)", [&] { return StatusAnnouncement_LimitScope(status, 50, 100); }, 0x00640000, 0x00640032,
       0},
      {"UpdateStatusIndicator(50)",
       [&] {
         StatusAnnouncement_UpdateStatusIndicator(status, 50);
         return 0u;
       },
       0, 0x00640032, 75},
      {"LimitScope(0, 50)", [&] { return StatusAnnouncement_LimitScope(status, 0, 50); }, 0x00640032, 0x004b0032, 75},
      {"ResetScope",
       [&] {
         StatusAnnouncement_ResetScope(status);
         return 0u;
       },
       0, 0x00640000, 75},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(s.act(), s.answer) << s.what;
    EXPECT_EQ(StatusAnnouncement_Scope(status), s.scope) << s.what;
    EXPECT_EQ(StatusAnnouncement_Value(status), s.value) << s.what;
  }
}

TEST_F(AnnouncementTest, TheIndicatorsControlMovesOnlyByWholeStepsOfTwoPercent) {
  const RAMReference status = NewAnnouncement("status", kStatusAnnouncementClass);
  const RAMReference control = Object_NewTransient(kLevelControlClass, 0);
  // The control has to be among the window's subviews before the updates, since that is where the
  // indicator is looked for.
  gWindows[Id(WindowOf(status))].subviews = {control};
  gLevels[Id(control)] = 40u << 16;
  Announcement_SetFlag(status, AnnouncementFlag::kUrgent, true);
  Send(status, operation_Announce);
  ASSERT_TRUE(Shown(status));
  struct Case {
    uint32_t percent, level;
  };
  // Set once more after announcing, so that the cases start from 40 whatever the showing did.
  // Levels carry the whole number in the high 16 bits.
  gLevels[Id(control)] = 40u << 16;
  // Each case goes on from the level the last one left. 41 is one away from 40 and is ignored, 42
  // is two away and moves it, 43 is one away from 42 and is ignored, and 40 moves it back down.
  // The scope is still 0 to 100, so the percentages arrive unscaled.
  for (const Case& c : {Case{41, 40}, Case{42, 42}, Case{43, 42}, Case{40, 40}}) {
    StatusAnnouncement_UpdateStatusIndicator(status, c.percent);
    EXPECT_EQ(gLevels[Id(control)], c.level << 16) << c.percent;
  }
}

TEST_F(AnnouncementTest, AbortStopsTheServerOnceAndRetractsOnTheSecondCallEvenWhenTheServerIsGone) {
  for (bool serverGone : {false, true}) {
    const RAMReference status = NewAnnouncement("status", kStatusAnnouncementClass);
    const RAMReference server = Named(Object_NewTransient(kServerClass, 0), "server");
    Announcement_SetFlag(status, AnnouncementFlag::kUrgent, true);
    StatusAnnouncement_AnnounceWithAbort(status, server);
    ASSERT_TRUE(Shown(status));
    // Destroyed after the announcing, so the status announcement is left holding a reference to a
    // server that no longer exists.
    if (serverGone) Object_Destroy(server);
    gEvents.clear();
    Send(status, operation_Abort);
    // The first call reaches the server when there still is one; a server that is gone is passed
    // over without any event.
    EXPECT_EQ(gEvents, serverGone ? Events{} : Events{"abort server"}) << serverGone;
    // The scope falls to 0 on the first call though the window stays up. The second call then
    // retracts, and does so whether or not the server ever answered.
    EXPECT_EQ(StatusAnnouncement_Scope(status), 0u) << serverGone;
    EXPECT_TRUE(Shown(status)) << serverGone;
    Send(status, operation_Abort);
    EXPECT_FALSE(Shown(status)) << serverGone;
    EXPECT_FALSE(HasStampInCarousel(status)) << serverGone;
  }
}

TEST_F(AnnouncementTest, TheFlagsAreTwoBytesFromTheTopBitInTheirListedOrder) {
  struct Case {
    AnnouncementFlag flag;
    uint8_t first, second;
    uint32_t at, bit;  // the header's place, where the object compiler packs the flag
  };
  // The mask halves from row to row, from 0x80 down to 0x01 in the first byte; the ninth flag,
  // keepFrontmost, starts the second byte at 0x80 again. Reordering the flags would change the
  // stored layout that the automatic accessors share.
  const Case cases[] = {
      {AnnouncementFlag::kDisplayOnce, 0x80, 0x00, _Announcement_displayOnce_fixedOffset_},
      {AnnouncementFlag::kUrgent, 0x40, 0x00, _Announcement_urgent_fixedOffset_},
      {AnnouncementFlag::kNoStamp, 0x20, 0x00, _Announcement_noStamp_fixedOffset_},
      {AnnouncementFlag::kDestroyOnRetract, 0x10, 0x00, _Announcement_destroyOnRetract_fixedOffset_},
      {AnnouncementFlag::kMapText, 0x08, 0x00, _Announcement_mapText_fixedOffset_},
      {AnnouncementFlag::kHasCloseBox, 0x04, 0x00, _Announcement_hasCloseBox_fixedOffset_},
      {AnnouncementFlag::kIsError, 0x02, 0x00, _Announcement_isError_fixedOffset_},
      {AnnouncementFlag::kPresented, 0x01, 0x00, _Announcement_presented_fixedOffset_},
      {AnnouncementFlag::kKeepFrontmost, 0x00, 0x80, _Announcement_keepFrontmost_fixedOffset_},
      {AnnouncementFlag::kSurviveBoot, 0x00, 0x40, _Announcement_surviveBoot_fixedOffset_},
      {AnnouncementFlag::kPersistent, 0x00, 0x20, _Announcement_persistent_fixedOffset_},
      {AnnouncementFlag::kAnnouncedQuietly, 0x00, 0x10, _Announcement_announcedQuietly_fixedOffset_},
  };
  for (const Case& c : cases) {
    // A new announcement for each flag, so that both bytes hold this one bit and can be compared
    // whole.
    const RAMReference a = NewAnnouncement("a");
    Announcement_SetFlag(a, c.flag, true);
    const Address fields = Locator::Of(a).BlockPointer();
    EXPECT_EQ(Board::Load8(fields), c.first) << uint32_t(c.flag);
    EXPECT_EQ(Board::Load8(fields + 1), c.second) << uint32_t(c.flag);
    EXPECT_TRUE(Announcement_Flag(a, c.flag));
    // The automatic accessors reach the same bit, and only it.
    for (const Case& other : cases)
      EXPECT_EQ(AutomaticBitGet(a, other.at, other.bit), other.flag == c.flag) << uint32_t(other.flag);
  }
  // Written by hand: urgent and announcedQuietly are read back as set.
  const RAMReference a = NewAnnouncement("a");
  const Address fields = Locator::Of(a).BlockPointer();
  // Stored without the setter, so that the getter is tested by itself: a setter and getter wrong
  // in the same way would otherwise agree.
  Board::Store8(fields, 0x40);
  Board::Store8(fields + 1, 0x10);
  EXPECT_TRUE(Announcement_Flag(a, AnnouncementFlag::kUrgent));
  EXPECT_TRUE(Announcement_Flag(a, AnnouncementFlag::kAnnouncedQuietly));
  // Two neighbours of the bits that were set, 0x80 beside 0x40 and 0x20 beside 0x10, to catch a
  // mask that is off by one place.
  EXPECT_FALSE(Announcement_Flag(a, AnnouncementFlag::kDisplayOnce));
  EXPECT_FALSE(Announcement_Flag(a, AnnouncementFlag::kPersistent));
}

}  // namespace
