#pragma once

/// What every ZOR operation returns. After an error nothing has been written.
enum ZorStatus : int {
  zorStsNoErr = 0,
  zorStsBadArgErr = -5,
  zorStsSizeErr = -6,
  zorStsNullPtrErr = -8,
  zorStsMemAllocErr = -9,
  zorStsDivByZeroErr = -10,
  zorStsCpuNotSupported = -20,
};

const char* zorGetStatusString(ZorStatus status);
