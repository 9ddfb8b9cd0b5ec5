#include "common/ScopedEnvironment.h"

#include <QtGlobal>

namespace orlenta::test {

namespace {

// Qt's own calls, which hold the lock Qt reads the environment under.
void Put(const std::string& name, const std::optional<QByteArray>& value) {
    if (value)
        qputenv(name.c_str(), *value);
    else
        qunsetenv(name.c_str());
}

}  // namespace

ScopedEnvironment::~ScopedEnvironment() {
    for (auto undo = replaced_.rbegin(); undo != replaced_.rend(); ++undo) Put(undo->first, undo->second);
}

void ScopedEnvironment::Set(const std::string& name, const char* value) {
    const char* key = name.c_str();
    replaced_.emplace_back(name, qEnvironmentVariableIsSet(key) ? std::optional(qgetenv(key)) : std::nullopt);
    Put(name, value ? std::optional(QByteArray(value)) : std::nullopt);
}

}  // namespace orlenta::test
