#pragma once

#include <QString>
#include <QStringList>

// Cuts what a streaming recorder sends into its "GetValues" replies, one per poll. A reply is a
// fixed number of items, each ended by ";", and the connection keeps no boundaries between them:
// replies that came while the window was busy arrive joined in one read, and one reply may arrive
// in two. A piece that can begin a reply is held and joined to the next read.
class ValueReplyFramer {
public:
    // Holds at most maxHeld characters from one read for the next.
    explicit ValueReplyFramer(qsizetype maxHeld);

    // The whole replies that one read's text completes, in order. A text whose items do not make
    // whole replies, with at most the beginning of a further one after them, is one broken reply
    // and gives none.
    QStringList Take(const QString& text, int itemsPerReply);
    // Forgets a piece held from an earlier read.
    void Reset() { Held.clear(); }
    // A read too large to take was dropped: the piece held from before it is forgotten, and the
    // text after it, which begins at no reply's beginning, gives replies again from its first item
    // that is a time stamp.
    void Drop();

private:
    bool Cut(const QString& text, int itemsPerReply, QStringList& replies);
    // The text from the first reply's time stamp on, once that stamp has come; until then an
    // unterminated piece that can begin one is held.
    bool Resynchronise(QString& text);

    qsizetype MaxHeld;
    QString Held;
    bool AfterDrop = false;
};
