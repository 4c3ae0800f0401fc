#pragma once
// Concatenation and "{0}" formatting on two reused builders, so the frequent
// small texts (log lines, change values, keys) do not each grow a new buffer.
// The builders are per thread; the game uses them from its main thread only,
// and no call is re-entrant.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

class QString {
 public:
  QString() = delete;

  /// One value in its text form: texts as they are, integers in decimal,
  /// reals in their shortest form that reads back the same.
  class Arg {
   public:
    Arg(std::string_view text) : mKind(Kind::Text), mText(text) {}
    Arg(const std::string& text) : mKind(Kind::Text), mText(text) {}
    Arg(const char* text) : mKind(Kind::Text), mText(text) {}
    Arg(char c) : mKind(Kind::Char), mChar(c) {}
    template <std::integral I>
      requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    Arg(I value) {
      if constexpr (std::is_signed_v<I>) {
        mKind = Kind::Signed;
        mSigned = value;
      } else {
        mKind = Kind::Unsigned;
        mUnsigned = value;
      }
    }
    Arg(double value) : mKind(Kind::Real), mReal(value) {}
    Arg(float value) : mKind(Kind::Single), mSingle(value) {}

    void AppendTo(std::string& out) const;

   private:
    enum class Kind { Text, Char, Signed, Unsigned, Real, Single } mKind = Kind::Text;
    std::string_view mText;
    char mChar = 0;
    std::int64_t mSigned = 0;
    std::uint64_t mUnsigned = 0;
    double mReal = 0;
    float mSingle = 0;
  };

  template <class... V>
  static std::string Concat(const V&... values) {
    return ConcatArgs({Arg(values)...});
  }
  /// Composite formatting: "{n}" is replaced by value n, "{{" and "}}" stand
  /// for single braces. Throws std::invalid_argument for a malformed pattern
  /// or an index without a value.
  template <class... V>
  static std::string Format(std::string_view pattern, const V&... values) {
    return FormatArgs(pattern, {Arg(values)...});
  }
  /// The second builder, emptied, for callers that append themselves.
  static std::string& GetShareStringBuilder();

 private:
  static std::string ConcatArgs(std::initializer_list<Arg> values);
  static std::string FormatArgs(std::string_view pattern, std::initializer_list<Arg> values);
};
