// The French catalogues of the resource tree, loaded as start-up loads them, and the application
// catalogue against the texts of the documents and classes.
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace
{

// One entry of a catalogue. The type is the attribute of its translation element: empty for a
// finished text, otherwise a state such as "unfinished", "vanished" or "obsolete".
struct Message {
    QString context;
    QString source;
    QString translation;
    QString type;
};

// The messages of a Qt Linguist catalogue source.
QList<Message> readCatalogueSource(const QString &p_path)
{
    QList<Message> messages;
    QFile file(p_path);
    // An unreadable file gives an empty list, which the caller has to tell apart from a catalogue
    // without faults; it does so by asking for a minimum number of messages.
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        // readNextStartElement() steps into the children of the current element and returns false
        // at an end tag. Going on from there climbs back to the parent and its next child, so the
        // whole tree is walked without recursion. atEnd() is also true after a parse error, so
        // broken XML ends the loop.
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // The name comes before the messages of its context, so it is kept and given to each
            // message until the next name replaces it.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // A new value clears source, translation and type, so nothing of the previous message
            // is carried into this one.
            message = Message{context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attribute has to be read first: readElementText() moves the reader on to the end
            // tag, where the attributes are gone.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            // The translation follows the source inside a message, so the entry is complete here.
            // A message without a translation element is not listed.
            messages << message;
        }
    }
    return messages;
}

} // namespace

