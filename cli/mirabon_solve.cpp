// mirabon-solve: solves puzzles from files or standard input with the
// program's solver, one output line per puzzle in input order.

#include <getopt.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/puzzle_input.h"
#include "engine/explain.h"
#include "engine/solver.h"
#include "puzzlefile/puzzle_line.h"
#include "puzzlefile/puzzle_text_file.h"

namespace {

using namespace mirabon;
using cli::InputForm;
using cli::Puzzle;

constexpr int kExitSolved = 0;
constexpr int kExitNotSolved = 1;
constexpr int kExitUnusable = 2;

constexpr std::size_t kBatchSize = 256;       // most puzzles a thread takes at a time
constexpr std::size_t kBatchesPerThread = 4;  // batches in flight per thread: bounds the memory
// More than any puzzle's answer takes: a text board, its count and the
// longest explanation.
constexpr std::size_t kAnswerBytesAtMost = 1024;
// Room for what the reader holds at once: its buffer, the puzzles of a read
// not yet handed over, and their copy while a batch is split off.
constexpr std::size_t kReaderRoom = std::size_t{16} << 20;
// Room for the batches one more thread keeps in flight.
constexpr std::size_t kThreadRoom = kBatchesPerThread * kBatchSize * (sizeof(Puzzle) + kAnswerBytesAtMost);
// The solver's searches keep their frames on the stack. A fixed size well
// above what they take, not the one glibc derives from RLIMIT_STACK: that
// one may be too small for them, or so large that a few threads use up a
// limit on the address space.
constexpr std::size_t kWorkerStackBytes = std::size_t{1} << 20;
constexpr auto kProgressDelay = std::chrono::seconds(1);
constexpr auto kProgressInterval = std::chrono::milliseconds(200);

constexpr char kUsage[] =
    "Usage: mirabon-solve [OPTION]... [FILE]...\n"
    "Solve number-place puzzles (Sudoku) with Mirabon's solver.\n"
    "\n"
    "Reads each FILE, or standard input when there is none or FILE is -. An\n"
    "input is either one board in Mirabon's puzzle text format (rows of\n"
    "TAB-separated fields, as the window reads and writes them) or puzzles in\n"
    "the line form (one per line: 81 characters in reading order, 1-9 for a\n"
    "given, 0 or . for an empty cell; after a space or TAB, a comment). The\n"
    "form is recognised from the first line that is not empty; an input of\n"
    "neither form gives one Malformed line.\n"
    "\n"
    "Writes one line per puzzle, in input order, as soon as it and those before\n"
    "it are solved: the completed grid as 81 digits in reading order, or\n"
    "InvalidGivens, NoSolution, or Malformed for a line that is not a puzzle\n"
    "(reported on standard error with file and line). Inputs are read as they\n"
    "come, with memory bounded whatever their size.\n"
    "\n"
    "  --format text|line  read every input in this form\n"
    "  --text              write each solved board in the puzzle text format\n"
    "                      (nine lines of TAB-separated digits, CR LF, 171 bytes)\n"
    "  --count             also write the number of solutions: 0, 1 or 2+ (after\n"
    "                      a space, or on a line of its own after a text board)\n"
    "  --explain           after each answer, a line saying why (none after\n"
    "                      Malformed): unique; several (the grid written is the\n"
    "                      first in the solver's order); clash and the cells of\n"
    "                      the repeated digits (clash r1c2 r1c7); or core and a\n"
    "                      minimal set of givens that alone has no solution\n"
    "                      (core r2c3=5 r4c3=5 ...). Cells are r<row>c<column>,\n"
    "                      1-9, in reading order\n"
    "  --convert           solve nothing: write each board as it was read, in\n"
    "                      the line form (. for empty cells) or, with --text, in\n"
    "                      the text format\n"
    "  -j, --jobs N        solve on N threads, 1 to 1024 (default: one per\n"
    "                      processor)\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "\n"
    "Long options may be abbreviated while unambiguous. When fewer threads than\n"
    "asked for can be made, the puzzles are solved on those that could.\n"
    "\n"
    "Exit status: 0 when every puzzle was solved (or converted), 1 when any was\n"
    "not, 2 for unusable arguments, an input that cannot be read, an output that\n"
    "cannot be written, no thread to solve on, or too little memory to go on\n"
    "(the answers so far are written).\n";

struct Options {
    std::optional<InputForm> form;
    bool text = false;
    bool count = false;
    bool explain = false;
    bool convert = false;
    unsigned jobs = 0;
    std::vector<std::string> files;
};

// Standard error, shared by the progress line and the messages, so that a
// message never lands in the middle of the progress line.
class Console {
public:
    void Message(const std::string& text) { Message(text.c_str()); }
    // Builds no string, for when memory has run out.
    void Message(const char* text)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ClearProgressLocked();
        std::fprintf(stderr, "mirabon-solve: %s\n", text);
    }
    void Progress(std::size_t done)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::fprintf(stderr, "\rmirabon-solve: puzzles done: %zu", done);
        std::fflush(stderr);
        progressShown_ = true;
    }
    void ClearProgress()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ClearProgressLocked();
    }

