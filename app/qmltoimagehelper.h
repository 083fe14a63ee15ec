#ifndef QMLTOIMAGEHELPER_H
#define QMLTOIMAGEHELPER_H

#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QUrl>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QQmlComponent;
class QQmlEngine;
class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;

// Renders a QML document off-screen into an image file. The image is written once the scene has
// stopped changing: 5 s after its last rendering.
class QMLToImageHelper : public QObject
{
    Q_OBJECT

public:
    explicit QMLToImageHelper(QObject *p_parent = nullptr);
    ~QMLToImageHelper() override;

    // Renders the document at p_url into p_outputFilePath (format from the suffix). A valid
    // p_size sets the root item's size; a document whose resulting size is empty is refused.
    void processQML(const QUrl &p_url, const QString &p_outputFilePath, QSize p_size = QSize());

signals:
    void processFinished();

public slots:
    void onSceneChanged();
    void onRenderRequest();
    void renderScene();
    void onProcessFinished();

private:
    bool initialiseRendering();
    void releaseRendering();
    void warnErrors() const;
    void deleteRootItem();

    QOpenGLContext *m_context = nullptr;
    QOffscreenSurface *m_surface = nullptr;
    QQuickRenderControl *m_renderControl = nullptr;
    QQuickWindow *m_window = nullptr;
    QQmlEngine *m_engine = nullptr;
    QQmlComponent *m_component = nullptr;
    QQuickItem *m_rootItem = nullptr;
    QOpenGLFramebufferObject *m_frameBuffer = nullptr;
    QString m_outputPath;
    // A document is set up and its image not yet written.
    bool m_jobActive = false;
    QTimer m_finishTimer;
    QTimer m_renderTimer;
};

#endif // QMLTOIMAGEHELPER_H
