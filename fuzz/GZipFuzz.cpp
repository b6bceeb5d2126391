// A gzip stream as the save store unpacks it: text comes out as UTF-8 or the stream is
// refused with a GZipError; packing the text again unpacks to the same text.

#include <cstdlib>

#include "ostrel/foundation/FileData.h"
#include "ostrel/foundation/Utf8.h"
#include "fuzz/FuzzPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text;
    try {
        text = FileData::DecompressGZipToString(Ostrel::Fuzz::Bytes(data, size));
    } catch (const GZipError&) {
        return 0;
    }
    if (!Game::Utf8::IsValid(text)) std::abort();
    if (FileData::DecompressGZipToString(FileData::CompressStringToGZip(text)) != text) std::abort();
    return 0;
}
