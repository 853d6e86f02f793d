// Test support: what the part coders' tests need of the mail framework in a
// cluster world of another layer: the text classes, the content-type
// label's class, the stream and mail framework routines, and the texts'
// objects (without text_world's stand-in for sharing, which would take the
// place of a cluster's own sharing tables); and the defining of classes
// from method tables, a coder's with its protocol's defaults.
#pragma once

#include <algorithm>
#include <span>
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

inline std::vector<MethodEntry> EntriesOf(std::span<const SystemMethod> methods) {
  std::vector<MethodEntry> entries;
  for (const SystemMethod& m : methods) entries.push_back(m.Entry());
  return entries;
}

// A class of the precedence and methods (in any order) and fixed words.
inline void DefineClass(ClusterWorld& world, ClassNumber number, std::vector<uint32_t> precedence,
                        std::vector<MethodEntry> methods, uint32_t words) {
  std::sort(methods.begin(), methods.end(),
            [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  world.classes.DefineClass(number, {.precedence = precedence, .operations = methods});
  world.SetFixedWords(number, words);
}

// A coder's class: its own methods, and the protocol's (`inherited`) for
// the operations it does not override.
inline void DefineCoder(ClusterWorld& world, ClassNumber number, std::vector<uint32_t> precedence,
                        std::span<const SystemMethod> own, std::span<const SystemMethod> inherited, uint32_t words) {
  std::vector<MethodEntry> entries = EntriesOf(own);
  for (const SystemMethod& m : inherited)
    if (std::none_of(own.begin(), own.end(), [&](const SystemMethod& o) { return o.number == m.number; }))
      entries.push_back(m.Entry());
  DefineClass(world, number, std::move(precedence), std::move(entries), words);
}

}  // namespace label_world
