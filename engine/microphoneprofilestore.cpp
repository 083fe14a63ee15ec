/*
 * Reads and writes grouped profile values through a single QSettings object, which open()
 * replaces. Writes set or remove keys under a group and end in sync(), so a change goes to the
 * file before the call returns. Typed reads fetch a variant and convert it strictly, leaving the
 * caller's cached value alone when nothing usable is stored. None of these functions takes the
 * mutex itself; the caller holds it around the whole call.
 */
#include "microphoneprofilestore.h"

#include "abandonedlock.h"
#include "paths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <cmath>

MicrophoneProfileStore &MicrophoneProfileStore::instance()
{
    // Built on the first call; the language guarantees that concurrent first calls construct it
    // once.
    static MicrophoneProfileStore store;
    return store;
}

QString MicrophoneProfileStore::defaultPath()
{
    const QString path = profileStorePath();
    // mkpath also succeeds when the folder exists, so the call can be repeated. Its result is not
    // checked: the path is returned either way.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

void MicrophoneProfileStore::open(const QString &p_path)
{
    // Destroying the old object writes its pending changes, and removeAbandonedLock() then runs
    // while this store holds no QSettings object. On the first call the pointer is null and delete
    // does nothing.
    delete m_settings;
    removeAbandonedLock(p_path);
    m_settings = new QSettings(p_path, QSettings::IniFormat);
}

QVariant MicrophoneProfileStore::value(const QString &p_group, const QString &p_key) const
{
    if (p_group.isEmpty() || !m_settings)
        return {};
    // The group stays in force on the shared object until endGroup(); a return in between would
    // put later keys under the wrong group.
    m_settings->beginGroup(p_group);
    const QVariant value = m_settings->value(p_key);
    m_settings->endGroup();
    return value;
}

QVariant MicrophoneProfileStore::value(const QString &p_key) const
{
    return m_settings ? m_settings->value(p_key) : QVariant();
}

void MicrophoneProfileStore::setValue(const QString &p_group, const QString &p_key,
                                      const QVariant &p_value)
{
    setValues(p_group, {{p_key, p_value}});
}

void MicrophoneProfileStore::setValues(const QString &p_group,
                                       const QVector<QPair<QString, QVariant>> &p_values)
{
    if (p_group.isEmpty() || !m_settings)
        return;
    // The values are first set in memory and then written by one sync(), instead of one file write
    // per key.
    m_settings->beginGroup(p_group);
    for (const auto &value : p_values)
        m_settings->setValue(value.first, value.second);
    m_settings->endGroup();
    sync();
}

void MicrophoneProfileStore::remove(const QString &p_group, const QString &p_key)
{
    if (p_group.isEmpty() || !m_settings)
        return;
    m_settings->beginGroup(p_group);
    // QSettings takes an empty key here as the whole current group.
    m_settings->remove(p_key);
    m_settings->endGroup();
    sync();
}

void MicrophoneProfileStore::sync()
{
    // Dereferences m_settings without a check; setValues() and remove() have tested it before. A
    // failure is logged and not reported to them.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        qWarning() << "Profile store: writing" << m_settings->fileName() << "failed, status"
                   << m_settings->status();
}

void MicrophoneProfileStore::readDouble(const QString &p_group, const QString &p_key,
                                        double *p_cache) const
{
    // An invalid variant means no key, no group or no open store; that is the normal case of an
    // unset value and is not logged.
    const QVariant stored = value(p_group, p_key);
    if (stored.isValid() && !toDouble(stored, p_cache))
        logUnreadable(p_group, p_key, stored);
}

void MicrophoneProfileStore::readBool(const QString &p_group, const QString &p_key,
                                      bool *p_cache) const
{
    const QVariant stored = value(p_group, p_key);
    if (stored.isValid() && !toBool(stored, p_cache))
        logUnreadable(p_group, p_key, stored);
}

bool MicrophoneProfileStore::toDouble(const QVariant &p_value, double *p_result)
{
    bool ok = false;
    double d = 0.0;
    // Values read from an INI file come back as text, while those set since keep their own type,
    // so both are accepted. Other types, such as a boolean, leave ok false.
    switch (p_value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        d = p_value.toDouble(&ok);
        break;
    case QMetaType::QString:
        d = p_value.toString().trimmed().toDouble(&ok); // always the C locale
        break;
    default:
        break;
    }
    if (ok && std::isfinite(d)) {
        *p_result = d;
        return true;
    }
    return false;
}

bool MicrophoneProfileStore::toBool(const QVariant &p_value, bool *p_result)
{
    // Types are matched exactly: the text "1" is true, but an integer 1 is refused.
    if (p_value.type() == QVariant::Bool) {
        *p_result = p_value.toBool();
        return true;
    }
    if (p_value.type() != QVariant::String)
        return false;
    const QString text = p_value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        *p_result = true;
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        *p_result = false;
        return true;
    }
    return false;
}

void MicrophoneProfileStore::logUnreadable(const QString &p_group, const QString &p_key,
                                           const QVariant &p_value)
{
    qDebug() << "Profile store: ignoring unreadable value of" << p_group + "/" + p_key << ":"
             << p_value;
}
