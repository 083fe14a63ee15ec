// The folding and the checks of the names users give, on the texts alone.
#include "app/names.h"

#include <QtTest>

// Compares foldDiacritics and hasControlCharacter with tables of texts and expected results. Qt
// Test runs a slot ending in _data first, then calls its namesake once per row, so column names
// and types must agree with the QFETCH lines. The rows share no state.
class TstNames : public QObject
{
    Q_OBJECT

private slots:
    void foldDiacriticsFoldsTheTableOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");

        QTest::newRow("whole table")
            << QStringLiteral(
                   "ŠŒŽšœžŸ¥µÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝßàáâãäåæçèéêëìíîïðñòóôõöøùúûüýÿ")
            << QStringLiteral("SOEZsoezYYuAAAAAAAECEEEEIIIIDNOOOOOOUUUUYsaaaaaa"
                              "aeceeeeiiiionoooooouuuuyy");
        QTest::newRow("room name")
            << QStringLiteral("Salle Émeraude") << QStringLiteral("Salle Emeraude");
        // Both letters take the ligature's case whatever follows: Œuvre gives OEuvre, not Oeuvre.
        QTest::newRow("ligatures widen")
            << QStringLiteral("Œuvre Ææ") << QStringLiteral("OEuvre AEae");
        QTest::newRow("sharp s is one s") << QStringLiteral("Straße") << QStringLiteral("Strase");
        QTest::newRow("eth folds to o and D") << QStringLiteral("Ðð") << QStringLiteral("Do");
        // These sit among the accented letters in Latin-1 (× is U+00D7, between Ö and Ø), so
        // folding by code range would wrongly change them.
        QTest::newRow("neighbours outside the table")
            << QStringLiteral("×÷Þþ") << QStringLiteral("×÷Þþ");
        // Not a decomposition: letters outside the table and combining accents are kept.
        QTest::newRow("latin extended kept") << QStringLiteral("ĀČ") << QStringLiteral("ĀČ");
        // Escaped to keep the accent a separate character; a precomposed é would be folded to e.
        QTest::newRow("combining accent kept")
            << QStringLiteral("e\u0301te\u0301") << QStringLiteral("e\u0301te\u0301");
        QTest::newRow("plain text")
            << QStringLiteral("Cave 2 / Bar") << QStringLiteral("Cave 2 / Bar");
        QTest::newRow("empty") << QString() << QString();
    }

    void foldDiacriticsFoldsTheTableOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldDiacritics(text), folded);
    }

    void controlCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("control");
        QTest::newRow("plain") << QStringLiteral("Salle 2 / Bar") << false;
        QTest::newRow("accented") << QStringLiteral("Fête d'été") << false;
        QTest::newRow("empty") << QString() << false;
        // The three whitespace rows put the character in the middle, at the end and at the start.
        QTest::newRow("line break") << QStringLiteral("Cave\nBar") << true;
        QTest::newRow("carriage return") << QStringLiteral("Cave\r") << true;
        QTest::newRow("tab") << QStringLiteral("\tCave") << true;
        // A \x escape takes in every hex digit after it, so text such as "Bar" must not follow
        // directly.
        QTest::newRow("bell") << QStringLiteral("Cave\x07") << true;
    }

    void controlCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, control);
        QCOMPARE(hasControlCharacter(text), control);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstNames)
#include "tst_names.moc"
