// The tests' environment changes: whatever a test sets or unsets is as it
// was once the object goes, however many times it changed and however the
// test ended.
#include <gtest/gtest.h>

#include <QtGlobal>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ScopedEnvironment.h"

namespace orlenta {
namespace {

using test::ScopedEnvironment;

constexpr char kName[] = "ORLENTA_SCOPED_ENVIRONMENT_TEST";

// The variable's value, or nothing when it is not set.
std::optional<std::string> Value() {
    if (!qEnvironmentVariableIsSet(kName)) return std::nullopt;
    return qgetenv(kName).toStdString();
}

void PutBefore(const std::optional<std::string>& value) {
    if (value)
        qputenv(kName, QByteArray::fromStdString(*value));
    else
        qunsetenv(kName);
}

TEST(ScopedEnvironmentTest, EveryChangeIsUndoneWhenTheObjectGoes) {
    const std::optional<std::string> unset;
    struct Case {
        const char* what;
        std::optional<std::string> before;
        std::vector<const char*> changes;  // null: unset
        std::optional<std::string> during;
    };
    const Case cases[] = {
        {"set where it was not", unset, {"new"}, "new"},
        {"set over a value", "old", {"new"}, "new"},
        {"set to empty", "old", {""}, ""},
        {"unset where it was set", "old", {nullptr}, unset},
        {"unset where it was set but empty", "", {nullptr}, unset},
        {"unset where it was not", unset, {nullptr}, unset},
        {"changed twice", "old", {"first", "second"}, "second"},
        {"set, then unset", unset, {"first", nullptr}, unset},
        {"unset, then set", "old", {nullptr, "second"}, "second"},
    };
    for (const Case& c : cases) {
        PutBefore(c.before);
        {
            ScopedEnvironment environment;
            for (const char* value : c.changes) environment.Set(kName, value);
            EXPECT_EQ(Value(), c.during) << c.what;
        }
        EXPECT_EQ(Value(), c.before) << c.what;
    }
    qunsetenv(kName);
}

TEST(ScopedEnvironmentTest, ATestThatEndsEarlyStillPutsItBack) {
    qputenv(kName, "old");
    try {
        const ScopedEnvironment environment(kName, "new");
        EXPECT_EQ(Value(), "new");
        throw std::runtime_error("a failed assertion leaves the test here");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Value(), "old");
    qunsetenv(kName);
}

}  // namespace
}  // namespace orlenta
