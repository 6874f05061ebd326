#include "puzzlefile/recogniser_grids.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include "puzzlefile/recogniser_symbols.h"

namespace mirabon::recogniser {

namespace {

constexpr std::size_t kSide = 9;
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

enum class Outcome { None, Read, Ambiguous };

bool IsBlankColumn(const Line& line, std::size_t j)
{
    return j >= line.Columns.size() || line.Columns[j].Blank;
}

// Nine rows of columns, read through a window of nine columns. Before the
// window may stand empty columns and, right before it, a column of row
// labels; after it only empty columns. A window with a label column wins
// over one without (a first column 1, 2, ..., 9 beside nine more columns is
// a column of row numbers); otherwise windows that read different cells make
// the rows ambiguous. `anchor` is the window a header of fields fixes, or -1.
Outcome ReadWindow(const std::vector<Line>& rows, int anchor, CellArray& cells)
{
    std::size_t width = kSide;
    for (const Line& row : rows)
        width = std::max(width, row.Columns.size());

    struct Choice {
        bool Labelled;
        CellArray Cells;
    };
    std::vector<Choice> choices;
    for (std::size_t start = 0; start + kSide <= width; ++start) {
        if (anchor >= 0 && start != static_cast<std::size_t>(anchor))
            continue;
        bool ok = true;
        for (const Line& row : rows) {
            // Only fields can be missing at the end of a row (as empty
            // cells); a row of cells has its label or not.
            ok = ok && (row.Fields || row.Columns.size() == start + kSide);
            for (std::size_t j = 0; j < row.Columns.size() && ok; ++j) {
                const bool inWindow = j >= start && j < start + kSide;
                if (inWindow)
                    ok = row.Columns[j].Blank || row.Columns[j].Cell != 0;
                else if (j + 1 != start)
                    ok = row.Columns[j].Blank;
            }
        }
        bool labelled = false;
        if (ok && start > 0) {
            const std::size_t j = start - 1;
            if (!std::all_of(rows.begin(), rows.end(), [j](const Line& row) { return IsBlankColumn(row, j); })) {
                std::array<Label, kSide> labels{};
                for (std::size_t r = 0; r < kSide && ok; ++r) {
                    ok = j < rows[r].Columns.size();
                    if (ok)
                        labels[r] = rows[r].Columns[j].AsLabel;
                }
                ok = ok && IsRowLabelSequence(labels.data(), kSide);
                labelled = true;
            }
        }
        if (!ok)
            continue;
        Choice choice{labelled, {}};
        for (std::size_t r = 0; r < kSide; ++r) {
            for (std::size_t c = 0; c < kSide; ++c) {
                const std::size_t j = start + c;
                const char s = j < rows[r].Columns.size() ? rows[r].Columns[j].Cell : '\0';
                choice.Cells[static_cast<std::size_t>(CellIndex(static_cast<int>(c), static_cast<int>(r)))] =
                    CellValue(s);
            }
        }
        choices.push_back(choice);
    }
    if (std::any_of(choices.begin(), choices.end(), [](const Choice& c) { return c.Labelled; }))
        choices.erase(std::remove_if(choices.begin(), choices.end(), [](const Choice& c) { return !c.Labelled; }),
                      choices.end());
    if (choices.empty())
        return Outcome::None;
    for (const Choice& choice : choices) {
        if (choice.Cells != choices.front().Cells)
            return Outcome::Ambiguous;
    }
    cells = choices.front().Cells;
    return Outcome::Read;
}

bool Contains(const std::vector<int>& sorted, const std::vector<int>& subset)
{
    return std::includes(sorted.begin(), sorted.end(), subset.begin(), subset.end());
}

// Nine places evenly spread, with a wider gap between boxes or none, that
// hold the given places, the first of them at `first` to `last`.
std::vector<std::vector<int>> EvenPlacings(const std::vector<int>& places, int first, int last)
{
    std::vector<std::vector<int>> placings;
    for (int step = 1; step <= 3; ++step) {
        for (int gap = 0; gap <= 3; ++gap) {
            // A placing spans at most 8 steps and 2 gaps.
            for (int start = std::max(first, last - 8 * 3 - 2 * 3); start <= last; ++start) {
                std::vector<int> candidate;
                for (int k = 0; k < static_cast<int>(kSide); ++k)
                    candidate.push_back(start + k * step + (k / 3) * gap);
                if (Contains(candidate, places) &&
                    std::find(placings.begin(), placings.end(), candidate) == placings.end())
                    placings.push_back(candidate);
            }
        }
    }
    return placings;
}

// The nine columns of rows framed by two bars with nothing between them
// ("|53  7    |"): evenly placed, and centred in the frame.
bool FramedColumns(int inside, int width, const std::vector<int>& offsets, std::vector<int>& columns)
{
    std::vector<int> found;
    for (const std::vector<int>& placing : EvenPlacings(offsets, 0, offsets.front())) {
        const int after = width - 1 - placing.back();
        if (after < 0 || std::abs(placing.front() - after) > 1)
            continue;
        if (!found.empty())
            return false;
        found = placing;
    }
    if (found.empty())
        return false;
    columns.clear();
    for (const int offset : found)
        columns.push_back(inside + offset);
    return true;
}

// The nine columns of rows whose cells stand between bars that box them in
// threes ("| 5 3   |   7   |       |"). The bars stand at equal distances;
// an outer bar may be missing. Each box places its three cells alike: where
// some row has a cell, or, when a place is empty in every row, evenly and
// centred in the box if only one such placing fits.
bool BoxColumns(const std::vector<int>& bars, const std::vector<int>& places, std::vector<int>& columns)
{
    const std::size_t count = bars.size();
    if (count < 2 || count > 4)
        return false;
    const int distance = bars[1] - bars[0];
    const int width = distance - 1;
    if (width < 3)
        return false;
    for (std::size_t k = 1; k < count; ++k) {
        if (bars[k] - bars[k - 1] != distance)
            return false;
    }
    // Box 0 lies before the first bar, box `count` after the last.
    const int origin = bars[0] - distance;
    std::vector<bool> used(count + 1, false);
    std::vector<int> offsets;
    for (const int place : places) {
        if (place <= origin)
            return false;
        const auto box = static_cast<std::size_t>((place - origin) / distance);
        if (box > count)
            return false;
        used[box] = true;
        offsets.push_back((place - origin) % distance - 1);
    }
    std::size_t firstBox = 0;
    if (count == 4) {
        firstBox = 1;
    } else if (count == 3) {
        if (used[0] == used[3])
            return false;
        firstBox = used[0] ? 0 : 1;
    }
    for (std::size_t box = 0; box <= count; ++box) {
        if (used[box] && (box < firstBox || box > firstBox + 2))
            return false;
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    if (count == 2 && offsets.size() > 3 && !used[0] && !used[2])
        return FramedColumns(bars[0] + 1, width, offsets, columns);
    std::vector<int> layout;
    if (offsets.size() == 3) {
        layout = offsets;
    } else if (offsets.size() < 3) {
        // Centred: the room left over splits evenly, or one more on the right.
        for (int step = 1; 2 * step <= width - 1; ++step) {
            const int room = width - 1 - 2 * step;
            for (int first = room / 2; first <= room - room / 2; ++first) {
                const std::vector<int> candidate{first, first + step, first + 2 * step};
                if (!Contains(candidate, offsets))
                    continue;
                if (!layout.empty())
                    return false;
                layout = candidate;
            }
        }
    }
    if (layout.size() != 3)
        return false;
    columns.clear();
    for (std::size_t box = firstBox; box < firstBox + 3; ++box) {
        for (const int offset : layout)
            columns.push_back(origin + static_cast<int>(box) * distance + 1 + offset);
    }
    return true;
}

// The nine columns of rows without bars whose empty cells are blanks
// ("53  7    "): evenly placed, with a wider gap between boxes or none, the
// first at `firstAtLeast` or after. At most two columns may be empty in
// every row, and only when a single placing fits.
bool FreeColumns(const std::vector<int>& places, int firstAtLeast, std::vector<int>& columns)
{
    if (places.size() + 2 < kSide || places.front() < firstAtLeast)
        return false;
    const std::vector<std::vector<int>> placings = EvenPlacings(places, firstAtLeast, places.front());
    if (placings.size() != 1)
        return false;
    columns = placings.front();
    return true;
}

// A digit twice in a row, a column or a box.
bool RepeatsADigit(const CellArray& cells)
{
    std::array<unsigned, 27> seen{};
    for (int c = 0; c < 9; ++c) {
        for (int r = 0; r < 9; ++r) {
            const std::int32_t v = cells[static_cast<std::size_t>(CellIndex(c, r))];
            if (v == 0)
                continue;
            const unsigned bit = 1u << v;
            for (const std::size_t unit : {static_cast<std::size_t>(r), static_cast<std::size_t>(9 + c),
                                           static_cast<std::size_t>(18 + (r / 3) * 3 + c / 3)}) {
                if ((seen[unit] & bit) != 0)
                    return true;
                seen[unit] |= bit;
            }
        }
    }
    return false;
}

bool IsRowKind(LineKind kind) { return kind == LineKind::Row || kind == LineKind::MaybeRow; }

enum class Split { None, One, Several };

// How rows split into grids of nine, each maybe under a header row (a row
// that is also nine column labels, for which headers[k] is true). With
// One, `starts` holds each grid's first row and whether a header stands
// above it.
Split SplitIntoGrids(const std::vector<bool>& headers, std::vector<std::pair<std::size_t, bool>>& starts)
{
    const std::size_t count = headers.size();
    // ways[k]: the splits of the rows from k on, counted up to two.
    std::vector<int> ways(count + 1, 0);
    ways[count] = 1;
    for (std::size_t k = count; k-- > 0;) {
        int total = k + kSide <= count ? ways[k + kSide] : 0;
        if (headers[k] && k + kSide + 1 <= count)
            total += ways[k + kSide + 1];
        ways[k] = std::min(total, 2);
    }
    if (ways[0] != 1)
        return ways[0] == 0 ? Split::None : Split::Several;
    starts.clear();
    for (std::size_t k = 0; k < count;) {
        if (k + kSide <= count && ways[k + kSide] != 0) {
            starts.emplace_back(k, false);
            k += kSide;
        } else {
            starts.emplace_back(k + 1, true);
            k += kSide + 1;
        }
    }
    return Split::One;
}

}  // namespace

void Blocks::Add(std::string_view symbols, const Line& line)
{
    BlockKind wanted = BlockKind::None;
    switch (line.Kind) {
    case LineKind::Other:
        Close();
        return;
    case LineKind::Blank:
    case LineKind::Rule:
        break;
    case LineKind::BarOnly:
        // A spacer in any block; the start of a grid whose first row is empty.
        wanted = kind_ == BlockKind::None ? BlockKind::Grid : kind_;
        break;
    case LineKind::Row:
    case LineKind::MaybeRow:
    case LineKind::Partial:
    case LineKind::Header:
        wanted = BlockKind::Grid;
        break;
    case LineKind::Band:
        wanted = BlockKind::Bands;
        break;
    case LineKind::Double:
        wanted = BlockKind::Doubles;
        break;
    }
    if (wanted == BlockKind::None) {
        if (kind_ == BlockKind::None)
            return;
    } else {
        if (kind_ != BlockKind::None && kind_ != wanted)
            Close();
        kind_ = wanted;
    }
    entries_.push_back({static_cast<std::uint32_t>(symbols_.size()), static_cast<std::uint32_t>(symbols.size()),
                        line.Kind, line.HasGiven, line.HasDash, IsRowKind(line.Kind) && line.HeaderStart >= 0,
                        line.Fields});
    symbols_.append(symbols);
}

void Blocks::Close()
{
    switch (kind_) {
    case BlockKind::None:
        break;
    case BlockKind::Grid:
        CloseGrid();
        break;
    case BlockKind::Bands:
        CloseBands();
        break;
    case BlockKind::Doubles:
        CloseDoubles();
        break;
    }
    kind_ = BlockKind::None;
    symbols_.clear();
    entries_.clear();
}

Line Blocks::Analysed(std::size_t entry) const
{
    const Entry& e = entries_[entry];
    return AnalyseLine(std::string_view(symbols_).substr(e.Offset, e.Length), nullptr);
}

// Three lines of 27 cells are the 81-cell line wrapped; any other number of
// them above three can be cut more than one way.
void Blocks::CloseBands()
{
    std::vector<std::size_t> bands;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].Kind == LineKind::Band)
            bands.push_back(i);
    }
    if (bands.size() % 3 != 0) {
        if (bands.size() > 3)
            readings_.MarkAmbiguous();
        return;
    }
    for (std::size_t k = 0; k < bands.size(); k += 3) {
        std::vector<std::int32_t> values;
        for (std::size_t b = k; b < k + 3; ++b) {
            const Line line = Analysed(bands[b]);
            values.insert(values.end(), line.Cells.begin(), line.Cells.end());
        }
        readings_.Add(FromReadingOrder(values.data()), PuzzleShape::Line);
    }
}

