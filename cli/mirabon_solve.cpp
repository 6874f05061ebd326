// mirabon-solve: solves puzzles from files or standard input with the
// program's solver, one output line per puzzle in input order.

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/puzzle_input.h"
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

constexpr std::size_t kBlockSize = 16384;  // puzzles read, solved and written at a time
constexpr std::size_t kChunkSize = 64;     // puzzles a thread takes at a time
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
    "given, 0 or . for an empty cell). The text format is recognised by a TAB\n"
    "in the first line that is not empty.\n"
    "\n"
    "Writes one line per puzzle, in input order: the completed grid as 81\n"
    "digits in reading order, or InvalidGivens, NoSolution, or Malformed for a\n"
    "line that is not a puzzle (reported on standard error with file and line).\n"
    "\n"
    "  --format text|line  read every input in this form\n"
    "  --text              write each solved board in the puzzle text format\n"
    "                      (nine lines of TAB-separated digits, CR LF, 171 bytes)\n"
    "  --count             also write the number of solutions: 0, 1 or 2+ (after\n"
    "                      a space, or on a line of its own after a text board)\n"
    "  --convert           solve nothing: write each board as it was read, in\n"
    "                      the line form (. for empty cells) or, with --text, in\n"
    "                      the text format\n"
    "  -j, --jobs N        solve on N threads (default: one per processor)\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "\n"
    "Exit status: 0 when every puzzle was solved (or converted), 1 when any was\n"
    "not, 2 for unusable arguments or an input that cannot be read.\n";

struct Options {
    std::optional<InputForm> form;
    bool text = false;
    bool count = false;
    bool convert = false;
    unsigned jobs = 0;
    std::vector<std::string> files;
};

// Standard error, shared by the progress line and the messages, so that a
// message never lands in the middle of the progress line.
class Console {
public:
    void Message(const std::string& text)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ClearProgressLocked();
        std::fprintf(stderr, "mirabon-solve: %s\n", text.c_str());
    }
    void Progress(std::size_t done, std::size_t total)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::fprintf(stderr, "\rmirabon-solve: %zu of %zu puzzles", done, total);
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
        if (progressShown_)
            std::fputs("\r\033[K", stderr);
        progressShown_ = false;
    }

    std::mutex mutex_;
    bool progressShown_ = false;
};

Console console;

// Shows "N of M puzzles" on standard error once the run has taken a while,
// but only when standard error is a terminal.
class ProgressDisplay {
public:
    ProgressDisplay(std::size_t total, const std::atomic<std::size_t>& done) : total_(total), done_(done)
    {
        if (::isatty(STDERR_FILENO))
            thread_ = std::thread([this] { Run(); });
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
                console.Progress(done_.load(), total_);
    }

