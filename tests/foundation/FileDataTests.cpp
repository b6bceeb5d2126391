/*
 * Saves, loads and packs text through FileData in a real folder and checks both what comes back
 * and what lies on disk. WriteIn takes a bare name, XORs the text with a one-byte key and stores
 * it below Saved; GetD undoes this. The raw bytes are also read through Ostrel::Files, because a
 * mistake made alike in both directions would cancel out in a round trip. FileDataTest uses
 * dataPath and log from PlayerFixture, and GZipTest builds on it for the compressed form.
 */
#include "ostrel/foundation/FileData.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/foundation/FoundationSettings.h"
#include "ostrel/platform/engine/Files.h"
#include "tests/support/PlayerFixture.h"
#include "tests/support/WriteFaults.h"

namespace {

namespace fs = std::filesystem;

// A test starts without the Saved folder, so one that does not go through WriteIn first has to
// create it.
class FileDataTest : public Ostrel::Testing::PlayerFixture {
protected:
    // XOR is its own inverse: the same byte predicts what a save looks like on disk and prepares
    // raw files that GetD can read.
    const std::uint8_t key = FoundationSettings::saveFileKey.Value();

    std::vector<std::uint8_t> RawFile(const std::string& name) const {
        return Ostrel::Files::ReadAll(FileData::GetFullPath(name));
    }
    // Stores chosen bytes in scrambled form without calling WriteIn, so a test can feed GetD
    // content that is not well-formed text.
    void WriteRaw(const std::string& name, const std::string& plain) const {
        fs::create_directories(FileData::prePath());
        std::string scrambled = plain;
        // The XOR is computed as int; the cast brings it back to one byte.
        for (char& c : scrambled) c = static_cast<char>(c ^ key);
        Ostrel::Files::WriteAtomically(FileData::GetFullPath(name), scrambled);
    }
    // Counts whatever lies directly in the folder, subfolders and leftover temporaries included.
    // The iterator throws if the folder does not exist.
    std::size_t EntriesInSaveFolder() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(FileData::prePath()), fs::directory_iterator()));
    }
};

TEST_F(FileDataTest, PathsLieInSavedBelowPersistentData) {
    EXPECT_EQ(FileData::prePath(), dataPath.string() + "/Saved");
    EXPECT_EQ(FileData::GetFullPath("pd.gd"), dataPath.string() + "/Saved/pd.gd");
}

TEST_F(FileDataTest, MissingFileLogsOnceAndReadsEmpty) {
    EXPECT_EQ(FileData::GetD("pd.gd"), "");
    // Comparing the whole list proves that there is exactly one line; the trailing space belongs
    // to the message.
    EXPECT_EQ(log->Texts(), std::vector<std::string>{"file not exist "});
}

TEST_F(FileDataTest, EmptyTextMakesEmptyFileReadWithoutLogLine) {
    // With no folder yet, the write below also shows that WriteIn creates it.
    ASSERT_FALSE(fs::exists(FileData::prePath()));
    FileData::WriteIn("", "gd.gd");
    EXPECT_EQ(fs::file_size(FileData::GetFullPath("gd.gd")), 0u);
    EXPECT_EQ(FileData::GetD("gd.gd"), "");
    // An empty file and a missing one both read as "", so the log line is what tells them apart.
    EXPECT_TRUE(log->Texts().empty());
}

TEST_F(FileDataTest, NonAsciiTextRoundTripsScrambledByteForByte) {
    // Characters of several bytes put values above 0x7F through the key; the sizes below are
    // counted in bytes, not characters.
    const std::string text = "矿工存档：第 3 层 ✓ ore=42";
    FileData::WriteIn(text, "od.gd");
    const auto raw = RawFile("od.gd");
    ASSERT_EQ(raw.size(), text.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Without the cast to unsigned, a char above 0x7F could widen to a negative int and would
        // not match the stored byte.
        EXPECT_EQ(raw[i], static_cast<std::uint8_t>(text[i]) ^ key);
        // A byte XORed with zero stays as it was, so this fails for a key of zero.
        EXPECT_NE(raw[i], static_cast<std::uint8_t>(text[i]));
    }
    EXPECT_EQ(FileData::GetD("od.gd"), text);
}

