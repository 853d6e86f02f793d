// References a test keeps in its own variables across warm boots. A locator
// compaction at boot renumbers only what it reaches, and a host variable is
// reached the way a subsystem's global is: registered with the compaction
// at every boot before it runs (a restart forgets every registration). The
// registration is made when the boot reaches the stage just before the
// compaction, through the stage watcher, which is the world's only one: a
// test that watches the stages itself cannot keep references this way.
#pragma once

#include <deque>
#include <utility>
#include <vector>

#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Volumes/BringupStage.h"

class KeptAcrossBoots {
 public:
  explicit KeptAcrossBoots(std::vector<RAMReference*> slots) {
    Slots() = std::move(slots);
    BringupStage::WatchSystemStages(&Register);
  }
  ~KeptAcrossBoots() {
    BringupStage::WatchSystemStages(nullptr);
    Slots().clear();
  }
  // One more kept, from the next boot on.
  void Add(RAMReference* slot) const { Slots().push_back(slot); }
  KeptAcrossBoots(const KeptAcrossBoots&) = delete;
  KeptAcrossBoots& operator=(const KeptAcrossBoots&) = delete;

 private:
  static std::vector<RAMReference*>& Slots() {
    static std::vector<RAMReference*> slots;
    return slots;
  }
  static void Register(SystemBringupStage stage) {
    if (stage != SystemBringupStage::kShadowingOn) return;
    for (RAMReference* slot : Slots()) RegisterLocatorCompactionException(slot);
  }
};

// A fixture's references kept across restarts: Keep answers the slot the
// test then uses, renumbered with the system's own at each boot.
class KeptReferences {
 public:
  RAMReference& Keep(RAMReference reference) {
    slots_.push_back(reference);
    kept_.Add(&slots_.back());
    return slots_.back();
  }

 private:
  std::deque<RAMReference> slots_;
  const KeptAcrossBoots kept_{{}};
};
