#pragma once
// A picture record set up as the batch queue sets one up (the window's
// thumbnail and work boxes), for tests that run the analysis themselves.
#include <memory>
#include <string>

#include "batch/PictSt.h"

namespace orlenta::test {

// The record of the file Path (the file system's bytes), waiting to start.
std::unique_ptr<TSharpPic> WaitingPicture(const std::string& path);

// The same, analysed here as the programs do it.
std::unique_ptr<TSharpPic> AnalysedPicture(const std::string& path);

}  // namespace orlenta::test
