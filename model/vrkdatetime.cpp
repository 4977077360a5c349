/*
 * Turns dates and times into code-page text, compares them field by field (0 earlier, 1 equal, 2
 * later), and converts time stamps and date-times into date and time records. A date-time is
 * rounded to whole milliseconds and split into a day number and the milliseconds of that day. The
 * day number then goes through the civil algorithms at the end, which count days with 1 January
 * 1970 as UnixEpochDayNumber. Values that cannot be split, and stamps that are not valid, raise
 * VrkError.
 */
#include "vrkdatetime.h"

#include "cp1251.h"
#include "vrkerror.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Indexed by Month - 1; DateToText shows "---" for a month outside 1 to 12 instead of reading past
// the table.
const char16_t* const MonthAbbreviations[12] = {u"янв", u"фев", u"мар", u"апр", u"мая", u"июн",
                                                u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};

// Day number of 1 January 1970, so that the civil algorithms can count from there.
constexpr int64_t UnixEpochDayNumber = 719163;

// 0 when a is smaller, 1 when equal, 2 when larger, the convention of every comparison here.
int compareField(unsigned a, unsigned b) {
    return a < b ? 0 : (a > b ? 2 : 1);
}

void setDate(stcVRKDATE& date, int64_t dayNumber) {
    // A day number of 0 or below gives a date with every field 0.
    if (dayNumber <= 0) {
        date = stcVRKDATE{};
        return;
    }
    int64_t year;
    unsigned month, day;
    CivilFromDayNumber(dayNumber, year, month, day);
    date.Year = uint16_t(year);
    date.Month = uint8_t(month);
    date.Day = uint8_t(day);
}

void setTime(stcVRKTIME& time, int64_t msOfDay) {
    // Milliseconds are truncated to whole seconds: 37 230 500 gives 37 230 s, that is 10:20:30.
    const int64_t seconds = msOfDay / 1000;
    time.Hour = uint8_t(seconds / 3600);
    time.Minute = uint8_t(seconds / 60 % 60);
    time.Second = uint8_t(seconds % 60);
}

// Splits a date-time into its day number and its milliseconds of the day, the time taken to the
// nearest millisecond first; before 30 December 1899 the fraction counts forward from midnight.
void splitDateTime(double dateTime, int64_t& dayNumber, int64_t& msOfDay) {
    const double ms = std::nearbyint(dateTime * MSecsPerDay);
    if (!std::isfinite(ms) || std::fabs(ms) > 9.0e18)
        throw VrkError(QStringLiteral("Значение %1 не является допустимой датой и временем.").arg(dateTime));
    const int64_t whole = int64_t(ms);
    // Division truncates toward zero, so -1.25 gives whole = -108 000 000, the day
    // DateTimeDayDelta - 1 (29 December 1899) and msOfDay 21 600 000, that is 06:00.
    dayNumber = DateTimeDayDelta + whole / MSecsPerDay;
    msOfDay = std::llabs(whole) % MSecsPerDay;
}

} // namespace

QByteArray DateToText(const stcVRKDATE& date, uint8_t mode) {
    QString text;
    if (mode == 1) {
        const QString month = date.Month >= 1 && date.Month <= 12
                                  ? QString::fromUtf16(MonthAbbreviations[date.Month - 1])
                                  : QStringLiteral("---");
        // The year is padded with blanks here and with zeros in the other form.
        text = QStringLiteral("%1 %2 %3")
                   .arg(int(date.Day), 2, 10, QLatin1Char('0'))
                   .arg(month)
                   .arg(int(date.Year), 4, 10, QLatin1Char(' '));
    } else {
        text = QStringLiteral("%1.%2.%3")
                   .arg(int(date.Day), 2, 10, QLatin1Char('0'))
                   .arg(int(date.Month), 2, 10, QLatin1Char('0'))
                   .arg(int(date.Year), 4, 10, QLatin1Char('0'));
    }
    return Cp1251::fromUnicode(text);
}

