// What the record types share: each declares its cells and one ordered table of its
// keys; the lookups, sizes and conversions below are written once over that table.
#pragma once

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "object/mx_List.h"

// Blocks given back to a slab are poisoned under AddressSanitizer, so a field read
// through a cell whose block is gone is reported as it would be for freed memory.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MX_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define MX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define MX_POISON(p, n) ((void)(p), (void)(n))
#define MX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

struct MediaTrack;

namespace mx_object {

// How fields are stored. All the fields a record declares live together in one block,
// and the record keeps one pointer to it: no operation gives one record's field to
// another record, so a field never needs a place of its own. Each copy of a record is
// one hold on the block, and the block is destroyed when its last hold goes. Where each
// key's field sits in the block follows from the record's one table of keys, and the
// block keeps the presence of all of its fields in one word, so a block costs its
// fields and eight bytes.
//
// Records, their copies and their blocks are made, copied and destroyed on the host's
// main thread only (scripts and the host call the plug-in there), so holds are plain
// counters and the slabs below have no lock.
struct block_header {
  std::uint32_t holds;
  std::uint32_t place;  // the chunk's distance in 8-byte units above 8 bits of presence

  static constexpr unsigned PRESENCE_BITS = 8;
  static constexpr std::uint32_t PRESENCE = (1u << PRESENCE_BITS) - 1;

  block_header(std::uint32_t chunk_units) noexcept : holds(1), place(chunk_units << PRESENCE_BITS) {}
  size_t chunk_offset() const noexcept { return size_t{place >> PRESENCE_BITS} * 8; }
};

// Blocks of one layout, cut from chunks. A block finds its chunk through its offset, and
// the chunk knows its slab, so a block is given back to the slab it came from whichever
// image's code releases it. A chunk all of whose blocks are back is returned to the
// system, except one small chunk with room, kept so that a record made and dropped in
// turn allocates nothing.
class block_slab {
 public:
  static constexpr size_t CHUNK_BYTES = size_t{1} << 16;      // the usual chunk
  static constexpr size_t LARGEST_CHUNK = size_t{32} << 20;  // for a long list announced

  constexpr block_slab(size_t size, void (*destroy)(block_header*) noexcept) : size_(size), destroy_(destroy) {}
  block_slab(const block_slab&) = delete;
  block_slab& operator=(const block_slab&) = delete;

  // Raw room for one block and the distance its header keeps, in 8-byte units; throws
  // std::bad_alloc when no chunk can be had.
  struct room {
    void* at;
    std::uint32_t chunk_units;
  };
  room take();
  // Destroys the block's fields and gives its room back.
  static void give(block_header* block) noexcept;

  // Announces about `blocks` more blocks to come at once: the chunks cut for them are
  // larger and mapped in one go, rather than page by page as they are first written.
  // Only a size hint; it never allocates by itself.
  void expect(size_t blocks) noexcept { planned_ = blocks; }

  // Chunks taken from the system and not yet returned.
  size_t chunks() const noexcept { return chunks_; }

 private:
  struct chunk;
  chunk* add_chunk();
  void list(chunk* c) noexcept;
  void unlist(chunk* c) noexcept;
  void retire(chunk* c) noexcept;

  size_t size_;
  void (*destroy_)(block_header*) noexcept;
  chunk* room_ = nullptr;  // chunks with a free block; blocks are taken from the first
  size_t planned_ = 0;     // blocks announced and not yet given a chunk
  size_t chunks_ = 0;
};

// Asks the system to map [begin, begin + bytes) at once, in large pages where it can:
// for a buffer about to be filled whole. Advice only; nothing is written.
void map_ahead(void* begin, size_t bytes) noexcept;

// A chunk starts with this header; its blocks follow.
struct block_slab::chunk {
  block_slab* owner;
  chunk* prev;      // among the owner's chunks with room
  chunk* next;
  void* free;       // blocks given back, each linked through its first word
  char* unused;     // blocks never handed out start here
  char* end;
  size_t live;      // blocks handed out and not given back
  bool listed;      // in the owner's list of chunks with room
  bool large;       // cut for an announced list: returned to the system once empty
};

inline block_slab::room block_slab::take() {
  chunk* c = room_ ? room_ : add_chunk();
  void* block;
  if (c->free) {
    block = c->free;
    MX_UNPOISON(block, size_);
    c->free = *static_cast<void**>(block);
  } else {
    block = c->unused;
    c->unused += size_;
    MX_UNPOISON(block, size_);
  }
  ++c->live;
  if (!c->free && static_cast<size_t>(c->end - c->unused) < size_) unlist(c);
  return {block, static_cast<std::uint32_t>((static_cast<char*>(block) - reinterpret_cast<char*>(c)) / 8)};
}

inline void block_slab::give(block_header* block) noexcept {
  auto* c = reinterpret_cast<chunk*>(reinterpret_cast<char*>(block) - block->chunk_offset());
  block_slab& slab = *c->owner;
  slab.destroy_(block);
  *reinterpret_cast<void**>(block) = c->free;
  c->free = block;
  MX_POISON(block, slab.size_);
  --c->live;
  if (!c->listed) slab.list(c);
  if (c->live == 0 && (c->large || slab.room_ != c || c->next)) slab.retire(c);
}

// The fields of types T..., in key order, as one block.
template <class... T>
struct field_block : block_header {
  std::tuple<T...> values;

