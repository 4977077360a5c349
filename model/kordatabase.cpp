#include "kordatabase.h"

#include "vrkdatetime.h"
#include "vrkerror.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <array>
#include <cmath>

namespace {

// Red, green, blue, navy, lime, gray, silver, purple, olive, teal, yellow.
constexpr std::array<uint32_t, 11> Palette = {0x0000FF, 0x008000, 0xFF0000, 0x800000, 0x00FF00, 0x808080,
                                              0xC0C0C0, 0x800080, 0x008080, 0x808000, 0x00FFFF};

// Whether the database holds the table as a plain table of stored rows. A view, a virtual table or a
// column computed as it is read could make a file of a few hundred bytes produce rows or texts without
// bound; the reader reads none of them, as if the table were missing.
bool holdsPlainTable(sqlite3* db, const char* table) {
    static const char* const checks[] = {
        "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
        "AND rootpage > 0 AND ltrim(sql) NOT LIKE 'CREATE VIRTUAL %';",
        "SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM pragma_table_xinfo(?1, 'main') WHERE hidden = 2);",
    };
    for (const char* check : checks) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, check, -1, &statement, nullptr) != SQLITE_OK) return false;
        sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
        const bool found = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
        if (!found) return false;
    }
    return true;
}

// One statement on a table, on a connection of its own, which ends with the statement, also when a
// row's handling throws.
class Query {
public:
    Query(KorDataBase& base, const char* table, const QByteArray& sql) : Base(base) {
        Opened = Base.Open();
        if (Opened && holdsPlainTable(Base.Db, table) &&
            sqlite3_prepare_v2(Base.Db, sql.constData(), -1, &Statement, nullptr) != SQLITE_OK)
            Statement = nullptr;
    }
    ~Query() {
        if (Statement) sqlite3_finalize(Statement);
        Base.Close();
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool opened() const { return Opened; }
    bool prepared() const { return Statement != nullptr; }
    bool next() { return Statement && sqlite3_step(Statement) == SQLITE_ROW; }
    // A NULL column reads as the empty text.
    QByteArray text(int column) const {
        const unsigned char* value = sqlite3_column_text(Statement, column);
        return value ? QByteArray(reinterpret_cast<const char*>(value)) : QByteArray();
    }

private:
    KorDataBase& Base;
    sqlite3_stmt* Statement = nullptr;
    bool Opened = false;
};

// A field of one or two decimal digits, or of exactly four when wide.
bool readField(const QByteArray& text, qsizetype& pos, bool wide, int& value) {
    const qsizetype start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < (wide ? 4 : 2))
        value = value * 10 + (text[pos++] - '0');
    const qsizetype digits = pos - start;
    const bool atDigit = pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
    return !atDigit && (wide ? digits == 4 : digits >= 1);
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// "d.m.yyyy" with one- or two-digit day and month and a four-digit year, blanks allowed around it;
// the days since 30 December 1899.
bool parseDate(const QByteArray& source, int64_t& days) {
    const QByteArray text = source.trimmed();
    qsizetype pos = 0;
    int day, month, year;
    if (!readField(text, pos, false, day) || pos >= text.size() || text[pos++] != '.') return false;
    if (!readField(text, pos, false, month) || pos >= text.size() || text[pos++] != '.') return false;
    if (!readField(text, pos, true, year) || pos != text.size()) return false;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
    days = DayNumberFromCivil(year, unsigned(month), unsigned(day)) - DateTimeDayDelta;
    return true;
}

// "h:n:s" or "h:n" with one- or two-digit fields, blanks allowed around it; the seconds of the day.
bool parseTime(const QByteArray& source, int& seconds) {
    const QByteArray text = source.trimmed();
    qsizetype pos = 0;
    int hour, minute, second = 0;
    if (!readField(text, pos, false, hour) || pos >= text.size() || text[pos++] != ':') return false;
    if (!readField(text, pos, false, minute)) return false;
    if (pos < text.size() && (text[pos++] != ':' || !readField(text, pos, false, second))) return false;
    if (pos != text.size() || hour > 23 || minute > 59 || second > 59) return false;
    seconds = hour * 3600 + minute * 60 + second;
    return true;
}

// A decimal number with a full stop; anything else, infinities and NaN included, is no number.
double valueFromText(const QByteArray& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// The column of table data that the alias names, as a quoted identifier; qualified by the table, so that
// SQLite never takes a missing column's name for a string literal.
QByteArray channelQuery(const QByteArray& alias) {
    QByteArray quoted = alias;
    quoted.replace('"', "\"\"");
    return "SELECT data.\"" + quoted + "\" FROM data;";
}

} // namespace

uint32_t ChannelColor(int index) {
    return Palette[unsigned(index) % Palette.size()];
}

KorDataBase::KorDataBase() = default;

KorDataBase::~KorDataBase() {
    Close();
    Clear();
}

bool KorDataBase::Load(const QString& path) {
    Clear();
    Close();
    FileName = path;
    if (!Open()) return false;
    Close();
    LoadChannels();
    LoadPoints();
    LoadAllChannelData();
    LoadLog();
    return true;
}

int32_t KorDataBase::Count(int kind) const {
    switch (kind) {
    case 0:
        return int32_t(Points.size());
    case 1:
        return int32_t(Channels.size());
    case 2:
        return int32_t(Log.size());
    default:
        return 0;
    }
}

stc_channel* KorDataBase::GetChannel(int index) const {
    return unsigned(index) < Channels.size() ? Channels[unsigned(index)].get() : nullptr;
}

stc_channel* KorDataBase::FindChannel(const QByteArray& alias) const {
    for (const auto& channel : Channels)
        if (channel->alias == alias) return channel.get();
    return nullptr;
}

double KorDataBase::GetPointDateTime(int index) const {
    return index >= 0 && size_t(index) < Points.size() ? Points[size_t(index)]->dateTime : 0.0;
}

void KorDataBase::Clear() {
    Channels.clear();
    Points.clear();
    Log.clear();
    FileName.clear();
}

bool KorDataBase::Open() {
    // Only an existing file is a database to read; a folder or a missing path is none.
    if (!QFileInfo(FileName).isFile()) return false;
    // A connection still held from a caller's own Open would otherwise be lost.
    Close();
    // Read-only: the reader never writes, so neither may a file it reads make it write.
    if (sqlite3_open_v2(FileName.toUtf8().constData(), &Db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        return true;
    Close();
    return false;
}

void KorDataBase::Close() {
    if (!Db) return;
    sqlite3_close(Db);
    Db = nullptr;
}

void KorDataBase::LoadChannels() {
    Query query(*this, "inf", "SELECT alias, name, unit FROM inf;");
    while (query.next()) {
        auto channel = std::make_unique<stc_channel>();
        channel->alias = query.text(0);
        channel->name = query.text(1);
        channel->unit = query.text(2);
        channel->unitShown = channel->unit;
        channel->color = ChannelColor(int(Channels.size()));
        Channels.push_back(std::move(channel));
    }
}

void KorDataBase::LoadPoints() {
    Points.clear();
    bool opened;
    {
        Query query(*this, "data", "SELECT date,time FROM data;");
        opened = query.opened();
        while (query.next()) {
            auto point = std::make_unique<stc_point>();
            point->date = query.text(0);
            point->time = query.text(1);
            Points.push_back(std::move(point));
        }
    }
    if (opened) ComputePointTimes();
}

void KorDataBase::ComputePointTimes() {
    for (const auto& point : Points) {
        int64_t days;
        int seconds;
        if (!parseDate(point->date, days))
            throw VrkError(QStringLiteral("Файл базы данных \"%1\": текст \"%2\" не является датой.")
                               .arg(QDir::toNativeSeparators(FileName), QString::fromUtf8(point->date)));
        if (!parseTime(point->time, seconds))
            throw VrkError(QStringLiteral("Файл базы данных \"%1\": текст \"%2\" не является временем.")
                               .arg(QDir::toNativeSeparators(FileName), QString::fromUtf8(point->time)));
        point->dateTime = double(days) + double(seconds) / 86400.0;
        point->sortKey = int64_t(std::trunc(point->dateTime)) * 100000 + seconds;
    }
}

void KorDataBase::LoadAllChannelData() {
    for (const auto& channel : Channels)
        LoadChannelData(channel->alias, channel->unitShown);
}

void KorDataBase::LoadChannelData(const QByteArray& alias, const QByteArray& unit) {
    stc_channel* channel = FindChannel(alias);
    if (!channel) return;
    channel->values.reset();
    channel->unit = unit;
    Query query(*this, "data", channelQuery(alias));
    if (!query.prepared()) return;
    std::vector<double> values(Points.size(), 0.0);
    for (size_t i = 0; i < values.size() && query.next(); ++i)
        values[i] = valueFromText(query.text(0));
    channel->values = std::move(values);
}

void KorDataBase::LoadLog() {
    Query query(*this, "log", "SELECT date, time, text FROM log;");
    while (query.next()) {
        auto line = std::make_unique<stc_log>();
        line->date = query.text(0);
        line->time = query.text(1);
        line->text = query.text(2);
        Log.push_back(std::move(line));
    }
}
