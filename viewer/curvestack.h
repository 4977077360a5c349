#pragma once

#include "channelcurve.h"

#include <vector>

// The curves of one chart, which draw one after the other on the same layer, each over those before
// it. Dense curves fill much the same pixels, the more so the longer the recording, so the stack makes
// the traces of all of them at once, top curve first, and leaves out of each the pixels that a curve
// above it fills again: a chart fills each pixel of its curves about once however many overlap, and
// draws the same picture. The traces are made anew whenever a curve's look or the set of curves shown
// has changed. Window thread only.
class CurveStack {
public:
    // The trace of a curve of this stack for the chart as it now stands.
    const ChannelCurve::Trace& TraceOf(const ChannelCurve& curve);

private:
    void Make(const std::vector<const ChannelCurve*>& drawn, std::vector<ChannelCurve::Look> looks);

    std::vector<const ChannelCurve*> Drawn;
    std::vector<ChannelCurve::Look> Looks;
    std::vector<ChannelCurve::Trace> Traces;
    ChannelCurve::Trace Alone;
};
