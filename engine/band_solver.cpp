#include "engine/band_solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirabon::band {

namespace {

constexpr BandBits kRow = 0x1FF;              // the nine cells of one row of a band
constexpr BandBits kColumnsToBand = 0x40201;  // times a 9-bit column set: those columns in all rows

constexpr BandBits LowestBit(BandBits bits) { return bits & (0u - bits); }
constexpr bool HasOneBit(BandBits bits) { return bits != 0 && (bits & (bits - 1)) == 0; }

// Without a population-count instruction in the baseline x86-64 set.
constexpr int CountBits(BandBits bits)
{
    bits = bits - ((bits >> 1) & 0x55555555u);
    bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
    return static_cast<int>((((bits + (bits >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

constexpr BandBits RowOfBit(BandBits bit)
{
    return bit <= kRow ? kRow : bit <= (kRow << 9) ? kRow << 9 : kRow << 18;
}

// A 3x3 matrix of "line i may meet box j" bits, bit 3*i + j.
// Each line holds the digit once and each box holds it once, so the lines
// and boxes pair up as a permutation.
constexpr int kPermutations[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

// Permutation p of kPermutations -> its pairs, bit 3*line + box.
constexpr std::array<std::uint16_t, 6> kPermutationMatrix = [] {
    std::array<std::uint16_t, 6> table{};
    for (int p = 0; p < 6; ++p)
        for (int line = 0; line < 3; ++line)
            table[static_cast<std::size_t>(p)] |= static_cast<std::uint16_t>(1u << (3 * line + kPermutations[p][line]));
    return table;
}();

// Matrix -> the permutations (bit p) that lie within it.
constexpr std::array<std::uint8_t, 512> kPermutationsWithin = [] {
    std::array<std::uint8_t, 512> table{};
    for (unsigned matrix = 0; matrix < 512; ++matrix)
        for (int p = 0; p < 6; ++p)
            if ((matrix & kPermutationMatrix[static_cast<std::size_t>(p)]) == kPermutationMatrix[static_cast<std::size_t>(p)])
                table[matrix] = static_cast<std::uint8_t>(table[matrix] | (1u << p));
    return table;
}();

// Matrix -> the pairs that some permutation within it still uses; 0: none.
constexpr std::array<std::uint16_t, 512> kPermutationPairs = [] {
    std::array<std::uint16_t, 512> table{};
    for (unsigned matrix = 0; matrix < 512; ++matrix)
        for (int p = 0; p < 6; ++p)
            if (kPermutationsWithin[matrix] & (1u << p))
                table[matrix] = static_cast<std::uint16_t>(table[matrix] | kPermutationMatrix[static_cast<std::size_t>(p)]);
    return table;
}();

// A digit's cells in a band -> its row-box matrix: bit 3*row + box when
// the row has a cell in the box. Two multiplications gather the nine
// "triple has a cell" bits (at 3k) into nine bits without a table; all
// partial products land on distinct bits, so nothing carries.
constexpr unsigned RowBoxMatrix(BandBits bits)
{
    const std::uint64_t triples = (bits | bits >> 1 | bits >> 2) & 0x1249249u;
    const std::uint64_t rows = (triples * 0x15) & 0x1C0E070u;  // row i's three at bits 9i+4 .. 9i+6
    return static_cast<unsigned>((rows * 0x10410u) >> 20) & 0x1FF;
}
static_assert(RowBoxMatrix(0x7FFFFFF) == 0x1FF && RowBoxMatrix(0) == 0);
static_assert(RowBoxMatrix(1u << 26) == 1u << 8 && RowBoxMatrix(1u << 12) == 1u << 4 && RowBoxMatrix(0x100) == 4);

// Row-box pairs (bit 3*row + box) -> their cells in the band.
constexpr std::array<BandBits, 512> kPairCells = [] {
    std::array<BandBits, 512> table{};
    for (unsigned pairs = 0; pairs < 512; ++pairs)
        for (unsigned pair = 0; pair < 9; ++pair)
            if (pairs & (1u << pair))
                table[pairs] |= 7u << (3 * pair);
    return table;
}();

// Row-box matrix of a band -> the band's cells that its permutations use.
constexpr std::array<BandBits, 512> kPermutationCells = [] {
    std::array<BandBits, 512> table{};
    for (unsigned matrix = 0; matrix < 512; ++matrix)
        table[matrix] = kPairCells[kPermutationPairs[matrix]];
    return table;
}();

// 9-bit row -> the row itself when it holds exactly one cell, else 0.
constexpr std::array<std::uint16_t, 512> kSingleOfRow = [] {
    std::array<std::uint16_t, 512> table{};
    for (unsigned row = 0; row < 512; ++row)
        table[row] = HasOneBit(row) ? static_cast<std::uint16_t>(row) : 0;
    return table;
}();

// 9-bit set -> its bits that are alone in their group, the groups being
// `group` shifted by 0, `step` and 2 * `step`.
constexpr std::array<std::uint16_t, 512> AloneInGroups(unsigned group, int step)
{
    std::array<std::uint16_t, 512> table{};
    for (unsigned bits = 0; bits < 512; ++bits)
        for (int i = 0; i < 3; ++i)
            if (const unsigned part = bits & (group << (step * i)); HasOneBit(part))
                table[bits] = static_cast<std::uint16_t>(table[bits] | part);
    return table;
}

// In a row of a row-box matrix, or among the columns of a stack.
constexpr std::array<std::uint16_t, 512> kAloneInTriple = AloneInGroups(7, 3);
// In a box column of a row-box matrix: among bits j, j+3, j+6.
constexpr std::array<std::uint16_t, 512> kAloneInStride = AloneInGroups(0x49, 1);

// Row-box pair -> the cells of its row and of its box, outside the pair.
constexpr std::array<BandBits, 9> kBesidePair = [] {
    std::array<BandBits, 9> table{};
    for (unsigned pair = 0; pair < 9; ++pair) {
        const BandBits row = 0x1FFu << (9 * (pair / 3));
        const BandBits box = 0x1C0E07u << (3 * (pair % 3));
        table[pair] = (row | box) & ~(7u << (3 * pair));
    }
    return table;
}();

// Counts, per bit position, how many of the sets added hold it (0..9).
struct Tally {
    std::uint64_t ones = 0, twos = 0, fours = 0, eights = 0;

    void Add(std::uint64_t bits)
    {
        const std::uint64_t carryOnes = ones & bits;
        ones ^= bits;
        const std::uint64_t carryTwos = twos & carryOnes;
        twos ^= carryOnes;
        eights |= fours & carryTwos;
        fours ^= carryTwos;
    }
    std::uint64_t AtLeastThree() const { return (ones & twos) | fours | eights; }
    std::uint64_t ExactlyThree() const { return ones & twos & ~fours & ~eights; }
    std::uint64_t MoreThanThree() const { return fours | eights; }
};

// Columns with a candidate in any row of the band.
constexpr BandBits ColumnsOf(BandBits bits) { return (bits | bits >> 9 | bits >> 18) & kRow; }

// Entries (bit IndexOf(digit, band)) -> their bands (bit band).
constexpr unsigned BandsOf(std::uint32_t entries)
{
    return unsigned{(entries & kRow) != 0} | unsigned{(entries & (kRow << 9)) != 0} << 1 |
           unsigned{(entries & (kRow << 18)) != 0} << 2;
}

// Bands (bit band) with more than nine open cells: in the others the triads
// seldom find what singles and pairings have not. A higher limit would
// leave uncut some subtrees that only the triads of such bands cut.
unsigned BandsWideOpen(const Grid& grid)
{
    constexpr int kFewOpenCells = 9;
    return unsigned{CountBits(grid.Open[0]) > kFewOpenCells} | unsigned{CountBits(grid.Open[1]) > kFewOpenCells} << 1 |
           unsigned{CountBits(grid.Open[2]) > kFewOpenCells} << 2;
}

// Removes `cells` from nine side-by-side digit sets; bit d of the result
// tells whether digit d lost any.
inline std::uint32_t RemoveFromNineDigits(BandBits* digits, BandBits cells)
{
#if defined(__SSE2__)
    const __m128i remove = _mm_set1_epi32(static_cast<int>(cells));
    const __m128i zero = _mm_setzero_si128();
    std::uint32_t changed = 0;
    for (int first = 0; first < 8; first += 4) {
        auto* four = reinterpret_cast<__m128i*>(digits + first);
        const __m128i bits = _mm_loadu_si128(four);
        const __m128i kept = _mm_cmpeq_epi32(_mm_and_si128(bits, remove), zero);
        changed |= static_cast<std::uint32_t>(~_mm_movemask_ps(_mm_castsi128_ps(kept)) & 0xF) << first;
        _mm_storeu_si128(four, _mm_andnot_si128(remove, bits));
    }
    changed |= std::uint32_t{(digits[8] & cells) != 0} << 8;
    digits[8] &= ~cells;
    return changed;
#else
    std::uint32_t changed = 0;
    for (int digit = 0; digit < 9; ++digit) {
        changed |= std::uint32_t{(digits[digit] & cells) != 0} << digit;
        digits[digit] &= ~cells;
    }
    return changed;
#endif
}

// Matrix -> the pairs that its permutations use and, from bit
// kPairingsShift on, how many permutations there are: what a grid keeps per
// digit and band (RowBox) or stack (StackPairs).
constexpr int kPairingsShift = 12;
constexpr std::uint16_t kPairsMask = 0x1FF;
constexpr std::array<std::uint16_t, 512> kPairsAndPairings = [] {
    std::array<std::uint16_t, 512> table{};
    for (unsigned matrix = 0; matrix < 512; ++matrix)
        table[matrix] = static_cast<std::uint16_t>(kPermutationPairs[matrix] |
                                                   CountBits(kPermutationsWithin[matrix]) << kPairingsShift);
    return table;
}();

constexpr int PairingsOf(std::uint16_t kept) { return kept >> kPairingsShift; }

// What to branch on: how one digit pairs the three lines of a band (its
// rows with its boxes) or of a stack (its columns with its bands); each
// child takes one of the pairings still open.
// No initialisers: each search keeps one per level of its stack (136 levels),
// set only when a level is used.
struct Branch {
    int digit;          // -1: none
    int line;           // the band, or the stack
    bool stack;
    unsigned pairings;  // bit p: kPermutations[p]
};

constexpr Branch kNoBranch{-1, 0, false, 0};

// How a digit can pair the columns of a stack with the bands (bit 3*band +
// column of the stack), from its columns in the three bands side by side
// (band b's at bits 9b .. 9b+8). One multiplication gathers the three
// triples; its other partial products land outside bits 12..20.
constexpr unsigned StackMatrix(BandBits columnsByBand, int stack)
{
    const std::uint64_t inStack = (columnsByBand >> (3 * stack)) & BoxCells(0);
    return static_cast<unsigned>((inStack * 0x1041) >> 12) & 0x1FF;
}
static_assert(StackMatrix(BoxCells(0), 0) == 0x1FF && StackMatrix(1u << 26, 2) == 1u << 8 &&
              StackMatrix(1u << 9, 0) == 1u << 3 && StackMatrix(1u << 5, 1) == 1u << 2);

// Stack matrix -> the columns per band, in the layout above for stack 0,
// that its permutations use.
constexpr std::array<BandBits, 512> kStackColumnsUsed = [] {
    std::array<BandBits, 512> table{};
    for (unsigned matrix = 0; matrix < 512; ++matrix) {
        const unsigned pairs = kPermutationPairs[matrix];
        table[matrix] = (pairs & 7) | (pairs & 0x38) << 6 | (pairs & 0x1C0) << 12;
    }
    return table;
}();

// The band or stack with the fewest pairings left over all digits, and in
// it the digit with the fewest (two when there is one); the first such line
// and digit on ties. All digits have one pairing left everywhere only on a
// complete grid. Without branches on the counts: the predictor cannot guess
// them, and a search asks this at every node.
Branch ChooseBranch(const Grid& grid)
{
    // Lines 0..2 are the bands, 3..5 the stacks. Each key is the count
    // times 8 (or 16) plus the index, so that the least key is the first
    // of the least counts; a line whose digits all have one pairing left,
    // or a digit with one, never wins.
    constexpr int kNoLine = 1000 * 8;
    auto keptOf = [&grid](int line) {
        return line < 3 ? &grid.RowBox[IndexOf(0, line)] : &grid.StackPairs[IndexOf(0, line - 3)];
    };
    int bestLine = kNoLine;
    for (int line = 0; line < 6; ++line) {
        const std::uint16_t* kept = keptOf(line);
        int total = PairingsOf(kept[8]);
#if defined(__SSE2__)
        // Digits 0..7 at once: their counts, one per 16-bit lane, summed.
        const __m128i counts = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kept)), kPairingsShift);
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        total += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
#else
        for (int digit = 0; digit < 8; ++digit)
            total += PairingsOf(kept[digit]);
#endif
        const int key = total <= 9 ? kNoLine : total * 8 + line;
        bestLine = std::min(bestLine, key);
    }
    if (bestLine == kNoLine)
        return kNoBranch;
    const int line = bestLine % 8;
    const std::uint16_t* kept = keptOf(line);
    int bestDigit = 1000;
    for (int digit = 0; digit < 9; ++digit) {
        const int count = PairingsOf(kept[digit]);
        bestDigit = std::min(bestDigit, (count < 2 ? 7 : count) * 16 + digit);
    }
    const int digit = bestDigit % 16;
    return {digit, line % 3, line >= 3, kPermutationsWithin[kept[digit] & kPairsMask]};
}

// Restricts the branch's digit to pairing p.
void TakePairing(Propagation& propagation, const Branch& branch, int p)
{
    const auto& boxOfLine = kPermutations[p];
    if (!branch.stack) {
        propagation.Keep(branch.digit, branch.line, kPairCells[kPermutationMatrix[static_cast<std::size_t>(p)]]);
        return;
    }
    const BandBits stackColumns = 7u << (3 * branch.line);
    for (int band = 0; band < 3; ++band) {
        const BandBits column = 1u << (3 * branch.line + boxOfLine[band]);
        propagation.Keep(branch.digit, band, ~((stackColumns & ~column) * kColumnsToBand));
    }
}

// Kuhn's augmenting paths over one unit: digit d may take the cells of
// cellsOf[d] (9 bits). True when the nine digits fit in nine different cells.
class UnitMatching {
public:
    explicit UnitMatching(const unsigned (&cellsOf)[9]) : cellsOf_(cellsOf) {}

    bool Complete()
    {
        for (int digit = 0; digit < 9; ++digit) {
            // Most digits find a free cell at once.
            if (const unsigned free = cellsOf_[digit] & ~taken_) {
                Take(std::countr_zero(free), digit);
                continue;
            }
            unsigned visited = 0;
            if (!Augment(digit, visited))
                return false;
        }
        return true;
    }

private:
    void Take(int cell, int digit)
    {
        owner_[cell] = digit;
        taken_ |= 1u << cell;
    }

    bool Augment(int digit, unsigned& visited)
    {
        for (unsigned cells = cellsOf_[digit] & ~visited; cells; cells &= cells - 1) {
            const int cell = std::countr_zero(cells);
            visited |= 1u << cell;
            if (!(taken_ & (1u << cell)) || Augment(owner_[cell], visited)) {
                Take(cell, digit);
                return true;
            }
        }
        return false;
    }

    const unsigned (&cellsOf_)[9];
    int owner_[9] = {};
    unsigned taken_ = 0;
};

// True when each row, column and box can still hold its nine digits in
// different cells. Propagation sees only part of this (one digit, or one
// cell, or three cells at a time); three digits that share two cells of a
// box pass it all.
bool UnitsCanBeFilled(const Grid& grid)
{
    unsigned cellsOf[9];
    for (int band = 0; band < 3; ++band)
        for (int i = 0; i < 3; ++i) {
            for (int digit = 0; digit < 9; ++digit)
                cellsOf[digit] = (grid.Of(digit, band) >> (9 * i)) & kRow;
            if (!UnitMatching(cellsOf).Complete())
                return false;
            for (int digit = 0; digit < 9; ++digit) {
                const BandBits bits = grid.Of(digit, band) >> (3 * i);
                cellsOf[digit] = (bits & 7) | ((bits >> 6) & 0x38) | ((bits >> 12) & 0x1C0);
            }
            if (!UnitMatching(cellsOf).Complete())
                return false;
        }
    for (int column = 0; column < 9; ++column) {
        for (int digit = 0; digit < 9; ++digit) {
            unsigned cells = 0;
            for (int band = 0; band < 3; ++band) {
                const BandBits bits = grid.Of(digit, band) >> column;
                cells |= ((bits & 1) | ((bits >> 8) & 2) | ((bits >> 16) & 4)) << (3 * band);
            }
            cellsOf[digit] = cells;
        }
        if (!UnitMatching(cellsOf).Complete())
            return false;
    }
    return true;
}

// The order in which a branch's pairings are tried (indices into
// kPermutations), for a band's rows and for a stack's bands. It decides
// nothing but which completions a search meets first, and so how long a
// search for two wanders in subtrees without one; in order of index, some
// sparse boards wander far longer than in these orders.
using ChildOrder = std::array<std::array<int, 6>, 2>;
constexpr ChildOrder kChildOrder = {{{0, 3, 4, 5, 1, 2}, {5, 2, 1, 0, 4, 3}}};
// Children that put the digit in the upper rows of the left boxes, and in
// the left columns of the upper boxes, first: the completion a search for
// one finds then tends to come early in Solve's search order, which spares
// its walk (solver.cpp) many steps.
constexpr ChildOrder kTopLeftFirst = {{{0, 1, 2, 4, 3, 5}, {0, 1, 2, 3, 4, 5}}};

// How many candidates a grid has left: the fewer, the more a step settled.
int CandidateCount(const Grid& grid)
{
    int count = 0;
    for (const BandBits bits : grid.Candidates)
        count += CountBits(bits);
    return count;
}

enum class Probed { NoCompletion, Branch, Complete };

// Probing, for searches that have grown long: one pass over every digit
// that has two or three pairings left in a band or stack, trying each with
// propagation. A digit none of whose pairings survives leaves no
// completion; one that survives alone is taken at once, in `grid`, and the
// pass goes on from there. Otherwise `branch` becomes the digit and line
// whose surviving pairings leave the fewest candidates in all (scored on
// the grid of its turn: a pairing that a later step ruled out only gives a
// child that fails at once). The sum, unlike the average, weighs what each
// child leaves to search by the number of children. Each probe costs a
// propagation, but where a search has grown long they shorten the
// refutations of subtrees without a completion many times over.
Probed Probe(Grid& grid, Branch& branch)
{
    int bestScore = 1 << 30;
    branch = kNoBranch;
    for (int orientation = 0; orientation < 2; ++orientation)
        for (int line = 0; line < 3; ++line)
            for (int digit = 0; digit < 9; ++digit) {
                const std::uint16_t kept =
                    orientation == 0 ? grid.RowBox[IndexOf(digit, line)] : grid.StackPairs[IndexOf(digit, line)];
                const int count = PairingsOf(kept);
                if (count < 2 || count > 3)
                    continue;
                const Branch candidate{digit, line, orientation == 1, kPermutationsWithin[kept & kPairsMask]};
                int survivors = 0;
                int left = 0;
                Grid survivor;
                for (unsigned pairings = candidate.pairings; pairings; pairings &= pairings - 1) {
                    Grid child = grid;
                    Propagation propagation(child);
                    TakePairing(propagation, candidate, std::countr_zero(pairings));
                    if (!propagation.Run())
                        continue;
                    ++survivors;
                    left += CandidateCount(child);
                    survivor = child;
                }
                if (survivors == 0)
                    return Probed::NoCompletion;
                if (survivors == 1) {
                    grid = survivor;
                } else if (left < bestScore) {
                    bestScore = left;
                    branch = candidate;
                }
            }
    if (IsComplete(grid))
        return Probed::Complete;
    if (branch.digit < 0)
        branch = ChooseBranch(grid);
    return Probed::Branch;
}

// What a search branches on, one of three ways:
//   - Pairings: how one digit pairs the lines of a band or stack
//     (ChooseBranch), children in a ChildOrder;
//   - Places: where one digit goes in one box, the (digit, box) with the
//     fewest cells left, children cell by cell;
//   - Cells: which digit goes in one open cell, the first of those with
//     the fewest digits left, children digit by digit.
// Each is complete. On most boards the pairings need fewer nodes; on a
// few, one way wanders long in subtrees without a completion that another
// avoids at once.
enum class Way { Pairings, Places, Cells };

struct Choice {
    Branch branch;     // Pairings
    Way way;           // how this node branches
    int index;         // Places: Candidates entry of the digit's band; Cells: the band
    BandBits cells;    // Places: the box's cells left to try; Cells: the cell
    unsigned digits;   // Cells: the digits left to try (bit d: digit d)
    std::size_t next;  // Pairings: where the ChildOrder goes on
};

constexpr Choice kNoChoice{kNoBranch, Way::Pairings, -1, 0, 0, 0};

// The (digit, box) with the fewest cells, at least two; index -1 when there
// is none (every digit has one cell in every box).
Choice ChoosePlaces(const Grid& grid)
{
    Choice best = kNoChoice;
    int fewest = 10;
    for (int index = 0; index < 27; ++index)
        for (int boxColumn = 0; boxColumn < 3; ++boxColumn) {
            const BandBits cells = grid.Candidates[index] & BoxCells(boxColumn);
            const int count = CountBits(cells);
            if (count >= 2 && count < fewest) {
                fewest = count;
                best.way = Way::Places;
                best.index = index;
                best.cells = cells;
                if (count == 2)
                    return best;
            }
        }
    return best;
}

// Branching on `cell` of the band, one child per digit it has left.
Choice CellChoice(const Grid& grid, int band, BandBits cell)
{
    Choice choice = kNoChoice;
    choice.way = Way::Cells;
    choice.index = band;
    choice.cells = cell;
    for (int digit = 0; digit < 9; ++digit)
        if (grid.Of(digit, band) & cell)
            choice.digits |= 1u << digit;
    return choice;
}

// The first open cell (bands in order, cells by bit) with the fewest
// digits left; index -1 when none is open. Cells with two are found
// bit-sliced, a whole band at once; the others are rare.
Choice ChooseCell(const Grid& grid)
{
    for (int band = 0; band < 3; ++band) {
        Tally tally;
        for (int digit = 0; digit < 9; ++digit)
            tally.Add(grid.Of(digit, band));
        const auto two = static_cast<BandBits>(tally.twos & ~tally.ones & ~tally.fours & ~tally.eights);
        if (const BandBits cells = two & grid.Open[band])
            return CellChoice(grid, band, LowestBit(cells));
    }
    // An open cell of a propagated grid has at least two digits.
    int fewest = 10;
    Choice best = kNoChoice;
    for (int band = 0; band < 3; ++band)
        for (BandBits open = grid.Open[band]; open; open &= open - 1) {
            const Choice choice = CellChoice(grid, band, LowestBit(open));
            if (const int count = CountBits(choice.digits); count >= 2 && count < fewest) {
                fewest = count;
                best = choice;
            }
        }
    return best;
}

// One depth-first search over a propagated grid, held on its own stack so
// that it can be stopped after some nodes and taken up again.
class Explorer {
public:
    enum class Status { Going, Exhausted };

    // `deepChecksAfter`: the nodes after which each node is checked for
    // units that cannot be filled and probed (UnitsCanBeFilled, Probe).
    Explorer(const Grid& root, Way way, const ChildOrder& childOrder, long deepChecksAfter,
             Rules rules = Rules::All)
        : way_(way), childOrder_(childOrder), deepChecksAfter_(deepChecksAfter), rules_(rules)
    {
        frames_[0].grid = root;
    }

    // Branches at most `nodes` more times, handing each completion to
    // `take`; stops early when `take` returns false (the result is then
    // Going) or when the search is over (Exhausted).
    template <typename Take>
    Status Explore(long nodes, Take&& take)
    {
        if (!started_) {
            started_ = true;
            if (IsComplete(frames_[0].grid)) {
                depth_ = -1;
                take(frames_[0].grid);
                return Status::Exhausted;
            }
            switch (Enter(0)) {
            case Node::NoCompletion: depth_ = -1; break;
            case Node::Complete: depth_ = -1; take(frames_[0].grid); return Status::Exhausted;
            case Node::Branch: break;
            }
            --nodes;
        }
        while (depth_ >= 0) {
            Frame& frame = frames_[depth_];
            if (!HasChildren(frame.choice)) {
                --depth_;
                continue;
            }
            const bool last = IsLastChild(frame.choice);
            Frame& target = last ? frame : frames_[depth_ + 1];
            if (!last)
                target.grid = frame.grid;
            Propagation propagation(target.grid, rules_);
            TakeNextChild(propagation, frame.choice);
            const int level = last ? depth_ : depth_ + 1;
            if (last)
                --depth_;
            if (!propagation.Run()) {
                if (++deadEnds_ > deadEndsAllowed_)
                    return Status::Going;
                continue;
            }
            if (IsComplete(target.grid)) {
                if (!take(target.grid))
                    return Status::Going;
                continue;
            }
            switch (Enter(level)) {
            case Node::NoCompletion: break;
            case Node::Complete:
                if (!take(target.grid))
                    return Status::Going;
                break;
            case Node::Branch: depth_ = level; break;
            }
            if (--nodes <= 0 && depth_ >= 0)
                return Status::Going;
        }
        return Status::Exhausted;
    }

    // Makes Explore stop (Going) at the dead end after `count` more.
    void StopAfterDeadEnds(long count) { deadEndsAllowed_ = count; }

    // Whether some node was checked and probed.
    bool MadeDeepChecks() const { return nodes_ > deepChecksAfter_; }

private:
    struct Frame {
        Grid grid;
        Choice choice;
    };

    enum class Node { NoCompletion, Branch, Complete };

    // Counts the node at `level` and chooses its branch. Probing may settle
    // it: no completion, or its grid completed (then its only completion).
    Node Enter(int level)
    {
        Frame& frame = frames_[level];
        if (++nodes_ > deepChecksAfter_ && !UnitsCanBeFilled(frame.grid))
            return Node::NoCompletion;
        // Places and cells never probe: probing chooses pairings.
        if (way_ != Way::Pairings) {
            frame.choice = way_ == Way::Places ? ChoosePlaces(frame.grid) : ChooseCell(frame.grid);
            if (frame.choice.index >= 0)
                return Node::Branch;
        }
        frame.choice = kNoChoice;
        if (nodes_ <= deepChecksAfter_) {
            frame.choice.branch = ChooseBranch(frame.grid);
            return Node::Branch;
        }
        switch (Probe(frame.grid, frame.choice.branch)) {
        case Probed::NoCompletion: return Node::NoCompletion;
        case Probed::Complete: return Node::Complete;
        case Probed::Branch: break;
        }
        return Node::Branch;
    }

    // The children left to try: cells of a box, digits of a cell or pairings.
    static unsigned ChildrenLeft(const Choice& choice)
    {
        switch (choice.way) {
        case Way::Places: return choice.cells;
        case Way::Cells: return choice.digits;
        case Way::Pairings: break;
        }
        return choice.branch.pairings;
    }

    static bool HasChildren(const Choice& choice) { return ChildrenLeft(choice) != 0; }

    static bool IsLastChild(const Choice& choice) { return HasOneBit(ChildrenLeft(choice)); }

    void TakeNextChild(Propagation& propagation, Choice& choice) const
    {
        if (choice.way == Way::Places) {
            const BandBits cell = LowestBit(choice.cells);
            choice.cells &= ~cell;
            propagation.Fix(choice.index % 9, choice.index / 9, cell);
            return;
        }
        if (choice.way == Way::Cells) {
            const int digit = std::countr_zero(choice.digits);
            choice.digits &= choice.digits - 1;
            propagation.Fix(digit, choice.index, choice.cells);
            return;
        }
        const auto& order = childOrder_[choice.branch.stack ? 1 : 0];
        unsigned& pairings = choice.branch.pairings;
        while (!(pairings & (1u << order[choice.next])))
            ++choice.next;
        const int p = order[choice.next++];
        pairings &= ~(1u << p);
        TakePairing(propagation, choice.branch, p);
    }

    Way way_;
    const ChildOrder& childOrder_;
    long deepChecksAfter_;
    Rules rules_;
    long deadEndsAllowed_ = std::numeric_limits<long>::max();
    long deadEnds_ = 0;
    bool started_ = false;
    int depth_ = 0;
    long nodes_ = 0;
    Frame frames_[136];  // 54 pairings and 81 places or cells at most on one path
};

class KeepFirst final : public CompletionSink {
public:
    explicit KeepFirst(Grid& first) : first_(first) {}
    bool Take(const Grid& completion) override
    {
        if (!taken_)
            first_ = completion;
        taken_ = true;
        return true;
    }

private:
    Grid& first_;
    bool taken_ = false;
};

}  // namespace

void Propagation::Fix(int digit, int band, BandBits bit)
{
    const int index = IndexOf(digit, band);
    grid_.Candidates[index] &= ~RowOfBit(bit) | bit;
    dirty_ |= 1u << index;
}

void Propagation::MarkAll()
{
    dirty_ = (1u << 27) - 1;
}

void Propagation::Keep(int digit, int band, BandBits keep)
{
    KeepAt(IndexOf(digit, band), keep);
}

inline void Propagation::KeepAt(int index, BandBits keep)
{
    const BandBits before = grid_.Candidates[index];
    const BandBits after = before & keep;
    grid_.Candidates[index] = after;
    dirty_ |= std::uint32_t{after != before} << index;
}

inline bool Propagation::Band(int index)
{
    const int band = index / 9;
    const int digit = index - 9 * band;
    BandBits bits = grid_.Candidates[index];
    const unsigned matrix = RowBoxMatrix(bits);
    bits &= kPermutationCells[matrix];
    if (bits == 0)
        return false;
    grid_.Candidates[index] = bits;
    grid_.RowBox[index] = kPairsAndPairings[matrix];
    const BandBits singles = kSingleOfRow[bits & kRow] |
                             BandBits{kSingleOfRow[(bits >> 9) & kRow]} << 9 |
                             BandBits{kSingleOfRow[bits >> 18]} << 18;
    // A single whose cell is fixed already did all of this when it was fixed.
    if (const BandBits fresh = singles & grid_.Open[band]) {
        const BandBits keep = ~(ColumnsOf(fresh) * kColumnsToBand);
        KeepAt(index + (band == 2 ? -18 : 9), keep);
        KeepAt(index + (band == 0 ? 18 : -9), keep);
        grid_.Open[band] &= ~fresh;
        // Fixed cells leave every other digit of the band.
        BandBits* digits = &grid_.Candidates[IndexOf(0, band)];
        const std::uint32_t changed = RemoveFromNineDigits(digits, fresh);
        digits[digit] = bits;
        dirty_ |= (changed & ~(1u << digit)) << IndexOf(0, band);
    }
    return true;
}

inline bool Propagation::Stacks(unsigned digits)
{
    for (; digits; digits &= digits - 1) {
        const int digit = std::countr_zero(digits);
        const BandBits bands[3] = {grid_.Of(digit, 0), grid_.Of(digit, 1), grid_.Of(digit, 2)};
        const BandBits columnsIn[3] = {ColumnsOf(bands[0]), ColumnsOf(bands[1]), ColumnsOf(bands[2])};
        // The stacks depend on nothing else: with the same columns, the same
        // pairs and nothing to drop.
        std::uint16_t* seen = &grid_.Columns[IndexOf(digit, 0)];
        if (columnsIn[0] == seen[0] && columnsIn[1] == seen[9] && columnsIn[2] == seen[18])
            continue;
        seen[0] = static_cast<std::uint16_t>(columnsIn[0]);
        seen[9] = static_cast<std::uint16_t>(columnsIn[1]);
        seen[18] = static_cast<std::uint16_t>(columnsIn[2]);
        if ((columnsIn[0] | columnsIn[1] | columnsIn[2]) != kRow)
            return false;
        const BandBits columns = columnsIn[0] | columnsIn[1] << 9 | columnsIn[2] << 18;
        BandBits allowed = 0;
        for (int stack = 0; stack < 3; ++stack) {
            const unsigned matrix = StackMatrix(columns, stack);
            const std::uint16_t kept = kPairsAndPairings[matrix];
            if (kept == 0)
                return false;
            grid_.StackPairs[IndexOf(digit, stack)] = kept;
            allowed |= kStackColumnsUsed[matrix] << (3 * stack);
        }
        if (columns & ~allowed)
            for (int band = 0; band < 3; ++band)
                KeepAt(IndexOf(digit, band), ((allowed >> (9 * band)) & kRow) * kColumnsToBand);
    }
    return true;
}

inline bool Propagation::NakedSingles(unsigned bands)
{
    for (int band = 0; band < 3; ++band) {
        if (!(bands & (1u << band)))
            continue;
        BandBits any = 0;
        BandBits several = 0;
        // Bit k of the digit, sliced: planes[k] holds the cells of the
        // digits that have it, so that a single's digit is read off its
        // cell's bits in four planes instead of searched for.
        BandBits planes[4] = {};
        for (int digit = 0; digit < 9; ++digit) {
            const BandBits bits = grid_.Of(digit, band);
            several |= any & bits;
            any |= bits;
            for (int k = 0; k < 4; ++k)
                if (digit & (1 << k))
                    planes[k] |= bits;
        }
        const BandBits open = grid_.Open[band];
        if (open & ~any)
            return false;
        for (BandBits singles = open & ~several; singles; singles &= singles - 1) {
            const BandBits bit = LowestBit(singles);
            const int digit = int{(planes[0] & bit) != 0} | int{(planes[1] & bit) != 0} << 1 |
                              int{(planes[2] & bit) != 0} << 2 | int{(planes[3] & bit) != 0} << 3;
            if (!(grid_.Of(digit, band) & bit))
                return false;  // a single fixed earlier in this pass took its only digit
            Fix(digit, band, bit);
        }
    }
    return true;
}

// The three cells where a row meets a box hold three different digits, and
// so do the three where a column meets a box. A digit can go there when one
// of the cells still has it; it must go there when the rest of the row (or
// column) or the rest of the box has no room for it. Fewer than three that
// can, or more than three that must, leave no completion; exactly three
// that must shut the others out; exactly three that can must all go there,
// so they leave the rest of the row (column) and of the box.
inline bool Propagation::Triads(unsigned bands)
{
    const std::uint16_t* columns = grid_.Columns;  // at IndexOf(digit, band)
    // One tally for four kinds of lanes, 16 bits apart: the row-box pairs
    // of the band (bit 3*row + box) that a digit can and must take, and
    // the columns of the band that it can and must take.
    constexpr int kCanPair = 0, kMustPair = 16, kCanColumn = 32, kMustColumn = 48;
    for (int band = 0; band < 3; ++band) {
        if (!(bands & (1u << band)))
            continue;
        std::uint64_t lanes[9];
        Tally tally;
        for (int digit = 0; digit < 9; ++digit) {
            const int index = IndexOf(digit, band);
            const std::uint64_t pairs = grid_.RowBox[index] & kPairsMask;
            const std::uint64_t here = columns[index];
            const BandBits elsewhere = columns[IndexOf(digit, (band + 1) % 3)] | columns[IndexOf(digit, (band + 2) % 3)];
            lanes[digit] = pairs << kCanPair | (pairs & (kAloneInTriple[pairs] | kAloneInStride[pairs])) << kMustPair |
                           here << kCanColumn | (here & (kAloneInTriple[here] | ~elsewhere)) << kMustColumn;
            tally.Add(lanes[digit]);
        }
        const std::uint64_t atLeastThree = tally.AtLeastThree();
        if (((atLeastThree >> kCanPair) & (atLeastThree >> kCanColumn) & kRow) != kRow ||
            (tally.MoreThanThree() & (std::uint64_t{kRow} << kMustPair | std::uint64_t{kRow} << kMustColumn)))
            return false;
        // Lanes where three can and three must go are settled already.
        const std::uint64_t three = tally.ExactlyThree();
        const std::uint64_t can = three >> kCanPair & ~(three >> kMustPair);
        const std::uint64_t must = three >> kMustPair & ~(three >> kCanPair);
        const unsigned exactPairs = can & kRow, fullPairs = must & kRow;
        const BandBits exactColumns = (can >> kCanColumn) & kRow, fullColumns = (must >> kCanColumn) & kRow;
        if (!(exactPairs | fullPairs | exactColumns | fullColumns))
            continue;
        for (int digit = 0; digit < 9; ++digit) {
            const std::uint64_t lane = lanes[digit];
            const unsigned canPairs = lane & kRow, mustPairs = (lane >> kMustPair) & kRow;
            const BandBits canColumns = (lane >> kCanColumn) & kRow, mustColumns = (lane >> kMustColumn) & kRow;
            BandBits drop = kPairCells[fullPairs & ~mustPairs] | (fullColumns & ~mustColumns) * kColumnsToBand;
            for (unsigned pairs = exactPairs & canPairs & ~mustPairs; pairs; pairs &= pairs - 1)
                drop |= kBesidePair[static_cast<std::size_t>(std::countr_zero(pairs))];
            if (const BandBits forced = exactColumns & canColumns & ~mustColumns) {
                // The rest of the box's columns in this band; the column in the other bands.
                BandBits stacks = 0;
                for (int stack = 0; stack < 3; ++stack)
                    if (forced & (7u << (3 * stack)))
                        stacks |= 7u << (3 * stack);
                drop |= (stacks & ~forced) * kColumnsToBand;
                KeepAt(IndexOf(digit, (band + 1) % 3), ~(forced * kColumnsToBand));
                KeepAt(IndexOf(digit, (band + 2) % 3), ~(forced * kColumnsToBand));
            }
            if (drop)
                KeepAt(IndexOf(digit, band), ~drop);
        }
    }
    return true;
}

bool Propagation::Run()
{
    // Entries looked at since the last pass of naked singles, and of stacks.
    std::uint32_t singlesDue = 0;
    std::uint32_t stacksDue = 0;
    std::uint32_t triadsDue = 0;
    for (;;) {
        std::uint32_t looked = 0;
        while (dirty_) {
            looked |= dirty_;
            const int index = std::countr_zero(dirty_);
            dirty_ &= dirty_ - 1;
            if (!Band(index))
                return false;
        }
        singlesDue |= looked;
        stacksDue |= looked;
        triadsDue |= looked;
        if (singlesDue) {
            const unsigned bands = BandsOf(singlesDue);
            singlesDue = 0;
            if (!NakedSingles(bands))
                return false;
            if (dirty_)
                continue;
        }
        if (stacksDue) {
            const unsigned digits = ColumnsOf(stacksDue);  // bit d: digit d in some band
            stacksDue = 0;
            if (!Stacks(digits))
                return false;
            if (dirty_)
                continue;
        }
        if (triadsDue && rules_ == Rules::All) {
            const unsigned bands = BandsOf(triadsDue) & BandsWideOpen(grid_);
            triadsDue = 0;
            if (bands && !Triads(bands))
                return false;
            if (dirty_)
                continue;
        }
        return true;
    }
}

bool Load(const CellArray& cells, Grid& grid, Rules rules)
{
    // The givens' own eliminations are made here all at once; propagating
    // them one by one cost more than the search on most boards.
    BandBits givens[27] = {};
    BandBits filled[3] = {};
    for (int column = 0; column < 9; ++column)
        for (int row = 0; row < 9; ++row) {
            const auto value = static_cast<std::uint32_t>(cells[static_cast<std::size_t>(CellIndex(column, row))]);
            if (value == 0)
                continue;
            if (value > 9)
                return false;  // not a cell value (a negative one wraps round)
            givens[IndexOf(value - 1, BandOf(row))] |= CellBit(column, row);
            filled[BandOf(row)] |= CellBit(column, row);
        }
    // Bits where a column, a row or a box holds two givens of one digit.
    BandBits twice = 0;
    for (int digit = 0; digit < 9; ++digit) {
        const BandBits columns[3] = {ColumnsOf(givens[IndexOf(digit, 0)]), ColumnsOf(givens[IndexOf(digit, 1)]),
                                     ColumnsOf(givens[IndexOf(digit, 2)])};
        twice |= (columns[0] & columns[1]) | (columns[0] & columns[2]) | (columns[1] & columns[2]);
        const BandBits free = ~((columns[0] | columns[1] | columns[2]) * kColumnsToBand);
        for (int band = 0; band < 3; ++band) {
            const BandBits mine = givens[IndexOf(digit, band)];
            for (int i = 0; i < 3; ++i) {
                const BandBits row = mine & kRow << (9 * i), box = mine & BoxCells(i);
                twice |= (row & (row - 1)) | (box & (box - 1));
            }
            // The row-box pairs of the givens' rows and of their boxes.
            const unsigned pairs = RowBoxMatrix(mine);
            const unsigned rows = (pairs | pairs >> 1 | pairs >> 2) & 0x49;
            const unsigned boxes = (pairs | pairs >> 3 | pairs >> 6) & 7;
            grid.Candidates[IndexOf(digit, band)] =
                (kBandCells & ~filled[band] & free & ~kPairCells[rows * 7 | boxes * 0x49]) | mine;
        }
    }
    if (twice)
        return false;
    for (int band = 0; band < 3; ++band)
        grid.Open[band] = kBandCells & ~filled[band];
    // No set of columns: the first look at each entry finds its columns new.
    std::fill(std::begin(grid.Columns), std::end(grid.Columns), std::uint16_t{0xFFFF});
    Propagation propagation(grid, rules);
    propagation.MarkAll();
    return propagation.Run();
}

int OpenCandidates(const Grid& grid)
{
    // A fixed cell of a propagated grid keeps its own digit and no other.
    const int fixed = kCellCount - CountBits(grid.Open[0]) - CountBits(grid.Open[1]) - CountBits(grid.Open[2]);
    return CandidateCount(grid) - fixed;
}

bool IsComplete(const Grid& grid)
{
    return (grid.Open[0] | grid.Open[1] | grid.Open[2]) == 0;
}

void ToCells(const Grid& grid, CellArray& cells)
{
    for (int digit = 0; digit < 9; ++digit)
        for (int band = 0; band < 3; ++band)
            for (BandBits bits = grid.Of(digit, band); bits; bits &= bits - 1) {
                const int bit = std::countr_zero(bits);
                cells[static_cast<std::size_t>(CellIndex(bit % 9, 3 * band + bit / 9))] = digit + 1;
            }
}

// Nodes the pairings search takes alone before the search by places joins
// it, and the nodes each takes in turn after that: the pairings settle
// nearly every board alone, so the turns cost nothing there.
constexpr long kNodesAlone = 512;
constexpr long kNodesPerTurn = 64;
// Nodes after which a search checks and probes each node: both cost about
// as much as a node or more, and the boards that take a search this far are
// the ones where they cut whole subtrees. Sooner, probing would branch worse
// than ChooseBranch on some hard boards.
constexpr long kNodesBeforeDeepChecks = 400;
// The same for WalkTests, the tests of Solve's walk until one has needed
// the deeper checks: there the cells' turns settle much without them.
constexpr long kWalkNodesBeforeDeepChecks = 700;
// The same for WalkTestsCheckedSoon. Each test of Solve's walk searches a
// grid narrower than the one before; once a proof on one has needed the
// deeper checks, those after it mostly need them too, and the nodes before
// them would be lost at each.
constexpr long kNodesBeforeDeepChecksSoon = 20;
// Nodes of the walk's tests, the pairings and the cells together, after
// which a third search joins them: the pairings again, but checking and
// probing from the first node, a few nodes a turn since a probing node
// costs many plain ones. In turns, each of the two comes near its deeper
// checks only after twice their nodes.
constexpr long kNodesBeforeProbingJoins = 256;
constexpr long kProbingNodesPerTurn = 4;
// Searches for more completions than this run the pairings alone: two
// searches meet the same completions, and telling them apart keeps each.
constexpr int kMostKeptCompletions = 3;

int Search(const Grid& grid, int limit, CompletionSink& sink, SearchWays ways, bool* deepChecked)
{
    if (deepChecked)
        *deepChecked = false;
    if (limit <= 0)
        return 0;
    Grid kept[kMostKeptCompletions];
    int found = 0;
    bool going = true;
    auto take = [&](const Grid& completion) {
        for (int i = 0; i < std::min(found, kMostKeptCompletions); ++i)
            if (std::memcmp(kept[i].Candidates, completion.Candidates, sizeof completion.Candidates) == 0)
                return true;
        if (found < kMostKeptCompletions)
            kept[found] = completion;
        ++found;
        going = sink.Take(completion) && found < limit;
        return going;
    };
    long deepChecksAfter = kNodesBeforeDeepChecks;
    switch (ways) {
    case SearchWays::Both: break;
    case SearchWays::WalkTests: deepChecksAfter = kWalkNodesBeforeDeepChecks; break;
    case SearchWays::WalkTestsCheckedSoon: deepChecksAfter = kNodesBeforeDeepChecksSoon; break;
    case SearchWays::AllFromTheStart: deepChecksAfter = 0; break;
    }
    const bool walkTest = ways == SearchWays::WalkTests || ways == SearchWays::WalkTestsCheckedSoon;
    // The walk's tests search grids that its earlier steps have narrowed,
    // where a unit that cannot seat its nine digits is common and, checked
    // at once, spares the hundreds of nodes before the deeper checks.
    if (walkTest && !UnitsCanBeFilled(grid))
        return 0;
    Explorer pairings(grid, Way::Pairings, walkTest ? kTopLeftFirst : kChildOrder, deepChecksAfter);
    const bool alone = limit > kMostKeptCompletions;
    const long first = alone ? std::numeric_limits<long>::max() : ways == SearchWays::Both ? kNodesAlone : kNodesPerTurn;
    const bool pairingsOver = pairings.Explore(first, take) == Explorer::Status::Exhausted || !going;
    if (deepChecked)
        *deepChecked = pairings.MadeDeepChecks();
    if (pairingsOver)
        return found;
    // Searches in turns: when any is over, it has met every completion (up
    // to the limit), and the others' are among them.
    Explorer other(grid, walkTest ? Way::Cells : Way::Places, kChildOrder, deepChecksAfter);
    std::optional<Explorer> probing;  // the walk's long tests only
    long nodesGiven = first;  // to the pairings and the other
    for (;;) {
        bool over = other.Explore(kNodesPerTurn, take) == Explorer::Status::Exhausted || !going ||
                    pairings.Explore(kNodesPerTurn, take) == Explorer::Status::Exhausted || !going;
        nodesGiven += 2 * kNodesPerTurn;
        if (!over && walkTest && nodesGiven >= kNodesBeforeProbingJoins) {
            if (!probing)
                probing.emplace(grid, Way::Pairings, kTopLeftFirst, 0);
            over = probing->Explore(kProbingNodesPerTurn, take) == Explorer::Status::Exhausted || !going;
        }
        if (deepChecked)
            *deepChecked = pairings.MadeDeepChecks() || other.MadeDeepChecks();
        if (over)
            return found;
    }
}

std::optional<int> CountWithin(const Grid& grid, int limit, long nodes, long deadEnds, Rules rules)
{
    if (limit <= 0)
        return 0;
    int found = 0;
    Explorer pairings(grid, Way::Pairings, kChildOrder, std::numeric_limits<long>::max(), rules);
    pairings.StopAfterDeadEnds(deadEnds);
    const Explorer::Status status = pairings.Explore(nodes, [&](const Grid&) { return ++found < limit; });
    if (status == Explorer::Status::Exhausted || found >= limit)
        return found;
    return std::nullopt;
}

int Count(const Grid& grid, int limit, Grid& first, SearchWays ways, bool* deepChecked)
{
    KeepFirst keep(first);
    return Search(grid, limit, keep, ways, deepChecked);
}

}  // namespace mirabon::band
