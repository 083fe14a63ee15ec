#include "signalprocessingtoolbox.h"

#include <QCoreApplication>
#include <QTextStream>

// Until the user interface is built, the program reports the engine's octave bands and exits.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM"));

    QTextStream out(stdout);
    out << "KESTRALUM: measurement engine only, no user interface in this build yet.\n";
    out << "Octave bands (Hz): lower / centre / upper / nominal\n";
    for (const auto &band : SignalProcessingToolbox::octaveBands(1, -5, 4))
        out << QString::asprintf("%9.2f %9.2f %9.2f %7.1f\n", band.lowerFrequency,
                                 band.centerFrequency, band.upperFrequency, band.nominalFrequency);
    return 0;
}