TEST_F(FileDataTest, SecondWriteReplacesWholeFileAndLeavesNoTemporaries) {
    // The long text goes first: overwriting in place without truncation would leave 4995 of its
    // characters behind "short".
    FileData::WriteIn(std::string(5000, 'x'), "opd.gd");
    FileData::WriteIn("short", "opd.gd");
    EXPECT_EQ(FileData::GetD("opd.gd"), "short");
    EXPECT_EQ(EntriesInSaveFolder(), 1u);
}

TEST_F(FileDataTest, IllFormedBytesReadAsReplacementCharacters) {
    // Each broken sequence becomes a single U+FFFD however many bytes it has: C3 lacks its second
    // byte, E2 82 its third, FF can never start a character, and F0 9F 98 is cut off by the end.
    // The "(" after C3 is not swallowed.
    WriteRaw("idleR.gd", "ok \xC3( \xE2\x82 \xFF end \xF0\x9F\x98");
    EXPECT_EQ(FileData::GetD("idleR.gd"), "ok \xEF\xBF\xBD( \xEF\xBF\xBD \xEF\xBF\xBD end \xEF\xBF\xBD");
}

TEST_F(FileDataTest, FileSystemErrorsReachCallerAndOldFileSurvives) {
    FileData::WriteIn("precious", "keep.gd");
    fs::create_directory(FileData::GetFullPath("folder.gd"));
    // A missing subfolder, a name that is a folder, a path through a file, a way out.
    for (const std::string name : {"missing/x.gd", "folder.gd", "keep.gd/x", "../escape.gd", "a/../keep.gd"}) {
        // The last name would lead back to keep.gd if it were normalised first; it must fail as
        // well, and the read of keep.gd below shows that none of the names touched it.
        EXPECT_THROW(FileData::WriteIn("new", name), fs::filesystem_error) << name;
    }
    EXPECT_THROW(FileData::GetD("folder.gd"), fs::filesystem_error);
    EXPECT_EQ(FileData::GetD("keep.gd"), "precious");
    // Seen from Saved, "../escape.gd" would land directly in dataPath.
    EXPECT_FALSE(fs::exists(dataPath / "escape.gd"));
    EXPECT_EQ(EntriesInSaveFolder(), 2u);  // keep.gd and folder.gd, no temporaries
}

TEST_F(FileDataTest, EachFailingStepOfASaveReachesTheCallerAndLeavesOldOrNewTextWhole) {
    for (const auto& fault : Ostrel::Testing::EveryWriteFault()) {
        // Every round starts from the old text again, since the fault before may have left the new
        // one in place.
        FileData::WriteIn("old save", "slot.gd");
        try {
            // The object is destroyed on leaving the try block, before the handler runs, so the
            // read and the count below happen after its lifetime.
            Ostrel::Testing::InjectedFault injected(fault);
            FileData::WriteIn("new save, longer", "slot.gd");
            ADD_FAILURE() << fault.what << ": the save reported success";
        } catch (const fs::filesystem_error& e) {
            // The system's error number has to come through unchanged, not just some exception.
            EXPECT_EQ(e.code().value(), fault.error) << fault.what;
        }
        // A save can throw although the new text is already in place, so an exception does not
        // tell the caller that the old text is still there.
        EXPECT_EQ(FileData::GetD("slot.gd"), fault.NewContentInPlace() ? "new save, longer" : "old save") << fault.what;
        EXPECT_EQ(EntriesInSaveFolder(), 1u) << fault.what;  // no temporary left behind
    }
}

