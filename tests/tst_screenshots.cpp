/*
 * Checks the picture AcquisitionMgr writes in three cases: the whole screen when no engine has
 * reported a window, a single window when engines have, and an error when the file can't be
 * written. Each test makes its own manager, spies on its signals, calls takeScreenshot() and reads
 * the counts at once, so the signals must come before that call returns. Pictures and QML
 * documents share the folder m_dir.
 */
#include "app/acquisitionmgr.h"
#include "documentfolder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

// Needs a real window system: offscreen grabs are empty. Run under a private X server.
namespace
{

QByteArray windowDocument(const char *p_colour, int p_width, int p_height, int p_x)
{
    // Each arg() fills the lowest marker left, so the values follow the numbers and not their
    // place in the text: ("#00ff00", 100, 80, 600) gives width 100, height 80 and x 600.
    return QStringLiteral("import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
                          "Window { visible: true; x: %4; y: 0; width: %2; height: %3; "
                          "color: \"%1\" }\n")
        .arg(QLatin1String(p_colour))
        .arg(p_width)
        .arg(p_height)
        .arg(p_x)
        .toUtf8();
}

} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A skip here skips the tests of the whole class, not just this function.
        if (!hasWindowSystem())
            QSKIP("needs a window system (run through with-xvfb.sh)");
    }

    void withoutEngineTheWholeScreenIsSaved()
    {
        AcquisitionMgr manager;
        QSignalSpy taken(&manager, &AcquisitionMgr::screenshotTaken);
        const QString path = m_dir.filePath(QStringLiteral("screen.png"));
        manager.takeScreenshot(path);
        QCOMPARE(taken.count(), 1);
        QCOMPARE(taken.at(0).at(0).toString(), path);
        const QImage image(path);
        // The screen's geometry is in device-independent pixels and the picture in physical ones:
        // 1280 x 720 at a ratio of 2 must give 2560 x 1440.
        QCOMPARE(image.size(), QGuiApplication::primaryScreen()->geometry().size() *
                                   QGuiApplication::primaryScreen()->devicePixelRatio());
    }

    void onlyTheFirstWindowOfTheFirstEngineIsSaved()
    {
        // Two windows side by side, red first, blue second.
        const QString twoWindows = m_dir.write(
            QStringLiteral("main_two.qml"),
            "import QtQuick 2.15\nimport QtQuick.Window 2.15\n"
            "Window { visible: true; x: 0; y: 0; width: 200; height: 150; color: \"#ff0000\"\n"
            "  property Window other: Window { visible: true; x: 300; y: 0; width: 120;\n"
            "                                  height: 90; color: \"#0000ff\" } }\n");
        const QString green =
            m_dir.write(QStringLiteral("main_green.qml"), windowDocument("#00ff00", 100, 80, 600));

        AcquisitionMgr manager;
        QQmlApplicationEngine engine;
        QQmlApplicationEngine later;
        // Connected before load(), which creates a local document's objects and emits
        // objectCreated before it returns. The order of the two load() calls then makes the red
        // window's engine the first.
        connect(&engine, &QQmlApplicationEngine::objectCreated, &manager, &AcquisitionMgr::onReady);
        connect(&later, &QQmlApplicationEngine::objectCreated, &manager, &AcquisitionMgr::onReady);
        engine.load(QUrl::fromLocalFile(twoWindows));
        later.load(QUrl::fromLocalFile(green));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QSignalSpy taken(&manager, &AcquisitionMgr::screenshotTaken);
        QSignalSpy failed(&manager, &AcquisitionMgr::error);
        const QString path = m_dir.filePath(QStringLiteral("window.png"));
        manager.takeScreenshot(path);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(taken.count(), 1);

        const QImage image(path);
        // The size tells the windows apart: 200 x 150 is the red one, against 120 x 90 for the
        // blue and 100 x 80 for the green.
        QCOMPARE(image.size(), QSize(200, 150) * window->devicePixelRatio());
        QCOMPARE(image.pixelColor(10, 10), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(image.width() - 10, image.height() - 10), QColor(255, 0, 0));
    }

    void unsavedImageReportsItsPath_data()
    {
        // Two ways for a save to fail: no image format goes with the suffix, or the folder isn't
        // there.
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown suffix") << QStringLiteral("shot.unknownformat");
        QTest::newRow("missing folder") << QStringLiteral("missing/shot.png");
    }

    void unsavedImageReportsItsPath()
    {
        QFETCH(QString, name);
        AcquisitionMgr manager;
        QSignalSpy taken(&manager, &AcquisitionMgr::screenshotTaken);
        QSignalSpy failed(&manager, &AcquisitionMgr::error);
        const QString path = m_dir.filePath(name);
        manager.takeScreenshot(path);
        QCOMPARE(taken.count(), 0);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(),
                 QStringLiteral("The image could not be saved to \"") +
                     QDir::toNativeSeparators(path) + QStringLiteral("\"."));
        // A failed save leaves no file, and the missing folder must not be created to make room
        // for one.
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QDir(m_dir.filePath(QStringLiteral("missing"))).exists());
    }

private:
    DocumentFolder m_dir;
};

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
