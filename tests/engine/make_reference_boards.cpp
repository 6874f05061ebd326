// Writes reference_boards.h: boards with the result that the literal search
// gives, for the solver's table test. Build the target
// make_reference_boards and run it with the output path.
//
// Each expected result comes from the literal search when it finishes
// within kLiteralBudget steps, otherwise from the independent slow checker
// (FirstCompletionByDefinition, reference_checker.h). Besides a few fixed
// boards, the rest are drawn with a fixed seed from random boards of the
// kinds that matter: several completions, consistent givens without one,
// few givens; for each kind some on which the literal search finishes and
// some on which it does not.

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/board_text.h"
#include "common/random_boards.h"
#include "reference/literal_search.h"
#include "engine/reference_checker.h"
#include "engine/solver.h"

namespace {

using namespace mirabon;

constexpr std::uint64_t kLiteralBudget = 20'000'000;

struct Row {
    std::string name;
    std::string puzzle;
    SolveResult result;
    std::string grid;  // empty: the cells stay as they are
    std::string source;
};

const char* ResultName(SolveResult result)
{
    return result == SolveResult::Success         ? "Success"
           : result == SolveResult::InvalidGivens ? "InvalidGivens"
                                                  : "NoSolution";
}

// The expected result of one board, and whether the literal search gave it.
Row Expect(const std::string& name, const CellArray& cells)
{
    Board board;
    board.Cells = cells;
    const literal::LiteralOutcome outcome = literal::LiteralSolve(board, kLiteralBudget);
    Row row{name, testing::ReadingOrder(cells), outcome.Result, "", "literal search"};
    if (!outcome.Finished) {
        row.source = "by definition";
        const std::optional<CellArray> first = testing::FirstCompletionByDefinition(cells, outcome.DigitOrder);
        row.result = first ? SolveResult::Success : SolveResult::NoSolution;
        if (first)
            board.Cells = *first;
    }
    if (row.result == SolveResult::Success)
        row.grid = testing::ReadingOrder(board.Cells);
    return row;
}

CellArray WithOneGivenChanged(std::mt19937& random, int givens)
{
    for (;;) {
        const CellArray cells = testing::KeepGivensChangingOne(testing::RandomValidGrid(random), givens, random);
        if (CheckGivens(cells) && testing::CountCompletions(cells, 1) == 0)
            return cells;
    }
}

CellArray FromReadingOrder(const char* text)
{
    return testing::CellsFromReadingOrder(text);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_reference_boards OUTPUT.h\n");
        return 2;
    }
    std::vector<Row> rows;
    // Row 0 holds 1..7; the two cells left need 8 and 9, and column 8
    // holds both, so neither fits the last cell.
    {
        CellArray cells = FromReadingOrder(
            "1234567..........................................................................");
        cells[CellIndex(8, 4)] = 8;
        cells[CellIndex(8, 7)] = 9;
        rows.push_back(Expect("RowWithoutRoomForItsLastTwoDigits", cells));
    }
    rows.push_back(Expect("HardUniqueA", FromReadingOrder(
        "8..........36......7..9.2...5...7.......457.....1...3...1....68..85...1..9....4..")));
    rows.push_back(Expect("HardUniqueB", FromReadingOrder(
        "1....7.9..3..2...8..96..5....53..9...1..8...26....4...3......1..4......7..7...3..")));

    std::mt19937 random(5150);
    struct Kind {
        const char* name;
        int minGivens, maxGivens;
        bool contradiction;
        int wantFinished, wantUnfinished;
    };
    const Kind kinds[] = {
        {"FewGivens", 3, 10, false, 2, 2},
        {"SeveralCompletions", 14, 26, false, 3, 4},
        {"NoCompletion", 8, 30, true, 2, 4},
    };
    for (const Kind& kind : kinds) {
        int finished = 0, unfinished = 0;
        for (int attempt = 0; attempt < 20000 && (finished < kind.wantFinished || unfinished < kind.wantUnfinished);
             ++attempt) {
            const int givens = std::uniform_int_distribution<int>(kind.minGivens, kind.maxGivens)(random);
            const CellArray cells = kind.contradiction
                                        ? WithOneGivenChanged(random, givens)
                                        : testing::KeepRandomGivens(testing::RandomValidGrid(random), givens, random);
            if (!kind.contradiction && testing::CountCompletions(cells, 2) < 2)
                continue;
            Board board;
            board.Cells = cells;
            const bool ends = literal::LiteralSolve(board, kLiteralBudget).Finished;
            int& have = ends ? finished : unfinished;
            if (have >= (ends ? kind.wantFinished : kind.wantUnfinished))
                continue;
            ++have;
            Row row = Expect(std::string(kind.name) + (ends ? "Shallow" : "Deep") + std::to_string(have), cells);
            std::fprintf(stderr, "%s: %s (%s)\n", row.name.c_str(), ResultName(row.result), row.source.c_str());
            rows.push_back(row);
        }
    }

    std::ofstream out(argv[1], std::ios::binary);
    out << "#pragma once\n"
           "// Generated by make_reference_boards.cpp: boards with the result that the\n"
           "// literal search gives. \"literal search\": it finished within "
        << kLiteralBudget
        << " steps;\n"
           "// \"by definition\": it did not, and the slow independent checker\n"
           "// (reference_checker.h) gave the result.\n\n"
           "#include \"engine/solver.h\"\n\n"
           "namespace mirabon::testing {\n\n"
           "struct ReferenceBoard {\n"
           "    const char* name;\n"
           "    const char* puzzle;\n"
           "    SolveResult result;\n"
           "    const char* grid;  // nullptr: the cells stay as they are\n"
           "    const char* source;\n"
           "};\n\n"
           "inline constexpr ReferenceBoard kReferenceBoards[] = {\n";
    for (const Row& row : rows) {
        out << "    {\"" << row.name << "\",\n     \"" << row.puzzle << "\",\n     SolveResult::" << ResultName(row.result)
            << ", " << (row.grid.empty() ? "nullptr" : "\"" + row.grid + "\"") << ", \"" << row.source
            << "\"},\n";
    }
    out << "};\n\n}  // namespace mirabon::testing\n";
    return out ? 0 : 1;
}
