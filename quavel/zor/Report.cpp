/*
 * Gathers what ZOR reports about itself and the processor, and lays it out as UTF-16 text.
 * QueryDiagnostics makes the ZOR calls and fills a Diagnostics; FormatReport then works from that
 * struct alone, so it can also format values filled in by hand. The small helpers widen ASCII
 * text, write hexadecimal and end lines.
 */
#include "quavel/zor/Report.h"

#include <cstdio>
#include <locale>

namespace quavel::zor {
namespace {

using tolmicore::UTF16String;
using tolmicore::string::AsciiToUTF16;

// Rows print in table order, with tabs placed by hand to align the columns. A feature without a
// row still shows in the hexadecimal mask.
constexpr struct {
  ZorCpuFeature feature;
  const wchar_t* line;
} kFeatureLines[] = {
    {zorCpuMMX, L"\tMMX  \t\tIntel Architecture MMX technology supported"},
    {zorCpuSSE, L"\tSSE   \t\tStreaming SIMD Extensions"},
    {zorCpuSSE2, L"\tSSE2 \t\tStreaming SIMD Extensions 2"},
    {zorCpuSSE3, L"\tSSE3 \t\tStreaming SIMD Extensions 3"},
    {zorCpuSSSE3, L"\tSSSE3\t\tSupplemental Streaming SIMD"},
    {zorCpuMOVBE, L"\tMOVBE\t\tThe processor supports MOVBE instruction"},
    {zorCpuSSE41, L"\tSSE41\t\tStreaming SIMD Extensions 4.1"},
    {zorCpuSSE42, L"\tSSE42\t\tStreaming SIMD Extensions 4.2"},
    {zorCpuAVX, L"\tAVX  \t\tAdvanced Vector Extensions instruction set"},
    {zorCpuAVXEnabledByOS, L"\tENABLEDBYOS\tThe operating system supports AVX"},
    {zorCpuAES, L"\tAES   \t\tAES instruction"},
    {zorCpuCLMUL, L"\tCLMUL\t\tPCLMULQDQ instruction"},
    {zorCpuABR, L"\tABR  \t\t(Reserved)"},
    {zorCpuRDRAND, L"\tRDRAND\tRead Random Number instructions"},
    {zorCpuF16C, L"\tF16C \t\tFloat16 instructions"},
    {zorCpuAVX2, L"\tAVX2 \t\tAdvanced Vector Extensions 2 instruction set"},
    {zorCpuADCOX, L"\tADCOX\t\tADCX and ADOX instructions"},
    {zorCpuRDSEED, L"\tRDSEED\tThe RDSEED instruction"},
    {zorCpuPREFETCHW, L"\tPREFETCHW\tThe PREFETCHW instruction"},
    {zorCpuSHA, L"\tSHA  \t\tIntel (R) SHA Extensions"},
    {zorCpuAVX512F, L"\tAVX512F\tAVX-512 Foundation instructions"},
    {zorCpuAVX512CD, L"\tAVX512CD\tAVX-512 Conflict Detection instructions"},
    {zorCpuAVX512ER, L"\tAVX512ER\tAVX-512 Exponential & Reciprocal instructions"},
    {zorCpuAVX512PF, L"\tAVX512PF\tAVX-512 Prefetch instructions"},
    {zorCpuAVX512BW, L"\tAVX512BW\tAVX-512 Byte & Word instructions"},
    {zorCpuAVX512DQ, L"\tAVX512DQ\tAVX-512 DWord & QWord instructions"},
    {zorCpuAVX512VL, L"\tAVX512VL\tAVX-512 Vector Length extensions"},
    {zorCpuKNC, L"\tKNC  \t\tIntel(R) Xeon Phi(TM) Coprocessor"},
};

// A stream manipulator, used without parentheses like std::endl, but writing CR LF. The length 2
// covers both characters.
std::wostream& ReportLineEnd(std::wostream& out) { return out << AsciiToUTF16("\r\n", 2) << std::flush; }

UTF16String Widen(std::string_view text) { return AsciiToUTF16(text.data(), text.size()); }

// width is a minimum, padded with zeros: 0x1F at width 8 gives 0000001F. A larger value is not
// cut, and the 16 digits of a full 64-bit one still fit in text. Formatting apart from the stream
// leaves no hex flag set on it.
UTF16String Hex(unsigned long long value, bool lowercase, int width) {
  char text[32];
  std::snprintf(text, sizeof text, lowercase ? "%0*llx" : "%0*llX", width, value);
  return Widen(text);
}

void FormatHex32(std::wostream& out, std::uint32_t value, bool lowercase, int width) {
  out << Hex(value, lowercase, width);
}

void FormatVersion(std::wostream& out, const ZorLibraryVersion& record) {
  // The length comes from sizeof and not from a terminator, so the field need not end in a zero.
  // This works only while targetCpu is an array; for a pointer, sizeof would give the pointer's
  // size.
  const std::string_view target(record.targetCpu, sizeof record.targetCpu);
  out << L"ZOR Target CPU:  " << tolmicore::string::Std8ToUTF16String(target) << ReportLineEnd;
  if (record.name) out << L"ZOR Name:  " << Widen(record.name) << ReportLineEnd;
  out << L"ZOR Version:  ";
  // The library's own string wins. Without one, the four numbers are joined by dots, as in
  // 1.2.3.4.
  if (record.version) {
    out << Widen(record.version);
  } else {
    out << record.major << L'.' << record.minor << L'.' << record.majorBuild << L'.' << record.build;
  }
  out << ReportLineEnd;
  if (record.buildDate) out << L"ZOR Build Date:  " << Widen(record.buildDate) << ReportLineEnd;
}

}  // namespace

Diagnostics QueryDiagnostics() {
  Diagnostics diagnostics;
  // Called ahead of the queries, so that they do not rely on the static initializer in Module.cpp
  // having run.
  zorInit();
  diagnostics.version = zorGetLibVersion();
  zorGetCpuFreqMhz(&diagnostics.frequencyMhz);
  zorGetMaxCacheSizeB(&diagnostics.cacheBytes);
  zorGetCpuFeatures(&diagnostics.features, diagnostics.cpuid);
  return diagnostics;
}

UTF16String FormatReport(const Diagnostics& diagnostics) {
  tolmicore::UTF16StringStream out;
  out.imbue(std::locale::classic());  // The host's locale might group digits.
  if (diagnostics.version) FormatVersion(out, *diagnostics.version);
  out << L"CPU Frequency:  " << diagnostics.frequencyMhz << L" MHz" << ReportLineEnd;
  out << L"Max L2/L3 Cache Size:  " << tolmicore::string::NumberToMemoryString(diagnostics.cacheBytes, 2, false)
      << ReportLineEnd;

  // Eight digits at least; feature bits above the low 32 make the number longer.
  out << L"CPU Features:  0x" << Hex(diagnostics.features, false, 8) << ReportLineEnd;
  for (const auto& [feature, line] : kFeatureLines) {
    if (diagnostics.features & feature) out << line << ReportLineEnd;
  }

  out << L"CPUID:  " << ReportLineEnd;
  // The labels follow the order of the words in cpuid, so index 0 is EAX and index 3 is EDX.
  const wchar_t* const labels[] = {L"\tEAX:  0x", L"\tEBX:  0x", L"\tECX:  0x", L"\tEDX:  0x"};
  for (int word = 0; word < 4; ++word) {
    // The label is streamed while the argument is evaluated, so it comes out before the digits.
    FormatHex32(out << labels[word], diagnostics.cpuid[word], false, 8);
    out << ReportLineEnd;
  }
  return out.str();
}

}  // namespace quavel::zor
