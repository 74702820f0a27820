#include "content/record_arena.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using com::kelvane::glowtide::RecordArena;

// A record that counts how many of its kind are alive, of a few sizes: small
// ones many to a chunk, a large one beyond a chunk's share.
template <std::size_t N>
struct Record {
  static inline int alive = 0;
  explicit Record(int v) : value(v) {
    ++alive;
    payload.fill(static_cast<char>(v));
  }
  ~Record() { --alive; }
  int value;
  std::array<char, N> payload{};
};
using Small = Record<400>;
using Large = Record<20000>;

TEST(RecordArena, MakesSharedRecordsThatBehaveAsMadeShared) {
  RecordArena arena;
  std::shared_ptr<Small> small = arena.MakeShared<Small>(3);
  std::shared_ptr<Large> large = arena.MakeShared<Large>(4);
  EXPECT_EQ(small->value, 3);
  EXPECT_EQ(large->value, 4);
  EXPECT_EQ(small->payload.back(), 3);
  EXPECT_EQ(large->payload.back(), 4);
  EXPECT_EQ(small.use_count(), 1);
  std::shared_ptr<Small> copy = small;
  EXPECT_EQ(small.use_count(), 2);
  std::weak_ptr<Small> watcher = small;
  small.reset();
  EXPECT_EQ(Small::alive, 1);
  copy.reset();
  EXPECT_TRUE(watcher.expired());
  EXPECT_EQ(Small::alive, 0);
  large.reset();
  EXPECT_EQ(Large::alive, 0);
}

// Records made across many chunks outlive the arena, each kept by its own
// holders in whatever order they go, on whichever thread; the memory checker
// of the sanitizer build sees every chunk go back once and only once.
TEST(RecordArena, RecordsOutliveTheArenaAndGoInAnyOrderOnAnyThread) {
  std::vector<std::shared_ptr<Small>> records;
  std::vector<std::shared_ptr<Small>> copies;
  std::weak_ptr<Small> last;
  {
    RecordArena arena;
    for (int i = 0; i < 2000; ++i) records.push_back(arena.MakeShared<Small>(i));
    records.push_back(std::static_pointer_cast<Small>(arena.MakeShared<Small>(-1)));
    last = records.back();
    for (std::size_t i = 0; i < records.size(); i += 3) copies.push_back(records[i]);
  }
  EXPECT_EQ(Small::alive, 2001);
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (std::size_t k = 0; k < order.size() / 2; ++k) records[order[k]].reset();
  for (std::size_t k = order.size() / 2; k < order.size(); ++k) {
    ASSERT_TRUE(records[order[k]]);
    EXPECT_EQ(records[order[k]]->value, order[k] + 1 == records.size() ? -1 : static_cast<int>(order[k]));
  }
  for (std::size_t i = 0, c = 0; i < 2000; i += 3, ++c) EXPECT_EQ(copies[c]->value, static_cast<int>(i));
  std::thread elsewhere([moved = std::move(copies)]() mutable { moved.clear(); });
  elsewhere.join();
  records.clear();
  EXPECT_TRUE(last.expired());
  EXPECT_EQ(Small::alive, 0);
}

// Records made "here": in the open scope's arena (one after another in its
// chunk, as MakeShared makes them), or alone with no scope open; either kind
// outlives the arena and goes on another thread.
TEST(RecordArena, MakesSharedRecordsInTheOpenScopesArenaOrAloneWithoutOne) {
  std::vector<std::shared_ptr<Small>> records;
  {
    RecordArena arena;
    RecordArena::Scope scope(arena);
    for (int i = 0; i < 3; ++i) records.push_back(RecordArena::MakeSharedHere<Small>(i));
    RecordArena other;
    const std::shared_ptr<Small> direct = other.MakeShared<Small>(9);
    const std::shared_ptr<Small> next = other.MakeShared<Small>(9);
    const auto stride = reinterpret_cast<const char*>(next.get()) - reinterpret_cast<const char*>(direct.get());
    for (std::size_t i = 1; i < records.size(); ++i)
      EXPECT_EQ(reinterpret_cast<const char*>(records[i].get()) - reinterpret_cast<const char*>(records[i - 1].get()),
                stride);
  }
  records.push_back(RecordArena::MakeSharedHere<Small>(3));
  EXPECT_EQ(Small::alive, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(records[static_cast<std::size_t>(i)]->value, i);
  std::thread elsewhere([moved = std::move(records)]() mutable { moved.clear(); });
  elsewhere.join();
  EXPECT_EQ(Small::alive, 0);
}

// Lists whose buffers were made in an arena's scope, and others made with
// none open, outlive the arena, swap, copy and grow as std::vector's do, and
// go on another thread.
TEST(RecordAllocator, ListsMadeInAScopeOutliveTheArenaAndMixWithOthers) {
  using List = std::vector<std::string, com::kelvane::glowtide::RecordAllocator<std::string>>;
  std::vector<List> lists;
  {
    RecordArena arena;
    RecordArena::Scope scope(arena);
    for (int i = 0; i < 300; ++i) {
      List list;
      list.reserve(static_cast<std::size_t>(i % 40));
      for (int k = 0; k <= i % 40; ++k) list.push_back("text " + std::to_string(i) + " " + std::to_string(k));
      lists.push_back(std::move(list));
    }
    lists.emplace_back(20000, "many");  // beyond a chunk's share
  }
  List outside{"a", "b"};
  outside.swap(lists[7]);
  EXPECT_EQ(outside.size(), 8u);
  EXPECT_EQ(outside.back(), "text 7 7");
  EXPECT_EQ(lists[7], (List{"a", "b"}));
  List copy = lists[39];
  for (int k = 0; k < 100; ++k) lists[39].push_back("more");  // grows with no scope open
  EXPECT_EQ(copy.size(), 40u);
  EXPECT_EQ(lists[39].size(), 140u);
  EXPECT_EQ(lists[39][39], "text 39 39");
  EXPECT_EQ(lists.back().size(), 20000u);
  std::thread elsewhere([moved = std::move(lists)]() mutable { moved.clear(); });
  elsewhere.join();
}

}  // namespace
