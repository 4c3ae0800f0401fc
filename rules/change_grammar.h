#pragma once
// The text of the change log: every economic change is a letter and a value;
// consecutive changes of one letter share a group (the letter once, then the
// values); groups are joined by ",", and so are the sections of a shot.
//
//   letter  change                               value
//   1 4     board hit (4: tokens doubled)        position character
//   5 6     block destroyed (6: tokens doubled)  position character
//   b c     block turned to token / money block  position character
//   2       block placed                         position character, cell value + 48
//   3       pass reward taken                    pass slot digit 1-9, reward index character
//   a       fruit assigned to a pass slot        pass slot digit 1-9
//   9       ball spent                           "0" at 30 balls or more, else index character
//   d       balls added within the 30            index character (amount - 1)
//   f       ball, slot and skill events          one letter a-l
//   --- each of the following is a group of its own ---
//   e       balls added above the 30             decimal amount
//   g       theme bought with tokens             theme id
//   h       float reward finished                (none)
//   i j     fruits for tokens / fruit for video  decimal order
//   k       double-token reward                  "a" or "b"
//   l       lotto                                "a"/"b"/"f" + numbers, "c" + number, "d" + date, "e"
//   m n     daily jackpot / gift confirmed       (none)
//   o       failed cash-out returned             cash id
//   p       wheel spin                           "a" or "b"
//   r       Christmas event                      "a", "b" + decimal index, "c"
//
// Position characters are index characters of board positions 0-48. Decimals
// are plain ("0" or no leading zero) and fit an int; lotto numbers are
// decimals joined by "."; ids are visible ASCII other than ",". The letters
// below the line always open a group of their own: most of their values have
// no fixed length, and a value of no character would vanish inside a group, so
// this way every change can be told apart and counted in the text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/text_error.h"

namespace economy {

/// One change of the log: its letter and the value written after it.
struct Change {
  char letter = '?';
  std::string value;

  bool operator==(const Change&) const = default;
};

/// A parsed command text: its changes in order, or why it was refused.
struct CommandParse {
  std::vector<Change> changes;  ///< empty when refused
  std::optional<TextError> error;

  explicit operator bool() const { return !error; }
};

/// The changes of a command text (a section, or the sections of a shot joined
/// by ","). The empty text has no change. Any other text must be non-empty
/// groups of known letters with values of their shape.
CommandParse ParseCommand(std::string_view text);

/// ParseCommand for a shot that claims the changes `changeBegin` … `changeEnd`
/// (as sent: the first change's number and the last's); refused unless the
/// text holds exactly that many.
CommandParse ParseShotCommand(std::string_view text, int changeBegin, int changeEnd);

/// Why `value` cannot follow `letter`, or nothing when it can.
std::optional<std::string> CheckChange(char letter, std::string_view value);

/// Whether a video may have paid for the change (it may then have an ad record).
bool CanCarryVideo(const Change& change);

/// Writes changes into one section's text, grouping them.
class CommandWriter {
 public:
  /// Records one change. A value that does not fit its letter is refused with
  /// the reason; the text and the count then stay as they were.
  std::optional<std::string> Push(char letter, std::string_view value);
  /// Closes the open group: the next change starts a new one whatever its letter.
  void EndGroup() { mOpenLetter = kNoGroup; }

  /// Every group so far, the open one included, joined by ",".
  const std::string& Text() const { return mText; }
  /// Changes recorded.
  int ChangeCount() const { return mCount; }
  /// Letter of the open group; '?' when none is open.
  char CurrentChangeType() const { return mOpenLetter; }

 private:
  static constexpr char kNoGroup = '?';
  std::string mText;
  char mOpenLetter = kNoGroup;
  int mCount = 0;
};

}  // namespace economy
