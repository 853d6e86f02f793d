#include "BuildingBlocks/Graphics/PathScanConversion.h"

#include <algorithm>
#include <cstdint>

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathBuffers.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

// Records and inversion buffers taken beyond the first ones (host state,
// for tests).
uint32_t scanConvertAllocations = 0;

using Wide = __int128;

// Rounds n / d to nearest, halves up (d > 0).
Wide RoundDivide(Wide n, Wide d) {
  Wide q = n / d, r = n % d;
  if (r < 0) {
    q -= 1;
    r += d;
  }
  if (2 * r >= d) q += 1;
  return q;
}

// A record's column and change per row are 16.16 words: a value beyond them
// (an edge more than 32,767 pixels away, or crossing that many in a row) is
// pinned at the nearer end, which lies outside every clip, and the record is
// placed again from its edge at each row until it comes within reach.
constexpr int32_t kPinnedLeft = INT32_MIN, kPinnedRight = INT32_MAX;
int32_t Pinned(Wide value) { return int32_t(std::clamp<Wide>(value, kPinnedLeft, kPinnedRight)); }
bool IsPinned(int32_t value) { return value == kPinnedLeft || value == kPinnedRight; }

// The record's fields.
class Active : public PathScanConvertSegment {
 public:
  using PathScanConvertSegment::PathScanConvertSegment;
  Active Next() const { return Active(AddressAt(nextOffset)); }
  void SetNext(Address next) const { SetAddressAt(nextOffset, next); }
  PathSegment Segment() const {
    auto at = [this](uint32_t i) { return int32_t(Word(segmentOffset.At(i))); };
    return {{at(0), at(1)}, {at(2), at(3)}};
  }
  void SetSegment(const PathSegment& s) const {
    SetWord(segmentOffset.At(0), uint32_t(s.l.h));
    SetWord(segmentOffset.At(1), uint32_t(s.l.v));
    SetWord(segmentOffset.At(2), uint32_t(s.g.h));
    SetWord(segmentOffset.At(3), uint32_t(s.g.v));
  }
  int32_t Horizontal() const { return int32_t(Word(horizontalOffset)); }
  void SetHorizontal(int32_t h) const { SetWord(horizontalOffset, uint32_t(h)); }
  int32_t Delta() const { return int32_t(Word(deltaOffset)); }
  void SetDelta(int32_t d) const { SetWord(deltaOffset, uint32_t(d)); }
  int32_t Column() const { return Horizontal() >> 16; }
};

struct Procedures {
  ScanBlitProcedure blit;
  ScanLockProcedure lock;
  ScanLockProcedure unlock;
  void* context;

  void Lock() const {
    if (lock != nullptr) lock(context);
  }
  void Unlock() const {
    if (unlock != nullptr) unlock(context);
  }
};

// Everything one conversion holds: the active list (in scan order), the
// free records and the inversion buffer.
class ScanState {
 public:
  ScanState(RAMReference path, Dot origin, PixelDot resolution, PixelDot offset, PixelBox clip, Procedures procs)
      : path_(path), origin_(origin), res_(resolution), offset_(offset), clip_(clip), procs_(procs) {}

  void Run();

 private:
  PathSegment EdgeAt(uint32_t index) const { return PathEdge(edges_ + kPathEdgeSize * index).Segment(); }
  // The edges' address, fetched again after anything that may move memory.
  void FetchEdges() { edges_ = Object_PeekExtra(path_); }
  int64_t SampleOfRow(int32_t row) const {
    return (int64_t(row) - offset_.v) * res_.v + origin_.v + res_.v / 2;
  }
  Active TakeRecord();
  void EnsureInversions(uint32_t entries);
  void Insert(Active record);
  void RemoveEnded(int64_t y);
  void TakeIn(int64_t y);
  int32_t HorizontalAt(const PathSegment& s, int64_t y) const;
  int32_t DeltaOf(const PathSegment& s) const;
  uint32_t BandHeight(int64_t y, int32_t row) const;
  void CallBlitProc(uint32_t rows);
  // To the sample row `rows` below y.
  void Step(int64_t y, uint32_t rows);
  void Release();

