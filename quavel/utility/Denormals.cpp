#include "quavel/utility.h"
#include "zor/Core.h"

namespace quavel::utility {

void SetDenormalsAreZero(bool on) { zorSetDenormAreZeros(on); }
bool GetDenormalsAreZero() { return zorGetDenormAreZeros(); }

void SetFlushDenormalsToZero(bool on) { zorSetFlushToZero(on, nullptr); }
bool GetFlushDenormalsToZero() { return zorGetFlushToZero(); }

void SetDenormalExceptionsEnabled(bool on) { zorSetDenormExceptions(on); }
bool GetDenormalExceptionsEnabled() { return zorGetDenormExceptions(); }

}  // namespace quavel::utility
