#pragma once
// The complete solver over bit-parallel candidate sets that Solve (solver.h)
// uses to count completions and to test partial boards: a grid of
// candidates, the propagation that narrows it, and searches over it. Why it
// is built this way is told in docs/solver.md.
//
// Candidates are held per digit and per band (three rows of the board) as 27
// bits, bit 9*i + c standing for the cell of column c in row i of the band:
//
//               columns 0 .. 8
//     row 0:    bits  0 ..  8      band 0 = board rows 0..2
//     row 1:    bits  9 .. 17      band 1 = board rows 3..5
//     row 2:    bits 18 .. 26      band 2 = board rows 6..8
//
// Propagation removes only candidates that no completion uses, and no search
// is cut short (CountWithin gives up rather than answer), so every count is
// exact. Nothing is allocated: a search keeps its grids on the stack. No
// state is shared, so threads may search different grids at the same time.

#include <cstdint>
#include <optional>

#include "engine/board.h"

namespace mirabon::band {

using BandBits = std::uint32_t;

inline constexpr BandBits kBandCells = 0x7FFFFFF;  // all 27 cells of a band

// Digit 0..8 stands for 1..9. The nine digits of a band lie side by side,
// so a change to one cell reaches all of them in one sweep.
constexpr int IndexOf(int digit, int band) { return 9 * band + digit; }

struct Grid {
    BandBits Candidates[27];  // at IndexOf(digit, band)
    BandBits Open[3];         // per band: cells whose digit is not fixed yet
    // At IndexOf(digit, band): the row-box pairs its permutations use (bit
    // 3*row + box), and from bit 12 on how many permutations are left; kept
    // by propagation, which looks at every entry that changes. The search
    // reads them at each node.
    std::uint16_t RowBox[27];
    // At IndexOf(digit, stack): the same for the band-column pairs of the
    // stack (bit 3*band + column of the stack), kept by propagation too.
    std::uint16_t StackPairs[27];
    // At IndexOf(digit, band): the columns where the digit has a cell in the
    // band. The stacks keep them, as exact as the rest once propagation
    // is done, and look again at a digit only when they change; the triads
    // read them.
    std::uint16_t Columns[27];

    BandBits Of(int digit, int band) const { return Candidates[IndexOf(digit, band)]; }
};

constexpr int BandOf(int row) { return row / 3; }
constexpr int BitOf(int column, int row) { return 9 * (row % 3) + column; }
constexpr BandBits CellBit(int column, int row) { return BandBits{1} << BitOf(column, row); }

// The nine cells of the row of a band that holds the single cell `bit`.
constexpr BandBits RowOfBit(BandBits bit)
{
    constexpr BandBits kRow = 0x1FF;
    return bit <= kRow ? kRow : bit <= (kRow << 9) ? kRow << 9 : kRow << 18;
}

// The cells of box column bc (0..2) within a band.
constexpr BandBits BoxCells(int boxColumn) { return 0x1C0E07u << (3 * boxColumn); }

// What a propagation applies: bands, stacks and naked singles always, and
// the triads (the three cells where a row or column meets a box hold three
// different digits) unless left out. The triads pay where a search must
// prove that a subtree has no completion; a search that mostly meets a
// completion within a few nodes is faster without them.
enum class Rules { All, WithoutTriads };

// Collects changes to a grid, then propagates them all at once.
class Propagation {
public:
    explicit Propagation(Grid& grid, Rules rules = Rules::All) : grid_(grid), rules_(rules) {}

    // Fixes digit (0..8) in the cell `bit` of the band; the rest follows
    // when Run propagates.
    void Fix(int digit, int band, BandBits bit);
    // Drops the candidates outside `keep` from digit (0..8) in the band.
    void Keep(int digit, int band, BandBits keep);
    // Has every digit and band looked at again by Run.
    void MarkAll();
    // Has Run apply the triads to every band, as to a band that changed: for
    // a grid propagated without them that a search with them takes up.
    void MarkTriads();
    // False when the grid has no completion; it is then unusable.
    bool Run();

private:
    void KeepAt(int index, BandBits keep);
    bool Band(int index);
    bool Stacks(unsigned digits);
    bool NakedSingles(unsigned bands);
    bool Triads(unsigned bands);  // the bands whose entries changed

