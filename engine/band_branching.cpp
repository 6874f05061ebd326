/*
 * Picks where a search node splits, and tries splits out by propagation when a search asks for it.
 * For pairings, ChooseBranch reads the counts that propagation stored in RowBox and StackPairs,
 * TakePairing turns one pairing into eliminations, and Probe runs those on copies of the grid,
 * with ChooseBranch to fall back on. For single cells and places, ChooseNarrowest starts from the
 * answer of ChooseCell and looks for something tighter. The stored counts and Open masks must be
 * current, so the grid has to be propagated first. Probe alone changes the grid it is given.
 */
#include "engine/band_branching.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/band_bits.h"

namespace mirabon::band {

namespace {

// Branching on `cell` of the band, one child per digit it has left.
Choice CellChoice(const Grid& grid, int band, BandBits cell)
{
    Choice choice = kNoChoice;
    choice.way = Way::Cells;
    choice.index = band;
    choice.cells = cell;
    // `cell` must be a single bit: with more, the mask would mix the digits of several cells.
    for (int digit = 0; digit < 9; ++digit)
        if (grid.Of(digit, band) & cell)
            choice.digits |= 1u << digit;
    return choice;
}

}  // namespace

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
        // A count is at most 6, so it fits the low byte of its lane and summing bytes sums the
        // counts. The result comes in two halves, in lanes 0 and 4.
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
        // Six pairings is the most a digit can have, so 7 ranks settled digits last. A total above
        // 9 ensures that some digit has two or more. Digit 5 with two pairings gives 37, and 37 %
        // 16 is 5.
        bestDigit = std::min(bestDigit, (count < 2 ? 7 : count) * 16 + digit);
    }
    const int digit = bestDigit % 16;
    return {digit, line % 3, line >= 3, kPermutationsWithin[kept[digit] & kPairsMask]};
}

void TakePairing(Propagation& propagation, const Branch& branch, int p)
{
    const auto& boxOfLine = kPermutations[p];
    if (!branch.stack) {
        propagation.Keep(branch.digit, branch.line, kPairCells[kPermutationMatrix[static_cast<std::size_t>(p)]]);
        return;
    }
    // Only this stack's columns are cut. For stack 1 they are columns 3 to 5; if the band's entry
    // is 2, column 5 stays and 3 and 4 go, in all three rows of the band.
    const BandBits stackColumns = 7u << (3 * branch.line);
    for (int band = 0; band < 3; ++band) {
        const BandBits column = 1u << (3 * branch.line + boxOfLine[band]);
        propagation.Keep(branch.digit, band, ~((stackColumns & ~column) * kColumnsToBand));
    }
}
Probed Probe(Grid& grid, Branch& branch)
{
    int bestScore = 1 << 30;
    branch = kNoBranch;
    for (int orientation = 0; orientation < 2; ++orientation)
        for (int line = 0; line < 3; ++line)
            for (int digit = 0; digit < 9; ++digit) {
                // Read afresh each turn, since a lone survivor may have replaced the grid since
                // the last one.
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
                    // Each pairing runs on its own copy, so a failed one leaves no trace in
                    // `grid`.
                    Grid child = grid;
                    Propagation propagation(child);
                    TakePairing(propagation, candidate, std::countr_zero(pairings));
                    if (!propagation.Run())
                        continue;
                    ++survivors;
                    left += CandidateCount(child);
                    survivor = child;
                }
                // Earlier turns may already have narrowed `grid`, so after this result it is no
                // longer the caller's original.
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
    // No digit with two or three pairings kept several survivors, so the plain count decides.
    if (branch.digit < 0)
        branch = ChooseBranch(grid);
    return Probed::Branch;
}
// Cells with two digits are found bit-sliced, a whole band at once; the
// others are rare.
Choice ChooseCell(const Grid& grid)
{
    for (int band = 0; band < 3; ++band) {
        Tally tally;
        for (int digit = 0; digit < 9; ++digit)
            tally.Add(grid.Of(digit, band));
        // The tally holds each cell's digit count in binary. Exactly two means the twos bit alone:
        // 3 also sets ones, and 6 also sets fours.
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

Choice ChooseNarrowest(const Grid& grid)
{
    Choice best = ChooseCell(grid);
    // Two is the least a choice can have, so no place could beat such a cell.
    if (best.index < 0 || CountBits(best.digits) == 2)
        return best;
    int fewest = CountBits(best.digits);
    for (int index = 0; index < 27; ++index) {
        // Masking with Open drops cells already fixed, so a row or box where the digit is placed
        // counts 0 and is passed over below.
        const BandBits open = grid.Candidates[index] & grid.Open[index / 9];
        if (!open)
            continue;
        for (int i = 0; i < 3; ++i)
            for (const BandBits unit : {open & (kRow << (9 * i)), open & BoxCells(i)}) {
                const int count = CountBits(unit);
                // Strictly fewer, so that the cell wins ties.
                if (count >= 2 && count < fewest) {
                    fewest = count;
                    // Starts clean, or the digits of the cell chosen before would stay in a Places
                    // choice.
                    best = kNoChoice;
                    best.way = Way::Places;
                    best.index = index;
                    best.cells = unit;
                    if (count == 2)
                        return best;
                }
            }
    }
    return best;
}

}  // namespace mirabon::band
