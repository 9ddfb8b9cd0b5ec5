#include "common/TestFiles.h"

#include <QFile>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orlenta::test {

TempFolder::TempFolder() {
    if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
    // QTemporaryDir would remove it through names Qt decodes, and stop at
    // the first it cannot encode back, leaving the folder behind.
    dir_.setAutoRemove(false);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(dir_.path()).toStdString()), ignored);
}

std::string TempFolder::Path() const { return dir_.path().toStdString(); }

std::string TempFolder::File(const std::string& name) const { return Path() + "/" + name; }

void TempFolder::Write(const std::string& name, const std::string& bytes) const { WriteWholeFile(File(name), bytes); }

std::string TempFolder::Read(const std::string& name) const { return ReadWholeFile(File(name)); }

RuntimeFolder::RuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    folder_ = std::make_unique<TempFolder>();
    named_.Set("XDG_RUNTIME_DIR", folder_->Path());
}

RuntimeFolder::~RuntimeFolder() = default;

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out << bytes;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace orlenta::test