  explicit field_block(std::uint32_t chunk_units) noexcept : block_header(chunk_units) {}

  static void destroy(block_header* block) noexcept { static_cast<field_block*>(block)->~field_block(); }

  static_assert(sizeof...(T) > 0 && sizeof...(T) <= block_header::PRESENCE_BITS, "one presence bit per field");
  static_assert(alignof(std::tuple<T...>) >= 8, "blocks lie on 8-byte units of their chunk");
  static_assert(block_slab::LARGEST_CHUNK / 8 < (size_t{1} << (32 - block_header::PRESENCE_BITS)),
                "a block's distance to its chunk fits its header");
  static_assert(sizeof(std::tuple<T...>) + sizeof(block_header) < block_slab::CHUNK_BYTES / 4,
                "a block must fit a chunk several times");
};

// The slab of one block layout. Constant-initialised and never destroyed, so records
// that pools still hold while the image unloads give their blocks back safely.
template <class Block>
inline block_slab slab_of{sizeof(Block), &Block::destroy};

// A record's hold on its block of fields. Copies of a record share the block, so
// copying the hold shares it; there is deliberately no move, which would leave the
// source without fields.
class field_hold {
 public:
  // A new block of the layout Block, its fields empty and absent.
  template <class Block>
  static field_hold make() {
    const block_slab::room room = slab_of<Block>.take();
    return field_hold(new (room.at) Block(room.chunk_units));
  }

  field_hold(const field_hold& other) noexcept : block_(other.block_) { ++block_->holds; }
  field_hold& operator=(const field_hold& other) noexcept {
    ++other.block_->holds;  // first: the two may already share the block
    drop();
    block_ = other.block_;
    return *this;
  }
  ~field_hold() { drop(); }

  // Bit i set when the i-th field is present.
  unsigned presence_bits() const noexcept { return block_->place & block_header::PRESENCE; }

  // Field I of the block, whose layout the caller names.
  template <size_t I, class Block>
  auto field() const noexcept {
    auto& value = std::get<I>(static_cast<Block*>(block_)->values);
    return mx_LitsItem_inner<std::decay_t<decltype(value)>>{value, presence(block_->place, 1u << I)};
  }

 private:
  explicit field_hold(block_header* block) noexcept : block_(block) {}
  void drop() noexcept {
    if (--block_->holds == 0) block_slab::give(block_);
  }

  block_header* block_;
};

// The type name scripts see for a field, and the PoolValue alternative that carries it.
template <class T>
struct cell_traits;
template <>
struct cell_traits<std::string> {
  static constexpr const char* name = "string";
  using pooled = std::string;
};
template <>
struct cell_traits<MediaTrack*> {
  static constexpr const char* name = "MediaTrack*";
  using pooled = void*;
};
template <>
struct cell_traits<double> {
  static constexpr const char* name = "double";
  using pooled = double;
};
template <>
struct cell_traits<int> {
  static constexpr const char* name = "int";
  using pooled = int;
};

// One key of a record type: its name and the type of its field.
template <class T>
struct field_key {
  const char* key;
  bool from_lua;  // read by set_value_from_luatable
};

template <class T>
constexpr field_key<T> key(const char* name, bool from_lua = true) {
  return {name, from_lua};
}
inline constexpr bool not_from_lua = false;

// The block layout of a table of keys.
template <class Keys>
struct block_for;
template <class... T>
struct block_for<std::tuple<field_key<T>...>> {
  using type = field_block<T...>;
};

// The operations of a record type R, which lists its keys in order as
//   static constexpr auto fields() { return std::make_tuple(key<std::string>("Name"), ...); }
// reaches the field of its i-th key as cell<i>(), and declares `static pool_of<R> pool;`.
template <class R>
class record : public mx_List {
 public:
  // Calls visit(key, cell) on each field in key order until one returns true; tells
  // whether one did. Cells are shared, so a const record still reaches writable cells.
  template <class Visit>
  bool find_field(Visit&& visit) const {
    return visit_fields(visit, std::make_index_sequence<std::tuple_size_v<decltype(R::fields())>>());
  }

