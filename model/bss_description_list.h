// The scan result list: merges the adapter's BSSID-list answers into
// validated entries, ages old ones out and folds repeated ad hoc sightings.
#pragma once

#include <cstdint>
#include <vector>

#include "model/bss_description.h"
#include "platform/bytes.h"
#include "platform/clock.h"

class CBSSDescriptionList {
 public:
  explicit CBSSDescriptionList(const Clock& clock);
  CBSSDescriptionList(const CBSSDescriptionList&) = delete;
  CBSSDescriptionList& operator=(const CBSSDescriptionList&) = delete;
  virtual ~CBSSDescriptionList();

  // Filters the adapter supplies; the list on its own accepts nothing.
  virtual bool IsValidNetworkType(uint32_t type);
  virtual bool IsValidChannel(uint8_t channel);

  // `count` is the answer's NumberOfItems; `records` the bytes after it,
  // bounded by the bytes the adapter received. Records are walked by their
  // Length and never read outside `records`.
  virtual void UpdateFromBssidList(uint32_t count, ByteSpan records);
  virtual void UpdateFromBssidListEx(uint32_t count, ByteSpan records);

  virtual int GetCount() const;
  virtual int FindEntry(int start, int a, int b);  // never matches: -1
  virtual int FindByBssid(const uint8_t mac[6]) const;
  // An index out of range yields entry 0; on an empty list an empty entry is
  // appended first, so there is always an entry to return.
  virtual CBSSDescription& GetAt(int index);

 protected:
  const Clock& clock_;

 private:
  enum class RecordForm { kPlain, kExtended };

  void Merge(uint32_t count, ByteSpan records, RecordForm form);
  bool Accepts(ByteSpan record);
  void AppendEntry(ByteSpan record, RecordForm form);
  // Aging and folding only mark entries; one pass then removes them all,
  // so each surviving entry moves at most once per merge.
  void MarkAged();
  void MarkFoldedAdHoc();
  void RemoveMarked();

  std::vector<CBSSDescription> entries_;
  std::vector<uint8_t> removed_;  // marks, parallel to entries_; kept to reuse the allocation
};
