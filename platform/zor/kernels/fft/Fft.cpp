// Every transform is the forward complex one of Complex.h. The inverse is that with the real and the imaginary parts
// exchanged on the way in and on the way out, and with 1 / N applied as the source is loaded.
#include "zor/kernels/Fft.h"

#include "zor/kernels/fft/Complex.h"
#include "zor/kernels/fft/Real.h"

namespace zor {

using namespace fft::ZOR_PATH_NAMESPACE;

// With null `tables` the writer only counts, so the call yields the sizes but leaves the plan's
// table pointers null.
template <Path path, class T>
FftSizes Fft<path, T>::Plan(FftLayout layout, int order, FftPlan& plan, void* tables) {
  TableWriter writer(tables);
  plan = {};
  // A real signal of 2^order samples is packed into half as many complex points. At order 0 the
  // division gives n = 0, which marks the single-sample case for ForwardReal and InverseReal.
  plan.n = (size_t{1} << order) / (layout == FftLayout::Real ? 2 : 1);
  if (plan.n == 0) return {0, 0};
  // The lane order must match the Order of the arrays passed to Transform, or factors would meet
  // the wrong elements.
  const size_t work = layout == FftLayout::Split ? PlanComplex<T, NaturalOrder>(plan, writer)
                                                 : PlanComplex<T, BlockwiseOrder<T>>(plan, writer);
  if (layout == FftLayout::Real) plan.untangling = PlanUntangling<T>(plan.n, writer);
  return {writer.Size(), work};
}

template <Path path, class T>
void Fft<path, T>::Forward(const FftPlan& plan, const T* src, T* dst, void* work) {
  Transform(plan, InterleavedArray<const T>{src}, InterleavedArray<T>{dst}, work);
}

template <Path path, class T>
void Fft<path, T>::Inverse(const FftPlan& plan, const T* src, T* dst, void* work) {
  Transform(plan, Scaled<Exchanged<InterleavedArray<const T>>>{{{src}}, T(1) / plan.n},
            Exchanged<InterleavedArray<T>>{{dst}}, work);
}

template <Path path, class T>
void Fft<path, T>::ForwardSplit(const FftPlan& plan, const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, void* work) {
  Transform(plan, SplitArray<const T>{srcRe, srcIm}, SplitArray<T>{dstRe, dstIm}, work);
}

template <Path path, class T>
void Fft<path, T>::InverseSplit(const FftPlan& plan, const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, void* work) {
  // Swapping the pointers exchanges the parts at no cost per element.
  Transform(plan, Scaled<SplitArray<const T>>{{srcIm, srcRe}, T(1) / plan.n}, SplitArray<T>{dstIm, dstRe}, work);
}

template <Path path, class T>
void Fft<path, T>::ForwardReal(const FftPlan& plan, const T* src, T* dst, void* work) {
  const size_t n = plan.n;
  if (n == 0) {
    dst[0] = src[0], dst[1] = 0;
    return;
  }
  Forward(plan, src, dst, work);
  // Untangle skips bins 0 and n, which both come from Z[0]. For x = 1, 2, 3, 4, Z[0] = 4 + 6i
  // gives X[0] = 10 and X[2] = -2. The result takes 2n + 2 values.
  const T even = dst[0], odd = dst[1];
  Untangle<false>(dst, dst, n, plan.untangling);
  dst[0] = even + odd, dst[1] = 0;
  dst[2 * n] = even - odd, dst[2 * n + 1] = 0;
}

template <Path path, class T>
void Fft<path, T>::InverseReal(const FftPlan& plan, const T* src, T* dst, void* work) {
  const size_t n = plan.n;
  if (n == 0) {
    dst[0] = src[0];
    return;
  }
  // Both ends are read before dst is written, since dst may be src. Ends of 10 and -2 give 5 and
  // -1, hence Z[0] = 4 + 6i again.
  const T first = src[0] / 2, last = src[2 * n] / 2;
  dst[0] = first + last, dst[1] = first - last;
  Untangle<true>(src, dst, n, plan.untangling);
  Inverse(plan, dst, dst, work);
}

template struct Fft<kPath, float>;
template struct Fft<kPath, double>;

}  // namespace zor
