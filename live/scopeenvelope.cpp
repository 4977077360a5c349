/*
 * Append places each sample in the last bucket or opens a new one, then publishes that bucket's
 * lowest and highest points to the graph. When the bucket count passes MaxBuckets, Coarsen merges
 * neighbouring pairs, doubles Span and redraws every bucket. Bucket k covers samples k × Span to
 * (k + 1) × Span - 1.
 */
#include "scopeenvelope.h"

#include <qcustomplot.h>

#include <algorithm>

ScopeEnvelope::ScopeEnvelope(QCPGraph* graph, int maxBuckets) : Graph(graph), MaxBuckets(maxBuckets) {}

void ScopeEnvelope::Append(double value) {
    const int index = Samples++;
    // A new bucket opens once the index passes the last bucket's range. With Span 2 and three
    // buckets, the last covers 4..5, and index 6 gives 6 - 4 = 2 ≥ 2.
    if (Buckets.empty() || index - (int(Buckets.size()) - 1) * Span >= Span) {
        Buckets.push_back({index, index, value, value});
        if (int(Buckets.size()) > MaxBuckets) {
            // Coarsen redraws every bucket, the new one included, so there is nothing left to
            // publish.
            Coarsen();
            return;
        }
    } else {
        Bucket& last = Buckets.back();
        // A sample that sets a new extreme moves that extreme's position to its own index.
        if (value < last.Min) last = {index, last.MaxAt, value, last.Max};
        if (value > last.Max) last = {last.MinAt, index, last.Min, value};
        // The last bucket's points are redrawn from its start.
        Graph->data()->removeAfter((int(Buckets.size()) - 1) * Span - 0.5);
    }
    Publish(Buckets.back());
}

void ScopeEnvelope::Publish(const Bucket& bucket) const {
    // The points go out in sample order, so their keys follow the graph's order. A bucket whose
    // extremes fall on one sample gives one point.
    const int first = std::min(bucket.MinAt, bucket.MaxAt);
    const int second = std::max(bucket.MinAt, bucket.MaxAt);
    Graph->addData(first, first == bucket.MinAt ? bucket.Min : bucket.Max);
    if (second != first) Graph->addData(second, second == bucket.MinAt ? bucket.Min : bucket.Max);
}

void ScopeEnvelope::Coarsen() {
    std::vector<Bucket> merged;
    merged.reserve(Buckets.size() / 2 + 1);
    // An odd count leaves the last bucket as it is; it then covers only half of the new Span.
    for (size_t i = 0; i < Buckets.size(); i += 2) {
        Bucket bucket = Buckets[i];
        if (i + 1 < Buckets.size()) {
            const Bucket& next = Buckets[i + 1];
            if (next.Min < bucket.Min) {
                bucket.Min = next.Min;
                bucket.MinAt = next.MinAt;
            }
            if (next.Max > bucket.Max) {
                bucket.Max = next.Max;
                bucket.MaxAt = next.MaxAt;
            }
        }
        merged.push_back(bucket);
    }
    Buckets.swap(merged);
    Span *= 2;
    Graph->data()->clear();
    for (const Bucket& bucket : Buckets)
        Publish(bucket);
}
