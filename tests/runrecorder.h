#ifndef RUNRECORDER_H
#define RUNRECORDER_H

#include "testfiles.h"

#include <QList>
#include <QStringList>

// Writes a stand-in program that appends the arguments of each of its runs to "<p_path>.runs"
// (one per line, each run ended by a line "--") and then runs p_body.
inline bool writeRunRecorder(const QString &p_path, const QByteArray &p_body = {})
{
    return writeExecutable(p_path, "#!/bin/sh\n"
                                   "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; "
                                   "echo --; } >> \"$0.runs\"\n" +
                                       p_body);
}

// Every run of a stand-in of writeRunRecorder(), in order, each as its list of arguments.
inline QList<QStringList> recordedRuns(const QString &p_program)
{
    QList<QStringList> runs;
    QStringList run;
    const QStringList lines =
        QString::fromUtf8(readFile(p_program + QStringLiteral(".runs"))).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line == QLatin1String("--")) {
            runs << run;
            run.clear();
        } else if (!line.isEmpty()) {
            run << line;
        }
    }
    return runs;
}

#endif // RUNRECORDER_H
