#pragma once

namespace zor {

/// The instruction sets that the kernels are compiled for.
enum class Path { Avx2, Avx512 };

}  // namespace zor
