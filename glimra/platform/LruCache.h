#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>

namespace glimra {

// A map that keeps at most a given number of bytes of values and forgets the
// least recently used first. Each key carries its own hash (a member Hash),
// so that a probe of another type (Traits::Probe, also with Hash) finds an
// entry without building a key. Traits gives Same(key, key) and
// Same(probe, key). Not thread-safe: each cache says which thread owns it.
template <typename Key, typename Value, typename Traits>
class TLruCache {
 public:
  using Probe = typename Traits::Probe;

  explicit TLruCache(std::size_t capBytes) : cap_(capBytes) {}
  TLruCache(const TLruCache&) = delete;
  TLruCache& operator=(const TLruCache&) = delete;

  // The value for probe, now the most recently used; null when absent.
  Value* Find(const Probe& probe) {
    const auto it = index_.find(probe);
    if (it == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->value;
  }

  // Keeps value under key at a cost of bytes, evicting older entries until
  // the total fits; an entry that alone exceeds the cap is not kept.
  // Returns the stored value, or null when it was not kept.
  Value* Insert(Key key, Value value, std::size_t bytes) {
    if (bytes > cap_) return nullptr;
    if (const auto it = index_.find(&key); it != index_.end()) Erase(it->second);
    entries_.push_front(Node{std::move(key), std::move(value), bytes});
    index_.emplace(&entries_.front().key, entries_.begin());
    bytes_ += bytes;
    Trim();
    return &entries_.front().value;
  }

  // Adds to the cost of an entry that has grown, then trims the others.
  void Charge(const Probe& probe, std::size_t extra) {
    const auto it = index_.find(probe);
    if (it == index_.end()) return;
    entries_.splice(entries_.begin(), entries_, it->second);
    it->second->bytes += extra;
    bytes_ += extra;
    if (it->second->bytes > cap_) {
      Erase(it->second);
      return;
    }
    Trim();
  }

  void Clear() {
    index_.clear();
    entries_.clear();
    bytes_ = 0;
  }

  void SetCap(std::size_t capBytes) {
    cap_ = capBytes;
    Trim();
  }

  std::size_t Entries() const { return entries_.size(); }
  std::size_t Bytes() const { return bytes_; }
  std::size_t Cap() const { return cap_; }
  std::uint64_t Evictions() const { return evictions_; }

 private:
  struct Node {
    Key key;
    Value value;
    std::size_t bytes;
  };
  using Iterator = typename std::list<Node>::iterator;

  struct Hasher {
    using is_transparent = void;
    std::size_t operator()(const Key* key) const { return key->Hash; }
    std::size_t operator()(const Probe& probe) const { return probe.Hash; }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(const Key* a, const Key* b) const {
      return a->Hash == b->Hash && Traits::Same(*a, *b);
    }
    bool operator()(const Probe& a, const Key* b) const {
      return a.Hash == b->Hash && Traits::Same(a, *b);
    }
    bool operator()(const Key* a, const Probe& b) const { return (*this)(b, a); }
  };

  void Erase(Iterator node) {
    index_.erase(&node->key);
    bytes_ -= node->bytes;
    entries_.erase(node);
  }

  void Trim() {
    while (bytes_ > cap_ && !entries_.empty()) {
      Erase(std::prev(entries_.end()));
      ++evictions_;
    }
  }

  std::list<Node> entries_;  // most recently used first
  std::unordered_map<const Key*, Iterator, Hasher, Equal> index_;
  std::size_t cap_;
  std::size_t bytes_ = 0;
  std::uint64_t evictions_ = 0;
};

}  // namespace glimra
