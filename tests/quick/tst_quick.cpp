// Runs the Qt Quick tests of this folder (tst_*.qml) against the resource tree, with the fonts,
// types and context properties that start-up registers. The tests import the documents with
// import "qrc:/qml/qml". Test cases built on ControlTestCase fail on any warning logged while
// they run, which they read from the context property "QmlWarnings".
#include "applicationfonts.h"
#include "qmlregistration.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <QtQuickTest>

// Every warning and error logged while the documents run, handed on to the handler in place.
class QmlWarningRecorder : public QObject
{
    Q_OBJECT

public:
    static QmlWarningRecorder *instance()
    {
        static QmlWarningRecorder recorder;
        return &recorder;
    }

    // Puts the recorder in front of the handler in place: Qt Test installs its own once the
    // tests run, so the test cases call this when they start.
    Q_INVOKABLE void install()
    {
        QMutexLocker locker(&m_mutex);
        const QtMessageHandler previous = qInstallMessageHandler(&QmlWarningRecorder::handle);
        if (previous != &QmlWarningRecorder::handle)
            m_previous = previous;
    }

    // The warnings recorded since the last call.
    Q_INVOKABLE QStringList take()
    {
        QMutexLocker locker(&m_mutex);
        QStringList warnings;
        warnings.swap(m_warnings);
        return warnings;
    }

private:
    static void handle(QtMsgType p_type, const QMessageLogContext &p_context, const QString &p_text)
    {
        QmlWarningRecorder *self = instance();
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker locker(&self->m_mutex);
            if (p_type == QtWarningMsg || p_type == QtCriticalMsg)
                self->m_warnings.append(p_text);
            previous = self->m_previous;
        }
        if (previous)
            previous(p_type, p_context, p_text);
    }

    QMutex m_mutex;
    QStringList m_warnings;
    QtMessageHandler m_previous = nullptr;
};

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
        p_engine->rootContext()->setContextProperty(QStringLiteral("QmlWarnings"),
                                                    QmlWarningRecorder::instance());
    }
};

QUICK_TEST_MAIN_WITH_SETUP(kestralum_quick, Setup)

#include "tst_quick.moc"
