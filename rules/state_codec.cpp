/*
 * Converts between the economy's texts and numbers, and merges the client's values with a sync
 * reply. Fruit texts are read through SplitFruit, which keeps unreadable parts apart from real
 * zeros, so that each caller decides what a gap means. Board lookups go from row and column to a
 * server position, and from there to a cell value. No state is kept between calls.
 */
#include "rules/state_codec.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>

namespace economy {
namespace {

void Emit(const CodecLog& log, std::string_view line) {
  if (log) log(line);
}

// The fruit counts of `text`, one per part; nothing for a part that is missing
// or no integer. `wellFormed` is false unless there were exactly 25 readable parts.
struct FruitParts {
  std::array<std::optional<int>, StateCodec::kFruitKinds> counts;
  bool wellFormed = true;
};

// Keeps counting past the 25th part, so surplus parts are noticed but not stored. An empty text is
// one empty part and therefore malformed.
FruitParts SplitFruit(std::string_view text) {
  FruitParts parts;
  std::size_t start = 0;
  int part = 0;
  for (;; ++part) {
    const std::size_t comma = text.find(',', start);
    const std::string_view piece = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    if (part < StateCodec::kFruitKinds) {
      int value = 0;
      const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
      // from_chars stops at the first character it cannot use, so "12x" is refused because the end
      // is not reached; a number too large for int is refused through ec.
      if (ec == std::errc() && end == piece.data() + piece.size() && !piece.empty()) {
        parts.counts[part] = value;
      } else {
        parts.wellFormed = false;
      }
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (part + 1 != StateCodec::kFruitKinds) parts.wellFormed = false;
  return parts;
}

FruitParts SplitAndLogFruit(std::string_view text, const CodecLog& log) {
  FruitParts parts = SplitFruit(text);
  if (!parts.wellFormed) Emit(log, std::string(">>>>>水果数据有误: ").append(text));
  return parts;
}

int ClampCount(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT_MAX)); }

// Within a range the offset is the hit count: 4 gives {2, 4}, 50 gives {4, 2} and 56 gives {5, 5}.
// A value no case names, such as 7 or 8, becomes a stone with one hit.
StatePoint PointOfValue(int value) {
  if (value == 0) return {0, 0};
  if (value >= 1 && value <= 5) return {2, value};
  if (value == 6) return {1, 1};
  if (value >= 49 && value <= 51) return {4, value - 48};
  if (value >= 52 && value <= 56) return {5, value - 51};
  return {3, 1};
}

}  // namespace

std::optional<char> StateCodec::IndexToChar(int index) {
  if (index >= 0 && index < 26) return static_cast<char>('a' + index);
  if (index >= 26 && index < kIndexCount) return static_cast<char>('A' + index - 26);
  return std::nullopt;
}

int StateCodec::CharToIndex(char c, const CodecLog& log) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 26;
  Emit(log, std::string("CharToIndex Error:") + c);
  return kNotAnIndex;
}

std::optional<int> StateCodec::SlotOutcomeCode(char c) {
  // The position in the letter table is the code, so 'c' gives 2; reordering the letters would
  // change the codes.
  const std::size_t code = kSlotOutcomeLetters.find(c);
  if (code == std::string_view::npos) return std::nullopt;
  return static_cast<int>(code);
}

bool StateCodec::IsCellValue(int value) { return (value >= 0 && value <= 8) || (value >= 49 && value <= 56); }

std::vector<int> StateCodec::ReadBoardText(std::string_view text) {
  std::vector<int> board;
  board.reserve(text.size());
  // Unsigned, so that every byte reads as a value that writes back as the same byte.
  for (const char c : text) board.push_back(static_cast<unsigned char>(c) - '0');
  return board;
}

