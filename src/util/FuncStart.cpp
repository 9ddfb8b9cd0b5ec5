// The library's settings and its start: the decimal separator, the self-test
// of the text routines and the log settings.
#include <clocale>

#include "util/Errors.h"
#include "util/FuncStart.h"
#include "util/TextSearch.h"

namespace orlenta {

// Set here as well as in FuncUnitStart, so that a caller that runs before the
// unit start (a static initialiser, a tool that forgot it) still sees sane
// values instead of zeros.
int32_t LogMinLevel = 1;
int32_t LogSizeLimit = 1000000;
std::string FuncVersion = "func 0.35 ( jun 07)";
int32_t FindReplaceLimit = 4000;

namespace {

struct TextCheck {
    const char* a;
    const char* b;
    const char* c;
    const char* expected;
};

const TextCheck kFindReplaceChecks[] = {
    {"123", "2", "8", "183"},
    {"11234", "2", "89", "118934"},
    {"21232", "2", "", "13"},
};

// The Cyrillic rows are fixed single-byte (Windows-1251) bytes, so the check
// compares the same bytes whatever encoding the user's locale has.
// A: "На опушке леса пасутся козы и коровы. А еще там были нули."
const char kCyrillicA[] =
    "\xcd\xe0 \xee\xef\xf3\xf8\xea\xe5 \xeb\xe5\xf1\xe0 \xef\xe0\xf1\xf3\xf2\xf1\xff "
    "\xea\xee\xe7\xfb \xe8 \xea\xee\xf0\xee\xe2\xfb. \xc0 \xe5\xf9\xe5 \xf2\xe0\xec "
    "\xe1\xfb\xeb\xe8 \xed\xf3\xeb\xe8.";
// B: "Русский богатырь выехал на опушку леса и оглядел луг: "Тут пасутся козы и коровы!""
const char kCyrillicB[] =
    "\xd0\xf3\xf1\xf1\xea\xe8\xe9 \xe1\xee\xe3\xe0\xf2\xfb\xf0\xfc \xe2\xfb\xe5\xf5\xe0\xeb "
    "\xed\xe0 \xee\xef\xf3\xf8\xea\xf3 \xeb\xe5\xf1\xe0 \xe8 \xee\xe3\xeb\xff\xe4\xe5\xeb "
    "\xeb\xf3\xe3: \"\xd2\xf3\xf2 \xef\xe0\xf1\xf3\xf2\xf1\xff \xea\xee\xe7\xfb \xe8 "
    "\xea\xee\xf0\xee\xe2\xfb!\"";
// " пасутся козы и коровы" (22 characters, starting with a blank)
const char kCyrillicCommon[] = " \xef\xe0\xf1\xf3\xf2\xf1\xff \xea\xee\xe7\xfb \xe8 \xea\xee\xf0\xee\xe2\xfb";

struct LcsCheck {
    const char* a;
    const char* b;
    int32_t minLen;
    const char* expected;
};

const LcsCheck kLcsChecks[] = {
    {kCyrillicA, kCyrillicB, 11, kCyrillicCommon},
    {"ioppp900000000000000", "ioppp0jnbt0000", 4, "ioppp"},
};

void CheckTextRoutines() {
    for (const TextCheck& row : kFindReplaceChecks) {
        if (FindReplace(row.a, row.b, row.c) != row.expected) {
            throw AssertionError("FindReplace error (func)");
        }
    }
    for (const LcsCheck& row : kLcsChecks) {
        if (LCS(row.a, row.b, row.minLen) != row.expected) {
            throw AssertionError("LCS error (func)");
        }
    }
}

}  // namespace

void FuncUnitStart() {
    // Our own number texts never consult the locale; this keeps any library
    // underneath (printf, strtod, Qt's C-locale paths) on '.' as well.
    std::setlocale(LC_NUMERIC, "C");
    FindReplaceLimit = 4000;
    CheckTextRoutines();
    FuncVersion = "func 0.35 ( jun 07)";
    LogMinLevel = 1;
    LogSizeLimit = 1000000;
}

}  // namespace orlenta
