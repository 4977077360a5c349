#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A recorder on the loopback interface: answers the command words from its table of channels, and
// answers wrongly on purpose where a test says so (other texts, late, in two pieces, not at all).
class RecorderSim : public QObject {
    Q_OBJECT
public:
    struct Channel {
        QString Name;
        QString Unit;
        QByteArray Id;
        QByteArray Type;
        QByteArray Value;
    };

    explicit RecorderSim(QObject* parent = nullptr);
    ~RecorderSim() override;

    // On 127.0.0.1; port 0 lets the system pick one.
    bool Listen(quint16 port = 0);
    quint16 Port() const;
    bool Connected() const;
    void CloseConnection();

    // The reply that the channel table gives to a command word, in the recorder's code page.
    QByteArray TableReply(const QByteArray& command) const;
    int RequestCount(const QByteArray& command) const;

    QList<Channel> Channels;
    QByteArray Stamp = "3169101794192533";
    // Replies in place of the table's, per command word.
    QHash<QByteArray, QByteArray> Replies;
    // Replies held back this many milliseconds.
    QHash<QByteArray, int> DelayMs;
    // Replies sent as two pieces some time apart.
    QSet<QByteArray> Split;
    // Replies held back and sent with the next reply to the same word, both in one write.
    QSet<QByteArray> Joined;
    // Replies to "GetValues" in place of the others, by the number of the poll (from 1): sent as
    // pieces, each piece its delay in milliseconds after the one before.
    struct Piece {
        int DelayMs;
        QByteArray Bytes;
    };
    QHash<int, QList<Piece>> ValuesInPieces;
    // Command words left without a reply.
    QSet<QByteArray> Silent;
    // Every command word received, in order; bytes that are no command word come as one entry.
    QList<QByteArray> Requests;
    // Runs before each "GetValues" is answered, so that a test can change the values per poll.
    std::function<void()> BeforeValues;
    int Connections = 0;

private:
    void Accept();
    void Read();
    void Answer(const QByteArray& command);
    void Write(const QByteArray& bytes);
    void WritePieces(QList<Piece> pieces);

    QTcpServer* Server;
    QPointer<QTcpSocket> Client;
    QByteArray Pending;
    QHash<QByteArray, QByteArray> HeldBack;
};

// The recorder's three channels of the scale examples: floating-point ones with ids 5 and 3 and an
// integer one, each reporting 12.345.
QList<RecorderSim::Channel> ExampleChannels();
