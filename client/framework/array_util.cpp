/*
 * Sums, copies, splits and joins integer arrays in single passes, without shared state.
 */
#include "client/framework/array_util.h"

#include <stdexcept>

std::int64_t ArrayUtil::SumArr(std::span<const int> array) {
  // The 64-bit total holds sums beyond the int range.
  std::int64_t sum = 0;
  for (int x : array) sum += x;
  return sum;
}

void ArrayUtil::CopyArr(std::span<int> a, std::span<const int> b) {
  // Checked before the first write, so a failed copy leaves the destination unchanged.
  if (b.size() < a.size())
    throw std::out_of_range("CopyArr: the source has " + std::to_string(b.size()) + " entries, the destination " +
                            std::to_string(a.size()));
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = b[i];
}

ExList<int> ArrayUtil::GetAvgList(int n) {
  ExList<int> list(n > 0 ? n : 0);
  // The remainder is dropped: n = 3 gives 33, 33, 33, and n above 100 gives zeros.
  for (int i = 0; i < n; ++i) list.Add(100 / n);
  return list;
}

std::string ArrayUtil::ContactArry(std::span<const int> numbers, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += separator;
    text += std::to_string(numbers[i]);
  }
  return text;
}
