/*
 * Classifies one line of symbols as a row, header, rule, band, double, partial row, blank or other
 * text, and keeps the cells, labels and positions that reading a block of lines needs. AnalyseLine
 * is the entry: it drops quote marks, collects complete 81-cell runs if asked, then tries tab
 * fields, comma or semicolon fields and bar fields, and last the words between blanks. FieldLine
 * and WordLine fill the same Line, and both hand 18, 27 or 81 cells to ManyCells. No state
 * outlives a call, so a line can be analysed again with the same result.
 */
#include "puzzlefile/recogniser_lines.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "puzzlefile/recogniser_symbols.h"

namespace mirabon::recogniser {

namespace {

constexpr std::size_t kSide = 9;
constexpr std::size_t kLineCells = 81;
constexpr std::size_t kBandCells = 27;
constexpr std::size_t kDoubleCells = 18;

bool IsLetter(char s) { return (s >= 'a' && s <= 'z') || (s >= 'A' && s <= 'Z'); }
bool IsDigit(char s) { return s >= '0' && s <= '9'; }

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One closing ":", "." or ")" is dropped first, so "12." gives Number 12 and "r4:" gives RowR 4.
// Numbers are not limited to 1..9 here, only to three digits, which leaves the range to the
// sequence checks. A word that fits no family returns the default label, whose family callers
// compare with None.
Label ParseLabel(std::string_view word)
{
    if (word.size() > 1 && (word.back() == ':' || word.back() == '.' || word.back() == ')'))
        word.remove_suffix(1);
    Label label;
    // The empty test must come before the digit test, because all_of is true for an empty word and
    // would make it the number 0.
    if (word.empty() || word.size() > 3)
        return label;
    if (std::all_of(word.begin(), word.end(), IsDigit)) {
        label.Family = LabelFamily::Number;
        for (const char s : word)
            label.Index = label.Index * 10 + (s - '0');
        return label;
    }
    if (word.size() == 1 && word[0] >= 'A' && word[0] <= 'I')
        return {LabelFamily::Upper, word[0] - 'A' + 1};
    if (word.size() == 1 && word[0] >= 'a' && word[0] <= 'i')
        return {LabelFamily::Lower, word[0] - 'a' + 1};
    if (word.size() == 2 && IsGiven(word[1])) {
        if (word[0] == 'R' || word[0] == 'r')
            return {LabelFamily::RowR, word[1] - '0'};
        if (word[0] == 'C' || word[0] == 'c')
            return {LabelFamily::ColumnC, word[1] - '0'};
    }
    return label;
}

// A column that is filled but is neither a cell nor a label; one of these is enough to keep a line
// of fields from being a row.
bool IsText(const Column& column)
{
    return !column.Blank && column.Cell == 0 && column.AsLabel.Family == LabelFamily::None;
}

// Nine labels, left to right, that name columns: 1..9, A..I, a..i or C1..C9.
bool IsColumnLabelSequence(const Column* columns)
{
    // The caller must supply nine readable columns. Cells count as well as words, since CellColumn
    // labels digits: a puzzle row that happens to read 1 to 9 passes too.
    const LabelFamily family = columns[0].AsLabel.Family;
    if (family == LabelFamily::None || family == LabelFamily::RowR)
        return false;
    for (std::size_t k = 0; k < kSide; ++k) {
        if (columns[k].AsLabel.Family != family || columns[k].AsLabel.Index != static_cast<int>(k) + 1)
            return false;
    }
    return true;
}

// The column where nine column labels begin: before them at most one other
// word (a corner), after them nothing. -1 when the columns are no header.
int ColumnHeaderStart(const std::vector<Column>& columns)
{
    // The sum is compared instead of a difference, because size() - kSide would wrap round for
    // fewer than nine columns. Blank columns are ignored on both sides: an empty field, then A to
    // I, then another empty field gives start 1.
    for (std::size_t start = 0; start + kSide <= columns.size(); ++start) {
        if (!IsColumnLabelSequence(columns.data() + start))
            continue;
        const auto filled = [](const Column& c) { return !c.Blank; };
        if (std::count_if(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(start), filled) > 1)
            continue;
        if (std::any_of(columns.begin() + static_cast<std::ptrdiff_t>(start + kSide), columns.end(), filled))
            continue;
        return static_cast<int>(start);
    }
    return -1;
}

// A digit is both a cell and a possible label, since only the whole line or block can tell "5" the
// value from "5" the row number.
Column CellColumn(char symbol)
{
    Column column;
    column.Cell = symbol;
    if (IsDigit(symbol))
        column.AsLabel = {LabelFamily::Number, symbol - '0'};
    return column;
}

// Blanks are trimmed outside the quotes and again inside them, so both 5 and " 5 " in quotes
// become the cell 5. An empty quoted field is blank. The size test keeps a lone quote mark from
// counting as its own partner. Longer fields such as "10" can be labels but never cells.
Column FieldColumn(std::string_view field)
{
    field = TrimBlanks(field);
    if (field.size() >= 2 && (field.front() == '"' || field.front() == '\'') && field.back() == field.front())
        field = TrimBlanks(field.substr(1, field.size() - 2));
    Column column;
    if (field.empty()) {
        column.Blank = true;
        return column;
    }
    if (field.size() == 1 && IsCell(field[0]))
        return CellColumn(field[0]);
    column.AsLabel = ParseLabel(field);
    return column;
}

void NoteCells(Line& line)
{
    for (const Column& column : line.Columns) {
        line.HasGiven = line.HasGiven || IsGiven(column.Cell);
        line.HasDash = line.HasDash || column.Cell == '-';
    }
}

// Fills line.Cells from 18, 27 or 81 cell symbols and gives the line its
// kind: 81 cells without a given, or dashes alone, are a rule.
void ManyCells(const std::vector<char>& symbols, Line& line, std::vector<CellArray>* puzzles)
{
    std::vector<std::int32_t> values;
    values.reserve(symbols.size());
    for (const char s : symbols)
        values.push_back(CellValue(s));
    const bool given = std::any_of(values.begin(), values.end(), [](std::int32_t v) { return v != 0; });
    line.HasGiven = given;
    // 81 cells are complete in themselves: the grid goes to puzzles, even when it has no given,
    // and line.Cells stays empty.
    if (symbols.size() == kLineCells) {
        if (puzzles != nullptr)
            puzzles->push_back(FromReadingOrder(values.data()));
        line.Kind = given ? LineKind::Other : LineKind::Rule;
        return;
    }
    // Empty cells that are all "-" draw a rule; others are an empty band or
    // two empty rows.
    const bool dashes = std::all_of(symbols.begin(), symbols.end(), [](char s) { return s == '-'; });
    line.Kind = dashes                         ? LineKind::Rule
                : symbols.size() == kBandCells ? LineKind::Band
                                               : LineKind::Double;
    // A rule of 18 or 27 dashes gets its cells stored as well, so the kind and not the presence of
    // cells tells a rule from a band.
    line.Cells = std::move(values);
}

// The text inside the innermost brackets of a line of nested lists
// ("[5,3,0,...]," or "[[5,3,...],[6,...],...]"), joined by ",". False unless
// the lists hold one row of nine, nine rows of nine, or one list of 81.
bool BracketContent(std::string_view line, std::string& content)
{
    // Position of the latest "[" not yet closed. A further "[" overwrites it, so only innermost
    // lists are taken; the "]" of an outer list finds npos and is skipped.
    std::size_t open = std::string_view::npos;
    std::size_t lists = 0;
    std::size_t longest = 0;
    std::size_t shortest = kLineCells + 1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char s = line[i];
        if (s == '[') {
            open = i;
        } else if (s == ']') {
            if (open == std::string_view::npos)
                continue;
            const std::string_view list = line.substr(open + 1, i - open - 1);
            // Fields are counted as commas plus one, so an empty list counts as one field and
            // can't pass as a row.
            const std::size_t fields = static_cast<std::size_t>(std::count(list.begin(), list.end(), ',')) + 1;
            longest = std::max(longest, fields);
            shortest = std::min(shortest, fields);
            if (!content.empty())
                content.push_back(',');
            content.append(list);
            ++lists;
            open = std::string_view::npos;
        } else if (open == std::string_view::npos && !IsBlank(s) && s != ',') {
            // Outside the innermost lists only blanks, commas and brackets may stand; a name or
            // "=" before the list ends the attempt.
            return false;
        }
    }
    if (open != std::string_view::npos || lists == 0 || longest != shortest)
        return false;
    // Nine lists of nine come out as 81 joined fields, which FieldLine then treats like a single
    // list of 81.
    return (longest == kSide && (lists == 1 || lists == kSide)) || (longest == kLineCells && lists == 1);
}

// The line as fields split at `separator`. False when its fields are not a
// row, a header or a run of 18, 27 or 81 cells.
bool FieldLine(std::string_view line, char separator, Line& out, std::vector<CellArray>* puzzles)
{
    // Owns the joined list text. The view `line` is pointed at it below, so it must live until the
    // fields are split. On each path that returns false, `out` and `puzzles` are left untouched.
    std::string content;
    if (separator == ',' && line.find_first_of("[]") != std::string_view::npos) {
        if (!BracketContent(line, content))
            return false;
        line = content;
    }
    if (separator == '|') {
        // The outer bars of "| 5 | 3 | ... |" frame the row; they bound no field.
        line = TrimBlanks(line);
        if (!line.empty() && line.front() == '|')
            line.remove_prefix(1);
        if (!line.empty() && line.back() == '|')
            line.remove_suffix(1);
    }

    std::vector<Column> columns;
    std::size_t start = 0;
    while (true) {
        // Tested before each field is added, so exactly 81 fields pass and an 82nd gives up,
        // however long the line is.
        if (columns.size() == kLineCells)
            return false;
        // Without a further separator find returns npos, and min turns that into the end of the
        // line. A separator at the very end yields one more, blank, field: "1,2," has three.
        const std::size_t end = std::min(line.find(separator, start), line.size());
        columns.push_back(FieldColumn(line.substr(start, end - start)));
        if (end == line.size())
            break;
        start = end + 1;
    }

    const std::size_t count = columns.size();
    // All fields must be cells here. One blank or label among 18, 27 or 81 fields sends the line
    // on to the row checks instead.
    if (count == kLineCells || count == kBandCells || count == kDoubleCells) {
        if (std::all_of(columns.begin(), columns.end(), [](const Column& c) { return c.Cell != 0; })) {
            std::vector<char> symbols;
            for (const Column& c : columns)
                symbols.push_back(c.Cell);
            ManyCells(symbols, out, puzzles);
            return true;
        }
    }
    if (count > kMaxRowColumns)
        return false;

    // A row: every field blank or one cell, but for a row label in the first
    // column or, after an empty column, in the second.
    std::size_t labels = 0;
    std::size_t labelAt = 0;
    bool text = false;
    bool anyCell = false;
    for (std::size_t j = 0; j < count; ++j) {
        if (columns[j].Blank)
            continue;
        // Digits are counted as cells although they also carry a label, so `labels` counts only
        // words such as "A", "R3" or "10".
        if (columns[j].Cell != 0) {
            anyCell = true;
        } else if (IsText(columns[j])) {
            text = true;
        } else {
            ++labels;
            labelAt = j;
        }
    }
    const int header = ColumnHeaderStart(columns);
    if (text || labels > 1 || labelAt > 1) {
        if (header < 0)
            return false;
        out.Kind = LineKind::Header;
        out.Fields = true;
        out.HeaderStart = header;
        out.Columns = std::move(columns);
        return true;
    }
    if (!anyCell && labels == 0 && count < kSide) {
        // Fewer than nine empty fields make a blank line, not an empty row.
        out.Kind = LineKind::Blank;
        return true;
    }
    // Only a tab line may be a row with fewer than nine columns; with commas, semicolons or bars,
    // nine are required.
    if (separator != '\t' && count < kSide)
        return false;
    out.Fields = true;
    out.HeaderStart = header;
    out.Columns = std::move(columns);
    NoteCells(out);
    // Fields of dashes alone ("|-|-|" under a markdown header) are a rule,
    // or an empty row of a grid that writes empty cells as dashes.
    out.Kind = !out.HasGiven && out.HasDash && labels == 0 ? LineKind::MaybeRow : LineKind::Row;
    return true;
}

// A run of symbols without blanks or bars. Start and End are offsets in the unquoted line, with
// End one past the last symbol, so End - Start is the number of cells when Cells is set.
struct Word {
    int Start;
    int End;
    bool Cells;    // all cell symbols
    bool Given;    // a cell "1".."9" among them
    bool Rule;     // rule symbols ("+", "=", ":") and empty cells only
    Label AsLabel;
};

// The size every word from `first` on has, when they all have one of the
// sizes a row groups its cells in; 0 otherwise.
int GroupSize(const std::vector<Word>& words, std::size_t first, std::initializer_list<int> sizes)
{
    if (first >= words.size())
        return 0;
    const int size = words[first].End - words[first].Start;
    for (std::size_t k = first; k < words.size(); ++k) {
        if (words[k].End - words[k].Start != size)
            return 0;
    }
    return std::find(sizes.begin(), sizes.end(), size) != sizes.end() ? size : 0;
}

// Adds up word lengths, which are cell counts only if the words from `first` on are all cells.
// WordLine makes sure of that before it calls this.
int CellCount(const std::vector<Word>& words, std::size_t first)
{
    int total = 0;
    for (std::size_t k = first; k < words.size(); ++k)
        total += words[k].End - words[k].Start;
    return total;
}

bool AnyGiven(const std::vector<Word>& words, std::size_t first)
{
    return std::any_of(words.begin() + static_cast<std::ptrdiff_t>(first), words.end(),
                       [](const Word& w) { return w.Given; });
}

// Nine column labels, with or without a corner word before them.
bool WordHeader(std::string_view line, const std::vector<Word>& words, Line& out)
{
    // With ten words the first is taken as the corner, whatever it says. The labels' start
    // positions are recorded, so that cells in other lines can be matched to columns by where they
    // stand; unlike a header of fields, this one leaves out.Columns empty.
    if (words.size() != kSide && words.size() != kSide + 1)
        return false;
    const std::size_t first = words.size() - kSide;
    std::vector<Column> columns;
    for (std::size_t k = first; k < words.size(); ++k) {
        Column column;
        column.AsLabel = ParseLabel(line.substr(static_cast<std::size_t>(words[k].Start),
                                                static_cast<std::size_t>(words[k].End - words[k].Start)));
        columns.push_back(column);
    }
    if (!IsColumnLabelSequence(columns.data()))
        return false;
    out.Kind = LineKind::Header;
    for (std::size_t k = first; k < words.size(); ++k)
        out.HeaderPlaces.push_back(words[k].Start);
    return true;
}

// The line as words between blanks and bars.
void WordLine(std::string_view line, Line& out, std::vector<CellArray>* puzzles)
{
    // A line of more words than the 81 single cells of a puzzle can only be
    // a rule or text, and no grid needs more bars than a row of fields has
    // columns: only so many are kept, so that a long line costs no memory.
    constexpr std::size_t kMostWords = kLineCells + 1;
    std::vector<Word> words;
    std::vector<int> bars;
    bool moreWords = false;
    bool decorationAfter = true;  // the words not kept are all decoration
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '|') {
            // One bar more than kMaxRowColumns is kept, so that a size above the limit still shows
            // that there were too many. A line of bars alone then becomes a rule instead of
            // BarOnly.
            if (bars.size() <= kMaxRowColumns)
                bars.push_back(static_cast<int>(i));
            ++i;
            continue;
        }
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        Word word{static_cast<int>(i), 0, true, false, true, {}};
        bool ruleSymbol = false;
        const std::size_t start = i;
        for (; i < line.size() && line[i] != '|' && !IsBlank(line[i]); ++i) {
            const char s = line[i];
            word.Cells = word.Cells && IsCell(s);
            word.Given = word.Given || IsGiven(s);
            const bool rule = IsRuleOnly(s) || s == ':';
            ruleSymbol = ruleSymbol || rule;
            word.Rule = word.Rule && (rule || IsEmptyCell(s));
        }
        word.End = static_cast<int>(i);
        // At least one true rule symbol is needed: "---+---" is a rule word, while "---" stays a
        // word of three empty cells that may belong to a row.
        word.Rule = word.Rule && ruleSymbol;
        // Words made of cells get a label too where they could be one: up to three digits, or a
        // digit and a full stop. "3." can thus be row label 3 or the cell 3 and an empty cell; the
        // counts below choose between them.
        if (!word.Cells)
            word.AsLabel = ParseLabel(line.substr(start, i - start));
        else if (i - start <= 3 && std::all_of(line.begin() + static_cast<std::ptrdiff_t>(start),
                                                 line.begin() + static_cast<std::ptrdiff_t>(i), IsDigit))
            word.AsLabel = ParseLabel(line.substr(start, i - start));
        else if (i - start == 2 && IsDigit(line[start]) && line[start + 1] == '.')
            word.AsLabel = ParseLabel(line.substr(start, i - start));
        if (words.size() < kMostWords) {
            words.push_back(word);
        } else {
            moreWords = true;
            decorationAfter = decorationAfter && (word.Rule || (word.Cells && !word.Given));
        }
    }
    if (words.empty()) {
        out.Kind = bars.empty()                  ? LineKind::Blank
                   : bars.size() > kMaxRowColumns ? LineKind::Rule
                                                  : LineKind::BarOnly;
        out.Bars = bars;
        return;
    }
    const auto decoration = [](const Word& w) { return w.Rule || (w.Cells && !w.Given); };
    // Words past the limit were dropped, so no cell count would be right from here on. Such a line
    // can only be a rule, when all its words, kept or not, are decoration, or else text.
    if (moreWords) {
        out.Kind = decorationAfter && std::all_of(words.begin(), words.end(), decoration) ? LineKind::Rule
                                                                                           : LineKind::Other;
        return;
    }
    out.Bars = bars;

    const Word& first = words.front();
    const bool restCells = std::all_of(words.begin() + 1, words.end(), [](const Word& w) { return w.Cells; });
    const bool firstLabel = first.AsLabel.Family != LabelFamily::None;
    // A grid line holds cells throughout, but for a label that may come first. A line that breaks
    // this is a rule, a header of labels or text, and leaves before any cell is placed.
    if (!restCells || !(first.Cells || firstLabel)) {
        if (std::all_of(words.begin(), words.end(), decoration))
            out.Kind = LineKind::Rule;
        else if (!WordHeader(line, words, out))
            out.Kind = LineKind::Other;
        return;
    }

    out.FirstStart = first.Start;
    out.FirstEnd = first.End;
    out.FirstLabel = first.AsLabel;
    const auto place = [&](std::size_t from) {
        for (std::size_t k = from; k < words.size(); ++k) {
            for (int p = words[k].Start; p < words[k].End; ++p)
                out.Placed.push_back({p, line[static_cast<std::size_t>(p)]});
        }
    };
    // Takes the cells from out.Placed, so place() must run first. The position test skips the
    // label's own symbols, which place(0) stores along with the cells.
    const auto rowCells = [&](std::size_t from) {
        for (const PlacedCell& cell : out.Placed) {
            if (cell.Position >= words[from].Start)
                out.Columns.push_back(CellColumn(cell.Symbol));
        }
    };

    // Counts the cells twice, with the first word as cells and as a label; -1 marks a reading that
    // is impossible. "5 53. .7. ..." gives 10 and 9, so 5 is a label. The counts differ by the
    // length of the first word, so they can't both be nine.
    const int plainCount = first.Cells ? CellCount(words, 0) : -1;
    const int labelledCount = firstLabel ? CellCount(words, 1) : -1;
    // Nine cells must also be evenly grouped. "53. .7. ..." is a row, but "53..7 ...." has groups
    // of 5 and 4 and falls through to the partial rows, where positions matter.
    if (plainCount == static_cast<int>(kSide) && GroupSize(words, 0, {1, 3, 9}) != 0) {
        place(0);
        rowCells(0);
        NoteCells(out);
        out.Kind = !out.HasGiven && out.HasDash ? LineKind::MaybeRow : LineKind::Row;
        // With nine columns the only possible start is 0, when the cells read 1 to 9. The row then
        // also records its positions as a header would, in case the block uses it as one.
        out.HeaderStart = ColumnHeaderStart(out.Columns);
        if (out.HeaderStart == 0) {
            for (const PlacedCell& cell : out.Placed)
                out.HeaderPlaces.push_back(cell.Position);
        }
        return;
    }
    if (labelledCount == static_cast<int>(kSide) && GroupSize(words, 1, {1, 3, 9}) != 0) {
        place(0);
        Column label;
        label.AsLabel = first.AsLabel;
        if (first.End - first.Start == 1 && first.Cells)
            label.Cell = line[static_cast<std::size_t>(first.Start)];
        out.Columns.push_back(label);
        rowCells(1);
        NoteCells(out);
        // Replaces what NoteCells found, because a digit label counted there as a given. In "5 ...
        // ... ..." the row itself is empty.
        out.HasGiven = AnyGiven(words, 1);
        out.Kind = LineKind::Row;
        // Of ten columns only start 1 can match, the label being the corner; a sequence from 0
        // would leave a filled column after it.
        out.HeaderStart = ColumnHeaderStart(out.Columns);
        return;
    }
    // Several rows' worth of cells in even groups: "53..7.... 6..195..." has 18 and becomes a
    // double. An unbroken word of 27 or 81 is accepted, one of 18 is not.
    if (first.Cells && (plainCount == static_cast<int>(kDoubleCells) || plainCount == static_cast<int>(kBandCells) ||
                        plainCount == static_cast<int>(kLineCells))) {
        if (GroupSize(words, 0, {1, 3, 9, 27, 81}) != 0 &&
            !(plainCount == static_cast<int>(kDoubleCells) && GroupSize(words, 0, {1, 3, 9}) == 0)) {
            std::vector<char> symbols;
            for (const Word& w : words)
                symbols.insert(symbols.end(), line.begin() + w.Start, line.begin() + w.End);
            ManyCells(symbols, out, puzzles);
            return;
        }
    }
    // At most nine cells with gaps where empty cells were left blank. Only out.Placed is filled,
    // as the columns can't be known from this line alone. Without a label a given is needed; with
    // one, bars are enough, so "A | | |" is an empty row of the grid.
    const bool plainPartial = first.Cells && plainCount <= static_cast<int>(kSide) && AnyGiven(words, 0);
    const bool labelledPartial = firstLabel && labelledCount <= static_cast<int>(kSide) &&
                                 (AnyGiven(words, 1) || !bars.empty());
    if (plainPartial || labelledPartial) {
        place(0);
        // The first word counts as a given only if it may be a cell; when it can only be a label,
        // the search starts after it.
        out.HasGiven = AnyGiven(words, labelledPartial && !plainPartial ? 1 : 0);
        out.Kind = LineKind::Partial;
        return;
    }
    out.Kind = first.Cells && !AnyGiven(words, 0) ? LineKind::Rule : LineKind::Other;
}

