/*
 * Tracks which objects still owe a guarded operation their root method, one list of IDs per
 * operation number in a single shared state. Adding and removing both translate the reference
 * through DirectID first, so an object added under one reference is found under another with the
 * same ID. The sender's final check is itself a remove, and its answer decides whether a complaint
 * is made.
 */
#include "Underpinnings/Debugging/CallThroughLists.h"

#include <algorithm>
#include <map>
#include <vector>

#include "Underpinnings/Debugging/DebugLiterals.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

struct Lists {
  bool made = false;
  std::map<uint32_t, std::vector<uint32_t>> byOperation;
  CallThroughObjects objects;
};

Lists& TheLists() {
  static Lists lists;
  return lists;
}

uint32_t DirectID(uint32_t object) {
  const Lists& lists = TheLists();
  return lists.objects.directID != nullptr ? lists.objects.directID(object) : object;
}

bool Exists(uint32_t object) {
  const Lists& lists = TheLists();
  return lists.objects.exists != nullptr ? lists.objects.exists(object) : true;
}

// The operation's list, made on first use; nullptr while there are no lists.
std::vector<uint32_t>* CallThroughList(uint32_t operation) {
  Lists& lists = TheLists();
  if (!lists.made) return nullptr;
  // An operation without a list gets an empty one here. Map entries stay in place when others are
  // added, so the pointer holds until the lists are cleared.
  return &lists.byOperation[operation];
}

}  // namespace

void UseCallThroughObjects(const CallThroughObjects& objects) { TheLists().objects = objects; }

void MakeCallThroughLists() {
  Lists& lists = TheLists();
  lists.byOperation.clear();
  lists.made = true;
  lists.byOperation[kInitOperationNumber];
  lists.byOperation[kFinalizeOperationNumber];
}

// The object callbacks stay set; only the lists go.
void ForgetCallThroughLists() {
  TheLists().byOperation.clear();
  TheLists().made = false;
}

bool CallThroughListsMade() { return TheLists().made; }

void AddToCallThroughList(uint32_t object, uint32_t operation) {
  std::vector<uint32_t>* list = CallThroughList(operation);
  if (list == nullptr) return;
  const uint32_t id = DirectID(object);
  // An ID is listed once however often it is added, so a single remove clears it.
  if (std::find(list->begin(), list->end(), id) == list->end()) list->push_back(id);
}

uint32_t RemoveFromCallThroughList(uint32_t object, uint32_t operation) {
  std::vector<uint32_t>* list = CallThroughList(operation);
  if (list == nullptr) return 2;
  const uint32_t id = DirectID(object);
  auto found = std::find(list->begin(), list->end(), id);
  // Asked before the result of the search is used, because an object that is gone answers 2
  // whether or not it was listed.
  const bool exists = Exists(object);
  if (found == list->end()) return exists ? 0 : 2;
  list->erase(found);
  return exists ? 1 : 2;
}

uint32_t CallThroughListCount(uint32_t operation) {
  // Looks up with find, so that counting does not create a list.
  const Lists& lists = TheLists();
  auto found = lists.byOperation.find(operation);
  return found == lists.byOperation.end() ? 0 : uint32_t(found->second.size());
}

uint32_t CheckCalledThrough(uint32_t object, uint32_t operation, const char* operationName, const char* senderName,
                            const char* sourceFile, uint32_t line) {
  const uint32_t result = RemoveFromCallThroughList(object, operation);
  if (result == 1)
    ReportComplaint(sourceFile, line, "did not inherit to %s from %s on %s", operationName, senderName,
                    DebugNameLiteral(object));
  return result;
}
