/*
 * Pins the table of reserve fields and the check on their texts. One test walks kReserveFields and
 * ties each entry to FindReserveField and to the exact set of queue keys; the other runs
 * CheckReserveText over short texts and compares where the foreign character is reported.
 */
#include "rules/reserve_field.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace economy {
namespace {

using ::testing::UnorderedElementsAre;

TEST(ReserveField, TheQueuesAreExactlyTheStringsASyncMerges) {
  std::set<std::string_view> keys;
  std::vector<std::string> queues;
  for (const ReserveField& field : kReserveFields) {
    EXPECT_TRUE(keys.insert(field.key).second) << field.key;
    // Compares addresses, so the lookup must hand back the table's own entry, not a copy. With a
    // repeated key, one of the two entries would fail here.
    EXPECT_EQ(FindReserveField(field.key), &field);
    if (field.queue) queues.emplace_back(field.key);
  }
  EXPECT_THAT(queues, UnorderedElementsAre("jar_reserve", "jar_fruit_reserve", "fruit_1_reserve", "fruit_2_reserve",
                                           "skill_reserve", "slots_common_reserve", "super_slots1_reserve",
                                           "super_slots2_reserve", "slots_ad_reserve", "span_ad_reserve",
                                           "span_free_reserve"));
  EXPECT_EQ(FindReserveField("desktop_stage"), nullptr);
  EXPECT_EQ(FindReserveField("jar_fruit_stage")->alphabet, ReserveAlphabet::FruitStage);
  EXPECT_EQ(FindReserveField("super_slots2_reserve")->alphabet, ReserveAlphabet::SlotOutcome);
}

TEST(ReserveField, TextsAreCheckedAgainstTheirAlphabet) {
  struct Case {
    ReserveAlphabet alphabet;
    std::string_view text;
    // Zero-based position of the character outside the alphabet, or nullopt when the text is
    // accepted: "abn" gives 2, since n lies past the last SlotOutcome letter, m.
    std::optional<std::size_t> foreignAt;
  };
  const Case cases[] = {
      {ReserveAlphabet::Index, "", std::nullopt},
      {ReserveAlphabet::Index, "azAZ", std::nullopt},
      {ReserveAlphabet::Index, "ab0", 2},
      {ReserveAlphabet::SlotOutcome, "abcm", std::nullopt},
      {ReserveAlphabet::SlotOutcome, "abn", 2},
      {ReserveAlphabet::SlotOutcome, "A", 0},
      {ReserveAlphabet::FruitStage, "0a0Z", std::nullopt},
      {ReserveAlphabet::FruitStage, "0-", 1},
  };
  for (const Case& c : cases) {
    const std::optional<TextError> error = CheckReserveText(c.alphabet, c.text);
    // Must be an ASSERT: it ensures that foreignAt holds a value before it is dereferenced below.
    ASSERT_EQ(error.has_value(), c.foreignAt.has_value()) << c.text;
    if (error) {
      EXPECT_EQ(error->position, *c.foreignAt) << c.text;
      EXPECT_FALSE(error->reason.empty());
    }
  }
}

}  // namespace
}  // namespace economy
