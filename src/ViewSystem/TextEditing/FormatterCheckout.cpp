/*
 * Lends out a field's text formatter and takes it back. The field that owns the selection has its
 * formatter in iCurrentTextFormatter; other fields have theirs in the geometry cache, keyed by
 * field and subkey. Each check-out must be matched by a check-in with the same fromCache value,
 * which CheckedOutFormatter ties to a scope. The two move functions carry a formatter between
 * these places when the selection changes hands.
 */
#include "ViewSystem/TextEditing/FormatterCheckout.h"

#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextSelection.h"

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

RAMReference Mutex(RAMReference formatter) {
  return RAMReference(uint32_t(ObjectMethod(formatter.Value(), operation_Mutex)));
}

RAMReference CachedFormatter(RAMReference field) {
  if (!Exists(iTextGeometryCache)) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(iTextGeometryCache.Value(), kGetCacheEntryOperation,
                                            Arguments(field.Value(), kFieldFormatterSubkey))));
}

void ReleaseCached(RAMReference field, RAMReference formatter) {
  ObjectMethod(iTextGeometryCache.Value(), kReleaseCacheEntryOperation,
               Arguments(field.Value(), kFieldFormatterSubkey, formatter.Value()));
}

void FlushCached(RAMReference field) {
  if (Exists(iTextGeometryCache))
    ObjectMethod(iTextGeometryCache.Value(), kFlushByKeyAndSubkeyOperation, Arguments(field.Value(), kFieldFormatterSubkey));
}

// A formatter with no cache to hold it is dropped: the field makes a new
// one when it next needs it.
void EnterInCache(RAMReference field, RAMReference formatter) {
  if (!Exists(iTextGeometryCache)) {
    Object_Destroy(formatter);
    return;
  }
  ObjectMethod(iTextGeometryCache.Value(), kNewCacheEntryOperation,
               Arguments(field.Value(), kFieldFormatterSubkey, formatter.Value()));
}

}  // namespace

// The nil test is needed because iTextSelectionOwner is nil while no field owns the selection, and
// a nil field would otherwise match it.
bool OwnsSelection(RAMReference field) { return !field.IsNil() && iTextSelectionOwner == field; }

RAMReference CheckOutFormatter(RAMReference field, bool create, bool* fromCache) {
  *fromCache = false;
  RAMReference formatter;
  const bool owner = OwnsSelection(field);
  if (owner) {
    formatter = iCurrentTextFormatter;
    // The global is emptied while the formatter is lent, so a nested check-out by the owner finds
    // nil and, with create, makes a second one. CheckInFormatter sorts out the two.
    iCurrentTextFormatter = nilObject;
  } else {
    formatter = CachedFormatter(field);
    if (!formatter.IsNil()) {
      *fromCache = true;
      const RAMReference mutex = Mutex(formatter);
      // A cached formatter can be reached by others, so its mutex is held from here until
      // check-in.
      if (Exists(mutex)) Semaphore_Access(mutex);
    }
  }
  if (formatter.IsNil() && create) {
    formatter = RAMReference(uint32_t(ObjectMethod(field.Value(), kMakeGeometryOperation)));
    // The flag follows the place the formatter is kept: true for the selection's owner, false for
    // the cache. The move functions set it the same way.
    if (!formatter.IsNil()) TextFormatter_CacheLineMeasures(formatter, owner);
  }
  // Found anew at each check-out, for cached formatters too, so it fits the text as it now is.
  if (!formatter.IsNil()) TextFormatter_SetTallestStyle(formatter, FindTallestStyle(formatter));
  return formatter;
}

