// The searches over a band grid: one depth-first search held on its own
// stack (Explorer), and Search, which lets searches that branch different
// ways take turns on one grid.

#include "engine/band_solver.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>

#include "engine/band_bits.h"
#include "engine/band_branching.h"
#include "engine/band_matching.h"

namespace mirabon::band {

namespace {

constexpr std::uint64_t kNoEffortLimit = std::numeric_limits<std::uint64_t>::max();
constexpr long kNoNodeLimit = std::numeric_limits<long>::max();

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

    // Branches at most `nodes` more times and spends at most `effort` more
    // (EffortOnThisThread; the node that crosses it is finished first),
    // handing each completion to `take`; stops early when `take` returns
    // false (the result is then Going) or when the search is over
    // (Exhausted).
    template <typename Take>
    Status Explore(long nodes, std::uint64_t effort, Take&& take)
    {
        const std::uint64_t before = effortOnThisThread;
        const std::uint64_t until = effort >= kNoEffortLimit - before ? kNoEffortLimit : before + effort;
        const Status status = Go(nodes, until, take);
        effortSpent_ += effortOnThisThread - before;
        return status;
    }

    // What Explore has spent so far.
    std::uint64_t EffortSpent() const { return effortSpent_; }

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

    template <typename Take>
    Status Go(long nodes, std::uint64_t until, Take&& take)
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
                if (++deadEnds_ > deadEndsAllowed_ || (effortOnThisThread >= until && depth_ >= 0))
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
            if ((--nodes <= 0 || effortOnThisThread >= until) && depth_ >= 0)
                return Status::Going;
        }
        return Status::Exhausted;
    }

    // Counts the node at `level` and chooses its branch. Probing may settle
    // it: no completion, or its grid completed (then its only completion).
    Node Enter(int level)
    {
        Frame& frame = frames_[level];
        if (++nodes_ > deepChecksAfter_ && !UnitsCanBeFilled(frame.grid))
            return Node::NoCompletion;
        // Cells and places never probe: probing chooses pairings.
        if (way_ != Way::Pairings) {
            frame.choice = way_ == Way::Cells ? ChooseCell(frame.grid) : ChooseNarrowest(frame.grid);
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
        case Way::Pairings:
        case Way::Narrowest: break;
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
    std::uint64_t effortSpent_ = 0;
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

// The effort (EffortOnThisThread) that the pairings spend alone before the
// other searches join them, and then the effort of each turn. The pairings
// settle nearly every board of the published collections alone, so the
// turns cost nothing there; a turn is long next to the dearest node (a
// probing node costs some dozens), so that each search gets its share.
constexpr std::uint64_t kEffortAlone = 512;
constexpr std::uint64_t kEffortPerTurn = 64;
// Grids with more digits than this left in their open cells, summed, start
// all the searches together: the hardest published boards leave fewer, and
// on wider grids, where completions are many, the pairings' order often
// wanders long before the first while another search meets two at once.
constexpr int kWideOpen = 270;
// Nodes after which a search checks and probes each node: both cost about
// as much as a node or more, and the boards that take a search this far are
// the ones where they cut whole subtrees. Sooner, probing would branch worse
// than ChooseBranch on some hard boards.
constexpr long kNodesBeforeDeepChecks = 400;
// The same for Turns, the tests of Solve's walk until one has needed
// the deeper checks: there the cells' turns settle much without them.
constexpr long kWalkNodesBeforeDeepChecks = 700;
// The same for TurnsWithUnitsCheckedSoon. Each test of Solve's walk searches a
// grid narrower than the one before; once a proof on one has needed the
// deeper checks, those after it mostly need them too, and the nodes before
// them would be lost at each.
constexpr long kNodesBeforeDeepChecksSoon = 20;
// In the walk's tests, a third search joins the pairings and the cells once
// each of them has taken this much effort in turns: the pairings again,
// but checking and probing from the first node. In turns, each of the two
// comes near its deeper checks only after twice its nodes.
constexpr std::uint64_t kWalkEffortBeforeProbingJoins = 64;
// Searches for more completions than this run the pairings alone: two
// searches meet the same completions, and telling them apart keeps each.
constexpr int kMostKeptCompletions = 3;

int Search(const Grid& grid, int limit, CompletionSink& sink, SearchPlan plan, bool* deepChecked)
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
    std::uint64_t effortAlone = kEffortAlone;
    switch (plan) {
    case SearchPlan::PairingsFirst:
        if (OpenCandidates(grid) > kWideOpen)
            effortAlone = 0;
        break;
    case SearchPlan::Turns: deepChecksAfter = kWalkNodesBeforeDeepChecks; effortAlone = kEffortPerTurn; break;
    case SearchPlan::TurnsWithUnitsCheckedSoon: deepChecksAfter = kNodesBeforeDeepChecksSoon; effortAlone = kEffortPerTurn; break;
    case SearchPlan::AllCheckingFromTheStart: deepChecksAfter = 0; effortAlone = 0; break;
    }
    const bool walkTest = plan == SearchPlan::Turns || plan == SearchPlan::TurnsWithUnitsCheckedSoon;
    // The walk's tests search grids that its earlier steps have narrowed,
    // where a unit that cannot seat its nine digits is common and, checked
    // at once, spares the hundreds of nodes before the deeper checks.
    if (walkTest && !UnitsCanBeFilled(grid))
        return 0;
    // In turns, the pairings leave the deeper checks to the third search,
    // which makes them from its first node (AllCheckingFromTheStart: the pairings
    // make them from theirs, and the third has nothing to add).
    const bool alone = limit > kMostKeptCompletions;
    const long pairingsCheckAfter = alone ? kNodesBeforeDeepChecks : deepChecksAfter == 0 ? 0 : kNoNodeLimit;
    Explorer pairings(grid, Way::Pairings, walkTest ? kTopLeftFirst : kChildOrder, pairingsCheckAfter);
    const bool pairingsOver =
        pairings.Explore(kNoNodeLimit, alone ? kNoEffortLimit : effortAlone, take) == Explorer::Status::Exhausted ||
        !going;
    if (deepChecked)
        *deepChecked = pairings.MadeDeepChecks();
    if (pairingsOver)
        return found;
    // Searches in turns, each allowed the same effort (the pairings beyond
    // their time alone): when any is over, it has met every completion (up
    // to the limit), and the others' are among them. A search that went
    // past its allowance, finishing a node, sits out until the others catch
    // up. The plain searches branch on cells, and outside the walk's tests
    // also on the narrowest cell or place; they never probe, and check the
    // units once they have grown long. The last is the pairings again,
    // checking and probing from the first node. Why these: docs/solver.md.
    Explorer plain(grid, walkTest ? Way::Cells : Way::Narrowest, kChildOrder, deepChecksAfter);
    std::optional<Explorer> cells;  // outside the walk's tests
    if (!walkTest)
        cells.emplace(grid, Way::Cells, kChildOrder, deepChecksAfter);
    std::optional<Explorer> probing;
    const bool probingJoins = deepChecksAfter > 0;
    const std::uint64_t probingAfter = walkTest ? kWalkEffortBeforeProbingJoins : 0;
    auto turn = [&](Explorer& search, std::uint64_t allowance) {
        const std::uint64_t spent = search.EffortSpent();
        return spent < allowance &&
               (search.Explore(kNoNodeLimit, allowance - spent, take) == Explorer::Status::Exhausted || !going);
    };
    for (std::uint64_t allowance = kEffortPerTurn;; allowance += kEffortPerTurn) {
        bool over = turn(plain, allowance) || (cells && turn(*cells, allowance)) ||
                    turn(pairings, effortAlone + allowance);
        if (!over && probingJoins && allowance > probingAfter) {
            if (!probing)
                probing.emplace(grid, Way::Pairings, walkTest ? kTopLeftFirst : kChildOrder, 0);
            over = turn(*probing, allowance - probingAfter);
        }
        if (deepChecked)
            *deepChecked = pairings.MadeDeepChecks() || plain.MadeDeepChecks() ||
                           (cells && cells->MadeDeepChecks()) || probing.has_value();
        if (over)
            return found;
    }
}

std::optional<int> CountWithin(const Grid& grid, int limit, long nodes, long deadEnds, Rules rules)
{
    if (limit <= 0)
        return 0;
    int found = 0;
    Explorer pairings(grid, Way::Pairings, kChildOrder, kNoNodeLimit, rules);
    pairings.StopAfterDeadEnds(deadEnds);
    const Explorer::Status status = pairings.Explore(nodes, kNoEffortLimit, [&](const Grid&) { return ++found < limit; });
    if (status == Explorer::Status::Exhausted || found >= limit)
        return found;
    return std::nullopt;
}

int Count(const Grid& grid, int limit, Grid& first, SearchPlan plan, bool* deepChecked)
{
    KeepFirst keep(first);
    return Search(grid, limit, keep, plan, deepChecked);
}

}  // namespace mirabon::band