TEST_F(FileDataTest, ReadOfMissingSubfolderCountsAsMissingFile) {
    // Reading is more lenient than writing: WriteIn throws for this same name.
    EXPECT_EQ(FileData::GetD("missing/x.gd"), "");
    EXPECT_TRUE(log->Contains("file not exist "));
}

TEST_F(FileDataTest, MissingPersistentFolderIsNotCreatedBelowIt) {
    fs::remove_all(dataPath);
    // WriteIn creates Saved but not its parent, so a vanished data folder is an error instead of
    // being quietly rebuilt.
    EXPECT_THROW(FileData::WriteIn("x", "pd.gd"), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(dataPath));
}

TEST_F(FileDataTest, BytesScrambleInPlaceAndReadBack) {
    fs::create_directories(FileData::prePath());
    // Covers both ends of the byte range; the copy is needed because the write changes the vector
    // it is given.
    const std::vector<std::uint8_t> plain = {0, 1, 2, 0xFF, 'a'};
    std::vector<std::uint8_t> bytes = plain;
    const std::string path = FileData::GetFullPath("bytes.bin");
    // Takes a full path, where WriteIn takes a bare name. Afterwards the caller's vector holds the
    // scrambled bytes, the same as the file.
    FileData::WriteInBytes(bytes, path);
    EXPECT_EQ(Ostrel::Files::ReadAll(path), bytes);
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(bytes[i], plain[i] ^ key);

    // ReadBytes opens no file: it unscrambles the given vector in place and returns the same
    // pointer. An empty vector and a null pointer both give null.
    EXPECT_EQ(FileData::ReadBytes(&bytes), &bytes);
    EXPECT_EQ(bytes, plain);
    std::vector<std::uint8_t> empty;
    EXPECT_EQ(FileData::ReadBytes(&empty), nullptr);
    EXPECT_EQ(FileData::ReadBytes(nullptr), nullptr);
}

TEST_F(FileDataTest, WriteInBytesDoesNotCreateTheFolder) {
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    EXPECT_THROW(FileData::WriteInBytes(bytes, FileData::GetFullPath("x.bin")), fs::filesystem_error);
}

// A child process keeps replacing a large save file and is killed at random moments: the
// file must always read back as one of the texts, whole.
TEST_F(FileDataTest, KilledWriterLeavesOldOrNewTextWhole) {
    // Fill, length and ending all differ, so a cut file or a mixture of the two equals neither
    // text.
    const std::string texts[2] = {std::string(1 << 20, 'a') + "end-a", std::string(700000, 'b') + "end-b"};
    // The file must exist before the first fork, or a kill before the child's first replacement
    // would leave nothing to read.
    FileData::WriteIn(texts[0], "pd.gd");
    // The fixed seed repeats the delays, but where a kill lands still depends on scheduling.
    std::mt19937 random(12345);
    int interrupted = 0;  // kills that left a half-written temporary behind
    for (int round = 0; round < 50; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Never back into the test: its teardown would remove the folder.
            try {
                // Leaves the loop by an exception or by the kill, nothing else.
                for (int i = 0;; ++i) FileData::WriteIn(texts[i % 2], "pd.gd");
            } catch (...) {
            }
            ::_exit(1);
        }
        // Waits 2 to 40 milliseconds, to hit different stages of the writes.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(2000, 40000)(random)));
        ::kill(child, SIGKILL);
        // Waiting makes sure the child has ended before its files are examined.
        int status = 0;
        ::waitpid(child, &status, 0);
        // A writer that threw has exited with status 1 instead of dying by the signal, and is
        // reported here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer failed on its own";
        const std::string read = FileData::GetD("pd.gd");
        ASSERT_TRUE(read == texts[0] || read == texts[1]) << "round " << round << ": " << read.size() << " bytes";
        for (const auto& entry : fs::directory_iterator(FileData::prePath())) {
            if (entry.path().filename() != "pd.gd") {
                ++interrupted;
                // Removed so that a later round does not count the same file again.
                fs::remove(entry.path());
            }
        }
    }
    // Otherwise the test could pass with all kills falling between two writes, proving nothing
    // about interrupted ones.
    EXPECT_GT(interrupted, 0) << "no kill landed inside a write";
}

