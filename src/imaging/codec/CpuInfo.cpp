// Processor detection at start-up and the processor code stored for the JPEG
// library setting.
#include <QSettings>

#include <algorithm>
#include <thread>

#include "imaging/codec/CpuInfo.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define ORLENTA_HAS_CPUID 1
#endif

namespace orlenta {

TCpuInfo CpuInfo;

namespace {

// At least the one running this; the record holds no more than 255.
uint8_t SystemProcessorCount() {
    const unsigned count = std::thread::hardware_concurrency();
    return static_cast<uint8_t>(std::clamp(count, 1u, 255u));
}

#ifdef ORLENTA_HAS_CPUID
// The vendor text is the bytes of EBX, EDX, ECX in that order, lowest first.
std::string VendorText(unsigned ebx, unsigned edx, unsigned ecx) {
    std::string text;
    for (unsigned reg : {ebx, edx, ecx})
        for (int shift = 0; shift < 32; shift += 8) text.push_back(static_cast<char>((reg >> shift) & 0xFF));
    // Some virtual machines leave the leaf zero: a NUL ends the text.
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    return text;
}

uint8_t Bit(unsigned reg, int bit, CpuFeature flag) { return (reg >> bit) & 1 ? flag : 0; }

// Every x86-64 processor has CPUID; on 32-bit x86 __get_cpuid_max probes the
// flags-register bit 21 and answers 0 without it (a processor with CPUID but
// no leaf above 0 then also counts as without: such parts predate MMX).
bool CpuidAvailable() {
#ifdef __x86_64__
    return true;
#else
    return __get_cpuid_max(0, nullptr) != 0;
#endif
}

void DetectFromCpuid(TCpuInfo& info) {
    if (!CpuidAvailable()) return;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(0, eax, ebx, ecx, edx);
    info.Vendor = VendorText(ebx, edx, ecx);
    if (eax == 0) return;

    __cpuid(1, eax, ebx, ecx, edx);
    info.Family = static_cast<uint8_t>((eax >> 8) & 0xF);
    info.Model = static_cast<uint8_t>((eax >> 4) & 0xF);
    info.Features |= Bit(edx, 8, cpuCX8) | Bit(edx, 15, cpuCMOV) | Bit(edx, 23, cpuMMX) | Bit(edx, 25, cpuSSE) |
                     Bit(edx, 26, cpuSSE2);

    __cpuid(0x80000000u, eax, ebx, ecx, edx);
    if (eax <= 0x80000000u) return;
    __cpuid(0x80000001u, eax, ebx, ecx, edx);
    info.Features |= Bit(edx, 22, cpuMMXExt) | Bit(edx, 31, cpu3DNow) | Bit(edx, 30, cpu3DNowExt);
}
#endif

}  // namespace

void DetectCpu() {
    TCpuInfo info;
#ifdef ORLENTA_HAS_CPUID
    DetectFromCpuid(info);
#endif
    info.ProcessorCount = SystemProcessorCount();
    CpuInfo = info;
}

int ProcessorCode(const TCpuInfo& info) {
    int code = 0;
    if (info.Vendor == "GenuineIntel") {
        if (info.Family == 5)
            code = 1;
        else if (info.Family == 6)
            code = info.Model <= 1 ? 2 : 4;
    }
    if ((info.Features & cpuMMX) && code < 3) code = 3;
    if (info.Features & cpuSSE) code = 5;
    if (info.Features & cpuSSE2) code = 6;
    return code;
}

void WriteJpegCpuSetting() {
    QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Intel Corporation"),
                       QStringLiteral("PLSuite"));
    if (!settings.isWritable()) return;
    settings.setValue(QStringLiteral("IJLib/USECPU"), ProcessorCode(CpuInfo));
    settings.sync();  // a failure here is as silent as a refused key
}

}  // namespace orlenta
