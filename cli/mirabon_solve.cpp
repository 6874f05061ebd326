// mirabon-solve: solves puzzles from files or standard input with the
// program's solver, one output line per puzzle in input order.

#include <getopt.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/answers.h"
#include "cli/console.h"
#include "cli/puzzle_stream.h"
#include "cli/solving_pool.h"

namespace {

using namespace mirabon;
using cli::console;
using cli::InputForm;
using cli::Puzzle;

constexpr int kExitSolved = 0;
constexpr int kExitNotSolved = 1;
constexpr int kExitUnusable = 2;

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
    cli::AnswerOptions answer;
    unsigned jobs = 0;
    std::vector<std::string> files;
};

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
        case kText: options.answer.text = true; break;
        case kCount: options.answer.count = true; break;
        case kExplain: options.answer.explain = true; break;
        case kConvert: options.answer.convert = true; break;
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

    cli::SolvingPool solver(options.answer);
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
                return cli::DeliverPuzzles(solver, puzzles, mayPause);
            } catch (const std::bad_alloc&) {
                if (!solver.Drain())
                    throw;
            }
            return cli::DeliverPuzzles(solver, puzzles, mayPause);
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
