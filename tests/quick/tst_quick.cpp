// Runs the Qt Quick tests of this folder (tst_*.qml) against the resource tree, with the fonts,
// types and context properties that start-up registers. The tests import the documents with
// import "qrc:/qml/qml".
#include "applicationfonts.h"
#include "qmlregistration.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM"));
        QCoreApplication::setOrganizationName(QStringLiteral("KST"));
        registerApplicationFonts();
        QmlRegistration::registerTypes();
    }

    void qmlEngineAvailable(QQmlEngine *p_engine)
    {
        QmlRegistration::setContextProperties(*p_engine, QLocale(QLocale::French, QLocale::France));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(kestralum_quick, Setup)

#include "tst_quick.moc"
