/*
 * Creates a repair bound to its document and orders repairs by date and time.
 */
#include "tvrkrepair.h"

#include "vrkdatetime.h"

TVrkRepair::TVrkRepair(TVrkDoc* owner) : Owner(owner) {}

TVrkRepair::~TVrkRepair() {
    Owner = nullptr;
}

int TVrkRepair::CompareTo(const TVrkRepair& other) const {
    return CompareDateTime(Date, Time, other.Date, other.Time);
}
