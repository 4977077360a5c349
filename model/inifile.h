#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A Windows INI file in the system ANSI code page. Every line, key and section that is not written
// stays as it stands; a written key is updated in place, or appended at the end of its section,
// which is created at the end of the file when missing. Sections and keys match without letter case.
class IniFile {
public:
    // A file that is missing or cannot be read reads as empty.
    explicit IniFile(QString path);

    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    // Replaces the file only once the new one is complete; false when it could not be written.
    bool save() const;

    const QString& path() const { return Path; }

private:
    struct Span {
        qsizetype Begin = -1; // the section's header line
        qsizetype End = -1;   // one past its last line
    };
    Span findSection(const QString& section) const;
    qsizetype findKey(const Span& span, const QString& key) const;

    QString Path;
    QStringList Lines;
    QString Eol = QStringLiteral("\r\n");
};
