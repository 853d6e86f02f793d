// The library's process-wide state, in one place: every target of the
// process shares it. Tests reset it between cases.
#pragma once

#include "Tools/CommonTools/Debugger/Peerglass.h"

class PeerglassToolScope;

class PeerglassContext {
 public:
  static PeerglassContext& process();
  void reset();

  // Stepping past the dispatcher: how many dispatcher entries were stepped
  // into and not yet left through a site, and the site index they wait for.
  PeerglassInt32 dispatchNesting = 0;
  PeerglassUint32 pendingSite = 0;

  // The texts the interface hands back in a shared buffer, each valid
  // until the next call of the same function: a heap block's 12 flag
  // letters, and an expression's "<package>.name" form.
  char blockFlags[13] = {};
  char expression[2 * 256 + 4] = {};
  // The innermost open scope of the tool foundation, whose run later
  // scopes share until it closes.
  PeerglassToolScope* openScope = nullptr;
};
