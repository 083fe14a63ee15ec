#ifndef MEASUREMENTFILETEXTS_H
#define MEASUREMENTFILETEXTS_H

#include "engine/musiclevelresults.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QTest>
#include <QVariantList>

// Measurement files byte for byte, and the results they are made of, for the tests of the file's
// format and of the recorder that writes it.

// p_count times the same value.
inline QVariantList repeated(int p_count, const QVariant &p_value)
{
    QVariantList values;
    for (int i = 0; i < p_count; ++i)
        values.append(p_value);
    return values;
}

// A one-second result with the given time and fifteen-minute levels; the other levels and the
// one-minute band levels are fixed.
inline MusicLevelResults level(const QDateTime &p_time, double p_aSlow = 90, double p_cSlow = 95)
{
    MusicLevelResults r;
    r.dateTime = p_time;
    r.laeqSlow = p_aSlow;
    r.lceqSlow = p_cSlow;
    r.laeqMedium = 98.2;
    r.lceqMedium = 110.4;
    r.lzeqMedium = 111.05;
    r.bands.resize(10);
    r.bandLzMedium = {95.1, 96.2, 97.3, 98.4, 99.5, 100.6, 101.7, 102.8, 103.9, 104};
    return r;
}

// The French text in the other notation: decimal points and commas between fields.
inline QByteArray toC(QByteArray p_french)
{
    p_french.replace(',', '.');
    p_french.replace(';', ',');
    return p_french;
}

inline const QLocale French(QLocale::French, QLocale::France);

// Two recordings of the concert "Gala" on 7 March 2026 in one file, with the calibration of
// 1 March 2026 in use: constant rows, one value that single precision rounds up (1.115 gives
// 1.12) and negative C corrections.
inline const QByteArray TwoRecordingsFrench =
    "Reglages\n"
    "Etablissement;Le Z\xe9nith\n"
    "Configuration;Salle 1\n"
    "DeviceId;UMIK-1 7001234\n"
    "Concert;Gala\n"
    "TempsIntegration(min);15\n"
    "\n"
    "Resultats\n"
    "Date;07/03/2026\n"
    "\n"
    "Debut;21:00:00\n"
    "Fin;21:16:46\n"
    "LAeq;\n"
    ";Seuil;100\n"
    "Depassement;Nombre;1\n"
    ";Duree;00:00:45\n"
    "LCeq;\n"
    ";Seuil;99.5\n"
    "Depassement;Nombre;0\n"
    ";Duree;00:00:00\n"
    "NbLignes;1\n"
    "\n"
    "Date;07/03/2026\n"
    "\n"
    "Debut;20:00:01\n"
    "Fin;20:01:02\n"
    "LAeq;\n"
    ";Seuil;100\n"
    "Depassement;Nombre;0\n"
    ";Duree;00:00:00\n"
    "LCeq;\n"
    ";Seuil;99.5\n"
    "Depassement;Nombre;0\n"
    ";Duree;00:00:00\n"
    "NbLignes;1\n"
    "\n"
    "Correction\n"
    "Date;01/03/2026\n"
    "Heure;09:30:00\n"
    "Octave ( Hz );31;63;125;250;500;1000;2000;4000;8000;16000;LAeq;LCeq;\n"
    "Mesures salle ( dBA "
    ");80,00;80,00;80,00;80,00;80,00;80,00;80,00;80,00;80,00;80,00;90,00;0,00;\n"
    "Mesures console ( dBA );78,50;78,50;78,50;78,50;78,50;78,50;78,50;78,50;78,50;78,50;88,50;"
    "0,00;\n"
    "Correction appliquee ( dBA );1,12;1,50;1,50;1,50;1,50;1,50;1,50;1,50;1,50;1,50;1,50;0,00;\n"
    "Mesures salle ( dBC );90,25;90,25;90,25;90,25;90,25;90,25;90,25;90,25;90,25;90,25;0,00;"
    "100,25;\n"
    "Mesures console ( dBC );91,50;91,50;91,50;91,50;91,50;91,50;91,50;91,50;91,50;91,50;0,00;"
    "101,50;\n"
    "Correction appliquee ( dBC );-1,25;-1,25;-1,25;-1,25;-1,25;-1,25;-1,25;-1,25;-1,25;-1,25;"
    "0,00;-1,25;\n"
    "\n"
    "Mesures;;Valeurs;globales;avec;correction;;;Valeurs;spectrales;sans;correction\n"
    "Heure;Depassement;LAeq1min;LAeq15min;LCeq1min;LCeq15min;Leq1min;;Leq1min(31Hz);"
    "Leq1min(63Hz);Leq1min(125Hz);Leq1min(250Hz);Leq1min(500Hz);Leq1min(1Khz);Leq1min(2kHz);"
    "Leq1min(4kHz);Leq1min(8kHz);Leq1min(16kHz)\n"
    "20:01:02.517;0;98,20;97,85;110,40;109,90;111,05;;95,10;96,20;97,30;98,40;99,50;100,60;"
    "101,70;102,80;103,90;104,00\n"
    "21:16:46.250;1;98,20;101,00;110,40;99,00;111,05;;95,10;96,20;97,30;98,40;99,50;100,60;"
    "101,70;102,80;103,90;104,00\n";

// Header of a continuous recording with no calibration in use (C notation, default times).
inline const QByteArray NoCalibrationHeadC = "Reglages\n"
                                             "Etablissement,\n"
                                             "Configuration,\n"
                                             "DeviceId,\n"
                                             "TempsIntegration(min),15\n"
                                             "\n";

inline const QByteArray NoCalibrationTailC =
    "Correction\n"
    "Date,\n"
    "Heure,\n"
    "Octave ( Hz ),31,63,125,250,500,1000,2000,4000,8000,16000,LAeq,LCeq,\n"
    "Mesures salle ( dBA ),0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\n"
    "Mesures console ( dBA ),0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\n"
    "Correction appliquee ( dBA ),0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\n"
    "Mesures salle ( dBC ),0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\n"
    "Mesures console ( dBC ),0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\n"
    "Correction appliquee ( dBC ),0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,\n"
    "\n"
    "Mesures,,Valeurs,globales,avec,correction,,,Valeurs,spectrales,sans,correction\n"
    "Heure,Depassement,LAeq1min,LAeq15min,LCeq1min,LCeq15min,Leq1min,,Leq1min(31Hz),"
    "Leq1min(63Hz),Leq1min(125Hz),Leq1min(250Hz),Leq1min(500Hz),Leq1min(1Khz),Leq1min(2kHz),"
    "Leq1min(4kHz),Leq1min(8kHz),Leq1min(16kHz)\n";

// The results block of a recording that received no result, limits 100 and 105.
inline const QByteArray EmptyBlockC = "Resultats\n"
                                      "Date,\n"
                                      "\n"
                                      "Debut,\n"
                                      "Fin,\n"
                                      "LAeq,\n"
                                      ",Seuil,100\n"
                                      "Depassement,Nombre,0\n"
                                      ",Duree,00:00:00\n"
                                      "LCeq,\n"
                                      ",Seuil,105\n"
                                      "Depassement,Nombre,0\n"
                                      ",Duree,00:00:00\n"
                                      "NbLignes,0\n";

// The columns locale and expected: the two recordings of the concert "Gala" in the notation of
// each locale.
inline void addTwoRecordingsRows()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("French") << French << TwoRecordingsFrench;
    QTest::newRow("C") << QLocale::c() << toC(TwoRecordingsFrench);
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                             << toC(TwoRecordingsFrench);
}

#endif // MEASUREMENTFILETEXTS_H
