/*
 * Lets QCPAxisTicker format each tick label as usual, then passes the label by reference to the
 * handler, which may replace it. Without a handler the default text stands.
 */
#include "recordtimeticker.h"

#include <utility>

RecordTimeTicker::RecordTimeTicker(LabelHandler handler) : Handler(std::move(handler)) {}

QString RecordTimeTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) {
    QString text = QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
    if (Handler) Handler(tick, text);
    return text;
}
