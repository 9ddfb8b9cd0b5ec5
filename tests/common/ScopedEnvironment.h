#pragma once
// Environment variables changed for one test, or one part of it: each
// change holds until the object goes, and then the variable is as it was
// before (set to its old value, or unset again), also when an assertion
// ended the test early.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>

namespace orlenta::test {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    // Sets Name to Value (null: unsets it) at once.
    ScopedEnvironment(const std::string& name, const char* value) { Set(name, value); }
    ScopedEnvironment(const std::string& name, const std::string& value) { Set(name, value); }
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Sets Name to Value; a null Value unsets it.
    void Set(const std::string& name, const char* value);
    void Set(const std::string& name, const std::string& value) { Set(name, value.c_str()); }
    void Unset(const std::string& name) { Set(name, nullptr); }

private:
    // Every value a change replaced, undone last to first, so that a
    // variable changed twice ends as it was before the first change.
    std::vector<std::pair<std::string, std::optional<QByteArray>>> replaced_;
};

}  // namespace orlenta::test