// Looks texts up in three compiled catalogues, each through a translator of its own, so a hit
// shows which file holds the text. The last test works on the catalogue's source instead and runs
// lupdate on a copy of it.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_application.load(QStringLiteral("kestralum_fr.qm"),
                                   QStringLiteral(":/translations")));
        QVERIFY(m_qt.load(QStringLiteral("qt_fr.qm"), QStringLiteral(":/translations")));
        QVERIFY(m_supplement.load(QStringLiteral("qt_du_fr.qm"), QStringLiteral(":/translations")));
        // Start-up looks for the catalogue of the full locale name first, then of the language.
        QVERIFY(!QFile::exists(QStringLiteral(":/translations/kestralum_fr_FR.qm")));
    }

    // The context is the class name, or the name of the document without ".qml". Source and
    // translation have to match to the letter, with spaces, line ends and ampersands, because the
    // source text is part of the lookup key.
    void fixedRows_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::newRow("image not saved")
            << "AcquisitionMgr"
            << "The image could not be saved to \"%1\"."
            << QStringLiteral("L'image n'a pu êter sauvegardée dans '%1'.");
        // This sentence is stored as two messages, and the spaces where they join belong to the
        // texts.
        QTest::newRow("room exists, start") << "ApplicationSettings"
                                            << "Room or configuration "
                                            << "La salle ou configuration ";
        QTest::newRow("room exists, end")
            << "ApplicationSettings"
            << " already exists !" << QStringLiteral(" existe déja !");
        QTest::newRow("no start")
            << "QMLAudioInterface"
            << "Couldn't start measurement : Check if input audio settings are correct."
            << QStringLiteral("Impossible de démarrer la mesure : Vérifiez que les paramètres de "
                              "l'entrée audio sont corrects.");
        QTest::newRow("not calibrated")
            << "QMLAudioInterface"
            << "Device not calibrated : Ensure that the device is calibrated."
            << QStringLiteral("Périphérique non calibré : Vérifiez que le micro est bien calibré.");
        QTest::newRow("not valid")
            << "QMLAudioInterface"
            << "Device not valid : Ensure that the device is properly connected."
            << QStringLiteral("Périphérique invalide : Vérifiez que le micro est branché et "
                              "correctement configuré.");
        QTest::newRow("wrong device")
            << "QMLAudioInterface"
            << "Wrong device : Ensure that the calibrated device is the same as the current one."
            << QStringLiteral("Mauvais périphérique : Vérifiez que le micro calibré est celui que "
                              "vous utilisez ici.");
        QTest::newRow("updates") << "UpdateMgr"
                                 << "Update(s) available : \n\n"
                                 << QStringLiteral("Mise(s) à jour disponible(s) : \n\n");
        QTest::newRow("device settings") << "main_eglfs"
                                         << "&Device Settings" << QStringLiteral("&Paramètres");
        // The French here is deliberately compared as it is shown, not as a literal rendering:
        // "Device UUID" becomes "ID", and below "Postal Code" becomes "CP".
        QTest::newRow("device id") << "AboutPage"
                                   << "Device UUID"
                                   << "ID";
        QTest::newRow("widget") << "SettingsPage"
                                << "Display Measurement Widget"
                                << "Afficher le widget public";
        QTest::newRow("postal code") << "ProfilePage"
                                     << "Postal Code"
                                     << "CP";
        QTest::newRow("rehearsals") << "HeaderToolBar"
                                    << "Rehearsals" << QStringLiteral("Répétition");
        QTest::newRow("original") << "MeasurementPage"
                                  << "Original" << QStringLiteral("Non corrigée");
    }

    void fixedRows()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, translation);
        // The catalogue carries a document's texts once the document is in the tree.
        const QStringList classes = {"AcquisitionMgr", "ApplicationSettings", "QMLAudioInterface",
                                     "UpdateMgr"};
        // Class texts are checked in any case; a document text only if its file is there, for
        // example ":/qml/qml/AboutPage.qml" for the context AboutPage. QSKIP leaves out just this
        // row, and the other rows still run.
        if (!classes.contains(context) &&
            !QFile::exists(QStringLiteral(":/qml/qml/") + context + QStringLiteral(".qml")))
            QSKIP("The document is not in the resource tree yet");
        QCOMPARE(m_application.translate(qPrintable(context), source.toUtf8().constData()),
                 translation);
    }

    void pageTextsAreKeyedByTheirDocument()
    {
        QCOMPARE(m_application.translate("main_eglfs", "&Measurement"), QStringLiteral("&Mesure"));
        // The same text in another document or class is not that document's.
        QCOMPARE(m_application.translate("AboutPage", "&Measurement"), QString());
        // Asked directly, a translator returns an empty string for a pair it does not know.
        // QCoreApplication::translate() would return the source text instead, so a missing entry
        // could not be told from an untranslated one.
        QCOMPARE(m_application.translate("QMLAudioInterface", "&Device Settings"), QString());
        // Through the application as a document asks for it.
        QCoreApplication::installTranslator(&m_application);
        QCOMPARE(QCoreApplication::translate("main_eglfs", "&Device Settings"),
                 QStringLiteral("&Paramètres"));
        // Taken out again so that the application's translations are the same for the tests that
        // follow.
        QCoreApplication::removeTranslator(&m_application);
    }

    void qtCatalogueMergesTheModules_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        // The rows take contexts from different Qt modules: QPlatformTheme from the base,
        // QQmlComponent from the declarative and QMediaPlayer from the multimedia module. The
        // single file qt_fr.qm has to answer for each of them.
        QTest::newRow("yes") << "QPlatformTheme"
                             << "&Yes"
                             << "&Oui";
        QTest::newRow("no") << "QPlatformTheme"
                            << "&No"
                            << "&Non";
        QTest::newRow("cancel") << "QPlatformTheme"
                                << "Cancel"
                                << "Annuler";
        QTest::newRow("declarative")
            << "QQmlComponent"
            << "createObject: value is not an object"
            << QStringLiteral("createObject : la valeur fournie n'est pas un objet");
        QTest::newRow("multimedia") << "QMediaPlayer"
                                    << "Attempting to play invalid Qt resource"
                                    << "Tente de jouer une ressource Qt invalide";
    }

    void qtCatalogueMergesTheModules()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QCOMPARE(m_qt.translate(qPrintable(context), qPrintable(source)), translation);
    }

    void supplementaryCatalogue_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::newRow("cancel") << "CorrectionPage"
                                << "Cancel"
                                << "Annuler";
        QTest::newRow("country") << "ProfilePage"
                                 << "Country"
                                 << "Pays";
        QTest::newRow("settings") << "RealTimePage"
                                  << "Settings" << QStringLiteral("Réglages");
        QTest::newRow("manual") << "SettingsMicrophonePanel"
                                << "Manual"
                                << "Manuel";
    }

    void supplementaryCatalogue()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QCOMPARE(m_supplement.translate(qPrintable(context), qPrintable(source)), translation);
        // The same source under a context that the supplement does not hold gives nothing:
        // "Cancel" is "Annuler" for CorrectionPage and empty for AboutPage.
        QCOMPARE(m_supplement.translate("AboutPage", qPrintable(source)), QString());
    }

    void everyTextOfTheSourcesIsTranslated()
    {
        // lupdate over today's sources, into a copy of the catalogue: a text that a document or
        // class shows without a French form comes out unfinished.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copy = dir.filePath(QStringLiteral("kestralum_fr.ts"));
        // lupdate rewrites the file it is given, so it works on a copy and the source tree stays
        // as it is.
        QVERIFY(QFile::copy(QStringLiteral(KST_APPLICATION_TS), copy));
        QProcess lupdate;
        // With both channels merged, the failure text below also shows what lupdate wrote to its
        // error output.
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        // Without locations the catalogue holds no file names or line numbers, so moving code
        // about does not change it and the comparison at the end sees texts only.
        QStringList arguments = {QStringLiteral("-silent"), QStringLiteral("-locations"),
                                 QStringLiteral("none")};
        // The build passes the sources as one text separated by "|"; each part becomes an argument
        // of its own.
        arguments << QStringLiteral(KST_TRANSLATION_SOURCES).split(QLatin1Char('|'));
        arguments << QStringLiteral("-ts") << copy;
        lupdate.start(QStringLiteral(KST_LUPDATE), arguments);
        QVERIFY(lupdate.waitForFinished(60000));
        QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

        const QList<Message> messages = readCatalogueSource(copy);
        // An empty or barely read list would pass the loop below without checking anything.
        QVERIFY(messages.size() >= 8);
        QStringList untranslated;
        for (const Message &message : messages) {
            // These entries are kept for texts that the sources no longer contain, so they need no
            // French form.
            if (message.type == QLatin1String("vanished") ||
                message.type == QLatin1String("obsolete"))
                continue;
            // An empty translation counts as missing even if it is not marked unfinished. The
            // texts are gathered first, so one failure names them all.
            if (message.type == QLatin1String("unfinished") || message.translation.isEmpty())
                untranslated << message.context + QLatin1String(": ") + message.source;
        }
        QVERIFY2(untranslated.isEmpty(),
                 qPrintable(QStringLiteral("Run the build target kst_lupdate and translate: ") +
                            untranslated.join(QLatin1String(" | "))));
        // The committed catalogue is the one lupdate writes: nothing new, nothing lost.
        QCOMPARE(readFileText(copy), readFileText(QStringLiteral(KST_APPLICATION_TS)));
    }

private:
    // Returns an empty string for an unreadable file. The copy is known to hold messages when this
    // is called, so an unreadable catalogue cannot pass as equal to it.
    static QString readFileText(const QString &p_path)
    {
        QFile file(p_path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Loaded once before the first test and only read afterwards. They are members because an
    // installed translator has to stay alive while the application uses it.
    QTranslator m_application;
    QTranslator m_qt;
    QTranslator m_supplement;
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
