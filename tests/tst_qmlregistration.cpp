/*
 * Checks the C++ to QML boundary by running small inline documents against real engines. The
 * registration made in initTestCase() serves the tests that follow, because QML type registration
 * is process-wide, while each test builds an engine of its own. The first two tests go through
 * QQmlComponent to read enumerators and to see which types a document may create. The last one
 * hands the application objects to a QQmlApplicationEngine and reads them back, both from C++ and
 * through a loaded root object.
 */
#include "app/qmlregistration.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QtTest>

// The boundary between the application objects and the QML documents, seen from a window-less
// document.
class TestQmlRegistration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before anything else, as Qt derives default storage locations from the application
        // name.
        QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM"));
        QmlRegistration::registerTypes();
    }

    void documentsReadTheEnumerators()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The document is compiled from this string; the URL names it in error texts.
        component.setData("import QtQml 2.15\nimport EngineAPI 1.0\n"
                          "QtObject {\n"
                          "  property int measurement: RecordState.Measurement\n"
                          "  property int readyForMeasurement: RecordState.ReadyForMeasurement\n"
                          "  property int undefinedState: RecordState.Undefined\n"
                          "  property int concert: RecordMode.Concert\n"
                          "  property int automatic: RecordMode.Automatic\n"
                          "  property int undefinedMode: RecordMode.Undefined\n"
                          "}\n",
                          QUrl(QStringLiteral("enumerators.qml")));
        // create() gives ownership to the caller. Declared after the engine, the object is
        // destroyed before it.
        QScopedPointer<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        // The numbers are pinned as well as the names, so inserting an enumerator in the middle of
        // the C++ enumeration fails here.
        QCOMPARE(object->property("measurement").toInt(), 8);
        QCOMPARE(object->property("readyForMeasurement").toInt(), 7);
        QCOMPARE(object->property("undefinedState").toInt(), -1);
        QCOMPARE(object->property("concert").toInt(), 0);
        QCOMPARE(object->property("automatic").toInt(), 2);
        QCOMPARE(object->property("undefinedMode").toInt(), -1);
    }

    void creatableTypes_data()
    {
        // An empty error means that the type can be created; otherwise it is a fragment expected
        // in the component's error text.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("error");
        QTest::newRow("Measurement") << "Measurement"
                                     << "error message";
        QTest::newRow("RecordState") << "RecordState"
                                     << "RecordState only provides";
        QTest::newRow("RecordMode") << "RecordMode"
                                    << "RecordMode only provides";
        QTest::newRow("FilterProxyModel") << "FilterProxyModel" << QString();
        QTest::newRow("ServerSettingsRepoModel") << "ServerSettingsRepoModel" << QString();
    }

    void creatableTypes()
    {
        QFETCH(QString, type);
        QFETCH(QString, error);
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The row's type becomes the root object: for RecordMode the second line of the document
        // reads RecordMode {}.
        component.setData("import EngineAPI 1.0\n" + type.toUtf8() + " {}\n",
                          QUrl(QStringLiteral("create.qml")));
        QScopedPointer<QObject> object(component.create());
        if (error.isEmpty()) {
            QVERIFY2(object, qPrintable(component.errorString()));
        } else {
            // A refused type is a component error, so create() returns null and errorString()
            // holds the reason given at registration.
            QVERIFY(!object);
            QVERIFY2(component.errorString().contains(error), qPrintable(component.errorString()));
        }
    }

    void contextPropertiesReachTheApplicationObjects()
    {
        QQmlApplicationEngine engine;
        // Taken before the two set-up calls, so the comparison below covers what either of them
        // adds.
        const QStringList pathsBefore = engine.importPathList();
        // Both calls must come before loadData(): bindings look up the context properties while
        // the root object is created, and the engine connections have to be in place to notice
        // that creation.
        QmlRegistration::setContextProperties(engine, QLocale(QLocale::French, QLocale::France));
        QmlRegistration::connectEngine(engine);

        // An unknown name yields an invalid QVariant, whose value<QObject *>() is null; the name
        // is printed on failure.
        for (const char *name : {"AppSettings", "AcqMgr", "AppInfo", "DataMusicRecordMgr",
                                 "QMLAudio", "UpdateMgr", "QMLAudioDevicesInfo"})
            QVERIFY2(engine.rootContext()->contextProperty(QLatin1String(name)).value<QObject *>(),
                     name);

        // The folder beside the test program does not exist: it is not added.
        QCOMPARE(engine.importPathList(), pathsBefore);

        engine.loadData("import QtQml 2.15\n"
                        "QtObject {\n"
                        "  property string version: AppInfo.applicationVersion\n"
                        "  property string locale: AppInfo.currentLocale\n"
                        "  property string contact: AppInfo.organizationContact\n"
                        "  property bool updates: UpdateMgr.updateEnabled\n"
                        "  property int servers: UpdateMgr.updateRepoModel.rowCount()\n"
                        "}\n",
                        QUrl(QStringLiteral("qrc:/main_test.qml")));
        // A document that fails to load leaves the list empty, which would make constFirst()
        // invalid.
        QCOMPARE(engine.rootObjects().size(), 1);
        QObject *root = engine.rootObjects().constFirst();
        QCOMPARE(root->property("version").toString(), QStringLiteral("1.4.18"));
        // The locale passed to setContextProperties() above, French in France, comes back by its
        // name.
        QCOMPARE(root->property("locale").toString(), QStringLiteral("fr_FR"));
        QVERIFY(root->property("contact").toString().contains(QLatin1Char('@')));
        QCOMPARE(root->property("servers").toInt(), 2);
        // The root document was created: the application is ready and update checks are on.
        QCOMPARE(
            engine.rootContext()->contextProperty("AppInfo").value<QObject *>()->property("ready"),
            QVariant(true));
        QCOMPARE(engine.rootContext()
                     ->contextProperty("UpdateMgr")
                     .value<QObject *>()
                     ->property("updateEnabled"),
                 QVariant(true));
    }
};

QTEST_MAIN(TestQmlRegistration)
#include "tst_qmlregistration.moc"
