/*
 * Grabs a picture of the running application into an image file and reports the outcome by signal.
 * onReady() takes the engine from whoever sent the signal, and takeScreenshot() then picks its
 * source by whether that engine is still alive.
 */
#include "acquisitionmgr.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>

AcquisitionMgr *AcquisitionMgr::instance()
{
    static AcquisitionMgr manager;
    return &manager;
}

AcquisitionMgr::AcquisitionMgr(QObject *p_parent) : QObject(p_parent) {}

void AcquisitionMgr::takeScreenshot(QString p_outputFilePath)
{
    QImage image;
    if (m_engine) {
        // Only the application's first window is taken: further windows (such as the second
        // screen's) would each overwrite the same file.
        QQuickWindow *window = nullptr;
        for (QObject *root : m_engine->rootObjects()) {
            window = qobject_cast<QQuickWindow *>(root);
            if (window)
                break;
        }
        if (!window)
            return;
        image = window->grabWindow();
    } else {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        image = screen->grabWindow(0).toImage();
    }

    // A null image is not handed to save(), and both failures end in the same message.
    if (!image.isNull() && image.save(p_outputFilePath))
        emit screenshotTaken(p_outputFilePath);
    else
        emit error(tr("The image could not be saved to \"%1\".")
                       .arg(QDir::toNativeSeparators(p_outputFilePath)));
}

void AcquisitionMgr::onReady(QObject *, QUrl)
{
    // sender() names the engine only while a signal runs this slot; a plain call would store
    // nothing.
    if (!m_engine)
        m_engine = qobject_cast<QQmlApplicationEngine *>(sender());
}
