#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

// One channel of an operation database: its row of table inf and its column of table data.
struct stc_channel {
    QByteArray alias;
    QByteArray name;
    QByteArray unit;
    QByteArray unitShown;
    uint32_t color = 0;
    // One value per point; absent until the values are loaded, and when the channel's column cannot be read.
    std::optional<std::vector<double>> values;
    uint8_t flag = 0;
};

// One sample time of table data.
struct stc_point {
    QByteArray date;
    QByteArray time;
    int64_t sortKey = 0;
    double dateTime = 0.0;
};

// One line of table log.
struct stc_log {
    QByteArray date;
    QByteArray time;
    QByteArray text;
};

// The colour (0x00BBGGRR) of the channel at a position of the channel list.
uint32_t ChannelColor(int index);

// Reads an operation database (an SQLite file with tables inf, data and log) into plain records of its
// channels with their values, its sample times and its log lines. It never writes to the database.
class KorDataBase {
public:
    KorDataBase();
    ~KorDataBase();
    KorDataBase(const KorDataBase&) = delete;
    KorDataBase& operator=(const KorDataBase&) = delete;

    // False only when the database cannot be opened. A date or time text that is neither raises VrkError,
    // and so does a table data whose rows cannot hold the values its channels would take.
    bool Load(const QString& path);
    // Kind 0 points, 1 channels, 2 log lines; any other kind 0.
    int32_t Count(int kind) const;
    stc_channel* GetChannel(int index) const;
    stc_channel* FindChannel(const QByteArray& alias) const;
    double GetPointDateTime(int index) const;

    // The steps of a load; every query step opens the database and closes it again.
    void Clear();
    bool Open();
    void Close();
    void LoadChannels();
    void LoadPoints();
    void ComputePointTimes();
    void LoadAllChannelData();
    void LoadChannelData(const QByteArray& alias, const QByteArray& unit);
    void LoadLog();

    std::vector<std::unique_ptr<stc_channel>> Channels;
    std::vector<std::unique_ptr<stc_point>> Points;
    std::vector<std::unique_ptr<stc_log>> Log;
    QString FileName;
    sqlite3* Db = nullptr;
};