TEST_F(FileDataTest, NextWriteOfANameRemovesItsStaleTemporariesOnly) {
    FileData::WriteIn("old", "pd.gd");
    // The names below need an id that no running process holds, because that is what marks a
    // temporary as stale.
    const std::string gone = std::to_string(Ostrel::Testing::GonePid());
    const std::vector<std::string> stale = {"pd.gd.tmp" + gone + "-12345", "pd.gd.tmp" + gone + "-9"};
    // A temporary is called name, ".tmp", process id, "-", number. It may be deleted when the name
    // matches, the form is complete and the process is gone; each entry here breaks one of these
    // conditions.
    const std::vector<std::string> kept = {
        "pd.gd.tmp" + std::to_string(::getpid()) + "-1",   // this process may be writing it
        "pd.gd.tmp" + std::to_string(::getppid()) + "-2",  // a live process
        "gd.gd.tmp" + gone + "-3",                         // another name's
        "pd.gd.tmp" + gone,                                // not a temporary's name
        "pd.gd.tmpx-4",
    };
    // These streams do not create folders; the first WriteIn above has already made Saved.
    for (const auto& names : {stale, kept})
        for (const std::string& name : names) std::ofstream(fs::path(FileData::prePath()) / name) << "partial";
    FileData::WriteIn("new", "pd.gd");
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(fs::path(FileData::prePath()) / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::path(FileData::prePath()) / name)) << name;
    EXPECT_EQ(FileData::GetD("pd.gd"), "new");
}

class GZipTest : public FileDataTest {
protected:
    // Scratch files lie in dataPath itself, beside Saved. The path is pasted unquoted into shell
    // commands, so names should hold no spaces.
    std::string TempFile(const std::string& name) const { return (dataPath / name).string(); }
};

TEST_F(GZipTest, RoundTripStartsWithMagicBytes) {
    for (const std::string& text :
         {std::string(), std::string("hello"), std::string("金币 ×100"), std::string(300000, 'z')}) {
        const auto packed = FileData::CompressStringToGZip(text);
        // A gzip member has a 10-byte header and an 8-byte trailer, so even empty text packs to at
        // least 18 bytes.
        ASSERT_GE(packed.size(), 18u);
        EXPECT_EQ(packed[0], 0x1F);
        EXPECT_EQ(packed[1], 0x8B);
        EXPECT_EQ(FileData::DecompressGZipToString(packed), text);
    }
}

TEST_F(GZipTest, SystemGzipReadsOurStream) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + " 矿\n";
    const auto packed = FileData::CompressStringToGZip(text);
    fs::create_directories(dataPath);
    Ostrel::Files::WriteAtomically(TempFile("ours.gz"), packed);
    // gzip checks the checksum and length while unpacking, so status 0 confirms the trailer too.
    ASSERT_EQ(std::system(("gzip -d -c " + TempFile("ours.gz") + " > " + TempFile("ours.txt")).c_str()), 0);
    EXPECT_EQ(Ostrel::Files::ReadAllText(TempFile("ours.txt")), text);
}

TEST_F(GZipTest, WeReadSystemGzipIncludingJoinedMembers) {
    fs::create_directories(dataPath);
    Ostrel::Files::WriteAtomically(TempFile("a.txt"), std::string_view("first part, "));
    Ostrel::Files::WriteAtomically(TempFile("b.txt"), std::string_view("second part"));
    // The ">>" puts a second complete member behind the first. Reading must go on after the first
    // trailer, or "second part" would be lost.
    ASSERT_EQ(std::system(("gzip -9 -c " + TempFile("a.txt") + " > " + TempFile("ab.gz") + " && gzip -c " +
                           TempFile("b.txt") + " >> " + TempFile("ab.gz"))
                              .c_str()),
              0);
    EXPECT_EQ(FileData::DecompressGZipToString(Ostrel::Files::ReadAll(TempFile("ab.gz"))), "first part, second part");
}

