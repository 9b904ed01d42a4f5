#pragma once

#include "gui/filedialogs.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

// The program's file dialogs answered with the names the officer would choose, one per dialog in turn
// (an empty name, as Cancel, once they are used up); each request is kept for the test to look at. The
// desktop's own file dialog is no window of the program's, so no key can reach it.
class ScriptedFileDialogs : public FileDialogUi {
public:
    // The answers of the dialogs that choose one file.
    std::deque<QString> names;
    // The answers of the dialogs that choose several files at once, one list per dialog.
    std::deque<QStringList> nameLists;
    std::vector<TFileDialogRequest> requests;

    QString ChooseFile(const TFileDialogRequest& request) override
    {
        requests.push_back(request);
        if (names.empty())
            return QString();
        QString name = names.front();
        names.pop_front();
        return name;
    }
    QStringList ChooseFiles(const TFileDialogRequest& request) override
    {
        requests.push_back(request);
        if (nameLists.empty())
            return QStringList();
        QStringList chosen = nameLists.front();
        nameLists.pop_front();
        return chosen;
    }
};