// Every run of exactly 81 cell symbols is a puzzle. A full stop may end the
// sentence a run stands in: an 82nd symbol "." after 81 cells is one, and so
// is the last "." of 81 cells that use no other "." and share their line
// with other text (80 cells and a stop, not a puzzle).
void FindCellRuns(std::string_view line, std::vector<CellArray>& puzzles)
{
    // Besides saving work, this guarantees a non-empty line, so that size() - 1 below can't wrap
    // round.
    if (line.size() < kLineCells)
        return;
    // The bounds of the text without outer blanks; a run that fills them exactly has the line to
    // itself.
    const std::size_t textStart = std::min(line.find_first_not_of(" \t\v\f"), line.size());
    const std::size_t textEnd = std::min(line.find_last_not_of(" \t\v\f"), line.size() - 1) + 1;
    std::size_t runStart = 0;
    std::array<std::int32_t, kLineCells> values{};
    // Runs one step past the end, so that a run reaching the end of the line is closed like any
    // other.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && IsCell(line[i]))
            continue;
        const std::size_t length = i - runStart;
        if (length == kLineCells || length == kLineCells + 1) {
            // A full stop followed by a letter ends no sentence, so it isn't taken as one.
            const bool stop = line[i - 1] == '.' && (i == line.size() || !IsLetter(line[i]));
            const bool alone = runStart == textStart && i == textEnd;
            const std::string_view first80 = line.substr(runStart, kLineCells - 1);
            const bool dotted = first80.find('.') != std::string_view::npos;
            // For 81 symbols, "Try " and 80 digits with a "." is refused: it ends in a stop,
            // shares its line and has no other ".". The same symbols alone on the line are a
            // puzzle whose last cell is empty. For 82 symbols the last must be a stop, and only
            // the first 81 are read.
            const bool puzzle = length == kLineCells ? !(stop && !alone && !dotted) : stop;
            if (puzzle) {
                for (std::size_t k = 0; k < kLineCells; ++k)
                    values[k] = CellValue(line[runStart + k]);
                puzzles.push_back(FromReadingOrder(values.data()));
            }
        }
        runStart = i + 1;
    }
}

