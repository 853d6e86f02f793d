// Observing objects and delivering notices of their changes.
//
// One system-wide table of three parallel lists records who observes what:
// entry i is (observer, observer class number, observed). The observed
// element may be an indexical, in which case the entry follows whatever the
// indexical designates. An observed modifiable RAM object carries the
// Observed flag in its block header, which turns on its locator's write
// hitch so that every write to it is recorded; a fast-dispatched ROM object
// cannot carry the flag and is found through the observed list instead.
//
// Changes are collected, once per object, in a pending list and delivered
// in one batch by SendAllNotices; the pending list is exchanged with a
// second one before delivery, so that changes made while observers are
// notified wait for the next batch. The lists exist once the root class's
// install step made them (InstallObservingLists); before that nothing is
// observed and nothing is recorded.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kNoticeChangeIntrinsic{0x29};
inline constexpr IntrinsicNumber kDoNoticeChangeIntrinsic{0x38e};
inline constexpr IntrinsicNumber kSendNoticesIntrinsic{0x394};
inline constexpr IntrinsicNumber kRemoveObservingEntryAtIntrinsic{0x392};
inline constexpr IntrinsicNumber kNotifyCleaningIntrinsic{0x2c2};
inline constexpr OperationNumber kNoticeOperation{0x140};
inline constexpr OperationNumber kObserveOperation{0x141};

// Every change recorded by DoNoticeChange: how many and the last object,
// whether or not a pending list takes it (so that the write paths can be
// checked in worlds that make no observing table).
struct ChangeNoticeRecord {
  uint32_t count = 0;
  RAMReference lastObject;
};
extern ChangeNoticeRecord gChangeNotices;

// The observing table (the lists the system indexicals iObserverList,
// iObserverClassList and iObservedList designate) and the pending changes;
// nil until installed.
extern RAMReference observerList;
extern RAMReference observerClassList;
extern RAMReference observedList;
extern RAMReference notice1List;
extern RAMReference notice2List;
extern uint8_t notifyAll;

// Makes the three lists of the table and the two pending lists.
void InstallObservingLists();
// Forgets them (a new boot, or a test's new world).
void ResetObservingLists();

// Observe (0x141) as the root class answers it: starts or stops the entry
// (observer, observerClass, observed).
void Object_Observe(RAMReference observer, ClassNumber observerClass, RAMReference observed, bool start);
// Notice (0x140): the root class does nothing.
void Object_Notice(RAMReference observer, RAMReference observed, bool flag);

void Object_DoNoticeChange(RAMReference object);
// Notices the change of an observed object; nothing for any other.
void Object_NoticeChange(RAMReference object);
// Whether the object's changes are noticed: a write hitch and an observed
// block, or a fast-dispatched ROM object in the observed list.
bool Object_IsObserved(RAMReference object);
// Whether the object (by direct ID) is named by an entry of the table.
bool InObservedList(RAMReference object);
// Set or clear the block's Observed flag and bring the write hitch in line.
void BeginObserving(RAMReference object);
void EndObserving(RAMReference object);

// The intrinsics.
void Object_SendNotices(RAMReference changed, bool flag);
void Object_SendAllNotices();
void Object_RemoveObservingEntryAt(uint32_t position);
void Object_NotifyCleaning();
// Removes every entry in which the object is the observer or the observed
// element (an object being destroyed).
void RemoveObservingEntriesOf(RAMReference object);

// At boot: sets the flags of every observed object again and has every
// observer noticed once for each of its entries.
void RestartObserving();

void InstallObservingRoutines();
