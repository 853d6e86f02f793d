// HasReinitialize (class 83): the mixin of objects that are sent
// Reinitialize after every boot. A persistent cluster keeps its objects of
// the kind in its needReinitializeCallsList: the marker indexical
// iNoObjectsNeedReinitializeCalls while there are none, else a non-owning
// dense list made near the first of them. A cluster whose field is still nil
// has not been looked at by the boot yet (the boot builds its list), and a
// transient cluster keeps no list: adding does nothing there.
//
// Init and Copying put the object on its cluster's list before running the
// inherited operation; Finalize takes it off, and the marker comes back when
// the list empties.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "HasReinitialize.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasReinitializeClass = HasReinitialize_;

// The system indexical that stands for an empty list.
extern RAMReference iNoObjectsNeedReinitializeCalls;

void AddToReinitializeList(RAMReference object);
void RemoveFromReinitializeList(RAMReference object);

void HasReinitialize_Init(RAMReference self, ArgumentWord parameters);
void HasReinitialize_Copying(RAMReference self, RAMReference source);
void HasReinitialize_Finalize(RAMReference self);

void InstallHasReinitializeRoutines();