std::optional<std::string> StateCodec::WriteBoardText(std::span<const int> board) {
  std::string text;
  text.reserve(board.size());
  for (const int value : board) {
    // The bounds keep value + 48 within 0 to 255, the range of one byte.
    if (value < -'0' || value > UCHAR_MAX - '0') return std::nullopt;
    text.push_back(static_cast<char>(static_cast<unsigned char>(value + '0')));
  }
  return text;
}

int StateCodec::GetIndexByRC(int row, int column) {
  if (row < 0 || row >= kBoardRows || column < 0 || column >= kBoardColumns) return -1;
  return PositionToServerIndex[row][column];
}

// Index 14 is row 1, column 6 and gives 12. Index 15 falls on a gap in the table and gives -1,
// distinct from the -3 for an index outside it.
int StateCodec::SceneIndexToServerIndex(int index, const CodecLog& log) {
  if (index < 0 || index >= kBoardCells) {
    Emit(log, ">>>>>碰撞异常: " + std::to_string(index) + ": " + std::to_string(kBoardCells));
    return -3;
  }
  return PositionToServerIndex[index / kBoardColumns][index % kBoardColumns];
}

std::optional<StatePoint> StateCodec::GetGamePointAt(std::span<const int> board, int row, int column) {
  const int position = GetIndexByRC(row, column);
  if (position < 0 || static_cast<std::size_t>(position) >= board.size()) return std::nullopt;
  return PointOfValue(board[position]);
}

std::string StateCodec::StringSetChar(std::string_view s, int index, char c) {
  std::string result(s);
  if (index >= 0 && static_cast<std::size_t>(index) < result.size()) result[index] = c;
  return result;
}

std::string StateCodec::StringDeleteChar(std::string_view s, int index) {
  std::string result(s);
  if (index >= 0 && static_cast<std::size_t>(index) < result.size()) result.erase(index, 1);
  return result;
}

// Only the lengths of the two server texts are compared. If "abcd" was sent, "abcdef" came back
// and the client now holds "cd", the result is "cdef"; a reply no longer than the sent text adds
// nothing.
std::string StateCodec::StringApplyAdd(std::string_view now, std::string_view toServer, std::string_view fromServer) {
  std::string result(now);
  if (fromServer.size() > toServer.size()) result.append(fromServer.substr(toServer.size()));
  return result;
}

int StateCodec::IntApplyAdd(int now, int toServer, int fromServer) {
  // With 10 now, 8 sent and 12 returned the result is 14, so the client's own changes since
  // sending survive. The sum is taken in 64 bits so that it cannot overflow before the clamp.
  return ClampCount(std::int64_t{now} + fromServer - toServer);
}

void StateCodec::FruitApplyAdd(std::array<int, kFruitKinds>& now, std::string_view toServer,
                               std::string_view fromServer, const CodecLog& log) {
  const FruitParts sent = SplitAndLogFruit(toServer, log);
  const FruitParts server = SplitAndLogFruit(fromServer, log);
  for (int i = 0; i < kFruitKinds; ++i) {
    // Without both figures the server's change is unknown: keep what the player has.
    if (sent.counts[i] && server.counts[i]) now[i] = IntApplyAdd(now[i], *sent.counts[i], *server.counts[i]);
  }
}

// Overwrites all 25 entries even when it returns false, whereas FruitApplyAdd leaves the
// unreadable ones as they were.
bool StateCodec::ParseFruitFromString(std::array<int, kFruitKinds>& fruit, std::string_view text,
                                      const CodecLog& log) {
  const FruitParts parts = SplitAndLogFruit(text, log);
  for (int i = 0; i < kFruitKinds; ++i) fruit[i] = parts.counts[i].value_or(0);
  return parts.wellFormed;
}

std::string StateCodec::FruitToString(const std::array<int, kFruitKinds>& fruit) {
  std::string text;
  for (int i = 0; i < kFruitKinds; ++i) {
    if (i > 0) text.push_back(',');
    text += std::to_string(fruit[i]);
  }
  return text;
}

}  // namespace economy