// Nine rows of 18 cells are two grids side by side, read left then right,
// so that a puzzle beside its solution gives the puzzle.
void Blocks::CloseDoubles()
{
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].Kind == LineKind::Double)
            rows.push_back(i);
    }
    if (rows.size() % kSide != 0) {
        if (rows.size() > kSide)
            readings_.MarkAmbiguous();
        return;
    }
    for (std::size_t k = 0; k < rows.size(); k += kSide) {
        CellArray left{};
        CellArray right{};
        for (std::size_t r = 0; r < kSide; ++r) {
            const Line line = Analysed(rows[k + r]);
            for (std::size_t c = 0; c < kSide; ++c) {
                const auto index = static_cast<std::size_t>(CellIndex(static_cast<int>(c), static_cast<int>(r)));
                left[index] = line.Cells[c];
                right[index] = line.Cells[kSide + c];
            }
        }
        readings_.Add(left, PuzzleShape::Grid);
        readings_.Add(right, PuzzleShape::Grid);
    }
}

void Blocks::CloseGrid()
{
    bool partialGiven = false;
    std::size_t run = 0;
    std::size_t longestRun = 0;
    for (const Entry& e : entries_) {
        if (e.Kind == LineKind::Partial) {
            partialGiven = partialGiven || e.HasGiven;
            longestRun = std::max(longestRun, ++run);
        } else if (IsRowKind(e.Kind)) {
            run = 0;
        }
    }
    // Rows of cells are read by their places first: where the places line
    // up they read as the words do, and a row with a blank cell among rows
    // without one keeps its cells in their columns.
    std::vector<CellArray> grids;
    bool ambiguous = false;
    if (ReadByPosition(grids)) {
        for (const CellArray& grid : grids)
            readings_.Add(grid, PuzzleShape::Grid);
        return;
    }
    grids.clear();
    ReadStrict(grids, ambiguous);
    if (partialGiven && longestRun >= 3) {
        // Rows with blank cells that could not be placed: a grid beside them
        // may be their solution, so it cannot be taken alone.
        const bool anyGiven = std::any_of(grids.begin(), grids.end(), [](const CellArray& g) {
            return std::any_of(g.begin(), g.end(), [](std::int32_t v) { return v != 0; });
        });
        if (anyGiven || ambiguous)
            readings_.MarkAmbiguous();
        return;
    }
    if (ambiguous)
        readings_.MarkAmbiguous();
    for (const CellArray& grid : grids)
        readings_.Add(grid, PuzzleShape::Grid);
}

