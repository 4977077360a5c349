#pragma once

#include <QByteArrayView>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Fills the arrays of an archive being opened (samples, times, dates) on worker threads. Opening a
// large archive is bound less by inflating it than by the first touch of the fresh memory its arrays
// take, which all cores do faster than one. The bytes an array is filled from are copied aside at
// once, so the caller may reuse them.
class ArrayFiller {
public:
    // Fills an array from the bytes it is given.
    using Fill = std::function<void(const char* bytes, qsizetype size)>;

    // With fewer than two threads every array is filled on the spot.
    explicit ArrayFiller(int threads);
    // Waits for the fills under way.
    ~ArrayFiller();
    ArrayFiller(const ArrayFiller&) = delete;
    ArrayFiller& operator=(const ArrayFiller&) = delete;

    // Runs fill on the bytes, now or on a worker before Wait returns; touched is how much fresh memory
    // the fill writes. What fill writes stays alive and untouched by the caller until Wait returns.
    void Post(QByteArrayView bytes, qsizetype touched, Fill fill);
    // Waits for every fill; raises what a fill raised (a failed allocation).
    void Wait();

private:
    struct Job {
        Fill Run;
        std::vector<char> Bytes;
        qsizetype Touched = 0;
    };

    bool startWorkers();
    void work();

    int Threads;
    std::vector<std::thread> Workers;
    std::mutex Mutex;
    std::condition_variable Queued;
    std::condition_variable Done;
    std::deque<Job> Jobs;
    std::vector<std::vector<char>> Spare;
    int Busy = 0;
    qsizetype Pending = 0;
    qsizetype SpareBytes = 0;
    bool Stopping = false;
    std::exception_ptr Error;
};
