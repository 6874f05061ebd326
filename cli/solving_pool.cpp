/*
 * Answers batches of puzzles on several threads while standard output stays in input order.
 * DeliverPuzzles cuts the reader's vector into batches and Submit queues them; a thread in Work
 * takes the oldest waiting batch, answers it without the lock, then writes the finished run at the
 * front of the queue. One mutex guards the queue and its counters; work_ wakes threads, room_ the
 * reader. Start must return before the first Submit.
 */
#include "cli/solving_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <system_error>

#include "cli/console.h"
#include "puzzlefile/puzzle_line.h"

namespace mirabon::cli {

namespace {

// Address space set aside while the threads start, so that they leave room
// for the batches they will work on; given back when it goes. Untouched,
// it takes no memory.
class AddressSpaceReserve {
public:
    AddressSpaceReserve() = default;
    ~AddressSpaceReserve()
    {
        if (size_ != 0)
            ::munmap(start_, size_);
    }
    AddressSpaceReserve(const AddressSpaceReserve&) = delete;
    AddressSpaceReserve& operator=(const AddressSpaceReserve&) = delete;

    // False when a limit or the system refuses the bytes.
    bool Grow(std::size_t bytes)
    {
        // A refused mremap leaves the old mapping as it was, so the fields change after the check
        // and the destructor still unmaps the right range.
        void* const grown = size_ == 0 ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)
                                       : ::mremap(start_, size_, size_ + bytes, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED)
            return false;
        start_ = grown;
        size_ += bytes;
        return true;
    }

private:
    void* start_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace

unsigned SolvingPool::Start(unsigned jobs, std::string& whyNotMore)
{
    try {
        threads_.reserve(jobs);
    } catch (const std::bad_alloc&) {
        jobs = 1;
    }
    AddressSpaceReserve reserve;
    bool room = reserve.Grow(kReaderRoom);
    for (unsigned i = 0; i < jobs; ++i) {
        room = room && reserve.Grow(kThreadRoom);
        if (!room && i > 0) {
            whyNotMore = std::strerror(ENOMEM);
            break;
        }
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error& error) {
            whyNotMore = error.what();
            break;
        } catch (const std::bad_alloc&) {
            whyNotMore = std::strerror(ENOMEM);
            break;
        }
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    working_ = threads_.size();
    return static_cast<unsigned>(working_);
}

bool SolvingPool::Submit(std::shared_ptr<Batch> batch, std::vector<Puzzle>& puzzles)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Answered batches still held up by an earlier one count too, so a slow batch at the front
    // holds the reader back: 4 threads allow 16 in flight.
    room_.wait(lock, [this] { return working_ == 0 || inFlight_.size() < kBatchesPerThread * working_; });
    if (working_ == 0)
        return false;
    // The push can throw, so it comes before the move: on std::bad_alloc the puzzles are still the
    // caller's, which DeliverPuzzles relies on.
    inFlight_.push_back(batch);
    batch->puzzles = std::move(puzzles);
    puzzles.clear();
    ++waiting_;
    work_.notify_one();
    return !outputFailed_;
}

bool SolvingPool::Drain()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (inFlight_.empty())
        return false;
    room_.wait(lock, [this] { return working_ == 0 || inFlight_.empty(); });
    return working_ != 0;
}

void SolvingPool::Finish()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

