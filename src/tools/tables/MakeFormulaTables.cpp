// Writes the formula's two tables of 65,536 doubles as C++ source, each
// value as a hexadecimal literal (exact to the last bit), so that the
// programs start without working out 65,536 extended-precision arctangents.
// Run by the build; the values come from the very chains the formula runs
// (FormulaSteps.h), and a test compares every entry with them.
//
// Usage: orlenta-make-formula-tables OUTPUT.cpp
#include <cstdio>

#include "analysis/score/FormulaSteps.h"

namespace {

using namespace orlenta::formula;

template <class Entry>
void WriteTable(std::FILE* out, const char* name, Entry entry) {
    std::fprintf(out, "alignas(64) extern const double %s[kFormulaTableSize] = {\n", name);
    for (unsigned first = 0; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second)
            std::fprintf(out, "%a,%c", entry(first, second), second % 4 == 3 ? '\n' : ' ');
    }
    std::fprintf(out, "};\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by the build (src/tools/tables/MakeFormulaTables.cpp); not to be edited.\n");
    std::fprintf(out, "#include \"analysis/score/FormulaTables.h\"\n\nnamespace orlenta::formula {\n\n");
    WriteTable(out, "kS2Table", [](unsigned d7, unsigned d8) { return S2(d7, d8); });
    WriteTable(out, "kS5RedTable", [](unsigned red, unsigned green) { return S5Red(red, green); });
    std::fprintf(out, "\n}  // namespace orlenta::formula\n");
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
