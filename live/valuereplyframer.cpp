#include "valuereplyframer.h"

#include "recordernumbers.h"
#include "vrkdatetime.h"

namespace {

bool IsStampItem(QStringView item) {
    return IsValidTimeStamp(SplitRecorderStamp(ReadRecorderInteger<int64_t>(item, 0)));
}

// A reply begins with its time stamp: a piece can begin one when its first item is a valid stamp,
// or, still unterminated, could become one (blanks, a sign, digits).
bool CanBeginReply(QStringView piece) {
    const qsizetype end = piece.indexOf(QLatin1Char(';'));
    if (end >= 0) return IsStampItem(piece.left(end));
    qsizetype i = 0;
    while (i < piece.size() && piece[i] == QLatin1Char(' '))
        ++i;
    if (i < piece.size() && (piece[i] == QLatin1Char('+') || piece[i] == QLatin1Char('-'))) ++i;
    for (; i < piece.size(); ++i)
        if (piece[i].unicode() < u'0' || piece[i].unicode() > u'9') return false;
    return true;
}

} // namespace

ValueReplyFramer::ValueReplyFramer(qsizetype maxHeld) : MaxHeld(maxHeld) {}

void ValueReplyFramer::Drop() {
    Held.clear();
    AfterDrop = true;
}

bool ValueReplyFramer::Resynchronise(QString& text) {
    const QString joined = Held + text;
    Held.clear();
    qsizetype start = 0;
    for (qsizetype end = joined.indexOf(QLatin1Char(';')); end >= 0;
         start = end + 1, end = joined.indexOf(QLatin1Char(';'), start)) {
        if (!IsStampItem(QStringView(joined).mid(start, end - start))) continue;
        AfterDrop = false;
        text = joined.mid(start);
        return true;
    }
    const QStringView rest = QStringView(joined).mid(start);
    if (CanBeginReply(rest) && rest.size() <= MaxHeld) Held = rest.toString();
    return false;
}

QStringList ValueReplyFramer::Take(const QString& read, int itemsPerReply) {
    QStringList replies;
    if (itemsPerReply <= 0) {
        Held.clear();
        return replies;
    }
    QString text = read;
    if (AfterDrop && !Resynchronise(text)) return replies;
    // A held piece that the new text does not complete was a broken reply of its own.
    if (!Held.isEmpty() && Held.size() + text.size() <= MaxHeld && Cut(Held + text, itemsPerReply, replies))
        return replies;
    if (!Cut(text, itemsPerReply, replies)) Held.clear();
    return replies;
}

bool ValueReplyFramer::Cut(const QString& text, int itemsPerReply, QStringList& replies) {
    replies.clear();
    qsizetype start = 0;
    int items = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char(';') || ++items < itemsPerReply) continue;
        replies.append(text.mid(start, i + 1 - start));
        start = i + 1;
        items = 0;
    }
    const QStringView rest = QStringView(text).mid(start);
    if (rest.isEmpty() || (CanBeginReply(rest) && rest.size() <= MaxHeld)) {
        Held = rest.toString();
        return true;
    }
    // Characters after the last item are dropped; whole items beyond the replies make the text one
    // reply with too many items.
    if (items == 0) {
        Held.clear();
        return true;
    }
    replies.clear();
    return false;
}
