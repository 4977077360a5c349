/*
 * Creates a label bound to its recording; destruction clears that link.
 */
#include "tvrklabel.h"

TVrkLabel::TVrkLabel(TVrkFile* owner) : Owner(owner) {}

TVrkLabel::~TVrkLabel() {
    Owner = nullptr;
}
