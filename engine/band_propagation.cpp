// Propagation over a band grid: the bands' and the stacks' pairings, naked
// singles and the triads, repeated until nothing changes; and the loading
// of the givens into a grid.

#include "engine/band_solver.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/band_bits.h"

namespace mirabon::band {

namespace {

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

}  // namespace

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
    ++effortOnThisThread;
    // Entries looked at since the last pass of naked singles, and of stacks.
    std::uint32_t singlesDue = 0;
    std::uint32_t stacksDue = 0;
    std::uint32_t triadsDue = triadsDue_;
    triadsDue_ = 0;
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

std::uint64_t EffortOnThisThread() { return effortOnThisThread; }

int OpenCandidates(const Grid& grid)
{
    // A fixed cell of a propagated grid keeps its own digit and no other.
    const int fixed = kCellCount - CountBits(grid.Open[0]) - CountBits(grid.Open[1]) - CountBits(grid.Open[2]);
    return CandidateCount(grid) - fixed;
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

}  // namespace mirabon::band
