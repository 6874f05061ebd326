#include "puzzlefile/puzzle_recogniser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirabon {

namespace {

constexpr int kSide = 9;
constexpr std::size_t kLineCells = 81;

// Symbols that no ASCII character maps to.
constexpr char kPlainText = '\x01';
constexpr char kDropped = '\x02';

bool IsGiven(char s) { return s >= '1' && s <= '9'; }

bool IsEmptyCell(char s)
{
    return s == '0' || s == '.' || s == '-' || s == '_' || s == '*' || s == 'x' || s == 'X';
}

bool IsCell(char s) { return IsGiven(s) || IsEmptyCell(s); }
bool IsBlank(char s) { return s == ' ' || s == '\t' || s == '\v' || s == '\f'; }
bool IsSeparator(char s) { return s == '|' || s == ',' || s == ';' || s == ':'; }
bool IsRuleOnly(char s) { return s == '+' || s == '='; }

std::int32_t CellValue(char s) { return IsGiven(s) ? s - '0' : 0; }

char SymbolOf(char32_t cp)
{
    if (cp >= 0xFF01 && cp <= 0xFF5E)  // full-width ASCII
        return static_cast<char>(cp - 0xFEE0);
    switch (cp) {
    case 0x00A0: case 0x202F: case 0x3000:
        return ' ';
    case 0x00B7: case 0x30FB: case 0xFF65:
        return '.';
    case 0x200B: case 0x200C: case 0x200D: case 0x2060: case 0xFEFF:
        return kDropped;
    case 0x2502: case 0x2503: case 0x2506: case 0x2507: case 0x250A: case 0x250B:
    case 0x254E: case 0x254F: case 0x2551:
        return '|';
    default:
        break;
    }
    if (cp >= 0x2000 && cp <= 0x200A)
        return ' ';
    if (cp >= 0x2500 && cp <= 0x257F)
        return '+';
    return kPlainText;
}

// The symbol of the character at text[i]; i moves past it. A byte that does
// not start a well-formed UTF-8 sequence is one character of plain text.
char NextSymbol(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        const bool control = lead < 0x20 && lead != '\t' && lead != '\v' && lead != '\f';
        return control || lead == 0x7F ? kPlainText : static_cast<char>(lead);
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1Fu, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0Fu, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07u, smallest = 0x10000;
    } else {
        ++i;
        return kPlainText;
    }
    if (text.size() - i < length) {
        ++i;
        return kPlainText;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0u) != 0x80u) {
            ++i;
            return kPlainText;
        }
        cp = (cp << 6) | (next & 0x3Fu);
    }
    i += length;
    return cp < smallest ? kPlainText : SymbolOf(cp);
}

using RowCells = std::array<std::int32_t, kSide>;

enum class LineKind {
    Blank,
    Rule,      // no given; decoration between or around grid rows
    Row,       // nine cells
    MaybeRow,  // nine empty cells with a "-": an empty row or a rule
    Other,     // ends a grid block
};

struct ClassifiedLine {
    LineKind Kind = LineKind::Other;
    RowCells Cells{};
};

bool HasGiven(const RowCells& row)
{
    return std::any_of(row.begin(), row.end(), [](std::int32_t v) { return v != 0; });
}

// A row of fields split at `separator`: each field blank or one cell
// between blanks, nothing but blanks after the ninth field.
std::optional<RowCells> FieldRow(std::string_view line, char separator, std::size_t minFields)
{
    RowCells row{};
    std::size_t fields = 0;
    bool anyCell = false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(line.find(separator, start), line.size());
        std::string_view field = line.substr(start, end - start);
        while (!field.empty() && IsBlank(field.front()))
            field.remove_prefix(1);
        while (!field.empty() && IsBlank(field.back()))
            field.remove_suffix(1);
        if (field.size() > 1 || (field.size() == 1 && (!IsCell(field[0]) || fields >= kSide)))
            return std::nullopt;
        if (field.size() == 1) {
            row[fields] = CellValue(field[0]);
            anyCell = true;
        }
        ++fields;
        if (end == line.size())
            break;
        start = end + 1;
    }
    // Fewer than nine blank fields make a blank line, not an empty row.
    if (fields < minFields || (!anyCell && fields < kSide))
        return std::nullopt;
    return row;
}

// Collects readings and tells whether they agree.
class Readings {
public:
    void Add(const CellArray& cells, PuzzleShape shape)
    {
        if (std::all_of(cells.begin(), cells.end(), [](std::int32_t v) { return v == 0; }))
            return;
        if (!found_) {
            found_ = true;
            first_ = cells;
            shape_ = shape;
        } else if (cells != first_) {
            ambiguous_ = true;
        }
    }
    void MarkAmbiguous() { ambiguous_ = true; }
    bool Ambiguous() const { return ambiguous_; }

    RecognisedPuzzle Result() const
    {
        RecognisedPuzzle result;
        if (ambiguous_) {
            result.Status = Recognition::Ambiguous;
        } else if (found_) {
            result.Status = Recognition::Found;
            result.Shape = shape_;
            result.Cells = first_;
        }
        return result;
    }

private:
    bool found_ = false;
    bool ambiguous_ = false;
    CellArray first_{};
    PuzzleShape shape_ = PuzzleShape::None;
};

// Rows between two lines that are neither rows, rules nor blank.
class GridBlock {
public:
    explicit GridBlock(Readings& readings) : readings_(readings) {}