TEST_F(GZipTest, NonGzipDamagedOrCutStreamsFailWithGZipError) {
    const auto packed = FileData::CompressStringToGZip(std::string(2000, 'q') + "tail");
    const std::vector<std::uint8_t> plain = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_THROW(FileData::DecompressGZipToString(plain), GZipError);
    EXPECT_THROW(FileData::DecompressGZipToString(std::vector<std::uint8_t>{}), GZipError);
    // The same compression in a zlib wrapper, which lacks the gzip magic bytes and is refused.
    const std::vector<std::uint8_t> zlibStream = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    EXPECT_THROW(FileData::DecompressGZipToString(zlibStream), GZipError);
    // Runs from no bytes to one byte short. Cuts within the last 8 bytes matter most: the text is
    // complete by then, but its trailer is not.
    for (std::size_t cut = 0; cut < packed.size(); ++cut) {
        const std::vector<std::uint8_t> prefix(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(FileData::DecompressGZipToString(prefix), GZipError) << "cut at " << cut;
    }
    auto badCrc = packed;
    // The trailer is four bytes of CRC, then four of size, so the sixth byte from the end lies in
    // the CRC.
    badCrc[badCrc.size() - 6] ^= 0x55;
    EXPECT_THROW(FileData::DecompressGZipToString(badCrc), GZipError);
    auto trailing = packed;
    // Not even a single zero is accepted as padding after the last member.
    trailing.push_back(0);
    EXPECT_THROW(FileData::DecompressGZipToString(trailing), GZipError);
}

// The value is a high-water mark of the whole process and never falls, so only the difference
// between two calls says anything. Linux counts it in kilobytes.
long PeakResidentKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The trailer's size field is the stream's own claim: it never sizes the buffer beyond
// what the input can expand to, and the output still grows to whatever the data holds.
TEST_F(GZipTest, BufferFollowsTheDataNotTheClaimedSize) {
    auto lying = FileData::CompressStringToGZip("hello");
    ASSERT_EQ(lying.size(), 25u);
    // The last four bytes hold the unpacked size, low byte first; all FF claims 4294967295 bytes
    // where the data gives 5.
    for (std::size_t i = lying.size() - 4; i < lying.size(); ++i) lying[i] = 0xFF;  // "4 GiB"
    const long before = PeakResidentKilobytes();
    EXPECT_THROW(FileData::DecompressGZipToString(lying), GZipError);
    EXPECT_LT(PeakResidentKilobytes() - before, 16 * 1024) << "kilobytes taken for a 25-byte input";

    // Two members: the trailer names only the last one's size.
    const std::string big(5 << 20, 'z');
    // The joined stream ends in a trailer that claims 1 byte, while the output has 5242881, so the
    // buffer has to grow past the claim.
    auto joined = FileData::CompressStringToGZip(big);
    const auto tail = FileData::CompressStringToGZip("!");
    joined.insert(joined.end(), tail.begin(), tail.end());
    EXPECT_EQ(FileData::DecompressGZipToString(joined), big + "!");
}

TEST_F(GZipTest, IllFormedTextInsideReadsAsReplacement) {
    fs::create_directories(dataPath);
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    Ostrel::Files::WriteAtomically(TempFile("bad.txt"), std::string_view("a\xFF"
                                                                         "b"));
    ASSERT_EQ(std::system(("gzip -c " + TempFile("bad.txt") + " > " + TempFile("bad.gz")).c_str()), 0);
    EXPECT_EQ(FileData::DecompressGZipToString(Ostrel::Files::ReadAll(TempFile("bad.gz"))),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
