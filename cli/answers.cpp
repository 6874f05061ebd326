/*
 * Builds the answer text for one puzzle by appending to the caller's string. A malformed puzzle
 * ends at once; otherwise the board is either written back as read or solved, and the count and
 * the explanation follow if asked for. Both work from the cells as read, not from the solved
 * board.
 */
#include "cli/answers.h"

#include "engine/explain.h"
#include "engine/solver.h"
#include "puzzlefile/puzzle_line.h"
#include "puzzlefile/puzzle_text_file.h"

namespace mirabon::cli {

namespace {

const char* ResultName(SolveResult result)
{
    switch (result) {
    case SolveResult::Success: return "Success";
    case SolveResult::InvalidGivens: return "InvalidGivens";
    case SolveResult::NoSolution: return "NoSolution";
    }
    return "NoSolution";
}

}  // namespace

bool AnswerPuzzle(const Puzzle& puzzle, const AnswerOptions& options, std::string& output)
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
            // Reached only after a one-line answer, which ends in a newline: that newline is taken
            // off to put the count on the same line, so "NoSolution\n" becomes "NoSolution 0\n".
            output.pop_back();
            output.append(" ").append(text).append("\n");
        }
    }
    if (options.explain)
        output.append(ExplainLine(puzzle.Cells)).append("\n");
    return solved;
}

}  // namespace mirabon::cli
