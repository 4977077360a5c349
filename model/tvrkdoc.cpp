#include "tvrkdoc.h"

TVrkDoc::TVrkDoc() : FileName(QStringLiteral("Новый архив")) {}

TVrkDoc::~TVrkDoc() {
    Files.clear();
    Repairs.clear();
}
