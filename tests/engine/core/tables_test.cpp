/*
 * Checks two small lookup tools: a table whose handles pair a slot index with a generation, and a
 * registry that names one current instance per type. The table tests erase and refill a slot, then
 * compare what the old and the new handle reach. The registry test nests two scopes, so that
 * leaving the inner one has to bring the outer instance back.
 */
#include "engine/core/current_service.h"
#include "engine/core/slot_map.h"

#include <gtest/gtest.h>

#include <string>

namespace zs::test {
namespace {

struct Id {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
};

TEST(SlotMap, AHandleReadsAsGoneOnceItsRecordIsErasedEvenWhenTheSlotIsTakenAgain) {
  SlotMap<std::string, Id> table;
  const Id first = table.Insert("first");
  table.Erase(first);
  // Both handles now share an index, so only the generation can tell them apart.
  const Id second = table.Insert("second");
  EXPECT_EQ(second.index, first.index);
  EXPECT_EQ(table.Get(first), nullptr);
  ASSERT_NE(table.Get(second), nullptr);
  EXPECT_EQ(*table.Get(second), "second");
  EXPECT_EQ(table.Get(Id{}), nullptr);  // the null handle
  table.Erase(first);                   // erasing through a dead handle does nothing
  EXPECT_EQ(table.size(), 1u);
}

TEST(SlotMap, RecordsPlacedInChosenSlotsLeaveTheOthersFreeAndReuseTheirOwn) {
  SlotMap<int, Id> table;
  const Id third = table.InsertAt(2, 30);
  EXPECT_EQ(table.At(0), nullptr);
  EXPECT_EQ(*table.Get(third), 30);
  table.Erase(third);
  const Id again = table.InsertAt(2, 31);
  EXPECT_EQ(table.Get(third), nullptr);
  EXPECT_EQ(*table.Get(again), 31);
  // Slots 0 and 1 are still free for ordinary inserts, and slot 2 is not handed out twice.
  const Id a = table.Insert(1), b = table.Insert(2);
  EXPECT_LT(a.index, 2u);
  EXPECT_LT(b.index, 2u);
  // Two different indices below 2 can only be 0 and 1, so with slot 2 the table holds three
  // records.
  EXPECT_NE(a.index, b.index);
  EXPECT_EQ(table.size(), 3u);
}

struct Service {
  CurrentService<Service> current{this};
};

TEST(CurrentService, TheLastMadeIsCurrentAndThePreviousComesBack) {
  EXPECT_EQ(CurrentService<Service>::Find(), nullptr);
  {
    Service outer;
    EXPECT_EQ(CurrentService<Service>::Find(), &outer);
    {
      Service inner;
      EXPECT_EQ(&CurrentService<Service>::Get(), &inner);
      EXPECT_EQ(inner.current.previous(), &outer);
    }
    EXPECT_EQ(CurrentService<Service>::Find(), &outer);
  }
  EXPECT_EQ(CurrentService<Service>::Find(), nullptr);
}

}  // namespace
}  // namespace zs::test