  RAMReference path_;
  Dot origin_;
  PixelDot res_, offset_;
  PixelBox clip_;
  Procedures procs_;
  Address edges_ = kNilAddress;
  uint32_t edgeCount_ = 0;
  uint32_t nextEdge_ = 0;
  Address active_ = kNilAddress;
  Address free_ = kNilAddress;
  uint32_t activeCount_ = 0;
  Address taken_[2] = {};  // the first record and the first inversion buffer
  Address inversions_ = kNilAddress;
  uint32_t capacity_ = 0;  // entries
  // Records beyond the first, for the release (a list through their own
  // next words would be lost when they are on the active or free list).
  Address extraRecords_ = kNilAddress;
};

Active ScanState::TakeRecord() {
  if (!free_.IsNil()) {
    Active record(free_);
    free_ = record.Next().GetAddress();
    return record;
  }
  // A new record may move memory: the caller's storage is let go around it.
  procs_.Unlock();
  ++scanConvertAllocations;
  // Each extra record carries one more word chaining it for the release.
  Address block = NewPathBuffer(int32_t(PathScanConvertSegment::size + 4));
  procs_.Lock();
  FetchEdges();
  Board::Store32(block + PathScanConvertSegment::size, extraRecords_.Value());
  extraRecords_ = block;
  return Active(block);
}

void ScanState::EnsureInversions(uint32_t entries) {
  if (entries <= capacity_) return;
  uint32_t capacity = std::max(entries, 2 * capacity_);
  procs_.Unlock();
  ++scanConvertAllocations;
  Address buffer = NewPathBuffer(int32_t(2 * capacity));
  procs_.Lock();
  FetchEdges();
  if (inversions_ != taken_[1]) DestroyPathBuffer(inversions_);
  inversions_ = buffer;
  capacity_ = capacity;
}

// Inserts in scan order of the edges.
void ScanState::Insert(Active record) {
  PathSegment s = record.Segment();
  Address previous = kNilAddress;
  for (Active at(active_); !at.GetAddress().IsNil(); at = at.Next()) {
    int order = ScanOrder(s, at.Segment());
    if (order == kAbeforeB) break;
    if (order == kAequalsB && record.Horizontal() <= at.Horizontal()) break;
    previous = at.GetAddress();
  }
  if (previous.IsNil()) {
    record.SetNext(active_);
    active_ = record.GetAddress();
  } else {
    Active p(previous);
    record.SetNext(p.Next().GetAddress());
    p.SetNext(record.GetAddress());
  }
  ++activeCount_;
}

void ScanState::RemoveEnded(int64_t y) {
  Address previous = kNilAddress;
  for (Active at(active_); !at.GetAddress().IsNil();) {
    Active next = at.Next();
    if (at.Segment().g.v <= y) {
      if (previous.IsNil()) {
        active_ = next.GetAddress();
      } else {
        Active(previous).SetNext(next.GetAddress());
      }
      at.SetNext(free_);
      free_ = at.GetAddress();
      --activeCount_;
    } else {
      previous = at.GetAddress();
    }
    at = next;
  }
}

void ScanState::TakeIn(int64_t y) {
  while (nextEdge_ < edgeCount_) {
    PathSegment s = EdgeAt(nextEdge_);
    if (s.l.v > y) return;
    ++nextEdge_;
    if (IsHorizontal(s) || s.g.v <= y) continue;
    Active record = TakeRecord();
    s = EdgeAt(nextEdge_ - 1);  // fetched again if the path moved
    record.SetSegment(s);
    record.SetHorizontal(HorizontalAt(s, y));
    record.SetDelta(DeltaOf(s));
    Insert(record);
  }
}