private:
    void ClearProgressLocked()
    {
        if (progressShown_) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
        progressShown_ = false;
    }

    std::mutex mutex_;
    bool progressShown_ = false;
};

Console console;

// The progress line would run into the results on a shared terminal, and
// means nothing where no one watches.
bool ProgressWanted()
{
    if (!::isatty(STDERR_FILENO))
        return false;
    if (!::isatty(STDOUT_FILENO))
        return true;
    struct stat out {}, err {};
    return ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &err) == 0 && out.st_rdev != err.st_rdev;
}

// Shows "puzzles done: N" on standard error once the run has taken a while,
// when ProgressWanted, and clears it when it goes.
class ProgressDisplay {
public:
    explicit ProgressDisplay(const std::atomic<std::size_t>& done) : done_(done)
    {
        if (!ProgressWanted())
            return;
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::exception&) {
            // Progress is a courtesy: the run goes on without it.
        }
    }
    ~ProgressDisplay()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
        console.ClearProgress();
    }
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

private:
    void Run()
    {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, kProgressInterval, [this] { return stop_; }))
            if (std::chrono::steady_clock::now() - start >= kProgressDelay)
                console.Progress(done_.load());
    }

    const std::atomic<std::size_t>& done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

const char* ResultName(SolveResult result)
{
    switch (result) {
    case SolveResult::Success: return "Success";
    case SolveResult::InvalidGivens: return "InvalidGivens";
    case SolveResult::NoSolution: return "NoSolution";
    }
    return "NoSolution";
}

// Appends the puzzle's answer to `output`; true when it was solved.
bool AnswerPuzzle(const Puzzle& puzzle, const Options& options, std::string& output)
{
    if (puzzle.Malformed) {
        output.append("Malformed\n");
        return false;
    }
    bool solved = true;
    if (options.convert) {
        output.append(options.text ? CellsToText(puzzle.Cells) : CellsToLine(puzzle.Cells) + "\n");
    } else {
        Board board;
        board.Cells = puzzle.Cells;
        const SolveResult result = Solve(board);
        solved = result == SolveResult::Success;
        if (solved)
            output.append(options.text ? CellsToText(board.Cells) : CellsToLine(board.Cells) + "\n");
        else
            output.append(ResultName(result)).append("\n");
    }
    if (options.count) {
        const int count = CountSolutions(puzzle.Cells, 2);
        const char* text = count == 0 ? "0" : count == 1 ? "1" : "2+";
        if (solved && options.text) {
            output.append(text).append("\n");
        } else {
            output.pop_back();
            output.append(" ").append(text).append("\n");
        }
    }
    if (options.explain)
        output.append(ExplainLine(puzzle.Cells)).append("\n");
    return solved;
}

// Address space set aside while the threads start, so that they leave room
// for the batches they will work on; given back when it goes. Untouched,
// it takes no memory.
class AddressSpaceReserve {
public:
    AddressSpaceReserve() = default;
    ~AddressSpaceReserve()
    {
        if (size_ != 0)
            ::munmap(start_, size_);
    }
    AddressSpaceReserve(const AddressSpaceReserve&) = delete;
    AddressSpaceReserve& operator=(const AddressSpaceReserve&) = delete;

    // False when a limit or the system refuses the bytes.
    bool Grow(std::size_t bytes)
    {
        void* const grown = size_ == 0 ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                                       : ::mremap(start_, size_, size_ + bytes, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED)
            return false;
        start_ = grown;
        size_ += bytes;
        return true;
    }

private:
    void* start_ = nullptr;
    std::size_t size_ = 0;
};

// Solves batches of puzzles on worker threads and writes the answers in
// input order, each batch as soon as it and all before it are done. At most
// kBatchesPerThread batches per working thread are in flight: Submit waits
// for room. A thread that runs out of memory gives its batch back and ends,
// which leaves the others more room; when none is left, the run stops with
// the answers written so far.
class Solver {
public:
    struct Batch {
        std::vector<Puzzle> puzzles;
        std::string output;  // the answers, in order
        bool allSolved = true;
        enum class State { Waiting, Taken, Answered } state = State::Waiting;
    };

