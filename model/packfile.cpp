#include "tvrkfile.h"

bool TVrkFile::LoadPackFile(const QString&) {
    return false;
}
