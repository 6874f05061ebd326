// The puzzle file reader on large files: the time of TextfileToBoard and
// the process's peak resident memory.
//   one field   1 GiB: one field of leading zeros, then "7", a TAB and 5
//               (every byte goes through the field's number rules)
//   ordinary    100 MB: nine lines of short TAB-separated fields (digits,
//               signs, words, blanks), read to the end
// Each file is read three times; the fastest read counts.

#include "bench/reader_bench.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "puzzlefile/puzzle_text_file.h"

namespace mirabon::bench {

namespace {

constexpr int kReads = 3;

long PeakResidentKilobytes()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes `size` bytes from repeated calls of `next` (each appends to the
// chunk it is given); false when the file cannot be written.
bool MakeFile(const std::string& path, std::size_t size, const std::function<void(std::string&)>& next,
              const std::string& tail)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::string chunk;
    bool ok = true;
    for (std::size_t written = 0; ok && written < size; written += chunk.size()) {
        chunk.clear();
        next(chunk);
        chunk.resize(std::min(chunk.size(), size - written));
        ok = std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
    }
    ok = ok && std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
    return std::fclose(file) == 0 && ok;
}

void TimeRead(const char* name, const std::string& path, std::size_t size, int expectedCell0)
{
    double fastest = 1e300;
    Board board;
    for (int i = 0; i < kReads; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const bool read = TextfileToBoard(path, board);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!read || board.Cells[0] != expectedCell0) {
            std::fprintf(stderr, "mirabon-bench: %s was not read as expected\n", name);
            return;
        }
        fastest = std::min(fastest, seconds);
    }
    std::printf("%-10s %10.1f %10.3f %10.1f %12.1f\n", name, static_cast<double>(size) / 1e6, fastest,
                static_cast<double>(size) / 1e6 / fastest, static_cast<double>(PeakResidentKilobytes()) / 1024);
    std::fflush(stdout);
}

}  // namespace

int RunReaderBench(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string directory = argc > 1 ? argv[1] : tmp && *tmp ? tmp : "/tmp";
    std::string pattern = directory + "/mirabon-reader-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "mirabon-bench: cannot make a folder in %s\n", directory.c_str());
        return 2;
    }
    const std::string oneField = pattern + "/one-field.txt";
    const std::string ordinary = pattern + "/ordinary.txt";
    constexpr std::size_t kOneFieldSize = std::size_t{1} << 30;
    constexpr std::size_t kOrdinarySize = 100'000'000;
    constexpr std::size_t kChunk = 1 << 20;
    std::size_t ordinaryLineLeft = kOrdinarySize / 9;
    const bool made =
        MakeFile(oneField, kOneFieldSize, [](std::string& chunk) { chunk.assign(kChunk, '0'); }, "7\t5\n") &&
        MakeFile(
            ordinary, kOrdinarySize,
            [&ordinaryLineLeft](std::string& chunk) {
                static const char* const kFields[] = {"5", "", "3", " 8", "12", "x", "-3", "+4", "0", "9"};
                for (std::size_t i = 0; chunk.size() < kChunk; ++i) {
                    const std::string field = std::string(kFields[i % 10]) + "\t";
                    chunk += field;
                    if (field.size() >= ordinaryLineLeft) {
                        chunk += "\r\n";
                        ordinaryLineLeft = kOrdinarySize / 9;
                    } else {
                        ordinaryLineLeft -= field.size();
                    }
                }
            },
            "");
    int status = 0;
    if (made) {
        std::printf("TextfileToBoard, fastest of %d reads; peak: the process's resident memory so far\n", kReads);
        std::printf("%-10s %10s %10s %10s %12s\n", "file", "MB", "seconds", "MB/s", "peak MB");
        TimeRead("one field", oneField, kOneFieldSize + 4, 7);
        TimeRead("ordinary", ordinary, kOrdinarySize, 5);
    } else {
        std::fprintf(stderr, "mirabon-bench: cannot write the files in %s\n", pattern.c_str());
        status = 2;
    }
    ::unlink(oneField.c_str());
    ::unlink(ordinary.c_str());
    ::rmdir(pattern.c_str());
    return status;
}

}  // namespace mirabon::bench