    explicit Solver(const Options& options) : options_(options) {}
    ~Solver() { Finish(); }
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // Starts up to `jobs` threads, each while the room for its batches can
    // still be set aside (the first in any case); how many started, and why
    // not more.
    unsigned Start(unsigned jobs, std::string& whyNotMore)
    {
        try {
            threads_.reserve(jobs);
        } catch (const std::bad_alloc&) {
            jobs = 1;
        }
        AddressSpaceReserve reserve;
        bool room = reserve.Grow(kReaderRoom);
        for (unsigned i = 0; i < jobs; ++i) {
            room = room && reserve.Grow(kThreadRoom);
            if (!room && i > 0) {
                whyNotMore = std::strerror(ENOMEM);
                break;
            }
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error& error) {
                whyNotMore = error.what();
                break;
            } catch (const std::bad_alloc&) {
                whyNotMore = std::strerror(ENOMEM);
                break;
            }
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        working_ = threads_.size();
        return static_cast<unsigned>(working_);
    }

    // A batch for Submit. Throws std::bad_alloc.
    static std::shared_ptr<Batch> NewBatch() { return std::make_shared<Batch>(); }

    // Hands the puzzles over in the batch. False when the run cannot go on
    // (the output failed, or no thread is left): reading can stop. Throws
    // std::bad_alloc, and then leaves the puzzles where they were.
    bool Submit(std::shared_ptr<Batch> batch, std::vector<Puzzle>& puzzles)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [this] { return working_ == 0 || inFlight_.size() < kBatchesPerThread * working_; });
        if (working_ == 0)
            return false;
        inFlight_.push_back(batch);
        batch->puzzles = std::move(puzzles);
        puzzles.clear();
        ++waiting_;
        work_.notify_one();
        return !outputFailed_;
    }

    // Waits until every batch handed over is written, so that their memory
    // is free again; false when there was none, or no thread is left.
    bool Drain()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (inFlight_.empty())
            return false;
        room_.wait(lock, [this] { return working_ == 0 || inFlight_.empty(); });
        return working_ != 0;
    }

    // Waits until every batch that can be is written and the threads have
    // ended.
    void Finish()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        work_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
        threads_.clear();
    }

    bool AllSolved() const { return allSolved_; }
    bool OutputFailed() const { return outputFailed_; }
    int OutputError() const { return outputError_; }
    // True when memory ran out on every thread.
    bool OutOfMemory() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return working_ == 0;
    }
    // The puzzles whose answers went out; valid after Finish.
    std::size_t Written() const { return written_; }
    const std::atomic<std::size_t>& Done() const { return done_; }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // While a batch is taken, it may come back: no thread ends yet.
            work_.wait(lock, [this] { return waiting_ != 0 || (closing_ && taken_ == 0); });
            if (waiting_ == 0)
                return;
            const std::shared_ptr<Batch> batch =
                *std::find_if(inFlight_.begin(), inFlight_.end(),
                              [](const auto& inFlight) { return inFlight->state == Batch::State::Waiting; });
            batch->state = Batch::State::Taken;
            --waiting_;
            ++taken_;
            lock.unlock();
            bool answered = Answer(*batch);
            lock.lock();
            if (!answered && working_ == 1) {
                // The last thread: what the others held is free by now.
                lock.unlock();
                answered = Answer(*batch);
                lock.lock();
            }
            --taken_;
            if (!answered) {
                batch->state = Batch::State::Waiting;
                ++waiting_;
                --working_;
                work_.notify_one();
                room_.notify_one();
                return;
            }
            batch->state = Batch::State::Answered;
            WriteAnsweredLocked();
            if (closing_ && taken_ == 0 && waiting_ == 0)
                work_.notify_all();
        }
    }

    // False, with nothing kept, when memory ran out.
    bool Answer(Batch& batch)
    {
        try {
            batch.output.reserve(batch.puzzles.size() * (kPuzzleLineLength + 1));
            for (const Puzzle& puzzle : batch.puzzles)
                batch.allSolved = AnswerPuzzle(puzzle, options_, batch.output) && batch.allSolved;
        } catch (const std::bad_alloc&) {
            batch.output = std::string();
            batch.allSolved = true;
            return false;
        }
        done_ += batch.puzzles.size();
        return true;
    }

    // Under the lock, so that batches go out in order.
    void WriteAnsweredLocked()
    {
        while (!inFlight_.empty() && inFlight_.front()->state == Batch::State::Answered) {
            const Batch& batch = *inFlight_.front();
            for (const Puzzle& puzzle : batch.puzzles)
                if (puzzle.Malformed)
                    console.Message(puzzle.Problem);
            allSolved_ = allSolved_ && batch.allSolved;
            std::fwrite(batch.output.data(), 1, batch.output.size(), stdout);
            written_ += batch.puzzles.size();
            inFlight_.pop_front();
            room_.notify_one();
        }
        if (!outputFailed_ && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
            outputError_ = errno;
            outputFailed_ = true;
        }
    }

    const Options& options_;
    std::vector<std::thread> threads_;
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable room_;  // only the reader waits on it
    std::deque<std::shared_ptr<Batch>> inFlight_;  // in input order
    std::size_t waiting_ = 0;                      // batches in flight that no thread has taken
    std::size_t taken_ = 0;                        // batches being answered
    std::size_t working_ = 0;                      // threads that have not run out of memory
    bool closing_ = false;
    std::atomic<std::size_t> done_{0};
    std::size_t written_ = 0;
    bool allSolved_ = true;
    std::atomic<bool> outputFailed_{false};
    int outputError_ = 0;
};