// The edge's column at the sample, in raster pixels 16.16, rounded once.
int32_t ScanState::HorizontalAt(const PathSegment& s, int64_t y) const {
  Wide dv = Wide(s.g.v) - s.l.v, dh = Wide(s.g.h) - s.l.h;
  Wide numerator = ((Wide(s.l.h) - origin_.h) * dv + dh * (Wide(y) - s.l.v)) * 65536;
  return Pinned(RoundDivide(numerator, dv * res_.h) + Wide(offset_.h) * 65536 + 0x8000);
}

// The change per raster row: (dh / dv) rows of vres units, in pixels of hres
// units.
int32_t ScanState::DeltaOf(const PathSegment& s) const {
  if (IsVertical(s)) return 0;
  Wide dv = Wide(s.g.v) - s.l.v, dh = Wide(s.g.h) - s.l.h;
  return Pinned(RoundDivide(dh * res_.v * 65536, dv * res_.h));
}

// One row, unless every edge that reaches the next row is vertical: then
// all rows up to the next edge's start or an active edge's end.
uint32_t ScanState::BandHeight(int64_t y, int32_t row) const {
  int64_t limit = int64_t(clip_.bottom - row) * res_.v + y;  // past the clip
  if (nextEdge_ < edgeCount_) limit = std::min<int64_t>(limit, EdgeAt(nextEdge_).l.v);
  for (Active at(active_); !at.GetAddress().IsNil(); at = at.Next()) {
    int32_t bottom = at.Segment().g.v;
    if (!IsVertical(at.Segment()) && bottom > y + res_.v) return 1;
    limit = std::min<int64_t>(limit, bottom);
  }
  // The rows whose samples lie in [y, limit).
  int64_t rows = limit <= y ? 1 : (limit - y - 1) / res_.v + 1;
  return uint32_t(std::clamp<int64_t>(rows, 1, clip_.bottom - row));
}

void ScanState::CallBlitProc(uint32_t rows) {
  EnsureInversions(activeCount_ + 2);
  uint32_t count = 0;
  bool inside = false;
  Active at(active_);
  for (; !at.GetAddress().IsNil() && at.Column() < clip_.left; at = at.Next()) inside = !inside;
  // Columns never decrease along the list: where rounding brings two
  // meeting edges out of order, the run between them is empty.
  int32_t floor = clip_.left;
  auto append = [&](int32_t column) {
    column = std::max(column, floor);
    floor = column;
    if (count > 0 && int16_t(Board::Load16(inversions_ + 2 * (count - 1))) == column) {
      --count;  // an empty run vanishes
    } else {
      Board::Store16(inversions_ + 2 * count++, uint16_t(int16_t(column)));
    }
  };
  if (inside) append(clip_.left);
  for (; !at.GetAddress().IsNil() && at.Column() < clip_.right; at = at.Next()) {
    append(at.Column());
    inside = !inside;
  }
  if (inside) append(clip_.right);
  uint32_t runs = count / 2;
  procs_.blit(runs == 0 ? kNilAddress : inversions_, runs, rows, procs_.context);
}

void ScanState::Step(int64_t y, uint32_t rows) {
  Address previous = kNilAddress;
  for (Active at(active_); !at.GetAddress().IsNil(); at = at.Next()) {
    int32_t delta = at.Delta();
    if (delta != 0) {
      int32_t h = IsPinned(at.Horizontal()) || IsPinned(delta)
                      ? HorizontalAt(at.Segment(), y + int64_t(rows) * res_.v)
                      : Pinned(Wide(at.Horizontal()) + Wide(delta) * rows);
      // Rounding must not carry an edge moving left past a vertical one
      // just before it.
      if (delta < 0 && !previous.IsNil()) {
        Active p(previous);
        if (p.Delta() == 0 && h < p.Horizontal()) h = p.Horizontal();
      }
      at.SetHorizontal(h);
    }
    previous = at.GetAddress();
  }
}

