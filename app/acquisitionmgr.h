#ifndef ACQUISITIONMGR_H
#define ACQUISITIONMGR_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QQmlApplicationEngine;

// Saves a picture of the application's window to an image file on request of the user interface.
class AcquisitionMgr : public QObject
{
    Q_OBJECT

public:
    // The single instance, created on the first call.
    static AcquisitionMgr *instance();

    explicit AcquisitionMgr(QObject *p_parent = nullptr);

signals:
    void screenshotTaken(QString filePath);
    void error(QString p_error);

public slots:
    // Saves the first window of the QML engine, or the whole primary screen before the engine
    // is known, to the file; the image format follows the file name's suffix. The folder must
    // exist.
    void takeScreenshot(QString p_outputFilePath);

    // Connected to the QML engine's objectCreated: remembers that engine (the first one only).
    void onReady(QObject *p_object, QUrl p_url);

private:
    QPointer<QQmlApplicationEngine> m_engine;
};

#endif // ACQUISITIONMGR_H
