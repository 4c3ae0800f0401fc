#pragma once
// The character encodings of the economy: index characters, the board's
// position table and cell values, the board text, fruit counts, and the
// string and counter merges after a synchronisation.
//
// They are the static helpers of the client's StateMachine. StateMachine
// derives from StateCodec, so `StateMachine::CharToIndex` and the rest are
// these functions; it re-declares the ones that log (CharToIndex,
// ParseFruitFromString, FruitApplyAdd, SceneIndexToServerIndex) to hand them
// its developer log, and adds the board-reading member
// `GetGamePointAt(row, column)` over its own board. pegfall-server uses the
// same struct directly. Standard library only; no state.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace economy {

/// Receives one log line (without level or prefix). An empty one drops it.
using CodecLog = std::function<void(std::string_view line)>;

/// A board cell as the board sees it: `type` is a `GridShape` value (0 Empty,
/// 1 Dollar, 2 Coin, 3 Stone, 4 Boom, 5 Split), `hp` the hits it still takes.
struct StatePoint {
  int type = 0;
  int hp = 0;

  bool operator==(const StatePoint&) const = default;
};

struct StateCodec {
  static constexpr int kBoardRows = 7;
  static constexpr int kBoardColumns = 8;
  /// Cells of the row × column table, blocks or not.
  static constexpr int kBoardCells = kBoardRows * kBoardColumns;
  /// Server positions 0–48.
  static constexpr int kBoardPositions = 49;
  static constexpr int kFruitKinds = 25;
  /// Index characters stand for 0–51.
  static constexpr int kIndexCount = 52;
  /// What CharToIndex gives for a character outside the alphabet: above every
  /// index and every character code, so it is no position and no reward order.
  static constexpr int kNotAnIndex = 256;
  /// Slot outcome letters "a"–"m" are the SlotREDWARD_ID codes 0–12.
  static constexpr std::string_view kSlotOutcomeLetters = "abcdefghijklm";

  /// Cell values the client places.
  static constexpr int FrontStone = 7;
  static constexpr int FrontCoin = 6;
  static constexpr int FrontToken = 5;
  static constexpr int FrontSmallBoom = 51;
  static constexpr int FrontBagToken = 56;
  static constexpr int FrontBagCoin = 8;
  static constexpr int FrontSplitBall = 56;

  /// Server position of each (row, column), both from 0; −1 where no block sits.
  static constexpr std::array<std::array<int, kBoardColumns>, kBoardRows> PositionToServerIndex{{
      {0, 1, 2, 3, 4, 5, -1, -1},
      {6, 7, 8, 9, 10, 11, 12, -1},
      {13, 14, 15, 16, 17, 18, 19, 20},
      {21, 22, 23, 24, 25, 26, 27, -1},
      {28, 29, 30, 31, 32, 33, 34, 35},
      {36, 37, 38, 39, 40, -1, -1, -1},
      {41, 42, 43, 44, 45, 46, 47, 48},
  }};

  /// Cell value written for each client block shape (a `GridShape` value).
  static constexpr std::array<int, 6> ClientPointTypeToServerType{0, FrontCoin, FrontToken, FrontStone,
                                                                    FrontSmallBoom, FrontSplitBall};

  /// 0–25 as "a"–"z", 26–51 as "A"–"Z"; nothing for any other number.
  static std::optional<char> IndexToChar(int index);
  /// The reverse. Any other character is logged ("CharToIndex Error:" and the
  /// character) and gives kNotAnIndex.
  static int CharToIndex(char c, const CodecLog& log = {});

  /// The SlotREDWARD_ID code of a slot outcome letter; nothing outside "a"–"m".
  static std::optional<int> SlotOutcomeCode(char c);

  /// Values a board cell can hold: 0–8 and 49–56.
  static bool IsCellValue(int value);

  /// The board as the server writes it: one cell value per character,
  /// character − 48. Every byte reads as some value, so nothing is refused here;
  /// values outside the table read as stones.
  static std::vector<int> ReadBoardText(std::string_view text);
  /// One character per cell, value + 48. Nothing when a value has no character
  /// (below −48 or above 207), rather than a text that reads back differently.
  static std::optional<std::string> WriteBoardText(std::span<const int> board);

  /// The table value at (row, column); −1 outside the 7 × 8 table too.
  static int GetIndexByRC(int row, int column);
  /// `index` = row × 8 + column. Outside 0–55 it logs
  /// ">>>>>碰撞异常: <index>: 56" and gives −3.
  static int SceneIndexToServerIndex(int index, const CodecLog& log = {});
  /// The cell at (row, column) of `board` (cell values by server position);
  /// nothing where the table has no block or the board is too short for it.
  static std::optional<StatePoint> GetGamePointAt(std::span<const int> board, int row, int column);

  /// `s` with the character at `index` replaced by `c`; `s` unchanged when
  /// `index` lies outside it.
  static std::string StringSetChar(std::string_view s, int index, char c);
  /// `s` without the character at `index`; unchanged when `index` lies outside
  /// it, so taking from an empty queue leaves it empty.
  static std::string StringDeleteChar(std::string_view s, int index);

  /// After a confirmed sync: the client's current string followed by what the
  /// server appended beyond the length the client sent.
  static std::string StringApplyAdd(std::string_view now, std::string_view toServer, std::string_view fromServer);
  /// The server's change of a counter applied to the client's current value:
  /// max(0, now + fromServer − toServer), at most INT_MAX.
  static int IntApplyAdd(int now, int toServer, int fromServer);
  /// IntApplyAdd for each of the 25 fruit counts of the two texts. An entry
  /// that either text lacks or cannot give keeps its current count; a text
  /// that is not exactly 25 counts is logged as ParseFruitFromString does.
  static void FruitApplyAdd(std::array<int, kFruitKinds>& now, std::string_view toServer,
                            std::string_view fromServer, const CodecLog& log = {});

  /// Fills `fruit` from 25 decimal counts separated by ",". A text with another
  /// number of parts, or a part that is no integer, is logged
  /// (">>>>>水果数据有误: " and the text); such entries become 0 and parts
  /// beyond 25 are ignored. True when the text was exactly 25 counts.
  static bool ParseFruitFromString(std::array<int, kFruitKinds>& fruit, std::string_view text,
                                   const CodecLog& log = {});
  /// The 25 counts joined by ",".
  static std::string FruitToString(const std::array<int, kFruitKinds>& fruit);
};

}  // namespace economy