void ScanState::Release() {
  while (!extraRecords_.IsNil()) {
    Address next(Board::Load32(extraRecords_ + PathScanConvertSegment::size));
    DestroyPathBuffer(extraRecords_);
    extraRecords_ = next;
  }
  if (inversions_ != taken_[1]) DestroyPathBuffer(inversions_);
  DestroyPathBuffer(taken_[1]);
  DestroyPathBuffer(taken_[0]);
}

void ScanState::Run() {
  edgeCount_ = SegmentCount(path_);
  if (edgeCount_ == 0 || clip_.top >= clip_.bottom || clip_.left >= clip_.right) return;
  // The first record and an inversion buffer for a few edges are taken
  // before anything is locked.
  taken_[0] = NewPathBuffer(int32_t(PathScanConvertSegment::size));
  free_ = taken_[0];
  Board::Store32(free_, 0);
  capacity_ = 64;
  taken_[1] = inversions_ = NewPathBuffer(int32_t(2 * capacity_));
  struct Guard {
    ScanState* state;
    ~Guard() { state->Release(); }
  } guard{this};
  procs_.Lock();
  FetchEdges();
  int32_t row = clip_.top;
  while (row < clip_.bottom) {
    int64_t y = SampleOfRow(row);
    RemoveEnded(y);
    TakeIn(y);
    if (active_.IsNil() && nextEdge_ == edgeCount_) break;  // nothing below
    uint32_t rows = BandHeight(y, row);
    CallBlitProc(rows);
    Step(y, rows);
    row += int32_t(rows);
  }
  procs_.Unlock();
}

}  // namespace

void ScanConvert(RAMReference path, Dot origin, PixelDot resolution, PixelDot offset, PixelBox clip,
                 ScanBlitProcedure blit, ScanLockProcedure lock, ScanLockProcedure unlock, void* context) {
  if ((lock == nullptr) != (unlock == nullptr)) {
    if constexpr (kSimulatorBuild)
      ReportComplaint(__FILE__, __LINE__, "ScanConvert must have both lock and unlock functions, or neither");
    return;
  }
  Procedures procs{blit, lock, unlock, context};
  if (PathComplexityOf(path) == PathComplexity::complex) {
    ScanState(path, origin, resolution, offset, clip, procs).Run();
    return;
  }
  if (PathComplexityOf(path) == PathComplexity::empty) return;
  Box b = PathBoundsOf(path);
  PixelBox r{int16_t(std::clamp(MapToRaster(b.left - origin.h, resolution.h) + offset.h, -32768, 32767)),
             int16_t(std::clamp(MapToRaster(b.top - origin.v, resolution.v) + offset.v, -32768, 32767)),
             int16_t(std::clamp(MapToRaster(b.right - origin.h, resolution.h) + offset.h, -32768, 32767)),
             int16_t(std::clamp(MapToRaster(b.bottom - origin.v, resolution.v) + offset.v, -32768, 32767))};
  r = {std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
       std::min(r.bottom, clip.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return;
  struct Run {
    Address at = NewPathBuffer(4);
    ~Run() { DestroyPathBuffer(at); }
  } run;
  Board::Store16(run.at, uint16_t(r.left));
  Board::Store16(run.at + 2, uint16_t(r.right));
  procs.Lock();
  if (r.top > clip.top) blit(kNilAddress, 0, uint32_t(r.top - clip.top), context);
  blit(run.at, 1, uint32_t(r.bottom - r.top), context);
  procs.Unlock();
}

void ScanConvert2(RAMReference path, RAMReference second, Dot origin, PixelDot resolution, PixelDot offset,
                  PixelBox clip, ScanBlitProcedure blit, ScanLockProcedure lock, ScanLockProcedure unlock,
                  void* context) {
  if constexpr (kSimulatorBuild) DebugNote("not yet implemented");
  RAMReference both = NewEmptyPath();
  SectPath(both, path, second);
  ScanConvert(both, origin, resolution, offset, clip, blit, lock, unlock, context);
}

uint32_t ScanConvertAllocations() { return scanConvertAllocations; }
