/*
 * Draws a QML document into an OpenGL framebuffer through a window that is never shown, then saves
 * the pixels as an image. processQML loads the document, sizes window and framebuffer to its root
 * item and starts the render timer; renderScene draws and starts the finish timer;
 * onProcessFinished saves the file and emits processFinished. m_jobActive gates the slots, so late
 * timeouts and scene signals do nothing once a job is over or being replaced. OpenGL work needs
 * the context current on the off-screen surface, so each step that draws, reads or frees makes it
 * current first.
 */
#include "qmltoimagehelper.h"

#include <QCoreApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QtDebug>

namespace
{

// Each scene change restarts this single-shot delay, so a burst is drawn once: changes at 0, 200
// and 400 ms give one rendering at 900 ms.
constexpr int renderDelayMs = 500;
// Restarted by each rendering: one at 900 ms would save at 5900 ms, but another at 3000 ms moves
// that to 8000 ms.
constexpr int finishDelayMs = 5000;

} // namespace

// Only the engine is made here; the OpenGL objects wait for the first processQML.
QMLToImageHelper::QMLToImageHelper(QObject *p_parent) : QObject(p_parent), m_engine(new QQmlEngine)
{
}

QMLToImageHelper::~QMLToImageHelper()
{
    // The component and root item belong to the engine's world, so they go before it.
    releaseRendering();
    delete m_engine;
}

// Runs when m_context is null. A failure releases whatever was built and leaves m_context null
// again, so the next processQML makes a fresh attempt.
bool QMLToImageHelper::initialiseRendering()
{
    QSurfaceFormat format;
    format.setDepthBufferSize(16);
    format.setStencilBufferSize(8);

    m_context = new QOpenGLContext;
    m_context->setFormat(format);
    if (!m_context->create()) {
        qWarning() << "QMLToImageHelper: could not create an OpenGL context";
        releaseRendering();
        return false;
    }
    m_surface = new QOffscreenSurface;
    // Takes the format the context really got, which may differ from the requested one; surface
    // and context must be compatible for makeCurrent.
    m_surface->setFormat(m_context->format());
    m_surface->create();
    m_renderControl = new QQuickRenderControl;
    m_window = new QQuickWindow(m_renderControl);
    if (!m_context->makeCurrent(m_surface)) {
        qWarning() << "QMLToImageHelper: could not make the OpenGL context current";
        releaseRendering();
        return false;
    }
    m_renderControl->initialize(m_context);

    m_renderTimer.setSingleShot(true);
    m_finishTimer.setSingleShot(true);
    connect(m_renderControl, &QQuickRenderControl::sceneChanged, this,
            &QMLToImageHelper::onSceneChanged);
    connect(m_renderControl, &QQuickRenderControl::renderRequested, this,
            &QMLToImageHelper::onRenderRequest);
    // The timers are members and outlive a release, unlike the render control, so the unique
    // connection keeps a repeated set-up from doubling the timeouts.
    connect(&m_renderTimer, &QTimer::timeout, this, &QMLToImageHelper::renderScene,
            Qt::UniqueConnection);
    connect(&m_finishTimer, &QTimer::timeout, this, &QMLToImageHelper::onProcessFinished,
            Qt::UniqueConnection);
    return true;
}

void QMLToImageHelper::releaseRendering()
{
    // m_context stands for the whole set: while it is null there is nothing to free.
    if (!m_context)
        return;
    m_renderTimer.stop();
    m_finishTimer.stop();
    // The surface is still null when creating the context failed. Otherwise the context is made
    // current so that the OpenGL resources freed below are released in it.
    const bool current = m_surface && m_context->makeCurrent(m_surface);
    deleteRootItem();
    delete m_component;
    m_component = nullptr;
    // The render control frees the window's scene graph (the nodes of the items removed from it
    // included) only while the window still exists: it goes first.
    delete m_renderControl;
    m_renderControl = nullptr;
    delete m_window;
    m_window = nullptr;
    delete m_frameBuffer;
    m_frameBuffer = nullptr;
    if (current)
        m_context->doneCurrent();
    delete m_surface;
    m_surface = nullptr;
    delete m_context;
    m_context = nullptr;
}

void QMLToImageHelper::warnErrors() const
{
    for (const QQmlError &error : m_component->errors())
        qWarning() << error.url() << error.line() << error.description();
}

