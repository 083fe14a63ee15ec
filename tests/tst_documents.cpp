// Every QML document of the resource tree, created offscreen against the application objects that
// start-up registers: none may log a warning. The documents are found in the tree itself, so a
// document added to kestralum.qrc is covered without further ado.
#include "app/applicationfonts.h"
#include "messagerecorder.h"
#include "app/qmlregistration.h"

#include <QDirIterator>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

class TestDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("KESTRALUM"));
        QCoreApplication::setOrganizationName(QStringLiteral("KST"));
        registerApplicationFonts();
        QmlRegistration::registerTypes();
        m_engine.reset(new QQmlApplicationEngine);
        QmlRegistration::setContextProperties(*m_engine, QLocale(QLocale::French, QLocale::France));
        m_host.reset(new QQuickWindow);
        m_host->resize(1280, 565);
    }

    void cleanupTestCase()
    {
        m_host.reset();
        m_engine.reset();
    }

    void loadsWithoutWarnings_data()
    {
        QTest::addColumn<QUrl>("url");
        QDirIterator it(QStringLiteral(":/qml/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QStringList documents;
        while (it.hasNext())
            documents << it.next();
        documents.sort();
        for (const QString &document : qAsConst(documents))
            QTest::newRow(qPrintable(QFileInfo(document).baseName()))
                << QUrl(QStringLiteral("qrc") + document);
    }

    void loadsWithoutWarnings()
    {
        QFETCH(QUrl, url);
        MessageRecorder warnings(
            [](QtMsgType p_type, const QString &) {
                return p_type != QtDebugMsg && p_type != QtInfoMsg;
            },
            MessageRecorder::ForwardOthers);

        QQmlComponent component(m_engine.data(), url);
        QCOMPARE(component.status(), QQmlComponent::Ready);
        QObject *object = component.beginCreate(m_engine->rootContext());
        QVERIFY2(object, qPrintable(component.errorString()));
        QScopedPointer<QObject> guard(object);
        // A control lives inside a window, a popup is given the window's content as its parent;
        // a window is a window of its own.
        if (auto *item = qobject_cast<QQuickItem *>(object))
            item->setParentItem(m_host->contentItem());
        else if (object->inherits("QQuickPopup"))
            object->setProperty("parent", QVariant::fromValue(m_host->contentItem()));
        component.completeCreate();
        // Let the first frames, timers and deferred bindings run.
        m_host->show();
        QTest::qWait(100);
        m_host->hide();
        guard.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY2(warnings.lines().isEmpty(), qPrintable(warnings.lines().join(QLatin1Char('\n'))));
    }

private:
    QScopedPointer<QQmlApplicationEngine> m_engine;
    QScopedPointer<QQuickWindow> m_host;
};

QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