void CheckInFormatter(RAMReference field, RAMReference formatter, bool fromCache) {
  if (formatter.IsNil()) return;
  if (fromCache) {
    // The mutex is fetched while the formatter is still held; after the cache entry is released,
    // the formatter should no longer be used.
    const RAMReference mutex = Mutex(formatter);
    if (Exists(iTextGeometryCache)) ReleaseCached(field, formatter);
    if (Exists(mutex)) Semaphore_Release(mutex);
    return;
  }
  if (!Object_Implements(formatter, kTextFormatterClassNumber)) return;
  // Ownership is asked again here, so a formatter whose field gained or lost the selection while
  // it was out goes to the place that is right now.
  if (OwnsSelection(field)) {
    const RAMReference replaced = iCurrentTextFormatter;
    iCurrentTextFormatter = formatter;
    // A nested check-in may have left another formatter in the global. That one is destroyed,
    // unless it is the very one being checked in.
    if (Exists(replaced) && replaced != formatter) Object_Destroy(replaced);
  } else {
    EnterInCache(field, formatter);
  }
}

CheckedOutFormatter::CheckedOutFormatter(RAMReference field, bool create)
    : field_(field), formatter_(CheckOutFormatter(field, create, &fromCache_)) {}

CheckedOutFormatter::~CheckedOutFormatter() {
  // A check-in that fails (no room for the cache entry) must not raise
  // while a failure unwinds: the formatter is dropped instead.
  const RAMReference formatter = formatter_;
  if (RAMReference failure = Try([&] { CheckInFormatter(field_, formatter, fromCache_); }); !failure.IsNil()) {
    // A formatter from the cache is the cache's to drop, and one already in the global is in use;
    // only one that found no home is destroyed.
    if (!fromCache_ && Exists(formatter) && iCurrentTextFormatter != formatter) Object_Destroy(formatter);
  }
}

void MoveFormatterToOwner(RAMReference field) {
  if (OwnsSelection(field)) return;
  // The old owner gives up its formatter first, since the assignment at the end would otherwise
  // overwrite the only reference to it.
  if (!iTextSelectionOwner.IsNil()) MoveOwnerFormatterToCache(iTextSelectionOwner);
  RAMReference copy;
  const RAMReference cached = CachedFormatter(field);
  if (!cached.IsNil()) {
    const RAMReference mutex = Mutex(cached);
    if (Exists(mutex)) Semaphore_Access(mutex);
    // The copy is made inside Try so that the cache entry is released and flushed even when
    // copying fails. The failure is raised afterwards, before the field is made the owner.
    RAMReference failure = Try([&] { copy = Object_CopyTransient(cached); });
    ReleaseCached(field, cached);
    FlushCached(field);
    if (!failure.IsNil()) Fail(failure);
    TextFormatter_CacheLineMeasures(copy, true);
  }
  iTextSelectionOwner = field;
  // With nothing cached the copy is nil, and the next check-out with create makes a formatter.
  iCurrentTextFormatter = copy;
}

void MoveOwnerFormatterToCache(RAMReference field) {
  if (!OwnsSelection(field)) return;
  // Both globals are cleared before the cache is called, so a failure there leaves no owner behind
  // with a formatter already given away.
  iTextSelectionOwner = nilObject;
  const RAMReference formatter = iCurrentTextFormatter;
  iCurrentTextFormatter = nilObject;
  if (formatter.IsNil()) return;
  TextFormatter_CacheLineMeasures(formatter, false);
  EnterInCache(field, formatter);
}

void DestroyFieldFormatter(RAMReference field) {
  if (OwnsSelection(field)) {
    // The field stays the selection's owner; only its formatter and the selection path go.
    InvalidateSelectionPath();
    const RAMReference formatter = iCurrentTextFormatter;
    iCurrentTextFormatter = nilObject;
    if (Exists(formatter)) Object_Destroy(formatter);
    return;
  }
  const RAMReference cached = CachedFormatter(field);
  if (!cached.IsNil()) {
    const RAMReference mutex = Mutex(cached);
    if (Exists(mutex)) Semaphore_Access(mutex);
    ReleaseCached(field, cached);
  }
  FlushCached(field);
}