// Rows read by the positions of their cells. Every row line of the block
// takes part; the block must hold nine of them (or 18, ...), with a header
// row above, or fewer with empty ruled rows ("|       |       |       |")
// to make up nine.
bool Blocks::ReadByPosition(std::vector<CellArray>& grids) const
{
    std::vector<std::size_t> definite;
    std::vector<std::size_t> all;
    std::size_t header = kNone;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.Fields && IsRowKind(e.Kind))
            return false;  // fields have no places
        switch (e.Kind) {
        case LineKind::Row:
            definite.push_back(i);
            all.push_back(i);
            break;
        case LineKind::Partial:
            definite.push_back(i);
            all.push_back(i);
            break;
        case LineKind::BarOnly:
            all.push_back(i);
            break;
        case LineKind::Header:
            if (definite.empty() && !e.Fields)
                header = i;
            break;
        default:
            break;
        }
    }
    std::vector<int> headerPlaces;
    if (definite.size() == kSide + 1 && entries_[definite.front()].HeaderRow) {
        headerPlaces = Analysed(definite.front()).HeaderPlaces;
        all.erase(std::find(all.begin(), all.end(), definite.front()));
        definite.erase(definite.begin());
    } else if (header != kNone) {
        headerPlaces = Analysed(header).HeaderPlaces;
    }

    std::vector<std::vector<std::size_t>> groups;
    if (definite.size() == kSide) {
        groups.push_back(definite);
    } else if (definite.size() < kSide && all.size() == kSide) {
        groups.push_back(all);
    } else if (!definite.empty() && definite.size() % kSide == 0) {
        for (std::size_t k = 0; k < definite.size(); k += kSide)
            groups.emplace_back(definite.begin() + static_cast<std::ptrdiff_t>(k),
                                definite.begin() + static_cast<std::ptrdiff_t>(k + kSide));
    } else {
        return false;
    }
    for (const std::vector<std::size_t>& group : groups) {
        CellArray cells{};
        if (!ReadGroupByPosition(group, headerPlaces, cells))
            return false;
        grids.push_back(cells);
    }
    return true;
}

