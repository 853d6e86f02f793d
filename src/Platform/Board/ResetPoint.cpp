/*
 * Threads the reset points into one linked list through their own next_ fields and holds at most
 * one posted reset. CountDown records the name of the point whose count ran out and calls the
 * hook; the name stays posted until TakePostedWarmReset clears it. List changes move a version
 * number, by which a remembered lookup is known to be stale.
 */
#include "Platform/Board/ResetPoint.h"

#include <cctype>
#include <cstring>

namespace {

ResetPoint* gFirst = nullptr;
const char* gPostedReset = nullptr;
Board::ResetPostedHook gResetPostedHook = nullptr;
// Moves on whenever the list changes (a point registered, the list emptied).
uint64_t gListVersion = 1;

// Character by character after lower-casing; a name that ends first orders first.
bool OrdersBefore(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = std::tolower(static_cast<unsigned char>(*a));
    // tolower is defined only for unsigned char values and EOF, so a negative char has to be
    // converted first.
    int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb;
    if (ca == 0) return false;
  }
}

}  // namespace

void ResetPoint::Register(const char* name) {
  // A point already listed moves to its new place: linked in twice, it
  // would close the list into a ring.
  for (ResetPoint** at = &gFirst; *at != nullptr; at = &(*at)->next_) {
    if (*at != this) continue;
    *at = next_;
    break;
  }
  // Only the pointer is kept, so the string must outlive the point's use of it.
  name_ = name;
  ResetPoint** link = &gFirst;
  while (*link != nullptr && OrdersBefore((*link)->name_, name)) link = &(*link)->next_;
  next_ = *link;
  *link = this;
  ++gListVersion;
}

void ResetPoint::RegisterUnlessFound(const char* name) {
  if (foundAtVersion_ == gListVersion) return;
  if (FindResetPoint(name) != this) Register(name);
  // Register puts a point in front of its equals, so a search by this name now answers this point;
  // the version is read after Register has moved it.
  foundAtVersion_ = gListVersion;
}

void ResetPoint::CountDown() {
  if (--count_ != 0) return;
  // A second point that posts before the host takes the reset replaces the first one's name.
  gPostedReset = name_;
  if (gResetPostedHook != nullptr) gResetPostedHook();
}

ResetPoint* ResetPoint::First() { return gFirst; }

uint64_t ResetPoint::ListVersion() { return gListVersion; }

void ResetPoint::EmptyList() {
  for (ResetPoint* point = gFirst; point != nullptr;) {
    // Read before the link is cleared, or the walk would end after one point.
    ResetPoint* next = point->next_;
    point->next_ = nullptr;
    point = next;
  }
  gFirst = nullptr;
  ++gListVersion;
}

ResetPoint* FindResetPoint(const char* name) {
  for (ResetPoint* point = gFirst; point != nullptr; point = point->Next())
    if (std::strcmp(point->Name(), name) == 0) return point;
  return nullptr;
}

ResetPoint* NthResetPoint(uint32_t n) {
  if (n == 0) return nullptr;
  ResetPoint* point = gFirst;
  while (point != nullptr && --n != 0) point = point->Next();
  return point;
}

void EachResetPoint(void (*function)(ResetPoint*, void*), void* argument) {
  for (ResetPoint* point = gFirst; point != nullptr; point = point->Next()) function(point, argument);
}

void ArmResetPoint(const char* name) {
  if (ResetPoint* point = FindResetPoint(name)) point->Arm();
}

void SetResetPointCount(const char* name, uint32_t count) {
  if (ResetPoint* point = FindResetPoint(name)) point->SetCount(count);
}

bool Board::WarmResetPosted() { return gPostedReset != nullptr; }

void Board::SetResetPostedHook(ResetPostedHook hook) { gResetPostedHook = hook; }

const char* Board::TakePostedWarmReset() {
  const char* name = gPostedReset;
  gPostedReset = nullptr;
  return name;
}
