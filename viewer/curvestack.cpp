/*
 * Builds the traces of all visible curves that share one stack and one layer together. It clips
 * each bar trace's fills so that pixels already filled by an opaque curve drawn later, and so
 * lying above it, are left out. Coverage records, per pixel column, the row runs filled so far.
 * TraceOf rebuilds the cached Drawn, Looks and Traces only when the list of curves or any of their
 * looks has changed, and otherwise returns the cached trace.
 */
#include "curvestack.h"

#include <algorithm>
#include <utility>

namespace {

// The rows of each pixel column that curves above fill, as sorted runs that neither overlap nor touch.
class Coverage {
public:
    // One column per pixel of area, indexed from Area.left(). Rects passed to Add and
    // AppendUncovered must lie inside area, because columns are indexed unchecked.
    explicit Coverage(const QRect& area) : Area(area), Columns(size_t(std::max(0, area.width()))) {}

    void Add(const QRect& rect) {
        // QRect's right() and bottom() are inclusive, so each run is an inclusive pair of rows.
        for (int x = rect.left(); x <= rect.right(); ++x)
            Insert(Columns[size_t(x - Area.left())], {rect.top(), rect.bottom()});
    }

    // What of rect no curve above fills, as rectangles; neighbouring columns left alike are one.
    void AppendUncovered(const QRect& rect, QVector<QRect>& out) const {
        // open holds the previous column's uncovered pieces, each still growing to the right.
        std::vector<QRect> open;
        std::vector<Rows> pieces;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            pieces.clear();
            int top = rect.top();
            for (const Rows& covered : Columns[size_t(x - Area.left())]) {
                // Runs are sorted, so those ending above top are skipped, and the first run
                // starting below the rect ends the scan.
                if (covered.second < top) continue;
                if (covered.first > rect.bottom()) break;
                // For rect rows 0..9 and covered runs {2,3} and {6,12}, the uncovered pieces are
                // {0,1} and {4,5}; top then becomes 13 and the scan stops.
                if (covered.first > top) pieces.push_back({top, covered.first - 1});
                top = covered.second + 1;
                if (top > rect.bottom()) break;
            }
            if (top <= rect.bottom()) pieces.push_back({top, rect.bottom()});
            // A column whose pieces match the open rectangles exactly only widens them. Any
            // difference flushes them to out and starts new one-pixel-wide ones at x.
            const bool alike =
                open.size() == pieces.size() &&
                std::equal(open.begin(), open.end(), pieces.begin(), [](const QRect& r, const Rows& p) {
                    return r.top() == p.first && r.bottom() == p.second;
                });
            if (alike) {
                for (QRect& r : open)
                    r.setRight(x);
                continue;
            }
            out.append(QVector<QRect>(open.begin(), open.end()));
            open.clear();
            for (const Rows& p : pieces)
                open.push_back(QRect(QPoint(x, p.first), QPoint(x, p.second)));
        }
        // Flushes the rectangles of the last run of columns.
        out.append(QVector<QRect>(open.begin(), open.end()));
    }

private:
    using Rows = std::pair<int, int>;

    // lower_bound finds the first run that overlaps rows or touches it. Each following run that
    // starts no later than rows.second + 1 is merged in. Inserting {3,5} into {0,2},{5,7},{10,12}
    // gives {0,7},{10,12}, which keeps runs from touching.
    static void Insert(std::vector<Rows>& runs, Rows rows) {
        auto at = std::lower_bound(runs.begin(), runs.end(), rows,
                                   [](const Rows& run, const Rows& r) { return run.second + 1 < r.first; });
        auto end = at;
        while (end != runs.end() && end->first <= rows.second + 1) {
            rows.first = std::min(rows.first, end->first);
            rows.second = std::max(rows.second, end->second);
            ++end;
        }
        at = runs.erase(at, end);
        runs.insert(at, rows);
    }

    QRect Area;
    std::vector<std::vector<Rows>> Columns;
};

} // namespace

// Layer children come in drawing order, so the last curve collected is the top one.
const ChannelCurve::Trace& CurveStack::TraceOf(const ChannelCurve& curve) {
    std::vector<const ChannelCurve*> drawn;
    std::vector<ChannelCurve::Look> looks;
    if (QCPLayer* layer = curve.layer()) {
        for (QCPLayerable* child : layer->children()) {
            const auto* other = dynamic_cast<const ChannelCurve*>(child);
            if (!other || other->Stack() != this || !other->realVisibility()) continue;
            drawn.push_back(other);
            looks.push_back(other->CurrentLook());
        }
    }
    // Both the curve list and their looks are compared, so a changed look also forces a rebuild.
    if (drawn != Drawn || looks != Looks) Make(drawn, std::move(looks));
    const auto at = std::find(Drawn.begin(), Drawn.end(), &curve);
    // The reference stays valid until the next rebuild, or until a later call overwrites Alone.
    if (at != Drawn.end()) return Traces[size_t(at - Drawn.begin())];
    // A curve with no layer, or one not collected, gets its own uncut trace.
    Alone = curve.MakeTrace();
    return Alone;
}

// Top curve first: what a curve fills counts against every curve under it, within what the chart
// lets it paint.
void CurveStack::Make(const std::vector<const ChannelCurve*>& drawn, std::vector<ChannelCurve::Look> looks) {
    Drawn = drawn;
    Looks = std::move(looks);
    Traces.assign(drawn.size(), ChannelCurve::Trace());
    for (size_t i = 0; i < drawn.size(); ++i)
        Traces[i] = drawn[i]->MakeTrace();
    // Covers the bounding rectangle of every painted area.
    QRect area;
    for (const ChannelCurve::Trace& trace : Traces)
        area |= trace.Painted;
    Coverage covered(area);
    for (size_t i = drawn.size(); i-- > 0;) {
        ChannelCurve::Trace& trace = Traces[i];
        // Traces that are not bars are neither cut nor counted as covering.
        if (!trace.Bars) continue;
        QVector<QRect> own;
        for (const QRect& fill : trace.Fills) {
            const QRect painted = fill & trace.Painted;
            if (!painted.isEmpty()) own.append(painted);
        }
        trace.Fills.clear();
        for (const QRect& fill : own)
            covered.AppendUncovered(fill, trace.Fills);
        // Only opaque curves hide what lies under them; others are still cut by curves above.
        if (drawn[i]->Opaque())
            for (const QRect& fill : own)
                covered.Add(fill);
    }
}
