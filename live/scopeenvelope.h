#pragma once

#include <vector>

class QCPGraph;

// A live chart channel's curve over the whole recording in bounded size: the samples in buckets of
// equal length, each drawn through its lowest and highest value at their own sample positions. The
// buckets double in length whenever there are too many, so that a repaint after a long shift costs
// what it costs after a short one, and the curve still passes through every extreme.
class ScopeEnvelope {
public:
    explicit ScopeEnvelope(QCPGraph* graph, int maxBuckets = DefaultMaxBuckets);

    // The value of the next sample, at the X position of its sample index.
    void Append(double value);
    int Count() const { return Samples; }
    int BucketLength() const { return Span; }

    // Enough buckets for two to each pixel column of a wide screen.
    static constexpr int DefaultMaxBuckets = 4096;

private:
    struct Bucket {
        int MinAt;
        int MaxAt;
        double Min;
        double Max;
    };

    void Publish(const Bucket& bucket) const;
    void Coarsen();

    QCPGraph* Graph;
    std::vector<Bucket> Buckets;
    int MaxBuckets;
    int Span = 1;
    int Samples = 0;
};