bool Blocks::ReadGroupByPosition(const std::vector<std::size_t>& group, const std::vector<int>& headerPlaces,
                                 CellArray& cells) const
{
    std::vector<Line> rows;
    for (const std::size_t entry : group)
        rows.push_back(Analysed(entry));
    for (const Line& row : rows) {
        if (row.Bars != rows.front().Bars)
            return false;
    }
    // A first word in every row that numbers the rows, left of the cells, is
    // a label; the reading without labels is the other choice.
    std::array<Label, kSide> labels{};
    for (std::size_t r = 0; r < kSide; ++r)
        labels[r] = rows[r].FirstLabel;
    if (IsRowLabelSequence(labels.data(), kSide) && PlaceRows(rows, true, headerPlaces, cells))
        return true;
    return PlaceRows(rows, false, headerPlaces, cells);
}

bool Blocks::PlaceRows(std::vector<Line> rows, bool labelled, const std::vector<int>& headerPlaces,
                       CellArray& cells)
{
    int labelEnd = 0;
    std::vector<int> places;
    for (Line& row : rows) {
        if (labelled) {
            const int from = row.FirstStart;
            const int to = row.FirstEnd;
            row.Placed.erase(std::remove_if(row.Placed.begin(), row.Placed.end(),
                                            [from, to](const PlacedCell& c) {
                                                return c.Position >= from && c.Position < to;
                                            }),
                             row.Placed.end());
            labelEnd = std::max(labelEnd, to);
        }
        for (const PlacedCell& cell : row.Placed)
            places.push_back(cell.Position);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    if (places.empty())
        return false;

    const std::vector<int>& bars = rows.front().Bars;
    std::vector<int> columns;
    if (headerPlaces.size() == kSide && Contains(headerPlaces, places))
        columns = headerPlaces;
    else if (!(bars.empty() ? FreeColumns(places, labelEnd, columns) : BoxColumns(bars, places, columns)))
        return false;
    if (columns.front() < labelEnd)
        return false;  // a label among the cells is a cell

    cells = {};
    for (std::size_t r = 0; r < kSide; ++r) {
        for (const PlacedCell& cell : rows[r].Placed) {
            const auto column = std::find(columns.begin(), columns.end(), cell.Position) - columns.begin();
            cells[static_cast<std::size_t>(CellIndex(static_cast<int>(column), static_cast<int>(r)))] =
                CellValue(cell.Symbol);
        }
    }
    // Without bars only the digits' alignment makes a grid; a table of
    // numbers can align too, but rarely without repeating a digit.
    return !bars.empty() || !RepeatsADigit(cells);
}

// Rows that are whole without their positions, in the parts of the block
// between lines that are not.
void Blocks::ReadStrict(std::vector<CellArray>& grids, bool& ambiguous) const
{
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= entries_.size(); ++i) {
        if (i == entries_.size() || entries_[i].Kind == LineKind::Partial) {
            ReadStrictPart(begin, i, grids, ambiguous);
            begin = i + 1;
        }
    }
}

