// What the datebook's views and scenes ask of the objects around them:
// whether an object is there, an operation sent with its answer as a word,
// the elements of a list, and views moved into a container (or out of
// theirs, for nil); and the two drawing steps they all take: a box filled
// with a colour (dithered) and a picture drawn at a dot, each on the current
// canvas through the current clip.
#pragma once

#include <cstdint>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace datebook_view_asking {

using send_forms::Exists;

inline uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

// The elements of the list (none without one).
inline std::vector<RAMReference> Elements(RAMReference list) {
  std::vector<RAMReference> elements;
  if (!Exists(list)) return elements;
  for (uint32_t i = 1, n = list_calls::Count(list); i <= n; ++i) elements.push_back(list_calls::At(list, i));
  return elements;
}

inline void SwitchAllContainers(const std::vector<RAMReference>& views, RAMReference container) {
  for (const RAMReference view : views) {
    if (!Exists(view)) continue;
    if (container.IsNil())
      Viewable_Unlink(view);
    else if (Viewable_Superview(view) != container)
      Viewable_SwitchContainer(view, container);
  }
}

// An empty box draws nothing.
inline void FillBar(const Box& box, uint32_t colour) {
  if (box.right <= box.left || box.bottom <= box.top) return;
  const RAMReference canvas = CurrentCanvas();
  if (!Exists(canvas)) return;
  Send(canvas, kFillBoxOperation, Arguments(CurrentClip().Value(), HostWord(&box), colour, kDitheredMode));
}

inline void DrawImageAt(RAMReference image, Dot at) {
  if (Exists(image)) Send(image, kDrawImageOperation, Arguments(HostWord(&at)));
}

}  // namespace datebook_view_asking
