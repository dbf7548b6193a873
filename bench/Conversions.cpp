/*
 * Races conversions between float and 16-bit, 24-bit, half and double samples, both ways, against
 * plain loops and, for some, VOLK. Loop turns a function of one element into a peer, and race
 * joins it with the library's call. The buffers of the other formats are input for the races to
 * float and output for those from float, so the races to float run first.
 */
#include <algorithm>
#include <bit>
#include <cmath>

#include "bench/support/Race.h"
#include "bench/support/Volk.h"
#include "quavel/utility.h"

namespace {

using namespace bench;
using namespace quavel::utility;
using tolmicore::utility::int24_t;

// The loops are written to vectorise, and are spared the care for NaN.
float Limited(float x, float low, float high) { return std::min(high, std::max(low, x)); }

// In integer arithmetic, for compilers convert _Float16 one number at a time.
unsigned short TruncatedToHalf(float x) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const float magnitude = Limited(std::abs(x), 0, 65504);
  // Dropping 13 of the 23 fraction bits truncates, and 112 is the difference of the exponent
  // biases, 127 - 15. For 1.0f, 0x3F800000 >> 13 is 0x1FC00, and less 0x1C000 that leaves 0x3C00.
  const int normal = (std::bit_cast<int>(magnitude) >> 13) - (112 << 10);
  // Below 2^-14 a half is subnormal and counts steps of 2^-24: 2^-15 becomes 512.
  return (bits >> 16 & 0x8000) | (magnitude < 0x1p-14f ? static_cast<int>(magnitude * 0x1p24f) : normal);
}

float WidenedHalf(unsigned short code) {
  // The sign extension leaves the sign at bit 31 after the shift, and the mask clears the three
  // copies beneath it. 0x3C00 becomes 0x07800000, which is 2^-112, and the factor brings that back
  // to 1.
  const std::uint32_t bits = static_cast<std::uint32_t>(static_cast<short>(code)) << 13 & 0x8FFFE000;
  return std::bit_cast<float>(bits) * 0x1p112f;
}

template <class Src, class Dst, class Element>
auto Loop(unsigned int n, const Src* src, Dst* dst, Element element) {
  return [=] { NativeLoop(n, [=](std::size_t i) { dst[i] = element(src[i]); }); };
}

void RaceConversions(Shape shape) {
  const unsigned int n = shape.n;
  const Buffer<float> samples(shape), floats(shape);
  const Buffer<double> doubles(shape);
  const Buffer<short> shorts(shape, -32768, 32767);
  const Buffer<int24_t> packed(shape, -8388608, 8388607);
  // The positive normal halves. An infinity or NaN, from 0x7C00 up, would be widened to a finite
  // number.
  const Buffer<unsigned short> halves(shape, 0x400, 0x7BFF);
  float *x = samples.data(), *f = floats.data();
  double* d = doubles.data();
  short* s = shorts.data();
  int24_t* p = packed.data();
  unsigned short* h = halves.data();
  // VOLK has one way of rounding, so the integers may differ by one.
  const auto race = [&](const std::string& name, const auto& dst, auto ours, auto loop) {
    return Race(name + " " + shape.Name(), dst.span(), 4e-5).Ours(ours).Peer("loop", loop);
  };

  Race fromShort = race(
      "16-bit to float", floats, [=] { Convert(n, s, f, 15); }, Loop(n, s, f, [](short v) { return v * 0x1p-15f; }));
  Race from24 = race(
      "24-bit to float", floats, [=] { Convert(n, p, f, 23); },
      Loop(n, p, f, [](const int24_t& v) { return v * 0x1p-23f; }));
  Race fromHalf = race(
      "half to float", floats, [=] { ConvertHalf2Float(h, f, n); },
      Loop(n, h, f, [](auto v) { return WidenedHalf(v); }));
  Race fromDouble = race(
      "double to float", floats, [=] { Convert(n, d, f); },
      Loop(n, d, f, [](double v) { return static_cast<float>(v); }));
  Race toShort = race(
      "float to 16-bit", shorts, [=] { Convert(n, x, s, -15, true); }, Loop(n, x, s, [](float v) {
        // The constant is the largest float below one half. With 0.5 itself, a scaled value of
        // 0.49999997 would sum to 1 rather than truncate to 0. The limits come before the cast,
        // since converting a float out of range to short is undefined.
        return static_cast<short>(Limited(v * 32768 + std::copysign(0.49999997f, v), -32768, 32767));
      }));
  Race to24 = race(
      "float to 24-bit", packed, [=] { Convert(n, x, p, -23, true); }, Loop(n, x, p, [](float v) {
        return int24_t(static_cast<int>(std::rint(Limited(v * 8388608, -8388608, 8388607))));
      }));
  Race toHalf = race(
      "float to half", halves, [=] { ConvertFloat2Half(x, h, n); },
      Loop(n, x, h, [](float v) { return TruncatedToHalf(v); }));
  Race toDouble = race(
      "float to double", doubles, [=] { Convert(n, x, d); }, Loop(n, x, d, [](float v) -> double { return v; }));

  ADD_VOLK(fromShort, shape, volk_16i_s32f_convert_32f, f, s, 32768.0f, n);
  ADD_VOLK(fromDouble, shape, volk_64f_convert_32f, f, d, n);
  ADD_VOLK(toShort, shape, volk_32f_s32f_convert_16i, s, x, 32768.0f, n);
  ADD_VOLK(toDouble, shape, volk_32f_convert_64f, d, x, n);
  for (Race* each : {&fromShort, &from24, &fromHalf, &fromDouble, &toShort, &to24, &toHalf, &toDouble}) each->Run();
}

const Family kFamily("conversions", [] {
  for (const Shape shape : kShapes) RaceConversions(shape);
});

}  // namespace
