#include "tvrkfile.h"

bool TVrkFile::LoadOperationFile(const QString&) {
    return false;
}
bool TVrkFile::AppendFile(const QString&) {
    return false;
}
bool TVrkFile::LoadDatabaseFile(const QString&) {
    return false;
}
