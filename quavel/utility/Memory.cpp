/*
 * Allocates and frees typed blocks through ZOR's own allocator. A block from here goes back
 * through Free, not through free() or delete, because zorsMalloc and zorsFree belong together.
 */
#include "zor/Memory.h"

#include "quavel/Wrapper.h"
#include "quavel/utility.h"

namespace quavel::utility {

// The type is in the name because overloads cannot differ in their return type alone.
unsigned char* Malloc_Byte(unsigned int n) { return zorsMalloc<unsigned char>(Length(n)); }
short* Malloc_Int16(unsigned int n) { return zorsMalloc<short>(Length(n)); }
float* Malloc_Float(unsigned int n) { return zorsMalloc<float>(Length(n)); }
double* Malloc_Double(unsigned int n) { return zorsMalloc<double>(Length(n)); }
Zor32fc* Malloc_Complex_Float(unsigned int n) { return zorsMalloc<Zor32fc>(Length(n)); }
Zor64fc* Malloc_Complex_Double(unsigned int n) { return zorsMalloc<Zor64fc>(Length(n)); }

// The pointer's type picks the overload.
void Free(unsigned char* block) { zorsFree(block); }
void Free(short* block) { zorsFree(block); }
void Free(float* block) { zorsFree(block); }
void Free(double* block) { zorsFree(block); }
void Free(Zor32fc* block) { zorsFree(block); }
void Free(Zor64fc* block) { zorsFree(block); }

}  // namespace quavel::utility
