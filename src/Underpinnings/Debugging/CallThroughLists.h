// Call-through lists: while the switch inheritedDebug is on, a sender of a
// guarded operation (Init, Finalize, MakeValid and the others) puts the
// object on the operation's list before the send, the root method of the
// operation takes it off, and the sender takes it off after the send: still
// there means some override returned without calling its inherited method.
//
// Host state: per operation number, the direct IDs (32-bit references) of
// the objects whose root method has not been reached yet. The lists are made
// anew at every start of the simulated device; before that, adding does
// nothing and removing answers 2.
#pragma once

#include <cstdint>

inline constexpr uint32_t kInheritedDebugSwitch = 11;
inline constexpr uint32_t kInitOperationNumber = 4318;
inline constexpr uint32_t kFinalizeOperationNumber = 4316;

// What the object runtime tells the lists: an object's direct ID, and
// whether an object still exists. Without them every reference is its own
// direct ID and exists.
struct CallThroughObjects {
  uint32_t (*directID)(uint32_t object) = nullptr;
  bool (*exists)(uint32_t object) = nullptr;
};
void UseCallThroughObjects(const CallThroughObjects& objects);

// Makes the lists anew: empty, with the lists of Init and Finalize made.
void MakeCallThroughLists();
// Forgets the lists (no lists yet).
void ForgetCallThroughLists();
bool CallThroughListsMade();

void AddToCallThroughList(uint32_t object, uint32_t operation);
// 1: the object was on the list and exists (its root method was never
// reached); 2: no lists, or the object no longer exists; 0: otherwise.
uint32_t RemoveFromCallThroughList(uint32_t object, uint32_t operation);
// How many objects wait on the operation's list (0 without one).
uint32_t CallThroughListCount(uint32_t operation);

// The sender's check after the send, while inheritedDebug is on: a result
// of 1 is a stopping complaint "did not inherit to <operation> from
// <sender> on <object's name>", from the sender's place in the source.
// Answers the result of the remove.
uint32_t CheckCalledThrough(uint32_t object, uint32_t operation, const char* operationName, const char* senderName,
                            const char* sourceFile, uint32_t line);
