#pragma once
// The processor detection whose code the JPEG library setting records.
#include <cstdint>
#include <string>

namespace orlenta {

enum CpuFeature : uint8_t {
    cpuCX8 = 1 << 0,
    cpuCMOV = 1 << 1,
    cpuMMX = 1 << 2,
    cpuMMXExt = 1 << 3,
    cpuSSE = 1 << 4,
    cpuSSE2 = 1 << 5,
    cpu3DNow = 1 << 6,
    cpu3DNowExt = 1 << 7,
};
struct TCpuInfo {
    std::string Vendor;  // at most 12 characters; empty without CPUID
    uint8_t Features = 0;
    uint8_t ProcessorCount = 0;
    uint8_t Family = 0;
    uint8_t Model = 0;
};
extern TCpuInfo CpuInfo;

void DetectCpu();                         // once at start-up
int ProcessorCode(const TCpuInfo& info);  // the code table (0 .. 6)
// Stores ProcessorCode(CpuInfo) as "IJLib/USECPU" in the system-wide
// QSettings file of "Intel Corporation"/"PLSuite"; a failure is silent.
void WriteJpegCpuSetting();

}  // namespace orlenta
