/*
 * Checks the small container, random and text helpers against literal results, including what they
 * return for empty input and when they throw. Lists are built with ListOf and read back with
 * Items, so the expectations compare plain vectors. Random helpers take a generator seeded in the
 * test, which makes each run draw the same sequence.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/framework/array_util.h"
#include "client/framework/ex_list.h"
#include "client/framework/object_pool.h"
#include "client/framework/q_string.h"
#include "client/framework/random_tool.h"
#include "engine/app/random.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

std::vector<int> Items(const ExList<int>& list) { return {list.begin(), list.end()}; }

// Uses Add rather than AddNoMul, so repeated values such as {0, 0, 5} keep their places.
ExList<int> ListOf(std::initializer_list<int> values) {
  ExList<int> list;
  for (int v : values) list.Add(v);
  return list;
}

// An empty list answers with the element type's default instead of throwing, 0 for int and null
// for pointers, whereas Get throws outside the range. AddNoMul refuses a value already present, so
// the list is 4, 5, 6 before the two pops leave 5.
TEST(ExList, StackAndQueueEndsAndDefaultsWhenEmpty) {
  ExList<int> list;
  EXPECT_EQ(list.GetFirst(), 0);
  EXPECT_EQ(list.GetLast(), 0);
  EXPECT_EQ(list.PopFirst(), 0);
  EXPECT_EQ(list.PopLast(), 0);
  EXPECT_TRUE(list.AddNoMul(4));
  EXPECT_TRUE(list.AddNoMul(5));
  EXPECT_FALSE(list.AddNoMul(4));
  list.Add(6);
  EXPECT_EQ(list.GetFirst(), 4);
  EXPECT_EQ(list.GetLast(), 6);
  EXPECT_EQ(list.PopFirst(), 4);
  EXPECT_EQ(list.PopLast(), 6);
  EXPECT_THAT(Items(list), ElementsAre(5));
  EXPECT_EQ(list.Get(0), 5);
  EXPECT_THROW(list.Get(1), std::out_of_range);
  EXPECT_THROW(list.Get(-1), std::out_of_range);

  ExList<std::string*> pointers;
  EXPECT_EQ(pointers.PopFirst(), nullptr);
}

struct Pooled {
  int uses = 0;
  bool out = false;
};

// The get callback runs for new and reused objects alike: a, b and a again make three gets.
// countAll counts the objects created, so it stays at 2 when a is handed out again.
TEST(ObjectPool, ReusesReleasedObjectsAndCountsThem) {
  int gets = 0, releases = 0;
  ObjectPool<Pooled> pool([&](Pooled& p) { ++gets, ++p.uses, p.out = true; },
                          [&](Pooled& p) { ++releases, p.out = false; });
  Pooled* a = pool.Get();
  Pooled* b = pool.Get();
  EXPECT_NE(a, b);
  EXPECT_EQ(pool.countAll(), 2);
  EXPECT_EQ(pool.countActive(), 2);
  pool.Release(a);
  EXPECT_FALSE(a->out);
  EXPECT_EQ(pool.countInactive(), 1);
  EXPECT_EQ(pool.Get(), a);
  EXPECT_EQ(a->uses, 2);
  EXPECT_EQ(pool.countAll(), 2);
  EXPECT_EQ(gets, 3);
  EXPECT_EQ(releases, 1);
}

TEST(ObjectPool, ReleasingTheLastReleasedObjectAgainKeepsOneCopy) {
  ObjectPool<Pooled> pool(nullptr, nullptr);
  Pooled* a = pool.Get();
  pool.Release(a);
  pool.Release(a);
  EXPECT_EQ(pool.countInactive(), 1);
  EXPECT_EQ(pool.Get(), a);
  // A second copy of a in the free list would be handed out here, giving two users the same
  // object.
  EXPECT_NE(pool.Get(), a);
}

TEST(ObjectPool, ClearForgetsTheFreeObjectsOnly) {
  ObjectPool<Pooled> pool(nullptr, nullptr);
  Pooled* kept = pool.Get();
  Pooled* freed = pool.Get();
  pool.Release(freed);
  pool.Clear();
  // Clear also resets the count of created objects, although kept is still in use; the next Get
  // therefore counts from 1.
  EXPECT_EQ(pool.countAll(), 0);
  EXPECT_EQ(pool.countInactive(), 0);
  kept->uses = 9;  // still valid
  EXPECT_EQ(pool.countAll(), 0);
  pool.Get();
  EXPECT_EQ(pool.countAll(), 1);
}

// RandomWeight returns an index, not a weight, so {0, 0, 5} can only give 2.
TEST(RandomTool, WeightedDrawsAndTheirFallbacks) {
  engine::Random random(42);
  const int zeroZeroFive[] = {0, 0, 5};
  const int zeros[] = {0, 0, 0};
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(RandomTool::RandomWeight(random, zeroZeroFive), 2);
    EXPECT_EQ(RandomTool::RandomWeight(random, ListOf({0, 0, 5})), 2);
  }
  EXPECT_EQ(RandomTool::RandomWeight(random, zeros), 0);
  // With no positive weight the list form falls back to index 1 and the array form to index 0.
  // Callers can see the difference, so the two forms can't simply be merged.
  EXPECT_EQ(RandomTool::RandomWeight(random, ListOf({0, 0, 0})), 1);
  EXPECT_EQ(RandomTool::RandomWeight(random, std::span<const int>{}), 0);

  const int oneThree[] = {1, 3};
  int second = 0;
  for (int i = 0; i < 4000; ++i) second += RandomTool::RandomWeight(random, oneThree);
  // Index 1 holds 3 of the 4 parts of the weight, hence 0.75. The standard deviation over 4000
  // draws is about 0.007, well inside the margin.
  EXPECT_NEAR(second / 4000.0, 0.75, 0.03);
}

TEST(RandomTool, RangesKeepTheirBounds) {
  engine::Random random(3);
  std::set<int> seen;
  for (int i = 0; i < 500; ++i) {
    seen.insert(RandomTool::Range(random, 2, 5));
    float f = RandomTool::Range(random, 0.25f, 0.5f);
    EXPECT_GE(f, 0.25f);
    EXPECT_LE(f, 0.5f);
  }
  // The upper bound is excluded for integers, so 5 never appears, while the float check above
  // allows both ends. Equal bounds return that value.
  EXPECT_THAT(seen, ElementsAre(2, 3, 4));
  EXPECT_EQ(RandomTool::Range(random, 7, 7), 7);
  EXPECT_EQ(RandomTool::Range(random, 1.5f, 1.5f), 1.5f);
}

TEST(ArrayUtil, SumsCopiesAndTexts) {
  const int numbers[] = {3, 14, 7};
  EXPECT_EQ(ArrayUtil::SumArr(numbers), 24);
  // The sum exceeds 32 bits by one, so it has to be accumulated in a wider type.
  EXPECT_EQ(ArrayUtil::SumList(ListOf({2147483647, 1})), 2147483648LL);
  EXPECT_EQ(ArrayUtil::ContactArry(numbers, "."), "3.14.7");
  EXPECT_EQ(ArrayUtil::ContactArry(ListOf({-1, 2}), ""), "-12");
  EXPECT_EQ(ArrayUtil::ContactArry(std::span<const int>{}, "."), "");
  EXPECT_THAT(Items(ArrayUtil::GetAvgList(3)), ElementsAre(33, 33, 33));
  EXPECT_THAT(Items(ArrayUtil::GetAvgList(0)), IsEmpty());

  int into[2] = {0, 0};
  // The destination sets how many elements are copied: two of the three here. A destination longer
  // than the source throws.
  ArrayUtil::CopyArr(into, numbers);
  EXPECT_THAT(into, ElementsAre(3, 14));
  int tooLong[4] = {};
  EXPECT_THROW(ArrayUtil::CopyArr(tooLong, numbers), std::out_of_range);
}

TEST(ArrayUtil, ShuffleKeepsTheElementsInItsOwnPeculiarOrders) {
  // Each element is inserted before the end, so the first is last until it
  // is moved again, and then it is never last either: of the six orders of
  // three elements only these four come out.
  std::set<std::vector<int>> outcomes;
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    engine::Random random(seed);
    ExList<int> list = ListOf({1, 2, 3});
    ArrayUtil::shuffle(list, random);
    outcomes.insert(Items(list));
  }
  // The two missing orders are those ending in 1, {2, 3, 1} and {3, 2, 1}. An even shuffle would
  // produce them and fail here.
  EXPECT_THAT(outcomes, UnorderedElementsAre(ElementsAre(1, 3, 2), ElementsAre(3, 1, 2), ElementsAre(1, 2, 3),
                                             ElementsAre(2, 1, 3)));

  engine::Random first(9), second(9);
  ExList<int> a = ListOf({1, 2, 3, 4, 5, 6, 7, 8}), b = a;
  ArrayUtil::shuffle(a, first);
  ArrayUtil::shuffle(b, second);
  EXPECT_EQ(Items(a), Items(b));
  EXPECT_THAT(Items(a), UnorderedElementsAre(1, 2, 3, 4, 5, 6, 7, 8));

  ExList<int> one = ListOf({5}), none;
  ArrayUtil::shuffle(one, first);
  ArrayUtil::shuffle(none, first);
  EXPECT_THAT(Items(one), ElementsAre(5));
  EXPECT_THAT(Items(none), IsEmpty());
}

TEST(QString, ConcatenatesAndFormatsValuesInTheirTextForm) {
  std::string name = "ball";
  EXPECT_EQ(QString::Concat("a", name), "aball");
  // The pieces are x, 12, -3, 2.5, c, 0.1 and 7. The float has to print as 0.1, not as its longer
  // double expansion.
  EXPECT_EQ(QString::Concat("x", 12, -3LL, 2.5, 'c', 0.1f, 7u), "x12-32.5c0.17");
  EXPECT_EQ(QString::Format("{0} of {1}, {0}{{x}}", 3, "five"), "3 of five, 3{x}");
  EXPECT_EQ(QString::Format("none"), "none");
  // In order: an unclosed brace, an index past the one argument, a name, a lone closing brace, a
  // format specifier and a negative index.
  for (const char* bad : {"{", "{1}", "{x}", "a}b", "{0:D2}", "{-1}"})
    EXPECT_THROW(QString::Format(bad, 1), std::invalid_argument) << bad;

  std::string& shared = QString::GetShareStringBuilder();
  shared += "left over";
  // Asking for the shared builder again empties it, so text obtained through an earlier reference
  // is lost.
  EXPECT_TRUE(QString::GetShareStringBuilder().empty());
  EXPECT_EQ(QString::Concat(1, 2), "12");  // its own builder, untouched by the shared one
}

}  // namespace
