/*
 * Keeps one callback for the whole program; setting it answers the previous one, which a caller
 * can later put back.
 */
#include "Underpinnings/ObjectFramework/RoutineNameListener.h"

namespace {

RoutineNameListener gListener = nullptr;

}  // namespace

RoutineNameListener SetRoutineNameListener(RoutineNameListener listener) {
  RoutineNameListener replaced = gListener;
  gListener = listener;
  return replaced;
}

void TellRoutineNameListener(const std::string& name, CodeWord code) {
  if (gListener != nullptr) gListener(name, code);
}
