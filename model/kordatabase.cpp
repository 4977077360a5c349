#include "kordatabase.h"

#include "vrkdatetime.h"
#include "vrkerror.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

#include <algorithm>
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

// A connection of one query step, which ends with the step, also when a row's handling throws.
class Connection {
public:
    explicit Connection(KorDataBase& base) : Base(base), Opened(base.Open()) {}
    ~Connection() { Base.Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool opened() const { return Opened; }
    // The connection, when it is open and the database holds the table as a plain table.
    sqlite3* reading(const char* table) const {
        return Opened && holdsPlainTable(Base.Db, table) ? Base.Db : nullptr;
    }

private:
    KorDataBase& Base;
    bool Opened;
};

// One statement, prepared only when there is a connection to prepare it on.
class Statement {
public:
    Statement(sqlite3* db, const QByteArray& sql) {
        if (db && sqlite3_prepare_v2(db, sql.constData(), -1, &Handle, nullptr) != SQLITE_OK)
            Handle = nullptr;
    }
    ~Statement() {
        if (Handle) sqlite3_finalize(Handle);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return Handle != nullptr; }
    bool next() { return Handle && sqlite3_step(Handle) == SQLITE_ROW; }
    // A NULL column reads as the empty text.
    QByteArray text(int column) const {
        const unsigned char* value = sqlite3_column_text(Handle, column);
        return value ? QByteArray(reinterpret_cast<const char*>(value)) : QByteArray();
    }

private:
    sqlite3_stmt* Handle = nullptr;
};

// One statement on a table, on a connection of its own; the statement is finalized before the connection
// closes.
class Query {
public:
    Query(KorDataBase& base, const char* table, const QByteArray& sql)
        : Link(base), Rows(Link.reading(table), sql) {}

    bool opened() const { return Link.opened(); }
    bool next() { return Rows.next(); }
    QByteArray text(int column) const { return Rows.text(column); }

private:
    Connection Link;
    Statement Rows;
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

// The columns of table data that the aliases name, as quoted identifiers; qualified by the table, so that
// SQLite never takes a missing column's name for a string literal.
QByteArray channelQuery(const std::vector<stc_channel*>& channels) {
    QByteArray columns;
    for (const stc_channel* channel : channels) {
        QByteArray quoted = channel->alias;
        quoted.replace('"', "\"\"");
        columns += (columns.isEmpty() ? "data.\"" : ", data.\"") + quoted + '"';
    }
    return "SELECT " + columns + " FROM data;";
}

int64_t pragmaValue(sqlite3* db, const char* sql) {
    Statement pragma(db, sql);
    return pragma.next() ? pragma.text(0).toLongLong() : 0;
}

// Every value a row holds takes at least a byte of the database, so a database with fewer bytes than the
// values would fill is no table of values but one that declares columns its rows do not hold; filling
// them all with zeros would take memory the file cannot justify.
void checkRoomForValues(const KorDataBase& base, sqlite3* db, size_t channels) {
    const int64_t bytes = pragmaValue(db, "PRAGMA page_count;") * pragmaValue(db, "PRAGMA page_size;");
    if (channels == 0 || base.Points.size() <= size_t(bytes) / channels) return;
    throw VrkError(QStringLiteral("Файл базы данных \"%1\" поврежден: в его %2 байтах нет места для "
                                  "значений %3 каналов в %4 точках.")
                       .arg(QDir::toNativeSeparators(base.FileName))
                       .arg(bytes)
                       .arg(channels)
                       .arg(base.Points.size()));
}

// Reads the values of the channels whose columns make one statement, in one pass over table data.
void readColumns(KorDataBase& base, sqlite3* db, const std::vector<stc_channel*>& channels) {
    Statement query(db, channelQuery(channels));
    if (!query.prepared()) return;
    for (stc_channel* channel : channels)
        channel->values.emplace(base.Points.size(), 0.0);
    for (size_t i = 0; i < base.Points.size() && query.next(); ++i)
        for (size_t column = 0; column < channels.size(); ++column)
            (*channels[column]->values)[i] = valueFromText(query.text(int(column)));
}

// Reads the values of the channels from one connection, reading table data once for all of them rather
// than once for each: only the channels whose column can be read are read, and as few statements as
// SQLite's limits on the columns and the length of one statement allow.
void readChannelValues(KorDataBase& base, const std::vector<stc_channel*>& channels) {
    Connection link(base);
    sqlite3* db = link.reading("data");
    if (!db) return;
    std::vector<stc_channel*> readable;
    for (stc_channel* channel : channels)
        if (Statement(db, channelQuery({channel})).prepared()) readable.push_back(channel);
    checkRoomForValues(base, db, readable.size());
    const size_t maxColumns = size_t(std::max(1, sqlite3_limit(db, SQLITE_LIMIT_COLUMN, -1)));
    const qsizetype maxLength = sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, -1);
    // An alias's quotes double in the statement; the rest of it is a few dozen bytes.
    constexpr qsizetype frame = 32;
    std::vector<stc_channel*> statement;
    qsizetype length = frame;
    for (stc_channel* channel : readable) {
        const qsizetype columnLength = 2 * channel->alias.size() + frame;
        if (!statement.empty() && (statement.size() == maxColumns || length + columnLength > maxLength)) {
            readColumns(base, db, statement);
            statement.clear();
            length = frame;
        }
        statement.push_back(channel);
        length += columnLength;
    }
    if (!statement.empty()) readColumns(base, db, statement);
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
    // Channels with equal aliases all load into the first of them, the last one's unit staying; each
    // column is read once.
    QHash<QByteArray, stc_channel*> firstByAlias;
    std::vector<stc_channel*> loaded;
    for (const auto& channel : Channels) {
        auto first = firstByAlias.find(channel->alias);
        if (first == firstByAlias.end()) {
            first = firstByAlias.insert(channel->alias, channel.get());
            loaded.push_back(channel.get());
        }
        (*first)->values.reset();
        (*first)->unit = channel->unitShown;
    }
    readChannelValues(*this, loaded);
}

void KorDataBase::LoadChannelData(const QByteArray& alias, const QByteArray& unit) {
    stc_channel* channel = FindChannel(alias);
    if (!channel) return;
    channel->values.reset();
    channel->unit = unit;
    readChannelValues(*this, {channel});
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