    Grid& grid_;
    Rules rules_;
    std::uint32_t dirty_ = 0;  // one bit per Candidates entry that changed
    std::uint32_t triadsDue_ = 0;  // the same, for the triads only
};

// Inline: every branch of a search makes a few of these.
inline void Propagation::Fix(int digit, int band, BandBits bit)
{
    const int index = IndexOf(digit, band);
    grid_.Candidates[index] &= ~RowOfBit(bit) | bit;
    dirty_ |= 1u << index;
}

inline void Propagation::Keep(int digit, int band, BandBits keep)
{
    KeepAt(IndexOf(digit, band), keep);
}

inline void Propagation::MarkAll()
{
    dirty_ = (1u << 27) - 1;
}

inline void Propagation::MarkTriads()
{
    triadsDue_ = (1u << 27) - 1;
}

inline void Propagation::KeepAt(int index, BandBits keep)
{
    const BandBits before = grid_.Candidates[index];
    const BandBits after = before & keep;
    grid_.Candidates[index] = after;
    dirty_ |= std::uint32_t{after != before} << index;
}

// Loads the givens (0 empty, 1..9 digits, column-major) and propagates.
// False when a value lies outside 0..9, when a digit stands twice in a
// row, column or box (what CheckGivens refuses), or when the givens cannot
// be completed as far as propagation sees (propagation with `rules`).
bool Load(const CellArray& cells, Grid& grid, Rules rules = Rules::All);

// How many digits the open cells of a propagated grid have left, summed.
int OpenCandidates(const Grid& grid);

// The propagations run on the calling thread so far, with the checks of the
// units (band_matching.h) that the searches make: the measure of effort by
// which searches take turns, and, unlike time, the same on any machine.
std::uint64_t EffortOnThisThread();

// True when every cell is fixed: a propagated grid is then a completion.
inline bool IsComplete(const Grid& grid)
{
    return (grid.Open[0] | grid.Open[1] | grid.Open[2]) == 0;
}

// The completed grid as cells (column-major, 1..9).
void ToCells(const Grid& grid, CellArray& cells);

// Receives each completion that a search finds; returns false to stop.
class CompletionSink {
public:
    virtual bool Take(const Grid& completion) = 0;

protected:
    ~CompletionSink() = default;
};

// How a search goes. Up to three completions, searches of different kinds
// take turns of equal effort (EffortOnThisThread) on the grid, so that a
// search costs at most a few times what the best of them would cost alone
// (docs/solver.md tells why and how much more); beyond three, the pairings
// search alone, with the deeper checks once it has grown long.
//   PairingsFirst: the search by pairings alone for an effort that settles nearly
//     every published board (on wide-open grids, none), then in turns with
//     two plain searches (the narrowest cell or place, and the first cell
//     with the fewest digits; both check that every unit can seat its
//     digits once they have grown long) and with the pairings again,
//     checking and probing from the first node.
//   Turns: for the tests of Solve's walk, mostly proofs that there is
//     no completion on narrow grids. The pairings, trying first the children
//     that put the digit in upper rows and left columns (so that a completion
//     found tends to come early in Solve's search order), a search by cells
//     and, a little later, the pairings probing from their first node, in
//     turns from the start: on such grids each alone leaves some proofs long
//     that another settles at once. The units are checked at the root, and
//     the search by cells checks them at every node once it has grown long.
//   TurnsWithUnitsCheckedSoon: the same with the search by cells checking the
//     units after a few nodes, for the walk's tests once one of them has
//     needed the deeper checks.
//   AllCheckingFromTheStart: the pairings and the plain searches in turns from the
//     start, all checking (and the pairings probing) from the first node,
//     so that the searches meet the same completions early (for the tests).
enum class SearchPlan { PairingsFirst, Turns, TurnsWithUnitsCheckedSoon, AllCheckingFromTheStart };

// Searches the completions of a propagated grid and hands each to the sink
// once, until `limit` were found or the sink says stop. Returns how many it
// found. `deepChecked`, when given, tells whether the search grew long
// enough to make the deeper checks (or to call in the search that makes
// them from its first node).
int Search(const Grid& grid, int limit, CompletionSink& sink, SearchPlan plan = SearchPlan::PairingsFirst,
           bool* deepChecked = nullptr);

// The number of completions of a propagated grid, up to limit, if a search
// by pairings alone, propagating with `rules`, settles it within `nodes`
// nodes and `deadEnds` children without a completion; else nothing.
std::optional<int> CountWithin(const Grid& grid, int limit, long nodes, long deadEnds, Rules rules);

// The number of completions of a propagated grid, up to limit. When it is
// at least one, `first` holds the first that the search found.
int Count(const Grid& grid, int limit, Grid& first, SearchPlan plan = SearchPlan::PairingsFirst, bool* deepChecked = nullptr);

}  // namespace mirabon::band
