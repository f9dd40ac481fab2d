/*
 * Implements the out-of-line parts of the record model: the block slab's chunk handling, the base
 * record's default slots, and the releases that keep the list pool and the four record pools in
 * step. A chunk lives on the `room_` list from when it is made until it is retired. `find_record`
 * is the one way a handle reaches a record: it looks the handle up in each record pool in turn.
 */
#include "object/mx_List.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#include <nlohmann/json.hpp>

#include "object/TrackDetail.h"
#include "object/VOXPAIR_Tracks.h"
#include "object/mx_Midi.h"
#include "object/mx_Peak.h"
#include "object/mx_record.h"

namespace mx_object {

// Pre-faults large writable ranges on Linux, using only whole pages. With 4096-byte pages, begin
// 0x1010 and 3 MiB give first 0x2000 and last 0x301000; a range shorter than one whole page
// returns at the `last <= first` test.
void map_ahead(void* begin, size_t bytes) noexcept {
#if defined(__linux__)
  constexpr size_t WORTH = size_t{2} << 20;  // below this, faulting page by page costs little
  if (bytes < WORTH) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(page - 1);
  if (last <= first) return;
  void* const at = reinterpret_cast<void*>(first);
  // A kernel without either advice refuses it, and the pages then come as they are used.
#if defined(MADV_HUGEPAGE)
  madvise(at, last - first, MADV_HUGEPAGE);
#endif
#if defined(MADV_POPULATE_WRITE)
  madvise(at, last - first, MADV_POPULATE_WRITE);
#endif
#else
  (void)begin, (void)bytes;
#endif
}

block_slab::chunk* block_slab::add_chunk() {
  // Blocks start past the header, at the alignment of any field.
  constexpr size_t first = (sizeof(chunk) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                           alignof(std::max_align_t);
  // The size test keeps `planned_ * size_` from overflowing. With nothing planned, `wanted` is
  // just the header, and the clamp raises it to CHUNK_BYTES.
  const size_t wanted = planned_ < size_t(-1) / size_ ? first + planned_ * size_ : LARGEST_CHUNK;
  const size_t bytes = std::clamp(wanted, CHUNK_BYTES, LARGEST_CHUNK);
  void* memory = std::malloc(bytes);
  if (!memory) throw std::bad_alloc();
  const bool large = bytes > CHUNK_BYTES;
  auto* c = new (memory) chunk{this, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, large};
  c->unused = static_cast<char*>(memory) + first;
  c->end = static_cast<char*>(memory) + bytes;
  const size_t capacity = static_cast<size_t>(c->end - c->unused) / size_;
  // Records the blocks this chunk covers, so the next chunk is sized only for what is still
  // planned; `min` stops it from going below zero.
  planned_ -= std::min(planned_, capacity);
  if (large) map_ahead(c->unused, static_cast<size_t>(c->end - c->unused));
  // The whole block area is poisoned until blocks are handed out; only the header stays readable.
  MX_POISON(c->unused, static_cast<size_t>(c->end - c->unused));
  list(c);
  ++chunks_;
  return c;
}

// Puts the chunk at the head of the doubly linked `room_` list.
void block_slab::list(chunk* c) noexcept {
  c->prev = nullptr;
  c->next = room_;
  if (room_) room_->prev = c;
  room_ = c;
  c->listed = true;
}

void block_slab::unlist(chunk* c) noexcept {
  (c->prev ? c->prev->next : room_) = c->next;
  if (c->next) c->next->prev = c->prev;
  c->prev = c->next = nullptr;
  c->listed = false;
}

void block_slab::retire(chunk* c) noexcept {
  unlist(c);
  // Unpoisons from the header to the end, since free may touch the whole allocation.
  MX_UNPOISON(c, static_cast<size_t>(c->end - reinterpret_cast<char*>(c)));
  std::free(c);
  --chunks_;
}

pool_of<mx_List::record_list> mx_List::mxList_pool;

// Base defaults: no key info, an int 0 value, a JSON null, no fields present and no field copied.
std::pair<std::string, std::string> mx_List::get_key_info(int) { return {}; }
PoolValue mx_List::get_value(std::string) { return PoolValue(); }
void mx_List::set_value(std::string, PoolValue) {}
nlohmann::json mx_List::to_json() { return nullptr; }
unsigned mx_List::present_fields() const { return 0; }
void mx_List::add_present_keys(std::vector<std::pair<const char*, const char*>>&) const {}
bool mx_List::copy_field(const char*, const char*, void*) const { return false; }

unsigned long long mx_List::create_mxlist_array() { return create_pooled(mxList_pool); }

bool mx_List::release_mxList(unsigned long long listHandle) {
  const auto entry = mxList_pool.find(listHandle);
  if (entry == mxList_pool.end() || !entry->second) return false;
  // Each element is looked up before it is called: whatever a list may hold, only a
  // live pooled record is ever called through.
  for (mx_List* element : *entry->second) {
    // Elements that no record pool holds are skipped rather than released.
    if (mx_List* record = find_record(handle_of(element))) record->release_inpool();
  }
  // Erasing drops the pool's shared_ptr, which ends the vector itself.
  mxList_pool.erase(entry);
  return true;
}

mx_List* mx_List::find_record(unsigned long long handle) {
  if (mx_List* found = pooled(TrackDetail::pool, handle)) return found;
  if (mx_List* found = pooled(mx_Midi::pool, handle)) return found;
  if (mx_List* found = pooled(mx_Peak::pool, handle)) return found;
  return pooled(VOXPAIR_Tracks::pool, handle);
}

bool mx_List::release_record(unsigned long long handle) {
  mx_List* record = find_record(handle);
  if (!record) return false;
  // Removes every occurrence from every list before `release_inpool`, so no list keeps the
  // record's address.
  for (auto& entry : mxList_pool) {
    if (record_list* list = entry.second.get())
      list->erase(std::remove(list->begin(), list->end(), record), list->end());
  }
  record->release_inpool();
  return true;
}

size_t mx_List::pooled_count() {
  return mxList_pool.size() + TrackDetail::pool.size() + mx_Midi::pool.size() + mx_Peak::pool.size() +
         VOXPAIR_Tracks::pool.size();
}

}  // namespace mx_object
