#include "util/ProgramModules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

namespace orlenta {

namespace {

struct Opened {
    void* entry = nullptr;
    std::string failure;
};

struct ModuleTable {
    std::mutex mutex;
    std::string testFolder;
    // By full path: a module is opened (or found missing) once, so a
    // missing one costs one look, not one for every picture.
    std::map<std::string, Opened> opened;
};

ModuleTable& Table() {
    static ModuleTable table;
    return table;
}

// Where the program's own modules lie; empty when its own place cannot be
// read.
std::string ModuleFolderBesideProgram() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
    path.resize(static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash) + "/" + ORLENTA_MODULE_FOLDER;
}

Opened Open(const std::string& path, const char* symbol) {
    Opened result;
    // Its own libraries are bound now, so that a missing one is found here
    // and not on some later call; its names stay out of the global scope.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        result.failure = reason ? reason : path + ": cannot be opened";
        return result;
    }
    ::dlerror();
    result.entry = ::dlsym(handle, symbol);
    if (!result.entry) result.failure = path + ": " + symbol + " is missing from it";
    return result;
}

}  // namespace

std::string ProgramModuleFolder() {
    ModuleTable& table = Table();
    {
        const std::lock_guard lock(table.mutex);
        if (!table.testFolder.empty()) return table.testFolder;
    }
    // A running program keeps its file: its place is read once, by the
    // first caller of any thread.
    static const std::string beside = ModuleFolderBesideProgram();
    return beside;
}

void* ProgramModuleEntry(const std::string& fileName, const char* symbol, std::string& failure) {
    const std::string folder = ProgramModuleFolder();
    if (folder.empty()) {
        failure = "the program's own folder cannot be found";
        return nullptr;
    }
    const std::string path = folder + "/" + fileName;
    ModuleTable& table = Table();
    const std::lock_guard lock(table.mutex);
    auto found = table.opened.find(path);
    if (found == table.opened.end()) found = table.opened.emplace(path, Open(path, symbol)).first;
    failure = found->second.failure;
    return found->second.entry;
}

void SetProgramModuleFolderForTests(const std::string& folder) {
    ModuleTable& table = Table();
    const std::lock_guard lock(table.mutex);
    table.testFolder = folder;
}

}  // namespace orlenta
