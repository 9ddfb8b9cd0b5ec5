#pragma once
// The general-purpose library: text and file-name helpers, the log, the
// locale-independent number formatting and reading, and the library's start
// (decimal separator, self-test, settings).
//
// 8-bit texts are std::string: bytes, positions counted from 1 where a
// routine speaks of positions. File names are the file system's bytes
// (QFile::encodeName of the wide name: UTF-8 on Linux).
#include "util/Clamp.h"
#include "util/FileNames.h"
#include "util/FuncStart.h"
#include "util/Log.h"
#include "util/NumberText.h"
#include "util/RandomLetters.h"
#include "util/TextSearch.h"
