/*
 * A message-carrying exception whose what() text is the message in UTF-8.
 */
#include "vrkerror.h"

#include <QDir>

VrkError::VrkError(QString message) : Message(std::move(message)), Utf8(Message.toStdString()) {}

VrkError VrkError::naming(const QString& from, const QString& to) const {
    QString message = Message;
    message.replace(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
    // A path written with forward slashes is also replaced in that form.
    if (from != QDir::toNativeSeparators(from)) message.replace(from, to);
    return VrkError(message);
}
