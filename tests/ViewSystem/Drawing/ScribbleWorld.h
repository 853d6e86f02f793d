// What the ink tests share: a view world with the style and line-style
// classes, the scribble class and a cluster with its table of shared
// objects; helpers that write stroke bytes and make scribbles and line
// styles.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ClusterClassWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SharedObjectTables.h"
#include "ViewSystem/Drawing/Scribble.h"
#include "ViewSystem/ViewFramework/HasLineStyle.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/Style.h"
#include "ViewSystem/ViewFramework/ViewWorld.h"

#include "SystemNumbers.h"

// Gives ink tests a view world in which real scribbles can be made. The constructor registers
// native routines under system codes, defines the colour, style, line-style and scribble classes
// on top of them, and then makes the cluster and objects the helpers share. Stroke bytes are put
// together in host memory, copied to a scratch area on the simulated board, and passed by address
// to the new scribble. Put and NewScribble write to the same scratch area, so an address from
// either holds its bytes only until the next write there.
#define TAVEL_GENERATED_HEADER "Scribble.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Style.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace scribble_world {

using native_routine_table::Ref;
using Bytes = std::vector<uint8_t>;

// Dot units in one pixel: a width of 2 * P is 512 dots, two pixels.
inline constexpr int32_t P = 256;
inline constexpr ClassNumber kShadowCouponClass{25};
// The constructor registers a small routine under each code, and the class definitions name the
// codes in their method entries.
inline constexpr CodeWord kWord0 = SystemCode(21560), kWord1 = SystemCode(21561), kWord2 = SystemCode(21562),
                   kStyleEqual = SystemCode(21563), kSetWord1 = SystemCode(24391), kSetWord2 = SystemCode(24392);

inline ArgumentWord Word(ArgumentWord s, uint32_t offset) { return ReadWordField(Ref(s), offset); }

