// Processor detection and the processor code of the JPEG library setting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QLibraryInfo>
#include <QSettings>
#include <QTextStream>
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "common/TestFiles.h"
#include "imaging/codec/JPEG_IO.h"

namespace orlenta {
namespace {

TCpuInfo Cpu(const std::string& vendor, int family, int model, uint8_t features) {
    TCpuInfo info;
    info.Vendor = vendor;
    info.Family = static_cast<uint8_t>(family);
    info.Model = static_cast<uint8_t>(model);
    info.Features = features;
    return info;
}

TEST(ProcessorCodeTest, Table) {
    struct Case {
        const char* what;
        TCpuInfo info;
        int code;
    };
    const Case cases[] = {
        {"no CPUID", TCpuInfo{}, 0},
        {"Intel 6/8 MMX SSE", Cpu("GenuineIntel", 6, 8, cpuMMX | cpuSSE), 5},
        {"Intel 6/8 MMX SSE SSE2", Cpu("GenuineIntel", 6, 8, cpuMMX | cpuSSE | cpuSSE2), 6},
        {"Intel 5 MMX", Cpu("GenuineIntel", 5, 4, cpuMMX), 3},
        {"Intel 5 bare", Cpu("GenuineIntel", 5, 2, 0), 1},
        {"Intel 6/0 bare", Cpu("GenuineIntel", 6, 0, 0), 2},
        {"Intel 6/1 bare", Cpu("GenuineIntel", 6, 1, 0), 2},
        {"Intel 6/1 MMX", Cpu("GenuineIntel", 6, 1, cpuMMX), 3},
        {"Intel 6/2 bare", Cpu("GenuineIntel", 6, 2, 0), 4},
        {"Intel 6/3 MMX keeps 4", Cpu("GenuineIntel", 6, 3, cpuMMX), 4},
        {"Intel 15 bare", Cpu("GenuineIntel", 15, 2, 0), 0},
        {"Intel 4 bare", Cpu("GenuineIntel", 4, 8, 0), 0},
        {"AMD MMX", Cpu("AuthenticAMD", 6, 8, cpuMMX), 3},
        {"AMD MMX 3DNow", Cpu("AuthenticAMD", 5, 8, cpuMMX | cpu3DNow | cpuMMXExt | cpu3DNowExt), 3},
        {"AMD bare", Cpu("AuthenticAMD", 6, 8, 0), 0},
        {"AMD SSE", Cpu("AuthenticAMD", 6, 8, cpuSSE), 5},
        {"AMD SSE2 without SSE", Cpu("AuthenticAMD", 15, 1, cpuSSE2), 6},
        {"vendor differs in case", Cpu("genuineintel", 6, 8, 0), 0},
        {"vendor with a blank", Cpu("GenuineIntel ", 5, 0, 0), 0},
        {"only CX8 and CMOV", Cpu("CentaurHauls", 6, 9, cpuCX8 | cpuCMOV), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ProcessorCode(c.info), c.code) << c.what;
}

#if defined(__i386__) || defined(__x86_64__)
// The kernel's own reading of the same processor, from /proc/cpuinfo.
std::string CpuInfoLine(const std::string& key) {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0 && line.find(':') != std::string::npos) {
            const size_t start = line.find(':') + 1;
            return line.substr(line.find_first_not_of(' ', start) == std::string::npos
                                   ? line.size()
                                   : line.find_first_not_of(' ', start));
        }
    return "";
}

TEST(DetectCpuTest, AgreesWithTheKernel) {
    const std::string vendor = CpuInfoLine("vendor_id");
    if (vendor.empty()) GTEST_SKIP() << "no /proc/cpuinfo";
    DetectCpu();
    EXPECT_EQ(CpuInfo.Vendor, vendor);
    // The kernel adds the extended family and model, which we leave out.
    const int family = std::stoi(CpuInfoLine("cpu family"));
    if (family < 15) {
        EXPECT_EQ(CpuInfo.Family, family);
    }
    EXPECT_EQ(CpuInfo.Model, std::stoi(CpuInfoLine("model\t")) & 0xF);

    std::istringstream words(CpuInfoLine("flags"));
    const std::set<std::string> flags{std::istream_iterator<std::string>(words), {}};
    struct Flag {
        const char* name;
        CpuFeature feature;
    };
    for (const Flag& f :
         {Flag{"cx8", cpuCX8}, Flag{"cmov", cpuCMOV}, Flag{"mmx", cpuMMX}, Flag{"mmxext", cpuMMXExt},
          Flag{"sse", cpuSSE}, Flag{"sse2", cpuSSE2}, Flag{"3dnow", cpu3DNow}, Flag{"3dnowext", cpu3DNowExt}})
        EXPECT_EQ((CpuInfo.Features & f.feature) != 0, flags.count(f.name) == 1) << f.name;
}
#endif

TEST(DetectCpuTest, ProcessorCountIsTheSystemsCappedAt255) {
    DetectCpu();
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    ASSERT_GT(online, 0);
    EXPECT_EQ(CpuInfo.ProcessorCount, std::min(online, 255L));
}

// Points the system-wide settings at a private folder for one test and puts
// the processor record back afterwards.
class CpuSettingTest : public testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QString::fromStdString(folder.Path()));
        saved = CpuInfo;
    }
    void TearDown() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           QLibraryInfo::path(QLibraryInfo::SettingsPath));
        CpuInfo = saved;
    }
    test::TempFolder folder;
    TCpuInfo saved;
};

TEST_F(CpuSettingTest, StoresTheCodeOfTheDetectedProcessor) {
    CpuInfo = Cpu("GenuineIntel", 6, 8, cpuMMX | cpuSSE);
    WriteJpegCpuSetting();
    const std::string file = folder.Read("Intel Corporation/PLSuite.conf");
    EXPECT_NE(file.find("[IJLib]\nUSECPU=5\n"), std::string::npos) << file;

    // Rewritten at every start.
    CpuInfo = Cpu("AuthenticAMD", 15, 1, cpuMMX | cpuSSE | cpuSSE2);
    WriteJpegCpuSetting();
    QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, "Intel Corporation", "PLSuite");
    EXPECT_EQ(settings.value("IJLib/USECPU").toString(), "6");
}

TEST_F(CpuSettingTest, AFailureIsSilent) {
    // A file where the settings folder should be: nothing can be created.
    folder.Write("blocked", "");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QString::fromStdString(folder.File("blocked")));
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(WriteJpegCpuSetting());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace orlenta
