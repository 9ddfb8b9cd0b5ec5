#include "FuzzSupport.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "imaging/codec/JPEG_IO.h"
#include "imaging/load/MagickModule.h"
#include "imaging/load/TiffMessages.h"
#include "util/ProgramModules.h"
#include "util/func.h"

namespace orlenta::fuzz {

void StartQtOnce() {
    // Never destroyed: at exit Qt's own globals may already be gone.
    static QGuiApplication* app = nullptr;
    if (app) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "orlenta-fuzz";
    static char* argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    FuncUnitStart();
    DetectCpu();
}

void LoadProgramParts() {
    const struct {
        const char* file;
        const char* entry;
    } parts[] = {{kOrlentaMagickModule, kOrlentaMagickEntry}, {kTiffMessagesModule, kTiffMessagesEntry}};
    for (const auto& part : parts) {
        std::string failure;
        if (ProgramModuleEntry(part.file, part.entry, failure)) continue;
        std::fprintf(stderr, "The fuzz target cannot load the program's part %s: %s\n", part.file, failure.c_str());
        std::exit(1);
    }
}

const std::string& ScratchFolder() {
    // Static so that the folder is removed at a normal exit; libFuzzer's own
    // exits after a crash leave it behind in the temporary folder.
    static QTemporaryDir folder;
    static const std::string path = folder.path().toStdString();
    return path;
}

ScratchFile::ScratchFile(const std::string& baseName) : path_(ScratchFolder() + "/" + baseName) {}

const std::string& ScratchFile::Write(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path_.c_str(), "wb");
    if (!file) std::abort();  // the scratch folder is gone: nothing can be fuzzed
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path_;
}

}  // namespace orlenta::fuzz
