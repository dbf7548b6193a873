// Written by scripts/coefficients: change that, not this.
// Polynomials start with the constant term. Their errors are relative, and leave out the rounding of the evaluation.
#pragma once

namespace zor {

template <class T>
struct Coefficients;

template <>
struct Coefficients<float> {
  /// The tables have N = 2^kTableBits rows.
  static constexpr int kTableBits = 3;
  /// ln 2 as a sum. The first part times an exponent is exact.
  static constexpr float kLn2[] = {0x1.62e4p-1f, 0x1.7f7d1cp-20f};
  /// Logarithms reduce their argument to [kLogStart, 2 kLogStart).
  static constexpr float kLogStart = 0x1.7p-1f;
  /// 2^(j/N) and its relative rounding error.
  alignas(64) static constexpr float kExpTable[8][2] = {{0x1p+0f, 0x0p+0f},
                                                        {0x1.172b84p+0f, -0x1.9c0c22p-27f},
                                                        {0x1.306fep+0f, 0x1.125002p-25f},
                                                        {0x1.4bfdaep+0f, -0x1.0a355p-25f},
                                                        {0x1.6a09e6p+0f, 0x1.26055cp-26f},
                                                        {0x1.8ace54p+0f, 0x1.67a1cap-28f},
                                                        {0x1.ae89fap+0f, -0x1.f9c304p-27f},
                                                        {0x1.d5818ep+0f, -0x1.a5217cp-28f}};
  /// ln(c) / 2 as a sum, for the reduced argument c whose fraction is j/N.
  alignas(64) static constexpr float kHalfLogTable[8][2] = {{0x0p+0f, 0x0p+0f},
                                                            {0x1.e27p-5f, 0x1.db8abcp-23f},
                                                            {0x1.c9p-4f, -0x1.070cacp-21f},
                                                            {0x1.4618p-3f, 0x1.78438cp-20f},
                                                            {-0x1.2698p-3f, 0x1.deecb2p-19f},
                                                            {-0x1.a94p-4f, 0x1.2c3752p-20f},
                                                            {-0x1.1178p-4f, -0x1.d044fcp-21f},
                                                            {-0x1.086p-5f, 0x1.9d2988p-19f}};
  /// e^r = 1 + r P(r) for |r| <= ln(2) / 2N, within 2^-32.4.
  static constexpr float kExp[] = {0x1p+0f, 0x1p-1f, 0x1.555c7ep-3f, 0x1.555948p-5f};
  /// atanh s = s + s^3 P(s^2) for |s| <= 1 / 4N, within 2^-36.8.
  static constexpr float kAtanh[] = {0x1.55555p-2f, 0x1.9a104ap-3f};
  /// ln(1 + f) = f + f^2 P(f), within 2^-27.7.
  static constexpr float kLog24[] = {-0x1.fffffap-2f, 0x1.555576p-2f, -0x1.000396p-2f, 0x1.998d54p-3f, -0x1.5430dap-3f,
                                     0x1.24611cp-3f,  -0x1.10f03p-3f, 0x1.f6c3fcp-4f,  -0x1.0df292p-4f};
  /// ln(1 + f) = f + f^2 P(f), within 2^-22.5.
  static constexpr float kLog21[] = {-0x1.00008p-1f,  0x1.5555b8p-2f, -0x1.ff536ep-3f, 0x1.98bd1ap-3f,
                                     -0x1.638ffap-3f, 0x1.41bf4ap-3f, -0x1.7043eep-4f};
  /// ln(1 + f) = f + f^2 P(f), within 2^-11.1.
  static constexpr float kLog11[] = {-0x1.013d84p-1f, 0x1.657c82p-2f, -0x1.b49f04p-3f};
  /// atan t = t P(t^2) for t <= 1, within 2^-25.8.
  static constexpr float kAtan[] = {0x1p+0f,         -0x1.5554dap-2f, 0x1.99789cp-3f,  -0x1.23084ep-3f, 0x1.b4ce6p-4f,
                                    -0x1.3530cap-4f, 0x1.61a85p-5f,   -0x1.0bc6e2p-6f, 0x1.7e0e84p-9f};
  /// sin r = r P(r^2) for |r| <= 0.84, within 2^-27.1.
  static constexpr float kSin[] = {0x1p+0f, -0x1.55553cp-3f, 0x1.1103dep-7f, -0x1.98320ap-13f};
  /// cos r = P(r^2) for |r| <= 0.84, within 2^-31.9.
  static constexpr float kCos[] = {0x1p+0f, -0x1p-1f, 0x1.555544p-5f, -0x1.6c08bcp-10f, 0x1.98fca4p-16f};
  /// pi/2 as a sum.
  static constexpr float kHalfPi[] = {0x1.921fb4p+0f, 0x1.4442dp-24f, 0x1.846988p-48f};
};

template <>
struct Coefficients<double> {
  /// The tables have N = 2^kTableBits rows.
  static constexpr int kTableBits = 4;
  /// ln 2 as a sum. The first part times an exponent is exact.
  static constexpr double kLn2[] = {0x1.62e42fefa38p-1, 0x1.ef35793c7673p-45};
  /// Logarithms reduce their argument to [kLogStart, 2 kLogStart).
  static constexpr double kLogStart = 0x1.68p-1;
  /// 2^(j/N) and its relative rounding error.
  alignas(64) static constexpr double kExpTable[16][2] = {{0x1p+0, 0x0p+0},
                                                          {0x1.0b5586cf9890fp+0, 0x1.79aa65d837b6dp-54},
                                                          {0x1.172b83c7d517bp+0, -0x1.01b15eaa59348p-55},
                                                          {0x1.2387a6e756238p+0, 0x1.68efde3a8a894p-54},
                                                          {0x1.306fe0a31b715p+0, 0x1.34d754db0abb6p-55},
                                                          {0x1.3dea64c123422p+0, 0x1.59f48a72a4c6dp-55},
                                                          {0x1.4bfdad5362a27p+0, 0x1.690cebb7aafbp-56},
                                                          {0x1.5ab07dd485429p+0, 0x1.063e1e21c5409p-54},
                                                          {0x1.6a09e667f3bcdp+0, -0x1.3b3efbf5e2228p-54},
                                                          {0x1.7a11473eb0187p+0, -0x1.b32dcb94da51dp-56},
                                                          {0x1.8ace5422aa0dbp+0, 0x1.db72fc1f0eab4p-55},
                                                          {0x1.9c49182a3f09p+0, 0x1.1affc2b91ce27p-56},
                                                          {0x1.ae89f995ad3adp+0, 0x1.c1a7792cb3387p-55},
                                                          {0x1.c199bdd85529cp+0, 0x1.36eae30af0cb3p-56},
                                                          {0x1.d5818dcfba487p+0, 0x1.4a385a63d07a7p-56},
                                                          {0x1.ea4afa2a490dap+0, -0x1.ff7128fd391fp-55}};
  /// ln(c) / 2 as a sum, for the reduced argument c whose fraction is j/N.
  alignas(64) static constexpr double kHalfLogTable[16][2] = {{0x0p+0, 0x0p+0},
                                                              {0x1.f0a30c0118p-6, -0x1.d599e83368e91p-46},
                                                              {0x1.e27076e2bp-5, -0x1.a342c2af0003cp-46},
                                                              {0x1.5ff3070a7ap-4, -0x1.8586f183bebf2p-45},
                                                              {0x1.c8ff7c79aap-4, -0x1.7794f689f8434p-46},
                                                              {0x1.1675cababap-3, 0x1.8380e731f55c4p-45},
                                                              {0x1.4618bc21c6p-3, -0x1.3d82f484c84ccp-47},
                                                              {-0x1.522ae0738ap-3, -0x1.ebe708164c759p-46},
                                                              {-0x1.269621134ep-3, 0x1.1b61f10522625p-45},
                                                              {-0x1.f991c6cb3cp-4, 0x1.90d04cd7cc834p-45},
                                                              {-0x1.a93ed3c8aep-4, 0x1.8724350562169p-46},
                                                              {-0x1.5bf406b544p-4, 0x1.27023eb68981cp-47},
                                                              {-0x1.1178e8227ep-4, -0x1.1ef78ce2d07f2p-46},
                                                              {-0x1.9335e5d594p-5, -0x1.3115c3abd47dap-46},
                                                              {-0x1.08598b59e4p-5, 0x1.7e5dd7009902cp-47},
                                                              {-0x1.0415d89e78p-6, 0x1.dddc7f461c516p-45}};
  /// e^r = 1 + r P(r) for |r| <= ln(2) / 2N, within 2^-57.0.
  static constexpr double kExp[] = {0x1.000000000000ap+0, 0x1.fffffffffffbfp-2, 0x1.5555555405d55p-3,
                                    0x1.55555558339d6p-5, 0x1.11126ee183d7ep-7, 0x1.6c158dc633ed6p-10};
  /// atanh s = s + s^3 P(s^2) for |s| <= 1 / 4N, within 2^-71.8.
  static constexpr double kAtanh[] = {0x1.5555555555555p-2, 0x1.99999999a1092p-3, 0x1.249247abcfd62p-3,
                                      0x1.c7554a163a1a7p-4};
  /// As kExp, within 2^-29.2.
  static constexpr double kExp26[] = {0x1.0000000d1ba72p+0, 0x1.000220831e75ap-1, 0x1.555238c19a356p-3};
  /// 2 atanh s = 2s + s^3 P(s^2) for s = (z - 1) / (z + 1), z reduced, within 2^-59.1.
  static constexpr double kLog53[] = {0x1.55555555555a1p-1, 0x1.999999997a919p-2, 0x1.24924946f0ce3p-2,
                                      0x1.c71c4dbece757p-3, 0x1.74672b0ede85fp-3, 0x1.3988f2c80e8a6p-3,
                                      0x1.30080909cb657p-3};
  /// 2 atanh s = s P(s^2) for the same s, within 2^-37.6.
  static constexpr double kLog37[] = {0x1.0000000005704p+1, 0x1.555554c9f7c5fp-1, 0x1.999ab6f3a7eedp-2,
                                      0x1.242c51f519589p-2, 0x1.e4a54ca8b14c5p-3};
  /// 2/pi as a sum. Any part times a float is exact.
  static constexpr double kTwoOverPi[] = {0x1.45f306p-1,  0x1.b9391p-26,   0x1.529fc2p-52,  0x1.d5f47cp-78,
                                          0x1.4d377p-102, 0x1.b6c52ap-129, 0x1.327886p-153, 0x1.2083fcp-177};
};

}  // namespace zor
