/*
 * Builds the https address of a calibration text from a service address and a serial number, and
 * downloads it while the caller waits. An empty address means that the serial number or service
 * address was rejected. The download runs in a local event loop, bounded by a time limit and a
 * size limit, and hands over a body only after a complete reply with status 200.
 */
#include "calibrationdownload.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

CalibrationDownload::CalibrationDownload(const QSslConfiguration &p_sslConfiguration,
                                         int p_timeoutMs, qint64 p_maxBytes)
    : m_sslConfiguration(p_sslConfiguration), m_timeoutMs(p_timeoutMs), m_maxBytes(p_maxBytes)
{
}

QUrl CalibrationDownload::textAddress(const QUrl &p_serviceAddress, QString p_serialNumber)
{
    p_serialNumber.remove(QLatin1Char('-'));
    // The dashes are already gone, so 700-1234 is matched as 7001234. An empty string fails, as
    // does a slash, which would add a path segment; \z, unlike $, also rejects a trailing newline.
    static const QRegularExpression serialExpression(QStringLiteral("\\A[A-Za-z0-9.]+\\z"));
    if (!serialExpression.match(p_serialNumber).hasMatch()) {
        qDebug() << "Calibration download: unusable serial number" << p_serialNumber;
        return {};
    }

    const QUrl &base = p_serviceAddress;
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty() ||
        base.hasQuery() || base.hasFragment()) {
        qDebug() << "Calibration download: the service address is not an https address:"
                 << base.toString();
        return {};
    }
    QString path = base.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    path += QStringLiteral("/scripts/umikcal/umik.php/") +
            QString::fromLatin1(QUrl::toPercentEncoding(p_serialNumber)) + QStringLiteral(".txt");
    QUrl address = base;
    address.setPath(path, QUrl::StrictMode);
    return address;
}

bool CalibrationDownload::fetch(const QUrl &p_address, QByteArray *p_body) const
{
    QNetworkAccessManager manager;
    QNetworkRequest request(p_address);
    request.setSslConfiguration(m_sslConfiguration);
    QNetworkReply *reply = manager.get(request); // owned by the manager

    bool refused = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // Aborting makes the reply emit finished, which ends the event loop below; the flag records
    // that the limit was the cause.
    QObject::connect(&deadline, &QTimer::timeout, reply, [reply, &refused] {
        refused = true;
        reply->abort();
    });
    const qint64 maxBytes = m_maxBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, &refused, maxBytes](qint64 p_received, qint64 p_total) {
                         // The total is -1 while the length is unknown, so the received count has
                         // to be tested too.
                         if (p_received > maxBytes || p_total > maxBytes) {
                             refused = true;
                             reply->abort();
                         }
                     });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(m_timeoutMs);
    // A reply that has already finished would not emit the signal again, and the loop would not
    // quit.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (refused || reply->error() != QNetworkReply::NoError || status != 200) {
        qDebug() << "Calibration download failed:" << p_address.toString() << "status" << status
                 << reply->errorString();
        return false;
    }
    // One byte beyond the limit tells a full body from an oversized one: with a limit of 1000,
    // reading 1001 bytes means failure, and p_body stays untouched.
    const QByteArray body = reply->read(m_maxBytes + 1);
    if (body.size() > m_maxBytes)
        return false;
    *p_body = body;
    return true;
}
