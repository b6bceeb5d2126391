#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// Bytes that are not a complete gzip stream (not gzip at all, damaged or cut short).
class GZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The save-file store: each data set is one text kept as one file under prePath(), its
// UTF-8 bytes scrambled with the deployment's key byte (no header, no checksum).
// File-system failures reach the caller as std::filesystem::filesystem_error.
class FileData {
public:
    FileData() = delete;

    // The persistent data folder followed by "/Saved", fixed at first use.
    static const std::string& prePath();

    static std::string GetFullPath(const std::string& fileName);

    // Replaces the save file fileName with dataStr as a whole: a crash part-way leaves the
    // old or the new text, never a mix. Creates the "Saved" folder (that level only).
    static void WriteIn(const std::string& dataStr, const std::string& fileName);

    // The text of the save file, or "" when it is missing (logged as "file not exist ") or
    // empty. Ill-formed bytes read as U+FFFD.
    static std::string GetD(const std::string& fileName);

    // Scrambles bs in place (the caller's bytes stay scrambled) and writes them to fullPath,
    // whose folder must exist.
    static void WriteInBytes(std::span<std::uint8_t> bs, const std::string& fullPath);

    // nullptr when bs is nullptr or empty; else bs itself, unscrambled in place.
    static std::vector<std::uint8_t>* ReadBytes(std::vector<std::uint8_t>* bs);

    // One complete gzip stream at zlib's default level.
    static std::vector<std::uint8_t> CompressStringToGZip(const std::string& text);

    // The gzip stream (members one after another are read in turn) as UTF-8 text;
    // throws GZipError for anything else.
    static std::string DecompressGZipToString(std::span<const std::uint8_t> compressedBytes);

private:
    static std::uint8_t KeyByte();
};
