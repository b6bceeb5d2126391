// The save-file store beside the plain system calls that do the same work: a whole-file
// replacement through a temporary file, the scrambling copy beside memcpy, and gzip
// compression beside zlib called directly.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/BaselineRatio.h"
#include "ostrel/foundation/FileData.h"
#include "ostrel/foundation/SaveScramble.h"
#include "ostrel/platform/engine/Player.h"

namespace {

// Repeats small records with random numbers, so the text compresses roughly like real data rather
// than like one repeated byte. The fixed seed gives both gzip benchmarks the same input. The last
// record is usually cut short by the resize.
std::string SaveText(std::size_t size) {
    std::mt19937 random(42);
    std::string text;
    while (text.size() < size)
        text += "{\"ore\":" + std::to_string(random() % 100000) + ",\"depth\":" + std::to_string(random() % 400) + "},";
    text.resize(size);
    return text;
}

// The process id keeps two runs at the same time apart. Being a function's static, the path is
// made on first use and stays the same afterwards.
const std::filesystem::path& BenchFolder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ostrel-bench-save-" + std::to_string(::getpid()));
    return folder;
}

// One player for all the benchmarks that need it, made on the first call and kept until the
// program exits.
Ostrel::Player& BenchPlayer() {
    static Ostrel::Player player([] {
        Ostrel::PlayerOptions options;
        options.persistentDataPath = BenchFolder().string();
        return options;
    }());
    return player;
}

// Runs after the player is gone (it was made later), so it removes the folder by name; the
// constructor makes the name first so that it outlives this.
struct Cleanup {
    Cleanup() { BenchFolder(); }
    ~Cleanup() {
        std::error_code ec;
        std::filesystem::remove_all(BenchFolder(), ec);
    }
} cleanup;

// A write may take only part of the data, so it moves on by what was taken: 300,000 of 1,048,576
// bytes leaves 748,576. A failure aborts, since a write that did nothing would show up as a very
// fast baseline.
void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) std::abort();
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Same durability as the store: the file and its folder are flushed.
void RawReplace(const std::string& folder, const std::string& path, const std::string& bytes) {
    // Beside the target, hence on the same filesystem, which rename needs. The data is flushed
    // before the rename, so the final name does not come to point at unwritten contents.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    WriteAll(fd, bytes.data(), bytes.size());
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), path.c_str());
    // The rename changes the folder, not the file, so the folder needs its own flush for the new
    // name to survive a crash.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
}

std::string RawRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    ::fstat(fd, &info);
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    // Goes on after short reads; the string already has its full length, so each read fills the
    // next part in place.
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n <= 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return bytes;
}

void SaveFile_WriteInGetD(benchmark::State& state) {
    // Makes the player first, so its data folder is set before the store is used.
    BenchPlayer();
    const std::string text = SaveText(1 << 20);
    for (auto _ : state) {
        FileData::WriteIn(text, "bench.gd");
        benchmark::DoNotOptimize(FileData::GetD("bench.gd"));
    }
    // Counts 1 MiB per iteration though the text is both written and read back. The baseline
    // counts the same way, so the two rates can be compared.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}

void SaveFile_RawTempRenameRead(benchmark::State& state) {
    BenchPlayer();
    const std::string folder = FileData::prePath();
    // The raw open call creates a file but no missing folders, so the folder must be there first.
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/raw.gd";
    const std::string text = SaveText(1 << 20);
    for (auto _ : state) {
        RawReplace(folder, path, text);
        benchmark::DoNotOptimize(RawRead(path));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}

// 67,108,864 bytes. The cast comes before the shift so that the arithmetic is done in size_t.
constexpr std::size_t scrambleSize = std::size_t{64} << 20;

// The scrambling copy beside memcpy: both read one buffer and write another.
void ScrambleCopy_64MiB(benchmark::State& state) {
    // Both buffers are filled here, so their memory pages are already in use and first-touch page
    // faults stay out of the timing.
    std::vector<std::uint8_t> from(scrambleSize, 0x5A), to(scrambleSize);
    for (auto _ : state) {
        Game::ScrambleCopy(from, to.data(), 0xA7);
        benchmark::ClobberMemory();
    }
    // Decimal gigabytes, with the division by elapsed time done by kIsRate: 100 iterations in one
    // second give about 6.71.
    state.counters["GB/s"] =
        benchmark::Counter(static_cast<double>(scrambleSize) * 1e-9 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void Memcpy_64MiB(benchmark::State& state) {
    std::vector<std::uint8_t> from(scrambleSize, 0x5A), to(scrambleSize);
    for (auto _ : state) {
        // The same sizes, fill and barrier as the scrambling copy, so only the copy itself
        // differs.
        std::memcpy(to.data(), from.data(), scrambleSize);
        benchmark::ClobberMemory();
    }
    state.counters["GB/s"] =
        benchmark::Counter(static_cast<double>(scrambleSize) * 1e-9 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void GZip_Compress(benchmark::State& state) {
    const std::string text = SaveText(1 << 20);
    for (auto _ : state) benchmark::DoNotOptimize(FileData::CompressStringToGZip(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}

// The plain zlib calls for gzip output, with setup, buffer and teardown inside the loop, because a
// one-call compressor pays for those each time as well.
void GZip_ZlibDirect(benchmark::State& state) {
    const std::string text = SaveText(1 << 20);
    for (auto _ : state) {
        z_stream stream{};
        // 15 is the largest window, 32 KiB, and adding 16 asks zlib for a gzip header and trailer
        // instead of its own. The level and strategy are the defaults.
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        // Asked after the init call because the bound depends on the stream's settings. With this
        // much room a single deflate call with Z_FINISH can write everything.
        std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(text.size())));
        // The const is cast away only because zlib's input pointer is not const by default;
        // deflate does not change its input.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        stream.avail_in = static_cast<uInt>(text.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FINISH);
        // Trims the buffer from the worst-case bound to the bytes really produced.
        out.resize(stream.total_out);
        deflateEnd(&stream);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (1 << 20));
}

}  // namespace

// MinTime and UseRealTime both become part of the benchmark's name, as /min_time:2.000/real_time.
// Changing either here means changing the pair in main, or its ratio is no longer printed.
BENCHMARK(SaveFile_WriteInGetD)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(SaveFile_RawTempRenameRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(ScrambleCopy_64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Memcpy_64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GZip_Compress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GZip_ZlibDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

// The limits differ by pair: the scrambling copy has to be no slower than memcpy, gzip may take 5%
// longer than zlib and the store 20% longer than the raw calls, each judged by the median.
int main(int argc, char** argv) {
    return OstrelBench::RunWithRatios(
        argc, argv,
        {{"SaveFile_WriteInGetD/min_time:2.000/real_time", "SaveFile_RawTempRenameRead/min_time:2.000/real_time", 1.2},
         {"ScrambleCopy_64MiB/real_time", "Memcpy_64MiB/real_time", 1.0},
         {"GZip_Compress/real_time", "GZip_ZlibDirect/real_time", 1.05}});
}
