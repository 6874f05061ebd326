// Writes data/hunted_boards.txt from boards that `mirabon-bench --hunt`
// found slow: reads puzzles (the first word of each line, line form) and
// writes each with its number of completions (0, 1, or 2 for two or more)
// and its first completion in the search order, both from sources that
// share nothing with the solver: the literal search when it finishes
// within kLiteralBudget steps, else the slow checker (reference_checker.h).
// Build the target make_hunted_boards and run
//   make_hunted_boards PUZZLES.txt tests/engine/data/hunted_boards.txt

#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "common/board_text.h"
#include "reference/literal_search.h"
#include "engine/reference_checker.h"
#include "engine/solver.h"

namespace {

using namespace mirabon;

constexpr std::uint64_t kLiteralBudget = 20'000'000;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_hunted_boards PUZZLES.txt OUTPUT.txt\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::ostringstream table;
    std::set<std::string> seen;
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string puzzle;
        words >> puzzle;
        if (puzzle.size() != 81 || puzzle[0] == '#' || !seen.insert(puzzle).second)
            continue;
        const CellArray givens = testing::CellsFromReadingOrder(puzzle);
        if (!CheckGivens(givens))
            continue;
        Board board;
        board.Cells = givens;
        const literal::LiteralOutcome outcome = literal::LiteralSolve(board, kLiteralBudget);
        std::optional<CellArray> first;
        if (outcome.Finished) {
            if (outcome.Result == SolveResult::Success)
                first = board.Cells;
        } else {
            first = testing::FirstCompletionByDefinition(givens, outcome.DigitOrder);
        }
        const int completions = testing::CountCompletions(givens, 2);
        if ((completions > 0) != first.has_value()) {
            std::fprintf(stderr, "%s: the checkers disagree; left out\n", puzzle.c_str());
            continue;
        }
        // Word for word what the table test reads back.
        table << testing::ReadingOrder(givens) << ' ' << completions << ' '
              << (first ? testing::ReadingOrder(*first) : std::string("-")) << ' '
              << (outcome.Finished ? "literal" : "definition") << '\n';
        ++rows;
        std::fprintf(stderr, "%d: %s %d (%s)\n", rows, puzzle.c_str(), completions,
                     outcome.Finished ? "literal search" : "by definition");
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << "# Boards on which the solver was slow, found by `mirabon-bench --hunt`;\n"
           "# written by tests/engine/make_hunted_boards.cpp. Each line: the givens\n"
           "# (reading order, 0 empty), the number of completions (2: two or more),\n"
           "# the first completion in the search order (- for none), and where that\n"
           "# came from: \"literal\" (the literal search finished within "
        << kLiteralBudget
        << " steps) or\n"
           "# \"definition\" (the slow checker of reference_checker.h).\n"
        << table.str();
    return out ? 0 : 1;
}