    std::size_t total_;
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

struct Answer {
    std::string Output;
    bool Solved = false;
};

Answer AnswerPuzzle(const Puzzle& puzzle, const Options& options)
{
    if (puzzle.Malformed)
        return {"Malformed\n", false};
    Answer answer;
    bool board = false;  // the output is a board, not a result's name
    if (options.convert) {
        answer.Solved = true;
        board = true;
        answer.Output = options.text ? CellsToText(puzzle.Cells) : CellsToLine(puzzle.Cells) + "\n";
    } else {
        TBoard solved;
        solved.Cells = puzzle.Cells;
        const SolveResult result = Solve(solved);
        answer.Solved = result == SolveResult::Success;
        board = answer.Solved;
        if (answer.Solved)
            answer.Output = options.text ? CellsToText(solved.Cells) : CellsToLine(solved.Cells) + "\n";
        else
            answer.Output = std::string(ResultName(result)) + "\n";
    }
    if (options.count) {
        const int count = CountSolutions(puzzle.Cells, 2);
        const char* text = count == 0 ? "0" : count == 1 ? "1" : "2+";
        if (board && options.text) {
            answer.Output.append(text).append("\n");
        } else {
            answer.Output.pop_back();
            answer.Output.append(" ").append(text).append("\n");
        }
    }
    return answer;
}

// Answers the puzzles on `jobs` threads (the calling one among them).
void AnswerBlock(const std::vector<Puzzle>& puzzles, std::vector<Answer>& answers, const Options& options,
                 std::atomic<std::size_t>& done)
{
    answers.assign(puzzles.size(), Answer{});
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (;;) {
            const std::size_t first = next.fetch_add(kChunkSize);
            if (first >= puzzles.size())
                return;
            const std::size_t last = std::min(first + kChunkSize, puzzles.size());
            for (std::size_t i = first; i < last; ++i)
                answers[i] = AnswerPuzzle(puzzles[i], options);
            done += last - first;
        }
    };
    const std::size_t chunks = (puzzles.size() + kChunkSize - 1) / kChunkSize;
    const std::size_t helpers = std::min<std::size_t>(options.jobs, chunks) - (chunks > 0 ? 1 : 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
}

// Parses the arguments; returns an exit status when the program ends here.
std::optional<int> ParseArguments(int argc, char** argv, Options& options)
{
    enum { kFormat = 256, kText, kCount, kConvert };
    static const option kLongOptions[] = {
        {"format", required_argument, nullptr, kFormat},
        {"text", no_argument, nullptr, kText},
        {"count", no_argument, nullptr, kCount},
        {"convert", no_argument, nullptr, kConvert},
        {"jobs", required_argument, nullptr, 'j'},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {nullptr, 0, nullptr, 0},
    };
    auto unusable = [](const std::string& text) {
        console.Message(text);
        std::fputs("Try 'mirabon-solve --help' for more information.\n", stderr);
        return std::optional<int>(kExitUnusable);
    };
    ::opterr = 0;
    int option = 0;
    while ((option = ::getopt_long(argc, argv, ":j:hV", kLongOptions, nullptr)) != -1) {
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
        case 'h': std::fputs(kUsage, stdout); return kExitSolved;
        case 'V': std::printf("mirabon-solve %s\n", MIRABON_VERSION); return kExitSolved;
        case ':': return unusable(std::string("option '") + argv[::optind - 1] + "' needs a value");
        default: return unusable(std::string("unknown option '") + argv[::optind - 1] + "'");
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

struct Input {
    std::string name;
    std::string content;
    InputForm form;
};

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const std::optional<int> status = ParseArguments(argc, argv, options))
        return *status;

    int status = kExitSolved;
    std::vector<Input> inputs;
    std::size_t total = 0;
    for (const std::string& file : options.files) {
        std::string error;
        std::optional<std::string> content = cli::ReadInput(file, error);
        const std::string name = file == "-" ? "(standard input)" : file;
        if (!content) {
            console.Message("cannot read " + name + ": " + error);
            status = kExitUnusable;
            continue;
        }
        const InputForm form = options.form.value_or(cli::DetectForm(*content));
        total += cli::CountPuzzles(*content, form);
        inputs.push_back({name, std::move(*content), form});
    }

    std::atomic<std::size_t> done{0};
    ProgressDisplay progress(total, done);
    std::vector<Puzzle> block;
    std::vector<Answer> answers;
    bool allSolved = true;
    auto flush = [&] {
        AnswerBlock(block, answers, options, done);
        for (std::size_t i = 0; i < block.size(); ++i) {
            if (block[i].Malformed)
                console.Message(block[i].Problem);
            allSolved = allSolved && answers[i].Solved;
            std::fwrite(answers[i].Output.data(), 1, answers[i].Output.size(), stdout);
        }
        block.clear();
    };
    for (const Input& input : inputs) {
        cli::PuzzleReader reader(input.content, input.form, input.name);
        Puzzle puzzle;
        while (reader.Next(puzzle)) {
            block.push_back(std::move(puzzle));
            if (block.size() == kBlockSize)
                flush();
        }
    }
    flush();

    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        console.Message(std::string("cannot write the output: ") + std::strerror(errno));
        return kExitUnusable;
    }
    if (status == kExitSolved && !allSolved)
        status = kExitNotSolved;
    return status;
}
