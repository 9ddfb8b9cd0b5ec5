#include "tools/score/ScoreOptions.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <string_view>
#include <thread>

namespace orlenta::score {

namespace {

// More threads than this only multiply the memory (a few hundred MB per
// 24-megapixel picture) without any gain.
constexpr int kMaxJobs = 256;

int DefaultJobs() {
    const unsigned processors = std::thread::hardware_concurrency();
    return processors == 0 ? 1 : static_cast<int>(processors < kMaxJobs ? processors : kMaxJobs);
}

bool ParseJobs(std::string_view text, int& jobs) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (value < 1 || value > kMaxJobs) return false;
    jobs = value;
    return true;
}

bool ParseScore(std::string_view text, double& score) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    score = value;
    return true;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class Parser {
public:
    Parser(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

    ParsedArguments Run() {
        result_.options.jobs = DefaultJobs();
        bool optionsEnded = false;
        for (index_ = 1; index_ < argc_ && result_.action == Action::Score; ++index_) {
            const std::string_view arg = argv_[index_];
            if (optionsEnded || arg.size() < 2 || arg[0] != '-')
                result_.options.files.emplace_back(arg);
            else if (arg == "--")
                optionsEnded = true;
            else
                Option(arg);
        }
        if (result_.action == Action::Score) Check();
        return result_;
    }

private:
    void Option(std::string_view arg) {
        std::string_view name = arg;
        std::optional<std::string_view> value;  // given as --name=value
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const bool bare = !value;
        if (name == "--help" && bare) {
            result_.action = Action::Help;
        } else if (name == "--version" && bare) {
            result_.action = Action::Version;
        } else if (name == "--json" && bare) {
            result_.options.json = true;
        } else if (name == "--xmp" && bare) {
            result_.options.xmp = true;
        } else if (name == "--reject-below") {
            double score = 0.0;
            if (TakeValue(name, value) && !ParseScore(*value, score))
                Fail(std::string(name) + " needs a score such as 1.9, not \"" + std::string(*value) + "\"");
            result_.options.rejectBelow = score;
            result_.options.xmp = true;
        } else if (name == "--map-dir") {
            if (TakeValue(name, value)) result_.options.mapDir = *value;
        } else if (name == "--stat") {
            if (TakeValue(name, value)) result_.options.statFile = std::string(*value);
        } else if (name == "--jobs") {
            if (TakeValue(name, value) && !ParseJobs(*value, result_.options.jobs))
                Fail(std::string(name) + " needs a whole number from 1 to " + std::to_string(kMaxJobs) + ", not \"" +
                     std::string(*value) + "\"");
        } else {
            Fail("unknown option " + std::string(arg));
        }
    }

    // The option's value: after '=' or the next argument; never empty.
    bool TakeValue(std::string_view name, std::optional<std::string_view>& value) {
        if (!value && index_ + 1 < argc_) value = argv_[++index_];
        if (value && !value->empty()) return true;
        Fail(std::string(name) + " needs a value");
        return false;
    }

    void Check() {
        const ScoreOptions& options = result_.options;
        if (options.files.empty()) return Fail("no picture files given");
        if (!options.mapDir.empty() && !IsFolder(options.mapDir))
            return Fail("--map-dir: " + options.mapDir + " is not a folder");
    }

    void Fail(std::string message) {
        result_.action = Action::UsageError;
        result_.error = std::move(message);
    }

    int argc_;
    const char* const* argv_;
    int index_ = 1;
    ParsedArguments result_;
};

}  // namespace

ParsedArguments ParseArguments(int argc, const char* const* argv) { return Parser(argc, argv).Run(); }

std::string UsageText() {
    return "Usage: orlenta-score [--json] [--map-dir DIR] [--stat FILE] [--jobs N]\n"
           "                     [--xmp] [--reject-below SCORE] FILE...\n"
           "       orlenta-score --help | --version\n";
}

std::string HelpText() {
    return UsageText() +
           "\n"
           "Rates how sharp each picture is and prints one line per picture, in the\n"
           "order given: the mean score with two decimals, the badge colour (green,\n"
           "olive or purple), the path, then the mean score of the sharpest spot and\n"
           "the share of the map that is green (\"67%\"), separated by tabs. A picture\n"
           "that cannot be analysed is named on stderr with the reason.\n"
           "\n"
           "  --json         one JSON object per line instead: size, orientation (EXIF,\n"
           "                 1 to 8), grid, mean score, badge, and the map's green /\n"
           "                 yellow / red cell counts, the sharpest spot (its score and\n"
           "                 its rectangle in upright pixels) and the green share\n"
           "  --map-dir DIR  also write the sharpness map and the thumbnail with its\n"
           "                 badge as PNG files into DIR (never replacing a file), both\n"
           "                 upright as the camera was held\n"
           "  --stat FILE    append the training rows of rated pictures (\"4.5 x.jpg\")\n"
           "                 to the table FILE\n"
           "  --jobs N       analyse N pictures at a time (default: one per processor)\n"
           "  --xmp          write the mean score, the badge colour and the version into\n"
           "                 each picture's XMP sidecar (NAME.JPG.xmp, or an existing\n"
           "                 NAME.xmp) in the namespace orlenta, keeping everything else\n"
           "                 in it; the line gains a column after the path: written,\n"
           "                 rejected, kept N (see below) or failed\n"
           "  --reject-below SCORE\n"
           "                 as --xmp, and a picture whose mean is below SCORE is marked\n"
           "                 rejected (xmp:Rating -1), unless its sidecar holds a rating\n"
           "                 of 1 to 5 stars: that one is kept (\"kept N\")\n"
           "  --help         show this text\n"
           "  --version      show the version\n"
           "\n"
           "Exit status: 0 when every picture was analysed (and its sidecar written),\n"
           "1 when any failed, 2 for a usage error.\n";
}

}  // namespace orlenta::score
