/*
 * Creates a report page bound to its recording; destruction clears that link.
 */
#include "tvrkreportpage.h"

TVrkReportPage::TVrkReportPage(TVrkFile* owner) : Owner(owner) {}

TVrkReportPage::~TVrkReportPage() {
    Owner = nullptr;
}