// The symbols a line can hold without carrying a value. A line such as "]," that closes one list
// among others is thereby a rule and not text.
bool RuleOrEmpty(char s)
{
    return IsBlank(s) || IsEmptyCell(s) || IsRuleOnly(s) || s == '|' || s == ',' || s == ';' || s == ':' ||
           s == '[' || s == ']';
}

}  // namespace

// Expects 81 values, row by row: value 10 goes to column 1 of row 1, counted from 0.
CellArray FromReadingOrder(const std::int32_t* values)
{
    CellArray cells{};
    for (int i = 0; i < static_cast<int>(kLineCells); ++i)
        cells[static_cast<std::size_t>(CellIndex(i % 9, i / 9))] = values[i];
    return cells;
}

// Needs at least one label, as labels[0] is read at once. Numbers may start anywhere and may run
// down, so 10, 11, 12 and 9, 8, 7 both pass; letters and R labels must start at 1 and rise, so B,
// C, D fails.
bool IsRowLabelSequence(const Label* labels, std::size_t count)
{
    const LabelFamily family = labels[0].Family;
    if (family == LabelFamily::None || family == LabelFamily::ColumnC)
        return false;
    bool up = true;
    bool down = family == LabelFamily::Number;
    for (std::size_t k = 0; k < count; ++k) {
        const int step = static_cast<int>(k);
        if (labels[k].Family != family)
            return false;
        const int upIndex = family == LabelFamily::Number ? labels[0].Index + step : step + 1;
        up = up && labels[k].Index == upIndex;
        down = down && labels[k].Index == labels[0].Index - step;
    }
    return up || down;
}

