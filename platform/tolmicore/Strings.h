// UTF-16 text. A wchar_t holds one UTF-16 code unit, also where it is four bytes wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "tolmicore/Allocator.h"
#include "tolmicore/Export.h"

namespace tolmicore {

using UTF16String = std::basic_string<wchar_t, std::char_traits<wchar_t>, allocator::STLAllocator<wchar_t>>;
using UTF16StringStream = std::basic_ostringstream<wchar_t, UTF16String::traits_type, UTF16String::allocator_type>;

namespace string {

/// One code unit for each byte, zero bytes included. 8-bit text is taken to be ISO 8859-1.
TOLMICORE_API UTF16String AsciiToUTF16(const char* text, std::size_t length);
TOLMICORE_API UTF16String Std8ToUTF16String(std::string_view text);

/// The 8-bit form of a text; a character that has none becomes '?'.
TOLMICORE_API std::string UTF8ToStd8String(std::string_view utf8);
TOLMICORE_API std::string UTF16ToStd8String(std::wstring_view utf16);

/// A memory size in the largest unit that it fills: "1.50 MiB", or "1.57 MB" with decimalUnits.
TOLMICORE_API UTF16String NumberToMemoryString(std::int64_t bytes, int decimals, bool decimalUnits);

}  // namespace string
}  // namespace tolmicore
