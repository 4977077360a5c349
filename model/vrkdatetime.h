#pragma once

#include "vrkrecords.h"

#include <QByteArray>

// Texts of dates and times, their three-way comparisons (0 earlier, 1 equal, 2 later) and the
// conversions from time stamps and date-times (days since 30 December 1899, the fraction the time).

// Mode 1: "09 авг 2017"; any other mode: "09.08.2017". In the system ANSI code page.
QByteArray DateToText(const stcVRKDATE& date, uint8_t mode);
// "10:20:30"; the empty text for an absent time.
QByteArray TimeToText(const stcVRKTIME* time);

int CompareDate(const stcVRKDATE& a, const stcVRKDATE& b);
int CompareTime(const stcVRKTIME& a, const stcVRKTIME& b);
int CompareDateTime(const stcVRKDATE& dateA, const stcVRKTIME& timeA, const stcVRKDATE& dateB,
                    const stcVRKTIME& timeB);

// The day number of 30 December 1899, day 0 of the date-times.
constexpr int32_t DateTimeDayDelta = 693594;
constexpr int32_t MSecsPerDay = 86400000;

// A stamp whose milliseconds lie outside 0 to 86 399 999, or whose day number is below 1, is none.
// Inline, since the reader of operation files asks it for every record.
inline bool IsValidTimeStamp(const TTimeStamp& stamp) {
    return stamp.Time >= 0 && stamp.Time < MSecsPerDay && stamp.Date >= 1;
}
// Raises the conversion error for a stamp that is not valid.
double MakeDateTime(const TTimeStamp& stamp);
void TimeStampToDateAndTime(stcVRKDATE& date, stcVRKTIME& time, const TTimeStamp& stamp);
void DateTimeToDateAndTime(stcVRKDATE& date, stcVRKTIME& time, double dateTime);
void DateTimeToDate(double dateTime, stcVRKDATE& date);
void DateTimeToTime(double dateTime, stcVRKTIME& time);

// The day number (1 January 0001 is day 1) of a date of the proleptic Gregorian calendar, and back.
int64_t DayNumberFromCivil(int64_t year, unsigned month, unsigned day);
void CivilFromDayNumber(int64_t dayNumber, int64_t& year, unsigned& month, unsigned& day);