// Removes quote marks with at most one space after each: "> > 53" becomes "53". Without a ">" the
// leading blanks stay, because cells may be placed by their position. Tabs are never trimmed at
// either end, since they bound empty fields.
std::string_view Unquoted(std::string_view symbols)
{
    std::size_t i = 0;
    while (i < symbols.size() && symbols[i] != '\t' && IsBlank(symbols[i]))
        ++i;
    if (i < symbols.size() && symbols[i] == '>') {
        while (i < symbols.size() && symbols[i] == '>') {
            ++i;
            if (i < symbols.size() && symbols[i] == ' ')
                ++i;
        }
        symbols.remove_prefix(i);
    }
    while (!symbols.empty() && symbols.back() != '\t' && IsBlank(symbols.back()))
        symbols.remove_suffix(1);
    return symbols;
}

Line AnalyseLine(std::string_view symbols, std::vector<CellArray>* puzzles)
{
    const std::string_view line = Unquoted(symbols);
    // A null `puzzles` means the line is only classified. Runs are searched for before the kind is
    // known, so a puzzle inside a sentence is found although its line ends up as text.
    if (puzzles != nullptr)
        FindCellRuns(line, *puzzles);
    Line result;
    // Tab is missing from this set on purpose: eight tabs are nine empty fields and so an empty
    // row, while fewer are found blank by FieldLine.
    if (line.find_first_not_of(" \v\f") == std::string_view::npos) {
        result.Kind = LineKind::Blank;
        return result;
    }
    // Tabs take precedence over the other separators. If the fields don't fit, the line goes
    // straight to the words, and commas or bars in it are not tried as separators.
    if (line.find('\t') != std::string_view::npos) {
        if (FieldLine(line, '\t', result, puzzles))
            return result;
        result = Line{};
    } else {
        // The first separator present decides: with a comma in the line, semicolons are not tried.
        // A line that fails here never reaches WordLine; it is a rule or text.
        for (const char separator : {',', ';'}) {
            if (line.find(separator) == std::string_view::npos)
                continue;
            if (FieldLine(line, separator, result, puzzles))
                return result;
            result = Line{};
            result.Kind = std::all_of(line.begin(), line.end(), RuleOrEmpty) ? LineKind::Rule : LineKind::Other;
            return result;
        }
        // Nine fields need eight bars between them. With fewer, as in "53. | .7. | ...", the bars
        // only part the boxes and the words are read instead.
        if (std::count(line.begin(), line.end(), '|') >= static_cast<std::ptrdiff_t>(kSide - 1)) {
            if (FieldLine(line, '|', result, puzzles))
                return result;
            result = Line{};
        }
    }
    WordLine(line, result, puzzles);
    return result;
}

}  // namespace mirabon::recogniser
