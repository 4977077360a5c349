/*
 * Keeps an INI file as its lines, decoded from Windows-1251, and scans them on each lookup, so
 * edits through setValue stay visible to value at once. A section runs from its header to the next
 * header of any name; a key is found only inside that span. save encodes the lines again and ends
 * each one with the line ending found when the file was read.
 */
#include "inifile.h"

#include "cp1251.h"
#include "safesavefile.h"

#include <QFile>

namespace {

// Text after the closing bracket is ignored and the name is trimmed: "  [ Main ] ;x" gives "Main".
bool isSectionLine(const QString& line, QString* name = nullptr) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('['))) return false;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0) return false;
    if (name) *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

// The split is at the first '=', so "a = b=c" gives key "a" and value "b=c"; a line without '='
// holds no key.
bool keyOfLine(const QString& line, QString& key, QString* value = nullptr) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char(';'))) return false;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    key = line.left(eq).trimmed();
    if (value) *value = line.mid(eq + 1).trimmed();
    return true;
}

// As the Windows profile functions do, a value enclosed in a pair of quotes reads without them.
QString unquoted(const QString& value) {
    // A lone quote character, or two different quote characters at the ends, is returned
    // unchanged.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniFile::IniFile(QString path) : Path(std::move(path)) {
    QFile file(Path);
    // With nothing read, Lines stays empty, and save writes a new file.
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return;
    const qsizetype firstLf = bytes.indexOf('\n');
    // Only the first line feed is checked: "a\nb" switches to "\n", while one at the very start
    // keeps "\r\n".
    if (firstLf > 0 && bytes[firstLf - 1] != '\r') Eol = QStringLiteral("\n");
    QString text = Cp1251::toUnicode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Lines = text.split(QLatin1Char('\n'));
    // A final line break would leave an empty last line; without this step each save would add
    // another blank line.
    if (!Lines.isEmpty() && Lines.back().isEmpty()) Lines.removeLast();
}

// Only the first header matching the name counts; a later section of the same name is never read
// or written.
IniFile::Span IniFile::findSection(const QString& section) const {
    Span span;
    QString name;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        if (!isSectionLine(Lines[i], &name)) continue;
        if (span.Begin >= 0) {
            span.End = i;
            return span;
        }
        if (name.compare(section, Qt::CaseInsensitive) == 0) span.Begin = i;
    }
    if (span.Begin >= 0) span.End = Lines.size();
    return span;
}

qsizetype IniFile::findKey(const Span& span, const QString& key) const {
    QString lineKey;
    for (qsizetype i = span.Begin + 1; i < span.End; ++i)
        if (keyOfLine(Lines[i], lineKey) && lineKey.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const Span span = findSection(section);
    if (span.Begin < 0) return std::nullopt;
    const qsizetype at = findKey(span, key);
    if (at < 0) return std::nullopt;
    QString lineKey, value;
    keyOfLine(Lines[at], lineKey, &value);
    return unquoted(value);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    // The value is written as given, without quotes, and replaces the old line's spacing and
    // quotes.
    const QString line = key + QLatin1Char('=') + value;
    Span span = findSection(section);
    if (span.Begin < 0) {
        Lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        Lines.append(line);
        return;
    }
    const qsizetype at = findKey(span, key);
    if (at >= 0) {
        Lines[at] = line;
        return;
    }
    // After the section's last non-blank line, so that a blank line before the next section stays.
    qsizetype insertAt = span.End;
    // With lines "[S]", "a=1", "" and "[T]", the span ends at 3, the blank line moves the insert
    // to 2, and the new key follows "a=1".
    while (insertAt > span.Begin + 1 && Lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    Lines.insert(insertAt, line);
}

bool IniFile::save() const {
    SafeSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes;
    const QByteArray eol = Eol.toLatin1();
    for (const QString& line : Lines) {
        bytes += Cp1251::fromUnicode(line);
        bytes += eol;
    }
    // A short write cancels writing before Commit, so save reports failure.
    if (file.write(bytes) != bytes.size()) file.cancelWriting();
    return file.Commit();
}
