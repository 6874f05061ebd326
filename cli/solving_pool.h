#pragma once
// mirabon-solve's worker threads: they solve batches of puzzles and write
// the answers to standard output in input order.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/answers.h"
#include "cli/puzzle_stream.h"

namespace mirabon::cli {

constexpr std::size_t kBatchSize = 256;       // most puzzles a thread takes at a time
constexpr std::size_t kBatchesPerThread = 4;  // batches in flight per thread: bounds the memory
// More than any puzzle's answer takes: a text board, its count and the
// longest explanation.
constexpr std::size_t kAnswerBytesAtMost = 1024;
// Room for what the reader holds at once: its buffer, the puzzles of a read
// not yet handed over, and their copy while a batch is split off.
constexpr std::size_t kReaderRoom = std::size_t{16} << 20;
// Room for the batches one more thread keeps in flight.
constexpr std::size_t kThreadRoom = kBatchesPerThread * kBatchSize * (sizeof(Puzzle) + kAnswerBytesAtMost);

// Solves batches of puzzles on worker threads and writes the answers in
// input order, each batch as soon as it and all before it are done. At most
// kBatchesPerThread batches per working thread are in flight: Submit waits
// for room. A thread that runs out of memory gives its batch back and ends,
// which leaves the others more room; when none is left, the run stops with
// the answers written so far.
class SolvingPool {
public:
    struct Batch {
        std::vector<Puzzle> puzzles;
        std::string output;  // the answers, in order
        bool allSolved = true;
        enum class State { Waiting, Taken, Answered } state = State::Waiting;
    };

    explicit SolvingPool(const AnswerOptions& options) : options_(options) {}
    ~SolvingPool() { Finish(); }
    SolvingPool(const SolvingPool&) = delete;
    SolvingPool& operator=(const SolvingPool&) = delete;

    // Starts up to `jobs` threads, each while the room for its batches can
    // still be set aside (the first in any case); how many started, and why
    // not more.
    unsigned Start(unsigned jobs, std::string& whyNotMore);

    // A batch for Submit. Throws std::bad_alloc.
    static std::shared_ptr<Batch> NewBatch() { return std::make_shared<Batch>(); }

    // Hands the puzzles over in the batch. False when the run cannot go on
    // (the output failed, or no thread is left): reading can stop. Throws
    // std::bad_alloc, and then leaves the puzzles where they were.
    bool Submit(std::shared_ptr<Batch> batch, std::vector<Puzzle>& puzzles);

    // Waits until every batch handed over is written, so that their memory
    // is free again; false when there was none, or no thread is left.
    bool Drain();

    // Waits until every batch that can be is written and the threads have
    // ended.
    void Finish();

    bool AllSolved() const { return allSolved_; }
    bool OutputFailed() const { return outputFailed_; }
    int OutputError() const { return outputError_; }
    // True when memory ran out on every thread.
    bool OutOfMemory() const
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return working_ == 0;
    }
    // The puzzles whose answers went out; valid after Finish.
    std::size_t Written() const { return written_; }
    const std::atomic<std::size_t>& Done() const { return done_; }

private:
    void Work();

    // False, with nothing kept, when memory ran out.
    bool Answer(Batch& batch);

    // Under the lock, so that batches go out in order.
    void WriteAnsweredLocked();

    const AnswerOptions& options_;
    std::vector<std::thread> threads_;
    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable room_;  // only the reader waits on it
    std::deque<std::shared_ptr<Batch>> inFlight_;  // in input order
    std::size_t waiting_ = 0;                      // batches in flight that no thread has taken
    std::size_t taken_ = 0;                        // batches being answered
    std::size_t working_ = 0;                      // threads that have not run out of memory
    bool closing_ = false;
    std::atomic<std::size_t> done_{0};
    std::size_t written_ = 0;
    bool allSolved_ = true;
    std::atomic<bool> outputFailed_{false};
    int outputError_ = 0;
};

// Hands the puzzles to the pool in batches: of kBatchSize while the input
// flows; at a point where it may pause, the rest goes out too, so that what
// it gave is answered meanwhile. Throws std::bad_alloc, and then leaves the
// puzzles not handed over in `puzzles`.
bool DeliverPuzzles(SolvingPool& solver, std::vector<Puzzle>& puzzles, bool mayPause);

}  // namespace mirabon::cli
