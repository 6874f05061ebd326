/*
 * Tests each row, column and box on its own by matching digits to cells. UnitsCanBeFilled packs a
 * unit into nine 9-bit sets, one per digit, and hands them to a fresh UnitMatching, stopping at
 * the first unit that fails. The grid is only read, and a true result does not prove that a
 * completion exists, since units are not tested together.
 */
#include "engine/band_matching.h"

#include <bit>

#include "engine/band_bits.h"

namespace mirabon::band {

namespace {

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

    // Seats `digit` by moving earlier ones along. If digit 0 holds cell 0 but could use cell 1,
    // and digit 1 has only cell 0, then digit 0 moves to 1 and digit 1 takes 0. Nothing moves
    // unless the whole chain succeeds.
    bool Augment(int digit, unsigned& visited)
    {
        for (unsigned cells = cellsOf_[digit] & ~visited; cells; cells &= cells - 1) {
            const int cell = std::countr_zero(cells);
            // Marked before the recursion, so that a chain cannot circle back to this cell.
            visited |= 1u << cell;
            if (!(taken_ & (1u << cell)) || Augment(owner_[cell], visited)) {
                Take(cell, digit);
                return true;
            }
        }
        return false;
    }

    const unsigned (&cellsOf_)[9];
    // An entry means something only where `taken_` has the cell's bit.
    int owner_[9] = {};
    unsigned taken_ = 0;
};

}  // namespace

bool UnitsCanBeFilled(const Grid& grid)
{
    ++effortOnThisThread;
    unsigned cellsOf[9];
    for (int band = 0; band < 3; ++band)
        for (int i = 0; i < 3; ++i) {
            for (int digit = 0; digit < 9; ++digit)
                cellsOf[digit] = (grid.Of(digit, band) >> (9 * i)) & kRow;
            if (!UnitMatching(cellsOf).Complete())
                return false;
            for (int digit = 0; digit < 9; ++digit) {
                const BandBits bits = grid.Of(digit, band) >> (3 * i);
                // The box's rows lie 9 bits apart; the shifts close them up to bits 0-2, 3-5 and
                // 6-8.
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

}  // namespace mirabon::band
