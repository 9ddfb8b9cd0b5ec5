#pragma once
// JPEG reading and writing over libjpeg-turbo, straight between the file and
// the bitmap's own rows, and the processor detection whose code the JPEG
// library setting records.
#include "imaging/codec/CpuInfo.h"
#include "imaging/codec/JpegReader.h"
#include "imaging/codec/JpegWriter.h"
