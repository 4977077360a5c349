/*
 * Plays a recorder on a loopback TCP port for the live tests. Accept keeps a single client socket,
 * Read cuts the client's bytes into command words and logs each one in Requests, and Answer builds
 * the reply from the test's settings, falling back on TableReply. The public hashes and sets are
 * read only when an answer is made, so a test may change them while the window is connected. Every
 * reply leaves through Write, which drops it once the client is gone. Delayed, split and piecewise
 * replies are sent from single-shot timers, so they only go out while the event loop runs.
 */
#include "recordersim.h"

#include "cp1251.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// The words a request may begin with. Read tests every one of them, but at most one can match,
// since none is a prefix of another.
const QByteArray Commands[] = {"GetCount", "GetNames", "GetIds", "GetTypes", "GetUnits", "GetValues"};

// The gap in milliseconds between the two halves of a reply named in Split.
constexpr int SplitGapMs = 30;

} // namespace

QList<RecorderSim::Channel> ExampleChannels() {
    return {{QStringLiteral("Давление"), QStringLiteral("bar"), "5", "7", "12.345"},
            {QStringLiteral("Нагрузка"), QStringLiteral("тс"), "3", "7", "12.345"},
            {QStringLiteral("Счётчик"), QStringLiteral("  "), "1", "2", "12.345"}};
}

RecorderSim::RecorderSim(QObject* parent) : QObject(parent), Server(new QTcpServer(this)) {
    Channels = ExampleChannels();
    connect(Server, &QTcpServer::newConnection, this, &RecorderSim::Accept);
}

RecorderSim::~RecorderSim() {
    if (Client) Client->abort();
}

bool RecorderSim::Listen(quint16 port) {
    return Server->listen(QHostAddress::LocalHost, port);
}

quint16 RecorderSim::Port() const {
    return Server->serverPort();
}

bool RecorderSim::Connected() const {
    return Client && Client->state() == QAbstractSocket::ConnectedState;
}

void RecorderSim::CloseConnection() {
    if (Client) Client->disconnectFromHost();
}

// A new connection replaces the old one, which is aborted, and the old client's partial request is
// dropped. Client is a guarded pointer, so the deleteLater on disconnect leaves it null and
// Connected false.
void RecorderSim::Accept() {
    while (QTcpSocket* socket = Server->nextPendingConnection()) {
        if (Client) Client->abort();
        Client = socket;
        ++Connections;
        Pending.clear();
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, &RecorderSim::Read);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Requests carry no terminator; no command word begins another, so they are told apart by prefix.
void RecorderSim::Read() {
    // Bytes left over are kept in Pending only while they begin with a whole word. A fragment such
    // as "Get" alone, or bytes that are no command at all, is logged as one request and dropped
    // without an answer.
    Pending += Client->readAll();
    while (!Pending.isEmpty()) {
        const QByteArray* match = nullptr;
        for (const QByteArray& command : Commands)
            if (Pending.startsWith(command)) match = &command;
        if (!match) {
            Requests.append(Pending);
            Pending.clear();
            return;
        }
        // Requests is appended before Answer runs, so RequestCount inside Answer already counts
        // this request, and the first poll is number 1.
        Pending.remove(0, match->size());
        Requests.append(*match);
        Answer(*match);
    }
}

void RecorderSim::Answer(const QByteArray& command) {
    // Silent overrides every other setting. BeforeValues does not run for a silenced poll.
    if (Silent.contains(command)) return;
    if (command == "GetValues" && BeforeValues) BeforeValues();
    // A piecewise reply bypasses Replies, DelayMs, Split and Joined.
    if (command == "GetValues" && ValuesInPieces.contains(RequestCount(command))) {
        WritePieces(ValuesInPieces.value(RequestCount(command)));
        return;
    }
    // The reply is fixed here, before any delay, so a later change to Channels or Stamp does not
    // alter a reply that is waiting.
    const QByteArray reply = Replies.contains(command) ? Replies.value(command) : TableReply(command);
    const auto send = [this, command, reply] {
        // With Joined, each odd reply is held back and each even one goes out together with the
        // held one. After three polls, two replies have gone out in one write and the third is
        // still waiting.
        if (Joined.contains(command)) {
            if (!HeldBack.contains(command))
                HeldBack.insert(command, reply);
            else
                Write(HeldBack.take(command) + reply);
            return;
        }
        // A reply of one byte cannot be halved and goes out whole. A reply of 5 bytes goes out as
        // 2 bytes, then 3 bytes SplitGapMs later.
        if (!Split.contains(command) || reply.size() < 2) {
            Write(reply);
            return;
        }
        const qsizetype half = reply.size() / 2;
        Write(reply.left(half));
        QTimer::singleShot(SplitGapMs, this, [this, rest = reply.mid(half)] { Write(rest); });
    };
    // The delay applies before joining or splitting, so the halves of a delayed split reply leave
    // DelayMs and DelayMs + SplitGapMs after the request.
    const int delay = DelayMs.value(command, 0);
    if (delay > 0)
        QTimer::singleShot(delay, this, send);
    else
        send();
}

void RecorderSim::Write(const QByteArray& bytes) {
    if (Connected()) {
        Client->write(bytes);
        Client->flush();
    }
}

// Each piece's delay counts from the write of the piece before it, because the next timer only
// starts inside the previous callback. For {0, a}, {400, b}, a is written at once and b 400 ms
// later.
void RecorderSim::WritePieces(QList<Piece> pieces) {
    if (pieces.isEmpty()) return;
    const Piece first = pieces.takeFirst();
    QTimer::singleShot(first.DelayMs, this, [this, first, pieces] {
        Write(first.Bytes);
        WritePieces(pieces);
    });
}

QByteArray RecorderSim::TableReply(const QByteArray& command) const {
    // The count is a bare number with no separator. Every other reply ends each item with ';', and
    // GetValues puts the stamp first, e.g. "stamp;12.345;12.345;12.345;".
    if (command == "GetCount") return QByteArray::number(Channels.size());
    QByteArray reply;
    if (command == "GetValues") reply = Stamp + ';';
    for (const Channel& channel : Channels) {
        if (command == "GetNames") reply += Cp1251::fromUnicode(channel.Name);
        if (command == "GetUnits") reply += Cp1251::fromUnicode(channel.Unit);
        if (command == "GetIds") reply += channel.Id;
        if (command == "GetTypes") reply += channel.Type;
        if (command == "GetValues") reply += channel.Value;
        reply += ';';
    }
    return reply;
}

int RecorderSim::RequestCount(const QByteArray& command) const {
    return int(Requests.count(command));
}
