#pragma once

#include <QTemporaryDir>

#include <memory>

class TfrmMain;

// The main window the dialogs reach through frmMain, with its settings in a temporary file and the
// start dialog switched off, waited for until its first archive exists.
class DialogHost {
public:
    DialogHost();
    ~DialogHost();
    bool Ready() const;

    QTemporaryDir Dir;
    std::unique_ptr<TfrmMain> Window;
};
