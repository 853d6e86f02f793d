// Test support: what the part coders' tests need of the mail framework in a
// cluster world of another layer: the text classes, the content-type
// label's class, the stream and mail framework routines, and the texts'
// objects (without text_world's stand-in for sharing, which would take the
// place of a cluster's own sharing tables).
#pragma once

#include <vector>

#include "BuildingBlocks/Text/TextWorld.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkRoutines.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace label_world {

// The label's class over the list classes it is one of.
inline void DefineContentTypeLabelClass(ClusterWorld& world) {
  std::vector<MethodEntry> operations;
  for (const SystemMethod& m : ContentTypeLabelOperations()) operations.push_back(m.Entry());
  world.classes.DefineClass(kContentTypeLabelClass,
                            {.precedence = {kObjectListClass.Value(), 81, 65, 486, 42, 329, 1}, .operations = operations});
  world.SetFixedWords(kContentTypeLabelClass, content_type_label_fields::kFixedWords);
}

inline void EnterLabels(ClusterWorld& world) {
  text_world::DefineTextClasses(world, false);
  InstallStreamRoutines();
  InstallMailFrameworkRoutines();
  DefineContentTypeLabelClass(world);
  iMarkSameAsContextConstant = Object_NewTransient(ClassNumber(1), 0);
  MakeSystemTranscoders();
  MakeUSCaseConverter();
}

inline void ForgetLabels() { text_world::ForgetTextObjects(); }

}  // namespace label_world