// Hands the puzzles to the solver in batches: of kBatchSize while the input
// flows; at a point where it may pause, the rest goes out too, so that what
// it gave is answered meanwhile. Throws std::bad_alloc, and then leaves the
// puzzles not handed over in `puzzles`.
bool Deliver(Solver& solver, std::vector<Puzzle>& puzzles, bool mayPause)
{
    if (mayPause && puzzles.size() <= kBatchSize)
        return solver.Submit(Solver::NewBatch(), puzzles);
    // The first kBatchSize stay where they are and go out whole: only what
    // follows them moves, into the vector that goes on.
    while (puzzles.size() >= kBatchSize || (mayPause && !puzzles.empty())) {
        std::shared_ptr<Solver::Batch> batch = Solver::NewBatch();
        const auto split = puzzles.begin() + static_cast<std::ptrdiff_t>(std::min(kBatchSize, puzzles.size()));
        std::vector<Puzzle> rest;
        rest.reserve(puzzles.capacity());
        rest.assign(std::make_move_iterator(split), std::make_move_iterator(puzzles.end()));
        puzzles.erase(split, puzzles.end());
        bool going = false;
        try {
            going = solver.Submit(std::move(batch), puzzles);
        } catch (const std::bad_alloc&) {
            // Back after the batch's puzzles, within the room they had.
            puzzles.insert(puzzles.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
            throw;
        }
        if (!going)
            return false;
        puzzles = std::move(rest);
    }
    return true;
}

// glibc's heap suits a run without limits: an arena per thread, each taking
// a large block of address space, and padding that spares the heap from
// shrinking and growing behind each batch. Under a limit on memory, the
// arenas would take the room the batches need, and a padded request is
// refused whole where the bare one would fit.
void TuneHeap()
{
#if defined(__GLIBC__)
    rlimit addressSpace{}, data{};
    const bool limited = (::getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY) ||
                         (::getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != RLIM_INFINITY);
    if (limited) {
        mallopt(M_ARENA_MAX, 1);
        return;
    }
    // Batches come and go by the hundred; with the default padding the heap
    // shrinks behind each and faults its pages in again for the next.
    mallopt(M_TOP_PAD, 16 << 20);
#endif
}

// Threads made after this get kWorkerStackBytes of stack. Sanitizers make
// frames larger: their builds keep glibc's size.
void SizeThreadStacks()
{
#if defined(__GLIBC__) && !defined(MIRABON_SANITIZED)
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0)
        return;
    if (::pthread_attr_setstacksize(&attributes, kWorkerStackBytes) == 0)
        ::pthread_setattr_default_np(&attributes);
    ::pthread_attr_destroy(&attributes);
#endif
}

// True when standard output took everything written to it; otherwise says
// why it did not.
bool OutputWritten()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    console.Message(std::string("cannot write the output: ") + std::strerror(errno));
    return false;
}

