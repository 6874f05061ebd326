#include "puzzlefile/puzzle_recogniser.h"

#include <algorithm>
#include <string>
#include <vector>

#include "puzzlefile/recogniser_grids.h"
#include "puzzlefile/recogniser_lines.h"
#include "puzzlefile/recogniser_readings.h"
#include "puzzlefile/recogniser_symbols.h"

namespace mirabon {

namespace {

bool IsLineEnd(char byte) { return byte == '\n' || byte == '\r'; }

// The part of the text that is looked at: its first kRecogniserTextLimit
// bytes, without the line the limit cuts, whose rest is not there to read.
std::string_view LookedAt(std::string_view text)
{
    if (text.size() <= kRecogniserTextLimit)
        return text;
    const std::string_view head = text.substr(0, kRecogniserTextLimit);
    if (IsLineEnd(head.back()) || IsLineEnd(text[kRecogniserTextLimit]))
        return head;
    const std::size_t lastEnd = head.find_last_of("\r\n");
    return lastEnd == std::string_view::npos ? std::string_view() : head.substr(0, lastEnd + 1);
}

}  // namespace

RecognisedPuzzle RecognisePuzzle(std::string_view text)
{
    text = LookedAt(text);
    recogniser::Readings readings;
    recogniser::Blocks blocks(readings);
    std::string symbols;
    std::vector<CellArray> linePuzzles;

    auto endLine = [&] {
        linePuzzles.clear();
        const recogniser::Line line = recogniser::AnalyseLine(symbols, &linePuzzles);
        // The block the line ends comes before the line in the text.
        blocks.Add(symbols, line);
        for (const CellArray& cells : linePuzzles)
            readings.Add(cells, PuzzleShape::Line);
        symbols.clear();
    };

    std::size_t i = 0;
    while (i < text.size() && !readings.Ambiguous()) {
        const char byte = text[i];
        if (IsLineEnd(byte)) {
            ++i;
            if (byte == '\r' && i < text.size() && text[i] == '\n')
                ++i;
            endLine();
            continue;
        }
        const char symbol = recogniser::NextSymbol(text, i);
        if (symbol != recogniser::kDropped)
            symbols.push_back(symbol);
    }
    if (!symbols.empty())
        endLine();
    blocks.Close();
    return readings.Result();
}

}  // namespace mirabon