void SolvingPool::Work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // While a batch is taken, it may come back: no thread ends yet.
        work_.wait(lock, [this] { return waiting_ != 0 || (closing_ && taken_ == 0); });
        if (waiting_ == 0)
            return;
        // The search starts at the front, so a batch given back goes before later ones, which
        // cannot be written until it is.
        const std::shared_ptr<Batch> batch =
            *std::find_if(inFlight_.begin(), inFlight_.end(),
                          [](const auto& inFlight) { return inFlight->state == Batch::State::Waiting; });
        batch->state = Batch::State::Taken;
        --waiting_;
        ++taken_;
        lock.unlock();
        bool answered = Answer(*batch);
        lock.lock();
        if (!answered && working_ == 1) {
            // The last thread: what the others held is free by now.
            lock.unlock();
            answered = Answer(*batch);
            lock.lock();
        }
        --taken_;
        if (!answered) {
            // The batch keeps its place in the queue, so the order holds when another thread
            // answers it. The reader is woken too: its limit has shrunk, or working_ is now 0 and
            // it must stop waiting.
            batch->state = Batch::State::Waiting;
            ++waiting_;
            --working_;
            work_.notify_one();
            room_.notify_one();
            return;
        }
        batch->state = Batch::State::Answered;
        WriteAnsweredLocked();
        // Once closing, idle threads sleep until taken_ falls to 0, and no further Submit will
        // wake them.
        if (closing_ && taken_ == 0 && waiting_ == 0)
            work_.notify_all();
    }
}

bool SolvingPool::Answer(Batch& batch)
{
    try {
        batch.output.reserve(batch.puzzles.size() * (kPuzzleLineLength + 1));
        // AnswerPuzzle stands before the && so that it runs even after an unsolved puzzle;
        // swapped, the later answers would be missing.
        for (const Puzzle& puzzle : batch.puzzles)
            batch.allSolved = AnswerPuzzle(puzzle, options_, batch.output) && batch.allSolved;
    } catch (const std::bad_alloc&) {
        // A retry starts from the first puzzle, so answers already appended must go or they would
        // be printed twice.
        batch.output = std::string();
        batch.allSolved = true;
        return false;
    }
    done_ += batch.puzzles.size();
    return true;
}

void SolvingPool::WriteAnsweredLocked()
{
    // With the first batch answered, the second taken and the third answered, just the first goes
    // out; the third follows when the second is done.
    while (!inFlight_.empty() && inFlight_.front()->state == Batch::State::Answered) {
        const Batch& batch = *inFlight_.front();
        for (const Puzzle& puzzle : batch.puzzles)
            if (puzzle.Malformed)
                console.Message(puzzle.Problem);
        allSolved_ = allSolved_ && batch.allSolved;
        std::fwrite(batch.output.data(), 1, batch.output.size(), stdout);
        written_ += batch.puzzles.size();
        inFlight_.pop_front();
        room_.notify_one();
    }
    if (!outputFailed_ && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        // Stored before the flag, so that whoever sees outputFailed_ set finds the error in place;
        // a later failure does not replace it.
        outputError_ = errno;
        outputFailed_ = true;
    }
}

bool DeliverPuzzles(SolvingPool& solver, std::vector<Puzzle>& puzzles, bool mayPause)
{
    if (mayPause && puzzles.size() <= kBatchSize)
        return solver.Submit(SolvingPool::NewBatch(), puzzles);
    // The first kBatchSize stay where they are and go out whole: only what
    // follows them moves, into the vector that goes on.
    while (puzzles.size() >= kBatchSize || (mayPause && !puzzles.empty())) {
        // Of 600 puzzles, 256 and 256 go out; the last 88 follow if mayPause is true, else they
        // stay for the next call.
        std::shared_ptr<SolvingPool::Batch> batch = SolvingPool::NewBatch();
        const auto split = puzzles.begin() + static_cast<std::ptrdiff_t>(std::min(kBatchSize, puzzles.size()));
        std::vector<Puzzle> rest;
        // This and the new batch are allocated before anything moves, so a throw here leaves
        // puzzles whole; the assign then fits the reserved room.
        rest.reserve(puzzles.capacity());
        rest.assign(std::make_move_iterator(split), std::make_move_iterator(puzzles.end()));
        puzzles.erase(split, puzzles.end());
        bool going = false;
        try {
            going = solver.Submit(std::move(batch), puzzles);
        } catch (const std::bad_alloc&) {
            // Back after the batch's puzzles, within the room they had.
            puzzles.insert(puzzles.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
            throw;
        }
        if (!going)
            return false;
        puzzles = std::move(rest);
    }
    return true;
}

}  // namespace mirabon::cli
