// A card's card data in its extra data: the walk that hands each stored
// item to the form item it belongs to, the store that writes a form's items
// back, and the extraction that pours card data into a form's items. The
// byte format is CardDataFormat.h's; here it is read and written through
// the memory API, and the items' objects are the trailing entries of the
// card's extra list (the leading entries are the card's other uses of the
// list, its subviews among them).
//
// A form's items are an object list in index order (index 1 first); each
// answers the form-data interface (FormDataInfo, FormData, SetFormData).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

namespace card_data {

// What a walk hands over for one stored item whose form item exists: the
// item, its index, a list (not owning) of its objects or nil when it has
// none, its data and the data's size. A non-zero answer ends the walk.
using ItemVisitor =
    std::function<uint32_t(RAMReference item, uint32_t index, RAMReference objects, const uint8_t* data, uint32_t size)>;

// Walks the card data against the items; answers the first non-zero
// visitor answer, else 0 (also without items or card data). Stored items
// whose form item does not exist are passed over. Damaged card data is
// walked only as far as its items fit (CardDataFormat.h's ReadLayout).
uint32_t EachItem(RAMReference card, RAMReference items, const ItemVisitor& visitor);

// The card-data bytes after the extra list (a copy), and how many trailing
// entries of the extra list they own.
std::vector<uint8_t> Bytes(RAMReference card);
uint32_t ObjectCount(RAMReference card);

struct StoreOutcome {
  bool stored = false;       // false: nothing was written
  bool textEntered = false;  // a text item had something to store
};
// Writes the items into the card's card data, replacing what was there:
// the old card-data objects are destroyed, each item's objects are stored
// as shared copies near the card. Items that no longer exist are replaced
// by nil in the list. With suppressCardData set and no text item holding
// anything, nothing changes. More objects in all than the 16-bit total
// counts are refused: nothing changes.
//
// The copier makes each stored object's copy near the card: a shared copy
// normally; a world without shared-object tables passes a plain copier.
using ObjectCopier = RAMReference (*)(RAMReference object, RAMReference near);
RAMReference SharedCopyNear(RAMReference object, RAMReference near);
StoreOutcome Store(RAMReference card, RAMReference items, bool suppressCardData,
                   ObjectCopier copier = SharedCopyNear);

// Pours the card data into the items: each stored item's form item gets
// SetFormData with its objects and data; every existing item of the list
// that got nothing is emptied (SetFormData (nil, nil, 0)), however many
// items the list holds. With skipText, items that have text are emptied
// instead of filled.
void Extract(RAMReference card, RAMReference items, bool skipText = false);

}  // namespace card_data