// Writes h, then v, as four bytes each with the highest byte first. Start(256, -1) gives 00 00 01
// 00 FF FF FF FF.
inline Bytes Start(int32_t h, int32_t v) {
  Bytes bytes;
  for (int32_t value : {h, v})
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(uint32_t(value) >> shift));
  return bytes;
}
// Joins the parts in the order given; an empty part adds nothing.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class ScribbleWorld : public ViewWorld {
 protected:
  // The view's own words, one word for the line style, then four for the scribble's own fields.
  static constexpr uint32_t kScribbleWords = kViewWords + 1 + 4;
  static_assert(_Scribble_fixedOffset_ == (kViewWords + 1) * 4, "the scribble's fields follow the line style");

  // Goes from routines to classes to objects, because the objects made at the end need their
  // classes and fixed sizes in place.
  ScribbleWorld() {
    EnterStyleRoutines();
    EnterScribbleRoutines();
    EnterGraphicsIntrinsics(IntrinsicList(), ScribbleIntrinsics());
    Scribble_ReinitializeClass();
    using R = NativeCodeTable;
    // One reader serves several classes: word 0 is a colour object's value and also a style's
    // colour.
    R::RegisterSystemRoutine(kWord0, [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Word(s, 0); });
    R::RegisterSystemRoutine(kWord1, [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Word(s, 4); });
    R::RegisterSystemRoutine(kWord2, [](ArgumentWord s, const ArgumentWords&, uint32_t) { return Word(s, 8); });
    // Two line styles are equal when their colour objects and sizes are.
    R::RegisterSystemRoutine(kSetWord1, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // Stores into the word that kWord1 reads, so a width set here is what the line width
      // operation returns next.
      WriteWordField(Ref(s), 4, uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kSetWord2, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      WriteWordField(Ref(s), 8, uint32_t(a.words[0]));
      return 0;
    });
    R::RegisterSystemRoutine(kStyleEqual, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const RAMReference other(uint32_t(a.words[0]));
      // Compares the raw words, so two colour objects with the same value still count as
      // different. Styles that share a colour but measure 512 by 512 and 512 by 768 differ at
      // offset 8 and give 0.
      for (uint32_t offset : {0u, 4u, 8u})
        if (ReadWordField(Ref(s), offset) != ReadWordField(other, offset)) return 0;
      return 1;
    });
    Define(kColorObjectClass, {1}, {NativeEntry(kColorValueOperation.Value(), kWord0)}, 1);
    std::vector<MethodEntry> style = {NativeEntry(kColorOperation.Value(), kWord0)};
    for (const SystemMethod& m : StyleOperations()) style.push_back(m.Entry());
    Define(kStyleClass, {1}, style, 1);
    // The three words include the colour at offset 0, where the colour operation defined on the
    // style class reads it; width and height follow at 4 and 8.
    Define(kLineStyleObjectClass, {kStyleClass.Value(), 1},
           {NativeEntry(operation_LineWidth.Value(), kWord1), NativeEntry(operation_LineHeight.Value(), kWord2),
            NativeEntry(operation_SetLineWidth.Value(), kSetWord1), NativeEntry(operation_SetLineHeight.Value(), kSetWord2),
            NativeEntry(operation_IsEqual.Value(), kStyleEqual)},
           3);
    const uint32_t view = kViewableClass.Value(), attribute = kHasLineStyleAttributeClass.Value(),
                   lined = kHasLineStyleClass.Value();
    // The attribute class and the one below it get no words of their own; the word for the line
    // style is set aside in the scribble's layout.
    Define(kHasLineStyleAttributeClass, {1}, EntriesOf(HasLineStyleAttributeOperations()), 0);
    Define(kHasLineStyleClass, {attribute, view, 1}, EntriesOf(HasLineStyleOperations()), 0);
    std::vector<MethodEntry> classOperations;
    for (const SystemMethod& m : ScribbleClassOperations()) classOperations.push_back(m.Entry());
    // Calls DefineClass directly because Define takes neither class operations nor mixin offsets.
    // The offset, in bytes, places the line style attribute just after the view's fields and one
    // word before the scribble's.
    world.classes.DefineClass(kScribbleClass, {.precedence = {lined, attribute, view, 1},
                                               .operations = Sorted(Listed(ScribbleOperations())),
                                               .classOperations = classOperations,
                                               .mixinOffsets = {{kHasLineStyleAttributeClass, kViewWords * 4}}});
    // Define would have set this size; a class defined directly needs it set here.
    world.SetFixedWords(kScribbleClass, kScribbleWords);
    Define(kShadowCouponClass, {1}, {}, 0);
    cluster_class_world::ClusterClassWorld::PrepareObjectClusters(world);
    shared_object_tables::DefineSharedObjectTables(world.classes);
    // A cluster with its table of shared objects, for the scribbles' shared
    // copies of their line styles.
    cluster = cluster_class_world::ClusterClassWorld::NewObjectClusterIn(world);
    // NewScribble names this object as the neighbour, so scribbles go into this cluster and not
    // the transient one that holds the line styles.
    anchor = world.AddObject(cluster, 4, kColorObjectClass);
    // NewScribble writes at offset 0x1000, which leaves the lower half for a test's own bytes.
    // Strokes must therefore fit in the upper 0x1000 bytes.
    scratch = world.classes.World().ReserveBelowHeap(0x2000);
    CentreScreen();
    // The style NewScribble uses when the caller passes none.
    thin = NewLineStyle(0xFFFFFFFF, 2 * P, 2 * P);
  }

  // Sorts its own copy of the methods by operation number, so callers may list them in any order,
  // then sets the fixed size in words.
  void Define(ClassNumber number, std::vector<uint32_t> precedence, std::vector<MethodEntry> methods, uint32_t words) {
    std::sort(methods.begin(), methods.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(number, {.precedence = precedence, .operations = methods});
    world.SetFixedWords(number, words);
  }
  static std::vector<MethodEntry> EntriesOf(std::span<const SystemMethod> methods) {
    std::vector<MethodEntry> entries;
    for (const SystemMethod& m : methods) entries.push_back(m.Entry());
    return entries;
  }

  // Width and height are in dots. The colour is stored as given, either a colour object's
  // reference or a plain word such as the one used for thin.
  RAMReference NewLineStyle(uint32_t colour, int32_t w, int32_t h) {
    const RAMReference style = Object_NewNear(kLineStyleObjectClass, transientCluster, 0);
    WriteWordField(style, 0, colour);
    WriteWordField(style, 4, uint32_t(w));
    WriteWordField(style, 8, uint32_t(h));
    return style;
  }

  Board::Address Put(const Bytes& bytes, uint32_t at = 0) {
    Board::WriteBytes(scratch + at, bytes.data(), uint32_t(bytes.size()));
    return scratch + at;
  }
  static Bytes Read(Board::Address at, uint32_t count) {
    Bytes bytes(count);
    Board::ReadBytes(at, bytes.data(), count);
    return bytes;
  }
  // Copies only the bytes the scribble reports as used, so later changes to the scribble don't
  // show in the result.
  static Bytes InkOf(RAMReference scribble) { return Read(Object_PeekExtra(scribble), Scribble_UsedSize(scribble)); }

  // A scribble in the container holding the strokes, its content box the
  // box in screen pixels.
  RAMReference NewScribble(const Bytes& strokes, Box pixels, RAMReference container = nilObject,
                           RAMReference style = nilObject) {
    const Board::Address bytes = Put(strokes, 0x1000);
    // Scales the box from pixels to dots: a left side of 10 becomes 2560.
    const Box bounds{pixels.left * P, pixels.top * P, pixels.right * P, pixels.bottom * P};
    const NewScribbleParameters parameters{container.IsNil() ? screen.Value() : container.Value(),
                                           (style.IsNil() ? thin : style).Value(),
                                           0,
                                           bytes.Value(),
                                           uint32_t(strokes.size()),
                                           &bounds};
    // The parameters and the bounds they point to are locals, so those pointers are good only
    // during this call.
    return Object_NewNear(kScribbleClass, anchor, HostWord(&parameters));
  }

  Board::Address scratch;
  RAMReference cluster, anchor;
  RAMReference thin;
};

}  // namespace scribble_world
