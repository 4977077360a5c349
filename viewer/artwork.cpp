/*
 * Draws the program's pictures with QPainter in fixed logical units: the icon in a 64-unit square
 * and the about scene in a 355 by 231 box, each scaled to the requested size, while the banner is
 * drawn directly at its given size. Each public function makes a transparent pixmap through
 * canvas, turns on antialiasing and calls the painters back to front, so later shapes cover
 * earlier ones. paintMast and paintTrace give the icon, banner and scene the same mast and
 * recording trace.
 */
#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace Artwork {

namespace {

const QColor Navy(0x25, 0x40, 0x61);
const QColor Steel(0xE4, 0xE9, 0xEE);
const QColor PipeYellow(0xF2, 0xB3, 0x3D);
const QColor Machinery(0x5C, 0x6B, 0x79);

// The pixmap holds size times pixelRatio device pixels but is painted in logical units, so 64 by
// 64 at ratio 2 is 128 by 128; it starts transparent so that the icon's rounded corners stay
// see-through.
QPixmap canvas(QSize size, qreal pixelRatio) {
    QPixmap pixmap(size * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPen line(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A lattice mast standing on the ground over the well, its legs leaning in to the crown.
void paintMast(QPainter& p, QPointF leftFoot, QPointF rightFoot, QPointF leftTop, QPointF rightTop,
               int braces, qreal width) {
    p.setPen(line(Steel, width));
    p.drawLine(leftFoot, leftTop);
    p.drawLine(rightFoot, rightTop);
    p.setPen(line(Steel, width * 0.5));
    // Draws zigzag bracing: brace i runs from the left leg at fraction i/braces to the right leg
    // one step higher, then back to the left leg at that height. With zero braces only the legs
    // are drawn.
    for (int i = 0; i < braces; ++i) {
        const qreal a = qreal(i) / braces;
        const qreal b = qreal(i + 1) / braces;
        const QPointF left = leftFoot + (leftTop - leftFoot) * a;
        const QPointF right = rightFoot + (rightTop - rightFoot) * b;
        const QPointF nextLeft = leftFoot + (leftTop - leftFoot) * b;
        p.drawLine(left, right);
        p.drawLine(right, nextLeft);
    }
}

// The icon in a 64 by 64 box: sky, ground with the well, the reel, the mast, the injector and the
// pipe running from the reel over the gooseneck down into the well.
void paintIcon(QPainter& p, bool detailed) {
    // Below 32 device pixels, lines are widened by 1.6 so that they survive the downscaling.
    const qreal thick = detailed ? 1.0 : 1.6;
    QPainterPath frame;
    frame.addRoundedRect(QRectF(2, 2, 60, 60), 11, 11);
    QLinearGradient sky(0, 2, 0, 46);
    sky.setColorAt(0, QColor(0x5A, 0x90, 0xC8));
    sky.setColorAt(1, Navy);
    p.fillPath(frame, sky);

    // Clips the ground, mast, reel and pipe to the rounded frame; the clip is lifted before the
    // outline is stroked, so the outline keeps its full width.
    p.save();
    p.setClipPath(frame);
    QLinearGradient ground(0, 44, 0, 64);
    ground.setColorAt(0, QColor(0x9A, 0x76, 0x50));
    ground.setColorAt(1, QColor(0x4E, 0x39, 0x25));
    p.fillRect(QRectF(0, 44, 64, 20), ground);
    p.fillRect(QRectF(29, 44, 6, 20), QColor(0x22, 0x19, 0x12));
    p.setPen(line(QColor(0xC7, 0xA7, 0x77), 1.2));
    p.drawLine(QPointF(0, 44.5), QPointF(64, 44.5));

    // The legs lean from the ground at x 22 and 42 to x 29.5 and 34.5 at y 12, centred on the well
    // at x 32.
    paintMast(p, {22, 44}, {42, 44}, {29.5, 12}, {34.5, 12}, detailed ? 5 : 0, 2.2 * thick);
    p.fillRect(QRectF(27.5, 9, 9, 3.5), Steel);

    // At the smallest sizes the reel and its arc would blur into the sky; the mast and the pipe
    // going down the well carry the picture alone.
    QPainterPath pipe(QPointF(32, 14));
    if (detailed) {
        p.setBrush(QColor(0x3C, 0x46, 0x50));
        p.setPen(line(Steel, 1.6));
        p.drawEllipse(QPointF(12, 37), 7, 7);
        p.setBrush(Steel);
        p.drawEllipse(QPointF(12, 37), 1.6, 1.6);
        // The reel's centre is at y 37 and its radius is 7, so the pipe leaves its top at y 30 and
        // curves over to the crown at x 32.
        pipe = QPainterPath(QPointF(12, 30));
        pipe.cubicTo(QPointF(13, 15), QPointF(28, 11), QPointF(32, 18));
    }
    pipe.lineTo(QPointF(32, 61));
    p.setBrush(Qt::NoBrush);
    p.setPen(line(PipeYellow, 2.6 * thick));
    p.drawPath(pipe);

    p.setBrush(Machinery);
    p.setPen(line(Steel, 1.0 * thick));
    p.drawRect(QRectF(27, 22, 10, 8));
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(line(QColor(0x16, 0x28, 0x3F), 1.5));
    p.drawPath(frame);
}

// A run into the well and out again as the depth channel records it, with a little noise.
qreal depthTrace(qreal t) {
    // Rises linearly from 0 to 1 by t 0.6 and returns to 0 at t 1, so t 0.3 and t 0.8 both give
    // 0.5; the two sines add at most 0.05 either way. Larger values plot lower on the screen.
    const qreal shape = t < 0.6 ? t / 0.6 : 1.0 - (t - 0.6) / 0.4;
    return shape + 0.03 * std::sin(t * 47.0) + 0.02 * std::sin(t * 113.0);
}

void paintTrace(QPainter& p, const QRectF& area, const QColor& colour, qreal width, qreal phase) {
    QPainterPath trace;
    constexpr int points = 120;
    // Uses 121 points so that the last one lands on the right edge; fmod wraps the shifted time,
    // so phase 0.3 at t 0.8 samples depthTrace at 0.1.
    for (int i = 0; i <= points; ++i) {
        const qreal t = qreal(i) / points;
        const QPointF at(area.left() + t * area.width(),
                         area.top() + depthTrace(std::fmod(t + phase, 1.0)) * area.height());
        if (i == 0)
            trace.moveTo(at);
        else
            trace.lineTo(at);
    }
    p.setPen(line(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trace);
}

void paintBanner(QPainter& p, const QSizeF& size) {
    QLinearGradient light(0, 0, size.width(), 0);
    light.setColorAt(0, Qt::white);
    light.setColorAt(0.5, QColor(0xF3, 0xF6, 0xFA));
    light.setColorAt(1, QColor(0xCC, 0xDA, 0xEA));
    p.fillRect(QRectF(QPointF(), size), light);
    // The trace fills the right 55% of the banner, from 30% to 80% of its height.
    const QRectF traceArea(size.width() * 0.45, size.height() * 0.3, size.width() * 0.55,
                           size.height() * 0.5);
    paintTrace(p, traceArea, QColor(0x8F, 0xAD, 0xCF, 170), 1.4, 0.0);
    p.fillRect(QRectF(0, size.height() - 2, size.width(), 2), Navy);
}

void paintSky(QPainter& p) {
    QLinearGradient sky(0, 0, 0, 150);
    sky.setColorAt(0, QColor(0x0B, 0x16, 0x26));
    sky.setColorAt(1, QColor(0x2E, 0x55, 0x82));
    p.fillRect(QRectF(0, 0, 355, 150), sky);

    // Draws a 4 by 7 grid over the chart, then two traces that differ in phase and in their
    // vertical inset.
    const QRectF chart(14, 14, 140, 52);
    p.setPen(line(QColor(255, 255, 255, 28), 0.8));
    for (int i = 0; i <= 4; ++i)
        p.drawLine(QPointF(chart.left(), chart.top() + i * chart.height() / 4),
                   QPointF(chart.right(), chart.top() + i * chart.height() / 4));
    for (int i = 0; i <= 7; ++i)
        p.drawLine(QPointF(chart.left() + i * chart.width() / 7, chart.top()),
                   QPointF(chart.left() + i * chart.width() / 7, chart.bottom()));
    paintTrace(p, chart.adjusted(0, 4, 0, -4), QColor(0x6E, 0xC6, 0xE8, 200), 1.3, 0.3);
    paintTrace(p, chart.adjusted(0, 2, 0, -2), QColor(0xF2, 0xB3, 0x3D, 220), 1.6, 0.0);
}

void paintGround(QPainter& p) {
    static constexpr std::array<QRgb, 4> strata{0x8A6A47, 0x735639, 0x5E452D, 0x4A3623};
    static constexpr std::array<qreal, 5> tops{150, 168, 188, 207, 231};
    // Each band is filled from its wavy top down to 231, and later bands cover earlier ones, so
    // each band shows only down to the next top.
    for (size_t i = 0; i < strata.size(); ++i) {
        QPainterPath band;
        band.moveTo(0, tops[i]);
        for (int x = 0; x <= 355; x += 5)
            band.lineTo(x, tops[i] + (i ? 2.0 * std::sin(x / 23.0 + i) : 0.0));
        band.lineTo(355, 231);
        band.lineTo(0, 231);
        band.closeSubpath();
        p.fillPath(band, QColor(strata[i]));
    }
    QLinearGradient fade(0, 200, 0, 231);
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(1, Qt::black);
    p.fillRect(QRectF(0, 200, 355, 31), fade);
    // The shaft at x 196 to 206 lies under the mast's crown, and the pipe follows its centre, x
    // 201, downwards.
    p.fillRect(QRectF(196, 150, 10, 81), QColor(0x1A, 0x13, 0x0D));
    p.setPen(line(QColor(0x9A, 0xA5, 0xB1), 1.0));
    p.drawLine(QPointF(196, 150), QPointF(196, 204));
    p.drawLine(QPointF(206, 150), QPointF(206, 204));
    p.setPen(line(QColor(0xB5, 0x93, 0x66), 1.5));
    p.drawLine(QPointF(0, 150), QPointF(355, 150));
}

void paintTruck(QPainter& p) {
    p.setPen(line(QColor(0x3A, 0x1A, 0x12), 1.0));
    p.setBrush(QColor(0xC8, 0x47, 0x2F));
    p.drawRect(QRectF(34, 122, 106, 20));
    p.setBrush(QColor(0xD9, 0x58, 0x3C));
    p.drawRoundedRect(QRectF(140, 118, 30, 24), 3, 3);
    p.setBrush(QColor(0x9C, 0xC3, 0xE0));
    p.drawRect(QRectF(150, 122, 15, 9));
    p.setPen(line(QColor(0x22, 0x22, 0x22), 2.0));
    p.drawLine(QPointF(34, 143), QPointF(170, 143));
    for (qreal x : {56.0, 86.0, 154.0}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1B, 0x1B, 0x1B));
        p.drawEllipse(QPointF(x, 145), 7, 7);
        p.setBrush(QColor(0x88, 0x88, 0x88));
        p.drawEllipse(QPointF(x, 145), 2.5, 2.5);
    }
}

void paintReel(QPainter& p) {
    p.setPen(line(Steel, 2.0));
    p.drawLine(QPointF(70, 122), QPointF(88, 100));
    p.drawLine(QPointF(106, 122), QPointF(88, 100));
    p.setBrush(QColor(0x2E, 0x3A, 0x46));
    p.drawEllipse(QPointF(88, 100), 24, 24);
    p.setBrush(Qt::NoBrush);
    for (qreal r : {20.0, 16.5, 13.0}) {
        p.setPen(line(PipeYellow, 2.2));
        p.drawEllipse(QPointF(88, 100), r, r);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Steel);
    p.drawEllipse(QPointF(88, 100), 4, 4);
}

void paintRig(QPainter& p) {
    paintMast(p, {180, 150}, {222, 150}, {196, 40}, {206, 40}, 7, 2.4);
    p.fillRect(QRectF(193, 34, 16, 7), Steel);

    // Starts at the reel's top (100 minus the radius of 24 gives 76), arcs over to the well's
    // centre line at x 201 and runs down to 226.
    QPainterPath pipe(QPointF(88, 76));
    pipe.cubicTo(QPointF(118, 38), QPointF(186, 48), QPointF(201, 82));
    pipe.lineTo(QPointF(201, 226));
    p.setBrush(Qt::NoBrush);
    p.setPen(line(PipeYellow, 2.6));
    p.drawPath(pipe);

    p.setPen(line(Steel, 1.2));
    p.setBrush(Machinery);
    p.drawRect(QRectF(191, 86, 20, 17));
    p.setBrush(QColor(0x7C, 0x8A, 0x97));
    p.drawRect(QRectF(193, 137, 16, 12));
    p.drawLine(QPointF(186, 143), QPointF(193, 143));
    p.drawLine(QPointF(209, 143), QPointF(216, 143));
}

} // namespace

QPixmap Banner(QSize size, qreal pixelRatio) {
    QPixmap pixmap = canvas(size, pixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paintBanner(p, size);
    return pixmap;
}

QPixmap Icon(int side, qreal pixelRatio) {
    QPixmap pixmap = canvas(QSize(side, side), pixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scales the 64-unit drawing to side; the level of detail depends on device pixels, so side 16
    // at ratio 2 (32) is detailed and side 24 at ratio 1 is not.
    p.scale(side / 64.0, side / 64.0);
    paintIcon(p, side * pixelRatio >= 32);
    return pixmap;
}

QPixmap AboutPicture(QSize size, qreal pixelRatio) {
    QPixmap pixmap = canvas(size, pixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Each axis is scaled on its own, so a size that is not in the 355 to 231 ratio stretches the
    // scene.
    p.scale(size.width() / 355.0, size.height() / 231.0);
    paintSky(p);
    paintGround(p);
    paintTruck(p);
    paintReel(p);
    paintRig(p);
    return pixmap;
}

QIcon AppIcon() {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(Icon(side));
    return icon;
}

} // namespace Artwork