// Resetting the pointer matters: processQML can return before a new root item exists, and the next
// call or the destructor deletes again.
void QMLToImageHelper::deleteRootItem()
{
    delete m_rootItem;
    m_rootItem = nullptr;
}

// A job that fails on the way returns with m_jobActive false and without processFinished.
void QMLToImageHelper::processQML(const QUrl &p_url, const QString &p_outputFilePath, QSize p_size)
{
    if (!m_context && !initialiseRendering())
        return;

    // A new job replaces the previous one, its document included.
    m_jobActive = false;
    m_renderTimer.stop();
    m_finishTimer.stop();
    m_outputPath = p_outputFilePath;
    deleteRootItem();
    delete m_component;
    m_component = new QQmlComponent(m_engine, p_url);

    // Remote documents load asynchronously, so events are handled until loading ends. Slots
    // reached meanwhile do nothing, as m_jobActive is false.
    while (m_component->isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!m_component->isReady()) {
        warnErrors();
        return;
    }
    QObject *object = m_component->create();
    if (m_component->isError() || !object) {
        warnErrors();
        delete object;
        return;
    }

    // Only an item can be placed in the window's content item; a document whose root is a Window,
    // for example, is turned away here.
    m_rootItem = qobject_cast<QQuickItem *>(object);
    if (!m_rootItem) {
        qWarning("run: Not a QQuickItem");
        delete object;
        return;
    }
    // This sets the visual parent only; ownership stays with this class, which deletes the item in
    // deleteRootItem.
    m_rootItem->setParentItem(m_window->contentItem());
    // The default QSize() is invalid and keeps the document's own size. 0 x 0 counts as valid and
    // is refused by the empty check below.
    if (p_size.isValid()) {
        m_rootItem->setWidth(p_size.width());
        m_rootItem->setHeight(p_size.height());
    }
    const QSize itemSize(qRound(m_rootItem->width()), qRound(m_rootItem->height()));
    if (itemSize.isEmpty()) {
        qWarning() << "QMLToImageHelper: refused to render" << p_url << "at the empty size"
                   << itemSize;
        deleteRootItem();
        return;
    }
    m_window->setGeometry(0, 0, itemSize.width(), itemSize.height());

    if (!m_context->makeCurrent(m_surface)) {
        qWarning() << "QMLToImageHelper: could not make the OpenGL context current";
        deleteRootItem();
        return;
    }
    // The framebuffer has a fixed size, so each job gets a new one matching its window.
    delete m_frameBuffer;
    m_frameBuffer = new QOpenGLFramebufferObject(
        m_window->size(), QOpenGLFramebufferObject::CombinedDepthStencil, GL_TEXTURE_2D);
    m_window->setRenderTarget(m_frameBuffer);
    m_jobActive = true;
    // Rendering starts with the scene's first change; a document that is already complete
    // gets its first rendering from here.
    m_renderTimer.start(renderDelayMs);
}

void QMLToImageHelper::onSceneChanged()
{
    if (m_jobActive)
        m_renderTimer.start(renderDelayMs);
}

void QMLToImageHelper::onRenderRequest()
{
    if (m_jobActive)
        m_renderTimer.start(renderDelayMs);
}

void QMLToImageHelper::renderScene()
{
    if (!m_jobActive)
        return;
    if (!m_context || !m_context->makeCurrent(m_surface)) {
        qWarning() << "QMLToImageHelper: could not make the OpenGL context current";
        return;
    }
    // The order is fixed: polishing settles the layout, sync copies the items' state into the
    // scene graph, and render draws that graph.
    m_renderControl->polishItems();
    if (m_renderControl->sync())
        m_renderControl->render();
    m_finishTimer.start(finishDelayMs);
}

void QMLToImageHelper::onProcessFinished()
{
    if (!m_jobActive)
        return;
    // Cleared before the signal, so a receiver may start the next job with processQML without its
    // flag being overwritten here.
    m_jobActive = false;
    if (m_frameBuffer) {
        if (m_context->makeCurrent(m_surface)) {
            m_context->functions()->glFlush();
            m_frameBuffer->toImage().save(m_outputPath);
        } else {
            qWarning() << "QMLToImageHelper: could not make the OpenGL context current";
        }
    }
    emit processFinished();
}
