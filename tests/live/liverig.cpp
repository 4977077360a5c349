/*
 * Sets up a document with one file, a listening recorder simulator and a message-box answerer,
 * then drives a record window over that file through its real controls. Channels and times are
 * stored into the file, the window is opened, the port is typed and Connect clicked, and the waits
 * poll until the window or the file reaches the wanted state.
 */
#include "liverig.h"

#include "channelscale.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

LiveRig::LiveRig() {
    auto file = std::make_unique<TVrkFile>(&Doc);
    file->DisplayName = QStringLiteral("15 мар 2021 12:00:00");
    File = file.get();
    Doc.Files.push_back(std::move(file));
    Sim.Listen();
    // Every box is recorded in Boxes and answered Ok; the destructor restores the previous
    // answerer.
    Previous = SetMessageBoxAnswerer([this](const MessageBoxRequest& request) {
        Boxes.append(request);
        return QMessageBox::Ok;
    });
}

LiveRig::~LiveRig() {
    // The window goes first, so boxes it raises while closing still reach this rig.
    Window.reset();
    SetMessageBoxAnswerer(Previous);
}

void LiveRig::StoreChannels(int samples) {
    for (const RecorderSim::Channel& source : Sim.Channels) {
        auto channel = std::make_unique<TVrkChannel>(File);
        channel->Name = source.Name;
        channel->Unit = source.Unit;
        channel->Id = source.Id.toInt();
        channel->Type = source.Type.toInt();
        channel->Scale = ChannelScale(channel->Type, channel->Id);
        for (int s = 0; s < samples; ++s)
            channel->Samples.push_back(100 + s);
        File->Channels.push_back(std::move(channel));
    }
    for (int s = 0; s < samples; ++s)
        File->Times.push_back({11, 0, uint8_t(s % 60)});
}

void LiveRig::Open(uint8_t mode) {
    Window = std::make_unique<TfrmRecord>(nullptr);
    Window->SetFile(File, mode);
    Window->tmrRequest->setInterval(PollMs);
    Window->show();
}

bool LiveRig::Connect(const QString& port) {
    // Only a null port uses the simulator's port; an empty text is typed as it is.
    Window->edPort->setText(port.isNull() ? QString::number(Sim.Port()) : port);
    QTest::mouseClick(Window->btnConnect, Qt::LeftButton);
    return QTest::qWaitFor([this] { return Window->aRecord->isEnabled() && Sim.Connected(); });
}

bool LiveRig::ClickRecord() {
    if (!Window->btnRecord->isEnabled()) return false;
    QTest::mouseClick(Window->btnRecord, Qt::LeftButton);
    return true;
}

bool LiveRig::WaitForSamples(int count) {
    return QTest::qWaitFor([this, count] { return File->SampleCount() >= count; });
}

QStringList RowTexts(const QAbstractItemView* view, int row) {
    QStringList texts;
    const QAbstractItemModel* model = view->model();
    for (int c = 0; c < model->columnCount(); ++c)
        texts.append(model->index(row, c).data().toString());
    return texts;
}
