#pragma once
// An ordered list of callbacks: the notifications by which the game's parts meet (state lists, scene
// events, score events).
//
// - Callbacks run in the order they were added.
// - Add or Remove while the list is being invoked is safe: a callback removed before its turn does not
//   run; a callback added during an invoke first runs on the next Invoke.
// - Invoke is re-entrant. A callback that changes state and so invokes another list (or this one) runs
//   that list to the end at once, before the rest of the present list: natural nesting, no queueing.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using CallbackId = std::uint64_t;

template <typename... Args>
class CallbackList {
 public:
  using Callback = std::function<void(Args...)>;

  CallbackList() = default;
  CallbackList(const CallbackList&) = delete;
  CallbackList& operator=(const CallbackList&) = delete;

  // Returns an id for Remove. An empty function is ignored (id 0).
  CallbackId Add(Callback callback) {
    if (!callback) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = ++lastId_;
    entry->callback = std::move(callback);
    entries_.push_back(std::move(entry));
    return lastId_;
  }

  // Returns whether the id was in the list.
  bool Remove(CallbackId id) {
    for (auto& entry : entries_) {
      if (entry->id == id && !entry->removed) {
        entry->removed = true;
        ++removedCount_;
        Compact();
        return true;
      }
    }
    return false;
  }

  void Clear() {
    for (auto& entry : entries_) {
      if (!entry->removed) {
        entry->removed = true;
        ++removedCount_;
      }
    }
    Compact();
  }

  int Count() const { return static_cast<int>(entries_.size()) - removedCount_; }
  bool Empty() const { return Count() == 0; }

  void Invoke(Args... args) {
    ++invokeDepth_;
    // Entries live on the heap, so a callback that adds to the list never moves the function running.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
      Entry* entry = entries_[i].get();
      if (!entry->removed) entry->callback(args...);
    }
    --invokeDepth_;
    Compact();
  }

 private:
  struct Entry {
    CallbackId id = 0;
    Callback callback;
    bool removed = false;
  };

  // Removed entries are dropped only when no invoke is running, so indices stay valid meanwhile.
  void Compact() {
    if (invokeDepth_ > 0 || removedCount_ == 0) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    removedCount_ = 0;
  }

  std::vector<std::unique_ptr<Entry>> entries_;
  CallbackId lastId_ = 0;
  int removedCount_ = 0;
  int invokeDepth_ = 0;
};

}  // namespace engine
