#pragma once

#include "messagebox.h"
#include "recordersim.h"
#include "tfrmrecord.h"
#include "tvrkdoc.h"

#include <QList>
#include <QStringList>

#include <memory>

class QAbstractItemView;

// A live window on a recording of its own archive, shown on screen, a recorder simulator on the
// loopback interface for it to talk to, and every message box answered with OK and kept.
class LiveRig {
public:
    // The interval the rig's windows poll at, so that a test needs not wait a second per record.
    static constexpr int PollMs = 100;

    LiveRig();
    ~LiveRig();
    LiveRig(const LiveRig&) = delete;
    LiveRig& operator=(const LiveRig&) = delete;

    // Gives the recording the simulator's channels, as a recording made from it earlier holds them,
    // with the given number of stored samples.
    void StoreChannels(int samples);
    void Open(uint8_t mode);
    // Connects to the simulator (or the given port text) and waits for the connection.
    bool Connect(const QString& port = QString());
    bool ClickRecord();
    bool WaitForSamples(int count);

    TVrkDoc Doc;
    TVrkFile* File;
    RecorderSim Sim;
    std::unique_ptr<TfrmRecord> Window;
    QList<MessageBoxRequest> Boxes;

private:
    MessageBoxAnswerer Previous;
};

// The texts of every cell of a view's row.
QStringList RowTexts(const QAbstractItemView* view, int row);
