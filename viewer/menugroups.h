#pragma once

#include <QList>

class QMenu;

// A window whose menu groups join the main window's menu bar while it is the active MDI child. The
// bar orders all groups by their group index: the main window's "Архив" (0), "Файл ВРК" (1),
// "Ремонт" (2) and "?" (100), and the window's own between them.
class MenuGroupsProvider {
public:
    struct Group {
        int Index = 0;
        QMenu* Menu = nullptr;
    };
    virtual ~MenuGroupsProvider() = default;
    virtual QList<Group> MenuGroups() const = 0;
};
