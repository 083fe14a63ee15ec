/*
 * Drives QMLToImageHelper with small QML documents written to a folder and checks the PNG files it
 * produces. Rendering is asynchronous: processQML() starts a job and processFinished() reports its
 * end, so a test waits on a signal spy before it opens the image. A refused job sends no signal,
 * so there the test lets time pass and then looks for the absence of a file. The folder is shared
 * by the tests, hence a different name for each document and output.
 */
#include "documentfolder.h"
#include "app/qmltoimagehelper.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

// Needs OpenGL from a real window system. Run under a private X server.
class TestQmlToImageHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A skip raised in initTestCase() skips the test functions of the class too, instead of
        // letting them fail without a display.
        if (!hasWindowSystem())
            QSKIP("needs a window system (run through with-xvfb.sh)");
    }

    // A second document replaces the first: where the second draws nothing, the first one's
    // colour must not show through.
    void documentIsRenderedAndReplacesThePreviousOne()
    {
        // Both jobs go through this one helper; with a fresh helper for the second job there would
        // be no previous document to replace.
        QMLToImageHelper helper;
        QSignalSpy finished(&helper, &QMLToImageHelper::processFinished);

        const QString red = m_dir.filePath(QStringLiteral("red.png"));
        helper.processQML(document(QStringLiteral("red.qml"),
                                   "import QtQuick 2.15\n"
                                   "Rectangle { width: 120; height: 80; color: \"#ff0000\" }\n"),
                          red);
        QVERIFY(finished.wait(15000));
        QImage image(red);
        // No size was passed, so the image takes the root item's own 120 by 80.
        QCOMPARE(image.size(), QSize(120, 80));
        QCOMPARE(image.pixelColor(60, 40), QColor(255, 0, 0));

        const QString corner = m_dir.filePath(QStringLiteral("corner.png"));
        // The root Item is 50 by 50 and paints nothing itself; the requested 120 by 80 sets the
        // image size. Pixel (5, 5) lies in the blue 10 by 10 square, while (60, 40) lies outside
        // the item, where the first document was red.
        helper.processQML(document(QStringLiteral("corner.qml"),
                                   "import QtQuick 2.15\n"
                                   "Item { width: 50; height: 50\n"
                                   "  Rectangle { width: 10; height: 10; color: \"#0000ff\" } }\n"),
                          corner, QSize(120, 80));
        QVERIFY(finished.wait(15000));
        QCOMPARE(finished.count(), 2);
        image = QImage(corner);
        QCOMPARE(image.size(), QSize(120, 80));
        QCOMPARE(image.pixelColor(5, 5), QColor(0, 0, 255));
        QVERIFY(image.pixelColor(60, 40) != QColor(255, 0, 0));
    }

    // Refused jobs end without processFinished() and write nothing. They run side by side, one
    // helper each, and are given the time a rendered job would take.
    void refusedDocumentsWriteNothing()
    {
        struct Case {
            QByteArray content;
            QSize size;
        };
        // In order: a root that is not visual, a requested size with zero width, a root without
        // any size, and a syntax error.
        const QVector<Case> cases{
            {"import QtQuick 2.15\nQtObject {}\n", QSize()},
            {"import QtQuick 2.15\nRectangle { width: 40; height: 40 }\n", QSize(0, 40)},
            {"import QtQuick 2.15\nRectangle { color: \"red\" }\n", QSize()},
            {"import QtQuick 2.15\nRectangle {\n", QSize()},
        };
        // Expected warnings must be announced before they are logged, and one that does not arrive
        // fails the test. The first is matched exactly, the three others by a pattern that accepts
        // any text.
        QTest::ignoreMessage(QtWarningMsg, "run: Not a QQuickItem");
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));

        // Held by pointer because QObject types can be neither copied nor moved. The spies are
        // declared later and so are destroyed before the helpers they watch.
        std::vector<std::unique_ptr<QMLToImageHelper>> helpers;
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        QStringList outputs;
        for (int i = 0; i < cases.size(); ++i) {
            helpers.push_back(std::make_unique<QMLToImageHelper>());
            spies.push_back(std::make_unique<QSignalSpy>(helpers.back().get(),
                                                         &QMLToImageHelper::processFinished));
            outputs << m_dir.filePath(QStringLiteral("refused%1.png").arg(i));
            helpers.back()->processQML(
                document(QStringLiteral("refused%1.qml").arg(i), cases.at(i).content),
                outputs.last(), cases.at(i).size);
        }
        // qWait() keeps the event loop running, so a job that was wrongly accepted could still
        // finish and be caught.
        QTest::qWait(6500);
        for (int i = 0; i < cases.size(); ++i) {
            QCOMPARE(spies.at(i)->count(), 0);
            QVERIFY2(!QFile::exists(outputs.at(i)), qPrintable(outputs.at(i)));
        }
    }

private:
    QUrl document(const QString &p_name, const QByteArray &p_content)
    {
        return QUrl::fromLocalFile(m_dir.write(p_name, p_content));
    }

    DocumentFolder m_dir;
};

QTEST_MAIN(TestQmlToImageHelper)
#include "tst_qmltoimagehelper.moc"