    void Add(const ClassifiedLine& line)
    {
        switch (line.Kind) {
        case LineKind::Row:
        case LineKind::MaybeRow:
            rows_.push_back({line.Cells, line.Kind == LineKind::MaybeRow});
            definite_ += line.Kind == LineKind::Row ? 1 : 0;
            hasGiven_ = hasGiven_ || HasGiven(line.Cells);
            break;
        case LineKind::Blank:
        case LineKind::Rule:
            break;
        case LineKind::Other:
            Close();
            break;
        }
    }

    void Close()
    {
        const std::size_t total = rows_.size();
        if (total != 0 && total % kSide == 0)
            Emit(true);
        else if (definite_ != 0 && definite_ % kSide == 0)
            Emit(false);
        else if (total > kSide && hasGiven_)
            readings_.MarkAmbiguous();
        rows_.clear();
        definite_ = 0;
        hasGiven_ = false;
    }

private:
    struct GridRow {
        RowCells Cells;
        bool Maybe;
    };

    void Emit(bool maybeRowsAreRows)
    {
        CellArray cells{};
        int r = 0;
        for (const GridRow& row : rows_) {
            if (row.Maybe && !maybeRowsAreRows)
                continue;
            for (int c = 0; c < kSide; ++c)
                cells[static_cast<std::size_t>(CellIndex(c, r))] = row.Cells[static_cast<std::size_t>(c)];
            if (++r == kSide) {
                readings_.Add(cells, PuzzleShape::Grid);
                cells = {};
                r = 0;
            }
        }
    }

    Readings& readings_;
    std::vector<GridRow> rows_;
    std::size_t definite_ = 0;
    bool hasGiven_ = false;
};

CellArray FromReadingOrder(const std::string& cells)
{
    CellArray result{};
    for (std::size_t i = 0; i < kLineCells; ++i)
        result[static_cast<std::size_t>(CellIndex(static_cast<int>(i % 9), static_cast<int>(i / 9)))] =
            CellValue(cells[i]);
    return result;
}

// Every run of exactly 81 cell characters in the line is a reading.
void FindCellRuns(std::string_view symbols, Readings& readings)
{
    std::size_t runStart = 0;
    for (std::size_t i = 0; i <= symbols.size(); ++i) {
        if (i < symbols.size() && IsCell(symbols[i]))
            continue;
        if (i - runStart == kLineCells)
            readings.Add(FromReadingOrder(std::string(symbols.substr(runStart, kLineCells))),
                         PuzzleShape::Line);
        runStart = i + 1;
    }
}

// The line as a grid line; a whole line of 81 separated cells is a reading.
ClassifiedLine Classify(std::string_view line, Readings& readings)
{
    ClassifiedLine result;
    if (line.find('\t') != std::string_view::npos) {
        if (auto row = FieldRow(line, '\t', 2)) {
            result.Kind = LineKind::Row;
            result.Cells = *row;
            return result;
        }
    }
    for (const char separator : {',', ';'}) {
        if (line.find(separator) == std::string_view::npos)
            continue;
        if (auto row = FieldRow(line, separator, kSide)) {
            result.Kind = LineKind::Row;
            result.Cells = *row;
            return result;
        }
    }

    std::string cells;
    bool givens = false;
    bool dashes = false;
    bool rule = false;
    for (const char s : line) {
        if (IsCell(s)) {
            cells.push_back(s);
            givens = givens || IsGiven(s);
            dashes = dashes || s == '-';
        } else if (IsRuleOnly(s)) {
            rule = true;
        } else if (!IsBlank(s) && !IsSeparator(s)) {
            return result;  // Other
        }
    }
    if (cells.empty() && !rule) {
        result.Kind = LineKind::Blank;
        return result;
    }
    if (!rule && cells.size() == kLineCells) {
        readings.Add(FromReadingOrder(cells), PuzzleShape::Line);
        result.Kind = givens ? LineKind::Other : LineKind::Rule;
        return result;
    }
    if (!rule && cells.size() == static_cast<std::size_t>(kSide)) {
        for (std::size_t c = 0; c < cells.size(); ++c)
            result.Cells[c] = CellValue(cells[c]);
        result.Kind = givens || !dashes ? LineKind::Row : LineKind::MaybeRow;
        return result;
    }
    result.Kind = givens ? LineKind::Other : LineKind::Rule;
    return result;
}

// Blanks and forum quote marks before the text, blanks after it. TABs stay:
// they bound the empty fields at either end of a TAB row.
std::string_view Unquoted(std::string_view symbols)
{
    auto strippable = [](char s) { return s != '\t' && IsBlank(s); };
    while (!symbols.empty() && (strippable(symbols.front()) || symbols.front() == '>'))
        symbols.remove_prefix(1);
    while (!symbols.empty() && strippable(symbols.back()))
        symbols.remove_suffix(1);
    return symbols;
}

}  // namespace

RecognisedPuzzle RecognisePuzzle(std::string_view text)
{
    text = text.substr(0, std::min(text.size(), kRecogniserTextLimit));
    Readings readings;
    GridBlock grid(readings);
    std::string symbols;

    auto endLine = [&] {
        FindCellRuns(symbols, readings);
        grid.Add(Classify(Unquoted(symbols), readings));
        symbols.clear();
    };

    std::size_t i = 0;
    while (i < text.size() && !readings.Ambiguous()) {
        const char byte = text[i];
        if (byte == '\n' || byte == '\r') {
            ++i;
            if (byte == '\r' && i < text.size() && text[i] == '\n')
                ++i;
            endLine();
            continue;
        }
        const char symbol = NextSymbol(text, i);
        if (symbol != kDropped)
            symbols.push_back(symbol);
    }
    if (!symbols.empty())
        endLine();
    grid.Close();
    return readings.Result();
}

}  // namespace mirabon