  // The field of the I-th key.
  template <size_t I>
  auto cell() const noexcept {
    return fields_.template field<I, block_t<>>();
  }

  // Room for `more` records at the end of `list` and for their cells, for a list that
  // is filled at once.
  static void reserve(std::vector<R>& list, size_t more) {
    list.reserve(list.size() + more);
    map_ahead(list.data() + list.size(), more * sizeof(R));
    slab_of<block_t<>>.expect(more);
  }

  void pushvalue(lua_State* L) const override {
    if (const auto push = lua_conversion<R>::push) push(static_cast<const R&>(*this), L);
  }
  void set_value_from_luatable(lua_State* L, int index) override {
    if (const auto read = lua_conversion<R>::read) read(static_cast<R&>(*this), L, index);
  }

  void release_inpool() override {
    const unsigned long long own = handle;
    R::pool.erase(own);  // may destroy *this: nothing is touched afterwards
  }

  std::pair<std::string, std::string> get_key_info(int i) override {
    std::pair<std::string, std::string> info;
    int n = 0;
    const bool found = find_field([&](const auto& f, const auto& c) {
      if (!c.present || n++ != i) return false;
      info = {f.key, cell_traits<std::decay_t<decltype(c.value)>>::name};
      return true;
    });
    if (!found) throw std::out_of_range("out of range");
    return info;
  }

  int get_size() override { return static_cast<int>(std::bitset<32>(present_fields()).count()); }

  PoolValue get_value(std::string key) override {
    PoolValue out;
    find_field([&](const auto& f, const auto& c) {
      if (key != f.key) return false;
      using pooled = typename cell_traits<std::decay_t<decltype(c.value)>>::pooled;
      out = pool_value<pooled>(static_cast<pooled>(c.value));
      return true;
    });
    return out;
  }

  unsigned present_fields() const override { return fields_.presence_bits(); }

  void add_present_keys(std::vector<std::pair<const char*, const char*>>& keys) const override {
    find_field([&](const auto& f, const auto& c) {
      const char* type = cell_traits<std::decay_t<decltype(c.value)>>::name;
      const auto same = [&](const auto& k) { return std::strcmp(k.first, f.key) == 0 && std::strcmp(k.second, type) == 0; };
      if (c.present && std::none_of(keys.begin(), keys.end(), same)) keys.emplace_back(f.key, type);
      return false;
    });
  }

  bool copy_field(const char* key, const char* type, void* out) const override {
    return find_field([&](const auto& f, const auto& c) {
      using T = std::decay_t<decltype(c.value)>;
      if (!c.present || std::strcmp(key, f.key) != 0 || std::strcmp(type, cell_traits<T>::name) != 0) return false;
      if constexpr (std::is_same_v<T, std::string>) *static_cast<const char**>(out) = c.value.c_str();
      else *static_cast<T*>(out) = c.value;
      return true;
    });
  }

  void set_value(std::string key, PoolValue value) override {
    find_field([&](const auto& f, auto& c) {
      if (key != f.key) return false;
      using T = std::decay_t<decltype(c.value)>;
      if (const auto* held = std::get_if<typename cell_traits<T>::pooled>(&value)) c.value = static_cast<T>(*held);
      return true;
    });
  }

 protected:
  record() : fields_(field_hold::make<block_t<>>()) {}
  record(const record&) = default;
  record& operator=(const record&) = default;
  ~record() = default;

 private:
  // An alias template, as R is complete only once its own body is.
  template <class Self = R>
  using block_t = typename block_for<decltype(Self::fields())>::type;

  template <class Visit, size_t... I>
  bool visit_fields(Visit& visit, std::index_sequence<I...>) const {
    constexpr auto keys = R::fields();
    return ([&] {
      auto c = cell<I>();
      return visit(std::get<I>(keys), c);
    }() || ...);
  }

  field_hold fields_;
};

}  // namespace mx_object