void Blocks::ReadStrictPart(std::size_t begin, std::size_t end, std::vector<CellArray>& grids,
                            bool& ambiguous) const
{
    struct RowRef {
        std::size_t Entry;
        std::size_t Header;  // a Header line right above the row, or kNone
    };
    std::vector<RowRef> rows;
    std::size_t pendingHeader = kNone;
    bool dashes = false;
    for (std::size_t i = begin; i < end; ++i) {
        const Entry& e = entries_[i];
        if (e.Kind == LineKind::Header) {
            pendingHeader = i;
        } else if (IsRowKind(e.Kind)) {
            rows.push_back({i, pendingHeader});
            pendingHeader = kNone;
            dashes = dashes || (e.Kind == LineKind::Row && e.HasDash);
        }
    }
    const auto maybe = [this](const RowRef& row) { return entries_[row.Entry].Kind == LineKind::MaybeRow; };
    const auto dropMaybeRows = [&] { rows.erase(std::remove_if(rows.begin(), rows.end(), maybe), rows.end()); };
    // A line of dashes is a rule, unless the grid writes its empty cells as
    // dashes too; then it is a row if that makes whole grids.
    if (!dashes)
        dropMaybeRows();
    if (rows.empty())
        return;

    // Groups of nine rows, each with the header that fixes its columns.
    std::vector<std::pair<std::vector<std::size_t>, std::size_t>> groups;
    std::vector<std::pair<std::size_t, bool>> starts;
    const auto headerRow = [this](const RowRef& row) { return entries_[row.Entry].HeaderRow; };
    const auto split = [&] {
        std::vector<bool> headers;
        for (const RowRef& row : rows)
            headers.push_back(headerRow(row));
        return SplitIntoGrids(headers, starts);
    };
    Split found = split();
    if (found == Split::None && dashes) {
        dropMaybeRows();
        found = split();
    }
    if (found == Split::One) {
        for (const auto& [start, headed] : starts) {
            std::vector<std::size_t> group;
            for (std::size_t r = start; r < start + kSide; ++r)
                group.push_back(rows[r].Entry);
            groups.emplace_back(group, headed ? rows[start - 1].Entry : rows[start].Header);
        }
    } else if (found == Split::None && rows.size() == kSide + 1 && headerRow(rows.back()) &&
               !headerRow(rows.front())) {
        std::vector<std::size_t> group;
        for (std::size_t r = 0; r < kSide; ++r)
            group.push_back(rows[r].Entry);
        groups.emplace_back(group, rows.back().Entry);
    } else {
        if (rows.size() > kSide &&
            std::any_of(rows.begin(), rows.end(), [this](const RowRef& row) { return entries_[row.Entry].HasGiven; }))
            ambiguous = true;
        return;
    }

    for (const auto& [group, header] : groups) {
        std::vector<Line> lines;
        bool allFields = true;
        for (const std::size_t entry : group) {
            lines.push_back(Analysed(entry));
            allFields = allFields && lines.back().Fields;
        }
        int anchor = -1;
        if (header != kNone && allFields) {
            const Line headerLine = Analysed(header);
            if (headerLine.Fields)
                anchor = headerLine.HeaderStart;
        }
        CellArray cells{};
        switch (ReadWindow(lines, anchor, cells)) {
        case Outcome::Read:
            grids.push_back(cells);
            break;
        case Outcome::Ambiguous:
            ambiguous = true;
            break;
        case Outcome::None:
            break;
        }
    }
}

}  // namespace mirabon::recogniser