// Parses the arguments; returns an exit status when the program ends here.
// getopt_long writes the messages about unknown, ambiguous and incomplete
// options itself, in the usual form, under the name argv[0].
std::optional<int> ParseArguments(int argc, char** argv, Options& options)
{
    enum { kFormat = 256, kText, kCount, kExplain, kConvert };
    static const option kLongOptions[] = {
        {"format", required_argument, nullptr, kFormat},
        {"text", no_argument, nullptr, kText},
        {"count", no_argument, nullptr, kCount},
        {"explain", no_argument, nullptr, kExplain},
        {"convert", no_argument, nullptr, kConvert},
        {"jobs", required_argument, nullptr, 'j'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    static const std::string kTryHelp = "Try 'mirabon-solve --help' for more information.\n";
    auto unusable = [](const std::string& text) {
        console.Message(text);
        std::fputs(kTryHelp.c_str(), stderr);
        return std::optional<int>(kExitUnusable);
    };
    static char kName[] = "mirabon-solve";
    argv[0] = kName;
    ::opterr = 1;
    int option = 0;
    while ((option = ::getopt_long(argc, argv, "j:hV", kLongOptions, nullptr)) != -1) {
        switch (option) {
        case kFormat:
            if (std::strcmp(::optarg, "text") == 0)
                options.form = InputForm::Text;
            else if (std::strcmp(::optarg, "line") == 0)
                options.form = InputForm::Line;
            else
                return unusable(std::string("--format takes text or line, not '") + ::optarg + "'");
            break;
        case kText: options.text = true; break;
        case kCount: options.count = true; break;
        case kExplain: options.explain = true; break;
        case kConvert: options.convert = true; break;
        case 'j': {
            char* end = nullptr;
            errno = 0;
            const long jobs = std::strtol(::optarg, &end, 10);
            if (errno != 0 || end == ::optarg || *end != '\0' || jobs < 1 || jobs > 1024)
                return unusable(std::string("--jobs takes a number of threads from 1 to 1024, not '") +
                                ::optarg + "'");
            options.jobs = static_cast<unsigned>(jobs);
            break;
        }
        case 'h': std::fputs(kUsage, stdout); return OutputWritten() ? kExitSolved : kExitUnusable;
        case 'V':
            std::printf("mirabon-solve %s\n", MIRABON_VERSION);
            return OutputWritten() ? kExitSolved : kExitUnusable;
        default: std::fputs(kTryHelp.c_str(), stderr); return kExitUnusable;
        }
    }
    for (int i = ::optind; i < argc; ++i)
        options.files.emplace_back(argv[i]);
    if (options.files.empty())
        options.files.emplace_back("-");
    if (options.jobs == 0)
        options.jobs = std::max(1u, std::thread::hardware_concurrency());
    return std::nullopt;
}

int Run(int argc, char** argv)
{
    Options options;
    if (const std::optional<int> status = ParseArguments(argc, argv, options))
        return *status;

    Solver solver(options);
    std::string whyNotMore;
    const unsigned started = solver.Start(options.jobs, whyNotMore);
    if (started == 0) {
        console.Message("cannot start a thread to solve on: " + whyNotMore);
        return kExitUnusable;
    }
    if (started < options.jobs)
        console.Message("solving on " + std::to_string(started) + " of " + std::to_string(options.jobs) +
                        " threads; no more could start: " + whyNotMore);

    int status = kExitSolved;
    bool outOfMemory = false;
    {
        const ProgressDisplay progress(solver.Done());
        // When memory runs out, the batches in flight are written and their
        // memory freed before one more try.
        auto deliver = [&solver](std::vector<Puzzle>& puzzles, bool mayPause) {
            try {
                return Deliver(solver, puzzles, mayPause);
            } catch (const std::bad_alloc&) {
                if (!solver.Drain())
                    throw;
            }
            return Deliver(solver, puzzles, mayPause);
        };
        for (const std::string& file : options.files) {
            const std::string name = file == "-" ? "(standard input)" : file;
            std::string error;
            try {
                if (!cli::ReadPuzzles(file, name, options.form, deliver, error)) {
                    console.Message("cannot read " + name + ": " + error);
                    status = kExitUnusable;
                }
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
                break;
            }
            if (solver.OutputFailed() || solver.OutOfMemory())
                break;
        }
        solver.Finish();
    }

    if (solver.OutputFailed()) {
        console.Message(std::string("cannot write the output: ") + std::strerror(solver.OutputError()));
        return kExitUnusable;
    }
    if (outOfMemory || solver.OutOfMemory()) {
        char text[128];
        std::snprintf(text, sizeof text, "out of memory: the first %zu puzzles are answered, the rest are not",
                      solver.Written());
        console.Message(text);
        return kExitUnusable;
    }
    if (status == kExitSolved && !solver.AllSolved())
        status = kExitNotSolved;
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file size limit then fails the write, which is reported, instead of
    // ending the program. A closed pipe still ends it as it ends any filter.
    std::signal(SIGXFSZ, SIG_IGN);
    TuneHeap();
    SizeThreadStacks();
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        console.Message("out of memory");
        return kExitUnusable;
    }
}
