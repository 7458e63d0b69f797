#pragma once

#include <QList>
#include <QString>

// The check of a Vantor.ini before it ships: every line that the program would read otherwise than
// its writer meant, with the line and a fix. It reads the file as the program does and changes
// nothing.
namespace settings {

struct Problem
{
    QString file;
    int line = 0; // 0: the file as a whole
    QString message;
    QString fix;
};

// The problems of an INI file's text; file names it in them.
QList<Problem> CheckIniText(const QString& text, const QString& file);
// The same for a file on the disk; a file that can't be read is one problem.
QList<Problem> CheckIniFile(const QString& path);

// "file:line: message (fix)", as the check prints it.
QString Describe(const Problem& problem);

} // namespace settings
