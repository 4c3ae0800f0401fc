#pragma once
// Integer-array helpers and the game's own list shuffle.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/framework/ex_list.h"
#include "engine/app/random.h"

class ArrayUtil {
 public:
  ArrayUtil() = delete;

  static std::int64_t SumList(const ExList<int>& list) { return SumArr(list.Items()); }
  static std::int64_t SumArr(std::span<const int> array);
  /// Copies b[i] into a[i] for every index of a; throws std::out_of_range when b is shorter.
  static void CopyArr(std::span<int> a, std::span<const int> b);
  /// n entries of 100 / n each (integer division); empty for n <= 0.
  static ExList<int> GetAvgList(int n);
  /// The numbers in decimal, joined by `separator`.
  static std::string ContactArry(std::span<const int> numbers, std::string_view separator);
  static std::string ContactArry(const ExList<int>& numbers, std::string_view separator) {
    return ContactArry(numbers.Items(), separator);
  }

  /// Replaces `list` by a shuffled copy. Each element in turn is inserted at
  /// a random position 0 … length − 1 of the new list (0 while it is empty),
  /// which leaves the old first element last; so it is then taken out and
  /// inserted again at a random position of the same kind. The odd order is
  /// the game's and is kept: draws made from the same seed stay the same.
  template <class T>
  static void shuffle(ExList<T>& list, engine::Random& random);

 private:
  static int InsertPosition(engine::Random& random, std::size_t length) {
    return random.Range(0, static_cast<int>(length));
  }
};

template <class T>
void ArrayUtil::shuffle(ExList<T>& list, engine::Random& random) {
  if (list.Count() == 0) return;
  std::vector<T> shuffled;
  shuffled.reserve(static_cast<std::size_t>(list.Count()));
  for (const T& x : list) shuffled.insert(shuffled.begin() + InsertPosition(random, shuffled.size()), x);
  T first = std::move(shuffled.back());
  shuffled.pop_back();
  shuffled.insert(shuffled.begin() + InsertPosition(random, shuffled.size()), std::move(first));
  ExList<T> result(list.Count());
  for (T& x : shuffled) result.Add(std::move(x));
  list = std::move(result);
}
