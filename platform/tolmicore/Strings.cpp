/*
 * Converts between 8-bit text, UTF-8 and wide strings of UTF-16 units, and formats byte counts.
 * The narrowing functions go through the input once and put '?' for what does not fit.
 */
#include "tolmicore/Strings.h"

#include <cmath>
#include <iomanip>
#include <locale>

namespace tolmicore::string {

UTF16String AsciiToUTF16(const char* text, std::size_t length) {
  // Through a signed char, bytes from 0x80 up would widen to negative values.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  return {bytes, bytes + length};
}

UTF16String Std8ToUTF16String(std::string_view text) { return AsciiToUTF16(text.data(), text.size()); }

std::string UTF8ToStd8String(std::string_view utf8) {
  std::string text;
  unsigned char previous = 0;
  for (const unsigned char byte : utf8) {
    if (byte < 0x80) {
      text += static_cast<char>(byte);
    } else if (byte >= 0xC0) {
      text += '?';
    } else if (previous == 0xC2 || previous == 0xC3) {  // U+0080 to U+00FF do have an 8-bit form.
      // Overwrites the '?' that the lead byte left: C3 A9 gives 0x30E9, whose low byte E9 is kept.
      // Continuation bytes after other leads add nothing, so E2 82 AC stays a single '?'.
      text.back() = static_cast<char>((previous << 6) | (byte & 0x3F));
    }
    previous = byte;
  }
  return text;
}

std::string UTF16ToStd8String(std::wstring_view utf16) {
  std::string text;
  for (const wchar_t unit : utf16) {
    const bool endsSurrogatePair = unit >= 0xDC00 && unit <= 0xDFFF;
    if (!endsSurrogatePair) text += unit <= 0xFF ? static_cast<char>(unit) : '?';
  }
  return text;
}

UTF16String NumberToMemoryString(std::int64_t bytes, int decimals, bool decimalUnits) {
  const double step = decimalUnits ? 1000 : 1024;
  auto size = static_cast<double>(bytes);
  int power = 0;
  for (; std::abs(size) >= step; ++power) size /= step;

  UTF16StringStream out;
  out.imbue(std::locale::classic());
  if (power == 0) {
    out << bytes << L" bytes";
  } else {
    // The index stays within the six letters, because even the largest 64-bit count is about 9.2
    // E. For example, 1536 becomes 1.5 with power 1, so 'K'.
    out << std::fixed << std::setprecision(decimals) << size << L' ' << L"KMGTPE"[power - 1]
        << (decimalUnits ? L"B" : L"iB");
  }
  return out.str();
}

}  // namespace tolmicore::string
