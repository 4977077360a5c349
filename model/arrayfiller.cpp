#include "arrayfiller.h"

#include <system_error>

namespace {

// An array smaller than this is filled on the spot: handing it over would cost more than it saves.
constexpr qsizetype SmallestJob = 16 * 1024;
// Fresh memory being filled at once, in bytes; an array above it is filled on the spot, and the
// bytes held aside for the fills stay below it too.
constexpr qsizetype PendingBudget = 4 * 1024 * 1024;

} // namespace

ArrayFiller::ArrayFiller(int threads) : Threads(threads) {}

ArrayFiller::~ArrayFiller() {
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Queued.notify_all();
    for (std::thread& worker : Workers)
        worker.join();
}

void ArrayFiller::Post(QByteArrayView bytes, qsizetype touched, Fill fill) {
    if (Threads < 2 || touched < SmallestJob || touched > PendingBudget || !startWorkers()) {
        fill(bytes.data(), bytes.size());
        return;
    }
    Job job{std::move(fill), {}, touched};
    {
        std::unique_lock lock(Mutex);
        if (Pending > 0 && Pending + touched > PendingBudget) {
            // The jobs held back for a batch must be under way before the caller waits for them.
            Queued.notify_all();
            Done.wait(lock, [&] { return Error || Pending == 0 || Pending + touched <= PendingBudget; });
        }
        if (Error) std::rethrow_exception(Error);
        Pending += touched;
        if (!Spare.empty()) {
            job.Bytes = std::move(Spare.back());
            Spare.pop_back();
            SpareBytes -= qsizetype(job.Bytes.capacity());
        }
    }
    job.Bytes.assign(bytes.begin(), bytes.end());
    bool batch = false;
    {
        std::lock_guard lock(Mutex);
        Jobs.push_back(std::move(job));
        batch = Jobs.size() >= Workers.size();
    }
    // Waking a worker costs a system call; one wakes them all for a batch of jobs instead of one each.
    if (batch) Queued.notify_all();
}

void ArrayFiller::Wait() {
    std::unique_lock lock(Mutex);
    Queued.notify_all();
    Done.wait(lock, [&] { return Jobs.empty() && Busy == 0; });
    if (Error) std::rethrow_exception(Error);
}

// The workers start with the first array worth handing over, so that a small archive needs none.
bool ArrayFiller::startWorkers() {
    if (!Workers.empty()) return true;
    try {
        for (int t = 0; t < Threads; ++t)
            Workers.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // With fewer threads than asked the filler still works; with none it fills on the spot.
    }
    if (Workers.empty()) Threads = 1;
    return !Workers.empty();
}

void ArrayFiller::work() {
    std::unique_lock lock(Mutex);
    for (;;) {
        Queued.wait(lock, [&] { return Stopping || !Jobs.empty(); });
        if (Jobs.empty()) return;
        Job job = std::move(Jobs.front());
        Jobs.pop_front();
        ++Busy;
        lock.unlock();
        std::exception_ptr error;
        try {
            job.Run(job.Bytes.data(), qsizetype(job.Bytes.size()));
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        --Busy;
        Pending -= job.Touched;
        if (error && !Error) Error = error;
        // Kept for the next array, since fresh memory for each would be touched on the caller's
        // thread; no more of it than the fills may have under way.
        if (SpareBytes + qsizetype(job.Bytes.capacity()) <= PendingBudget) {
            SpareBytes += qsizetype(job.Bytes.capacity());
            Spare.push_back(std::move(job.Bytes));
        }
        Done.notify_all();
    }
}
