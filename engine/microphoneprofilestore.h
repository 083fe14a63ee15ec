#ifndef MICROPHONEPROFILESTORE_H
#define MICROPHONEPROFILESTORE_H

#include <QMutex>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

class QSettings;

// The profile store "lib.ini" (folder "KST" of the home directory) of the microphone profiles:
// one group per device id, over one QSettings object shared by every profile. Every use of that
// object is made with lock() held, which also guards the profiles' cached values; every write
// reaches the disk before it returns, because the device may lose power at any time.
class MicrophoneProfileStore
{
public:
    static MicrophoneProfileStore &instance();

    // The store's path below the home directory; its folder is created when missing.
    static QString defaultPath();

    QMutex &lock() { return m_lock; }

    // The following run with lock() held. Before open(), and for an empty group, nothing is read
    // or written.

    // Replaces the store object by one over p_path.
    void open(const QString &p_path);
    QVariant value(const QString &p_group, const QString &p_key) const;
    // A key outside the device groups, such as "CalibrationService/baseAddress".
    QVariant value(const QString &p_key) const;
    void setValue(const QString &p_group, const QString &p_key, const QVariant &p_value);
    // Several keys of one group, written to the disk together.
    void setValues(const QString &p_group, const QVector<QPair<QString, QVariant>> &p_values);
    void remove(const QString &p_group, const QString &p_key);

    // A stored number or truth value replaces *p_cache; a stored value that is not one is logged
    // and leaves *p_cache as it was.
    void readDouble(const QString &p_group, const QString &p_key, double *p_cache) const;
    void readBool(const QString &p_group, const QString &p_key, bool *p_cache) const;

    // A finite number (a number, or a text in the C locale) into *p_result; false otherwise.
    static bool toDouble(const QVariant &p_value, double *p_result);
    // true/false, 1/0 (any case, trimmed) or a boolean into *p_result; false otherwise.
    static bool toBool(const QVariant &p_value, bool *p_result);
    // Logs a value of the store that cannot be read, which is then left alone.
    static void logUnreadable(const QString &p_group, const QString &p_key,
                              const QVariant &p_value);

private:
    MicrophoneProfileStore() = default;
    void sync();

    QMutex m_lock;
    // Replaced by each profile built from a device; kept to the end of the process.
    QSettings *m_settings = nullptr;
};

#endif // MICROPHONEPROFILESTORE_H
