#ifndef CALIBRATIONDOWNLOAD_H
#define CALIBRATIONDOWNLOAD_H

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

// The download of a microphone's calibration text from the vendor's calibration service, over
// https only, with a time limit and a size limit.
class CalibrationDownload
{
public:
    CalibrationDownload(const QSslConfiguration &p_sslConfiguration, int p_timeoutMs,
                        qint64 p_maxBytes);

    // The address of the text of a serial number (dashes dropped) below the service's base
    // address; invalid, with the reason logged, when the serial number is not made of letters,
    // digits and points only, or when the base is not an https address with a host and without
    // query or fragment. The serial number is typed in by the user: it must stay one path segment.
    static QUrl textAddress(const QUrl &p_serviceAddress, QString p_serialNumber);

    // Fetches p_address, blocking the calling thread (user input is not processed meanwhile). The
    // body when the answer is a 200 within the time and size limits; false otherwise.
    bool fetch(const QUrl &p_address, QByteArray *p_body) const;

private:
    QSslConfiguration m_sslConfiguration;
    int m_timeoutMs;
    qint64 m_maxBytes;
};

#endif // CALIBRATIONDOWNLOAD_H