QByteArray TimeToText(const stcVRKTIME* time) {
    if (!time) return QByteArray();
    char text[16];
    // The precision .2 pads each field to two digits with zeros.
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", time->Hour, time->Minute, time->Second);
    return QByteArray(text);
}

int CompareDate(const stcVRKDATE& a, const stcVRKDATE& b) {
    if (a.Year != b.Year) return compareField(a.Year, b.Year);
    if (a.Month != b.Month) return compareField(a.Month, b.Month);
    return compareField(a.Day, b.Day);
}

int CompareTime(const stcVRKTIME& a, const stcVRKTIME& b) {
    if (a.Hour != b.Hour) return compareField(a.Hour, b.Hour);
    if (a.Minute != b.Minute) return compareField(a.Minute, b.Minute);
    return compareField(a.Second, b.Second);
}

int CompareDateTime(const stcVRKDATE& dateA, const stcVRKTIME& timeA, const stcVRKDATE& dateB,
                    const stcVRKTIME& timeB) {
    const int byDate = CompareDate(dateA, dateB);
    // The times decide only when the dates are equal.
    return byDate == 1 ? CompareTime(timeA, timeB) : byDate;
}

double MakeDateTime(const TTimeStamp& stamp) {
    if (!IsValidTimeStamp(stamp))
        throw VrkError(
            QStringLiteral("Недопустимая отметка времени: %1 мс, день %2.").arg(stamp.Time).arg(stamp.Date));
    const double days = double(int64_t(stamp.Date) - DateTimeDayDelta);
    const double fraction = double(stamp.Time) / MSecsPerDay;
    // The fraction is subtracted for days before day 0, the inverse of splitDateTime: day 693 593
    // with 21 600 000 ms gives -1.25.
    return days < 0 ? days - fraction : days + fraction;
}

void TimeStampToDateAndTime(stcVRKDATE& date, stcVRKTIME& time, const TTimeStamp& stamp) {
    // An invalid stamp is passed to MakeDateTime only for the error it raises, so the fields below
    // are never set from it.
    if (!IsValidTimeStamp(stamp)) MakeDateTime(stamp);
    // The stamp holds whole milliseconds, so decoding its date-time gives back exactly its own
    // day and time; they are taken from it directly.
    setDate(date, stamp.Date);
    setTime(time, stamp.Time);
}

void DateTimeToDateAndTime(stcVRKDATE& date, stcVRKTIME& time, double dateTime) {
    int64_t dayNumber, msOfDay;
    splitDateTime(dateTime, dayNumber, msOfDay);
    setDate(date, dayNumber);
    setTime(time, msOfDay);
}

// The whole date-time is split, so a value that cannot be split still raises; the time half is
// dropped.
void DateTimeToDate(double dateTime, stcVRKDATE& date) {
    stcVRKTIME unused;
    DateTimeToDateAndTime(date, unused, dateTime);
}

void DateTimeToTime(double dateTime, stcVRKTIME& time) {
    stcVRKDATE unused;
    DateTimeToDateAndTime(unused, time, dateTime);
}

// Civil date algorithms after H. Hinnant, counted in days from 1 January 1970.
int64_t DayNumberFromCivil(int64_t year, unsigned month, unsigned day) {
    // Counting the year from March puts the leap day last: January and February belong to the
    // previous year.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = unsigned(year - era * 400);
    const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1 January 1970 the sum before subtracting 719468 is exactly 719468, so the result is
    // UnixEpochDayNumber.
    return era * 146097 + int64_t(doe) - 719468 + UnixEpochDayNumber;
}

void CivilFromDayNumber(int64_t dayNumber, int64_t& year, unsigned& month, unsigned& day) {
    const int64_t z = dayNumber - UnixEpochDayNumber + 719468;
    // Subtracting 146 096 first makes the division round down for negative counts, like the era in
    // DayNumberFromCivil.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = int64_t(yoe) + era * 400 + (month <= 2);
}
