#pragma once
// The recogniser's third step: blocks of consecutive lines that hold puzzles
// together: grids of nine rows (with rules, labels, headers, or blank empty
// cells placed by their columns), the 81-cell line wrapped into three lines
// of 27, and two grids side by side.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "puzzlefile/recogniser_lines.h"
#include "puzzlefile/recogniser_readings.h"

namespace mirabon::recogniser {

class Blocks {
public:
    explicit Blocks(Readings& readings) : readings_(readings) {}

    // The next line: its symbols and AnalyseLine's answer for them. Text, or
    // a line that belongs to another kind of block, reads the open block
    // first.
    void Add(std::string_view symbols, const Line& line);

    // Reads the open block into the readings.
    void Close();

private:
    enum class BlockKind : std::uint8_t { None, Grid, Bands, Doubles };

    // A line of the open block. Only what deciding the block's rows needs is
    // kept; a group of rows is analysed again from its symbols when read, so
    // that a long block costs a few bytes a line.
    struct Entry {
        std::uint32_t Offset;
        std::uint32_t Length;
        LineKind Kind;
        bool HasGiven;
        bool HasDash;
        bool HeaderRow;  // a row that is also nine column labels
        bool Fields;
    };

    Line Analysed(std::size_t entry) const;
    void CloseGrid();
    void CloseBands();
    void CloseDoubles();
    bool ReadByPosition(std::vector<CellArray>& grids) const;
    bool ReadGroupByPosition(const std::vector<std::size_t>& group, const std::vector<int>& headerPlaces,
                             CellArray& cells) const;
    static bool PlaceRows(std::vector<Line> rows, bool labelled, const std::vector<int>& headerPlaces,
                          CellArray& cells);
    void ReadStrict(std::vector<CellArray>& grids, bool& ambiguous) const;
    void ReadStrictPart(std::size_t begin, std::size_t end, std::vector<CellArray>& grids, bool& ambiguous) const;

    Readings& readings_;
    BlockKind kind_ = BlockKind::None;
    std::string symbols_;
    std::vector<Entry> entries_;
};

}  // namespace mirabon::recogniser
