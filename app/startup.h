#ifndef STARTUP_H
#define STARTUP_H

#include <QString>
#include <QTranslator>
#include <QUrl>

class QQmlApplicationEngine;
class SingleApplication;

// The program's start-up, shared by main() and by the tests that drive the whole window with the
// application objects: what happens before the application object exists, then, once it does,
// the log, the fonts, the catalogues, the QML types and the loading of the root document.
class Startup
{
public:
    // The device's root document.
    static QUrl rootDocument();

    // Before the application object: the remote mode for this one start (only when the program
    // has no arguments, p_argc 1), the application attributes, the process priority, the
    // environment of the display, the on-screen keyboard and the style, and the network client
    // handed over to the system's network manager.
    static void prepareProcess(int p_argc);

    // The application's names and version, which the folders and the settings hang on.
    static void nameApplication();

    // Opens the log, registers the fonts, installs the catalogues of the device's locale and
    // registers the QML types; falls back to software rendering where no OpenGL context can be
    // made. The catalogues stay installed as long as this object lives: make the QML engine
    // after it.
    explicit Startup(SingleApplication &p_application);

    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // Sets the application objects on the engine, connects it and loads the root document, then
    // lets the messages of later starts of the program reach this one. False when the document
    // could not be created.
    bool load(QQmlApplicationEngine &p_engine, const QUrl &p_document = rootDocument());

    // The device's locale, as installed: "fr_FR", or "fr" when only that catalogue exists.
    QString localeName() const { return m_localeName; }

private:
    void loadCatalogue(QTranslator &p_translator, const QString &p_name);

    SingleApplication &m_application;
    QString m_localeName;
    QTranslator m_appTranslator;
    QTranslator m_qtTranslator;
    QTranslator m_qtDuTranslator;
};

#endif // STARTUP_H
