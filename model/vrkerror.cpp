#include "vrkerror.h"

VrkError::VrkError(QString message) : Message(std::move(message)), Utf8(Message.toStdString()) {}
