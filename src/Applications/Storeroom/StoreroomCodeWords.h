// The code words of the storeroom's shelves, boxes, containers and windows:
// one block of the system's index space (42100 to 42215), and the table
// form their routines are written in (a table may hold more than twenty).
// The tests' fixtures take 42216 to 42299.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

namespace storeroom_code_words {
using mail_code_words::InstallMethods;
using mail_code_words::NamedMethod;

inline constexpr CodeWord kStoreroomShelfPackageFirst = SystemCode(42100);  // to 42104
inline constexpr CodeWord kStoreroomScenePackageFirst = SystemCode(42105);  // to 42120
inline constexpr CodeWord kStoreroomPackageAdaptorFirst = SystemCode(42121);  // to 42152
// The adaptor's answers to the root class's help text and size.
inline constexpr CodeWord kStoreroomPackageAdaptorMoreFirst = SystemCode(44400);  // to 44409
inline constexpr CodeWord kStorageBoxFirst = SystemCode(42153);               // to 42168
inline constexpr CodeWord kStorageContainerFirst = SystemCode(42169);         // to 42172
inline constexpr CodeWord kCachesStorageSizeFirst = SystemCode(42173);        // to 42174
inline constexpr CodeWord kSystemStorageBoxFirst = SystemCode(42175);         // to 42179
inline constexpr CodeWord kMemoryThermometerFirst = SystemCode(42180);        // to 42183
inline constexpr CodeWord kStoreroomShelfFirst = SystemCode(42184);           // to 42203
// 42204 to 42210 are the memory devices' answers to the storeroom.
inline constexpr CodeWord kBackupWindowFirst = SystemCode(42211);  // to 42214
inline constexpr CodeWord kCopyWindowFirst = SystemCode(42215);
inline constexpr uint32_t kFirstTestCode = 42216;

// The method entries of a table, code words from `first` on, sorted by
// number as class objects list them.
template <size_t N>
constexpr std::array<SystemMethod, N> StoreroomEntries(const NamedMethod (&methods)[N], CodeWord first) {
  std::array<SystemMethod, N> made{};
  for (uint32_t i = 0; i < N; ++i) made[i] = {methods[i].number, kNativeMethodKind, first + i};
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

// The same for a class whose routines take two blocks of code words.
template <size_t N, size_t M>
constexpr std::array<SystemMethod, N + M> StoreroomEntries(const NamedMethod (&methods)[N], CodeWord first,
                                                           const NamedMethod (&more)[M], CodeWord moreFirst) {
  std::array<SystemMethod, N + M> made{};
  for (uint32_t i = 0; i < N; ++i) made[i] = {methods[i].number, kNativeMethodKind, first + i};
  for (uint32_t i = 0; i < M; ++i) made[N + i] = {more[i].number, kNativeMethodKind, moreFirst + i};
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

// Sending and asking, as every storeroom routine does.
using send_forms::Send;
inline RAMReference SendRef(RAMReference receiver, OperationNumber operation) {
  return RAMReference(Send(receiver, operation));
}
template <class... Values>
inline RAMReference SendRef(RAMReference receiver, OperationNumber operation, Values... values) {
  return RAMReference(Send(receiver, operation, values...));
}
using send_forms::Exists;
// A Boolean answer is its low byte.
using send_forms::Yes;
inline bool Is(RAMReference object, ClassNumber k) { return Exists(object) && Object_Implements(object, k); }
inline bool Same(RAMReference a, RAMReference b) { return Exists(a) && Exists(b) && a.Value() == b.Value(); }
// A box the view's operation fills in.
inline Box BoxOf(RAMReference view, OperationNumber operation) {
  Box box{};
  Send(view, operation, HostWord(&box));
  return box;
}
inline void Announce(RAMReference announcement) {
  if (Exists(announcement)) Send(announcement, kAnnounceOperation);
}
inline void Play(RAMReference sound) {
  if (Exists(sound)) Send(sound, system_services::kPlaySoundOperation);
}
inline void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }
}  // namespace storeroom_code_words
