/*
 * Races the library's elementwise arithmetic against hand-written loops and, for some operations,
 * VOLK. For each shape and element type, RaceArithmetic draws two inputs, sets up one race per
 * operation on a single result buffer, adds the VOLK peers and only then runs the races in turn.
 * Complex numbers reach the loops as Plain, a view of the same memory.
 */
#include <bit>

#include "bench/support/Race.h"
#include "bench/support/Volk.h"
#include "quavel/utility.h"

namespace {

using namespace bench;
using namespace quavel::utility;

// The loops' complex numbers. std::complex calls the runtime to sort out infinities, and does not vectorise.
template <class T>
struct Plain {
  T re, im;

  friend Plain operator+(Plain a, Plain b) { return {a.re + b.re, a.im + b.im}; }
  friend Plain operator-(Plain a, Plain b) { return {a.re - b.re, a.im - b.im}; }
  friend Plain operator*(Plain a, Plain b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

  // Smith's method, without branches.
  friend Plain operator/(Plain x, Plain d) {
    // real is also the sign of the imaginary part below: swapping the parts of both operands
    // conjugates the quotient, and -1 undoes that. For (1 + 2i) / (3 + 4i) it is -1, ratio is 3/4
    // and denominator 6.25, giving 2.75 / 6.25 = 0.44 and 0.5 / 6.25 = 0.08.
    const T real = std::abs(d.re) > std::abs(d.im) ? 1 : -1;
    const T larger = real > 0 ? d.re : d.im, smaller = real > 0 ? d.im : d.re;
    const T p = real > 0 ? x.re : x.im, q = real > 0 ? x.im : x.re;
    // Dividing by the larger part keeps ratio within -1 to 1, so no square of a part can overflow
    // on the way.
    const T ratio = smaller / larger, denominator = larger + ratio * smaller;
    return {(p + ratio * q) / denominator, (q - ratio * p) * real / denominator};
  }
};

// T is the library's element type and L the loops'.
template <class T, class L = T>
void RaceArithmetic(Shape shape) {
  // first takes bounds away from zero because its elements are the divisors of Div, and its first
  // one is c, the divisor of DivConstant.
  const Buffer<T> first(shape, 0.5, 2), second(shape), result(shape);
  const T *a = first.data(), *b = second.data(), c = a[0];
  T* dst = result.data();
  const unsigned int n = shape.n;
  // The loop is dst[i] = element(a[i], b[i], dst[i]).
  const auto race = [&](const std::string& name, auto element, auto ours) {
    // Reading T as L needs the two to share size and layout, the real part before the imaginary
    // one. z[i] is passed in as well, for the operations that accumulate into dst.
    const auto body = [element, x = reinterpret_cast<const L*>(a), y = reinterpret_cast<const L*>(b),
                       z = reinterpret_cast<L*>(dst)](std::size_t i) { z[i] = element(x[i], y[i], z[i]); };
    Race race(name + " " + TypeName<T>() + " " + shape.Name(), result.span(), 1e-5);
    return race.Ours(ours).Peer("loop", [=] { NativeLoop(n, body); });
  };
  const L k = std::bit_cast<L>(c);
  const auto sum = [](L x, L y, L) { return x + y; };
  // Sub and Div take the second array as the left operand: b - a and b / a. The VOLK calls below
  // therefore name b first.
  const auto difference = [](L x, L y, L) { return y - x; };
  const auto product = [](L x, L y, L) { return x * y; };
  const auto quotient = [](L x, L y, L) { return y / x; };
  const auto plusK = [k](L x, L, L) { return x + k; };
  const auto timesK = [k](L x, L, L) { return x * k; };
  const auto overK = [k](L x, L, L) { return x / k; };
  const auto accumulated = [](L x, L, L z) { return z + x; };
  const auto accumulatedProduct = [](L x, L y, L z) { return z + x * y; };

  Race add = race("Add", sum, [=] { Add(n, a, b, dst); });
  Race sub = race("Sub", difference, [=] { Sub(n, a, b, dst); });
  Race mul = race("Mul", product, [=] { Mul(n, a, b, dst); });
  Race div = race("Div", quotient, [=] { Div(n, a, b, dst); });
  Race addC = race("AddConstant", plusK, [=] { AddConstant(n, a, c, dst); });
  Race mulC = race("MulConstant", timesK, [=] { MulConstant(n, a, dst, c); });
  Race divC = race("DivConstant", overK, [=] { DivConstant(n, a, dst, c); });
  Race addTo = race("Add_InPlace", accumulated, [=] { Add_InPlace(n, a, dst); });
  Race addProduct = race("AddProduct", accumulatedProduct, [=] { AddProduct(n, a, b, dst); });

  if constexpr (std::is_same_v<T, float>) {
    ADD_VOLK(add, shape, volk_32f_x2_add_32f, dst, a, b, n);
    ADD_VOLK(sub, shape, volk_32f_x2_subtract_32f, dst, b, a, n);
    ADD_VOLK(mul, shape, volk_32f_x2_multiply_32f, dst, a, b, n);
    ADD_VOLK(div, shape, volk_32f_x2_divide_32f, dst, b, a, n);
    ADD_VOLK(addC, shape, volk_32f_s32f_add_32f, dst, a, c, n);
    ADD_VOLK(mulC, shape, volk_32f_s32f_multiply_32f, dst, a, c, n);
    ADD_VOLK(addTo, shape, volk_32f_x2_add_32f, dst, dst, a, n);
  } else if constexpr (std::is_same_v<T, double>) {
    ADD_VOLK(add, shape, volk_64f_x2_add_64f, dst, a, b, n);
    ADD_VOLK(mul, shape, volk_64f_x2_multiply_64f, dst, a, b, n);
    ADD_VOLK(addTo, shape, volk_64f_x2_add_64f, dst, dst, a, n);
  } else if constexpr (std::is_same_v<T, std::complex<float>>) {
    ADD_VOLK(add, shape, volk_32fc_x2_add_32fc, dst, a, b, n);
    ADD_VOLK(mul, shape, volk_32fc_x2_multiply_32fc, dst, a, b, n);
    ADD_VOLK(div, shape, volk_32fc_x2_divide_32fc, dst, b, a, n);
    ADD_VOLK(mulC, shape, volk_32fc_s32fc_multiply_32fc, dst, a, c, n);
    ADD_VOLK(addTo, shape, volk_32fc_x2_add_32fc, dst, dst, a, n);
  }
  for (Race* each : {&add, &sub, &mul, &div, &addC, &mulC, &divC, &addTo, &addProduct}) each->Run();
}

const Family kFamily("elementwise", [] {
  for (const Shape shape : kShapes) {
    RaceArithmetic<float>(shape);
    RaceArithmetic<double>(shape);
    RaceArithmetic<std::complex<float>, Plain<float>>(shape);
    RaceArithmetic<std::complex<double>, Plain<double>>(shape);
  }
});

}  // namespace
