#pragma once
// A slow checker that shares nothing with the engine's solvers, for boards
// on which the literal search does not finish:
//   - CountCompletions: plain backtracking over cells with 9-bit masks per
//     row, column and box, branching on the empty cell with the fewest
//     digits, pruning when a unit has no room left for a digit it lacks;
//   - FirstCompletionByDefinition: the first completion in the search order
//     built from its definition, step by step (digit by DigitOrder, boxes in
//     reading order), taking at each step the first free cell of the box,
//     column by column, that still leaves a completion.

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "engine/board.h"
#include "engine/solver.h"

namespace mirabon::testing {

class BruteForceCounter {
public:
    explicit BruteForceCounter(const CellArray& cells) : cells_(cells)
    {
        for (int c = 0; c < 9; ++c)
            for (int r = 0; r < 9; ++r) {
                const int v = cells_[static_cast<std::size_t>(CellIndex(c, r))];
                if (v == 0)
                    continue;
                const unsigned bit = 1u << (v - 1);
                if ((rows_[r] | columns_[c] | boxes_[Box(c, r)]) & bit)
                    valid_ = false;
                Set(c, r, bit);
            }
    }

    // Completions up to limit; `first` gets the first one found.
    int Count(int limit, CellArray* first)
    {
        limit_ = limit;
        found_ = 0;
        first_ = first;
        if (valid_ && limit > 0)
            Search();
        return found_;
    }

private:
    static constexpr unsigned kAll = 0x1FF;
    static int Box(int c, int r) { return 3 * (r / 3) + c / 3; }

    void Set(int c, int r, unsigned bit)
    {
        rows_[r] |= bit;
        columns_[c] |= bit;
        boxes_[Box(c, r)] |= bit;
    }
    void Unset(int c, int r, unsigned bit)
    {
        rows_[r] &= ~bit;
        columns_[c] &= ~bit;
        boxes_[Box(c, r)] &= ~bit;
    }
    unsigned Free(int c, int r) const { return kAll & ~(rows_[r] | columns_[c] | boxes_[Box(c, r)]); }

    // Every unit still has a place for every digit it lacks.
    bool UnitsHaveRoom() const
    {
        std::array<unsigned, 9> rowRoom{}, columnRoom{}, boxRoom{};
        for (int c = 0; c < 9; ++c)
            for (int r = 0; r < 9; ++r)
                if (cells_[static_cast<std::size_t>(CellIndex(c, r))] == 0) {
                    const unsigned free = Free(c, r);
                    rowRoom[static_cast<std::size_t>(r)] |= free;
                    columnRoom[static_cast<std::size_t>(c)] |= free;
                    boxRoom[static_cast<std::size_t>(Box(c, r))] |= free;
                }
        for (std::size_t i = 0; i < 9; ++i)
            if ((rows_[i] | rowRoom[i]) != kAll || (columns_[i] | columnRoom[i]) != kAll ||
                (boxes_[i] | boxRoom[i]) != kAll)
                return false;
        return true;
    }

    // False once the limit is reached.
    bool Search()
    {
        int bestC = -1, bestR = -1, fewest = 10;
        for (int c = 0; c < 9; ++c)
            for (int r = 0; r < 9; ++r)
                if (cells_[static_cast<std::size_t>(CellIndex(c, r))] == 0) {
                    const int n = std::popcount(Free(c, r));
                    if (n < fewest) {
                        fewest = n;
                        bestC = c;
                        bestR = r;
                    }
                }
        if (bestC < 0) {
            if (found_++ == 0 && first_)
                *first_ = cells_;
            return found_ < limit_;
        }
        if (fewest == 0 || !UnitsHaveRoom())
            return true;
        std::int32_t& cell = cells_[static_cast<std::size_t>(CellIndex(bestC, bestR))];
        for (unsigned free = Free(bestC, bestR); free; free &= free - 1) {
            const unsigned bit = free & (0u - free);
            cell = std::countr_zero(bit) + 1;
            Set(bestC, bestR, bit);
            const bool goOn = Search();
            Unset(bestC, bestR, bit);
            cell = 0;
            if (!goOn)
                return false;
        }
        return true;
    }

    CellArray cells_;
    std::array<unsigned, 9> rows_{}, columns_{}, boxes_{};
    bool valid_ = true;
    int limit_ = 0;
    int found_ = 0;
    CellArray* first_ = nullptr;
};

inline int CountCompletions(const CellArray& cells, int limit, CellArray* first = nullptr)
{
    return BruteForceCounter(cells).Count(limit, first);
}

inline std::optional<CellArray> FirstCompletionByDefinition(const CellArray& givens,
                                                            const DigitOrderTable& order)
{
    if (CountCompletions(givens, 1) == 0)
        return std::nullopt;
    CellArray cells = givens;
    auto at = [&cells](int c, int r) -> std::int32_t& { return cells[static_cast<std::size_t>(CellIndex(c, r))]; };
    auto freeInRowAndColumn = [&at](int c, int r, int v) {
        for (int i = 0; i < 9; ++i)
            if (at(i, r) == v || at(c, i) == v)
                return false;
        return true;
    };
    for (const std::int32_t v : order)
        for (int boxRow = 0; boxRow < 3; ++boxRow)
            for (int boxColumn = 0; boxColumn < 3; ++boxColumn) {
                bool settled = false;
                for (int c = 3 * boxColumn; c < 3 * boxColumn + 3; ++c)
                    for (int r = 3 * boxRow; r < 3 * boxRow + 3; ++r)
                        settled = settled || at(c, r) == v;
                for (int c = 3 * boxColumn; c < 3 * boxColumn + 3 && !settled; ++c)
                    for (int r = 3 * boxRow; r < 3 * boxRow + 3 && !settled; ++r) {
                        if (at(c, r) != 0 || !freeInRowAndColumn(c, r, v))
                            continue;
                        at(c, r) = v;
                        settled = CountCompletions(cells, 1) > 0;
                        if (!settled)
                            at(c, r) = 0;
                    }
                if (!settled)
                    return std::nullopt;  // cannot happen while a completion exists
            }
    return cells;
}

}  // namespace mirabon::testing
