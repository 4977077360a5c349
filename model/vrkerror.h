#pragma once

#include <QString>

#include <exception>
#include <string>

// The one error the program raises: a file that cannot be opened or written, damaged data, a value
// outside its domain. It carries a message for the user, in Russian, naming the file where there is one.
class VrkError : public std::exception {
public:
    explicit VrkError(QString message);

    const QString& message() const { return Message; }
    // The same error, naming the file at path `to` wherever it names the one at `from`.
    VrkError naming(const QString& from, const QString& to) const;
    const char* what() const noexcept override { return Utf8.c_str(); }

private:
    QString Message;
    std::string Utf8;
};
