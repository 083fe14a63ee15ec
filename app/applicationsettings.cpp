#include "applicationsettings.h"

#include "mainapplogger.h"
#include "paths.h"
#include "usbdrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace
{

namespace Key
{
const QString RecordIntegrationTime = QStringLiteral("General/RecordIntegrationTime");
const QString FastIntegrationTime = QStringLiteral("General/FastIntegrationTime");
const QString SlowIntegrationTime = QStringLiteral("General/SlowIntegrationTime");
const QString AdultMaxdBC = QStringLiteral("General/Adult/MaxdBC");
const QString AdultMaxdBA = QStringLiteral("General/Adult/MaxdBA");
const QString ChildMaxdBC = QStringLiteral("General/Child/MaxdBC");
const QString ChildMaxdBA = QStringLiteral("General/Child/MaxdBA");
const QString AdultModeEnabled = QStringLiteral("General/AdultModeEnabled");
const QString RunAtStartup = QStringLiteral("General/RunAtStartup");
const QString DisplayMeasurementWidget = QStringLiteral("General/DisplayMeasurementWidget");
const QString RunMaximized = QStringLiteral("General/RunMaximized");
const QString DisplayOriginalLACeq = QStringLiteral("General/DisplayOriginalLACeq");
const QString CompatModeEnabled = QStringLiteral("General/CompatModeEnabled");
const QString RemoteModeEnabled = QStringLiteral("General/RemoteModeEnabled");
const QString RemoteModePort = QStringLiteral("General/RemoteModePort");
const QString RoomIndex = QStringLiteral("General/RoomIndex");
const QString LogoIndex = QStringLiteral("General/Establishment/LogoIndex");
const QString LogoFile = QStringLiteral("General/Establishment/LogoFile");
const QString TriggerValue = QStringLiteral("ContinuousMode/TriggerValue");
const QString TriggerTime = QStringLiteral("ContinuousMode/TriggerTime");
const QString ConcertEnabled = QStringLiteral("ConcertMode/Enabled");
const QString TimerEnabled = QStringLiteral("ConcertMode/TimerEnabled");
const QString TimerStartTime = QStringLiteral("ConcertMode/TimerStartTime");
const QString TimerEndTime = QStringLiteral("ConcertMode/TimerEndTime");
const QString InputDeviceId = QStringLiteral("General/InputDeviceId");
const QString InputDeviceSampleRate = QStringLiteral("General/InputDeviceSampleRate");
const QString InputDeviceSampleSize = QStringLiteral("General/InputDeviceSampleSize");
const QString Rooms = QStringLiteral("General/Rooms");
const QString Establishment = QStringLiteral("General/Establishment");
const QString Address = QStringLiteral("General/Establishment/Address");
const QString AdditionalAddress = QStringLiteral("General/Establishment/AdditionalAddress");
const QString PostalCode = QStringLiteral("General/Establishment/PostalCode");
const QString City = QStringLiteral("General/Establishment/City");
const QString Country = QStringLiteral("General/Establishment/Country");
const QString SilenceUpdate = QStringLiteral("General/SilenceUpdate");
const QString InvertDBValues = QStringLiteral("General/InvertDBValues");
} // namespace Key

const QString kDesktopEntryGroup = QStringLiteral("Desktop Entry");
const QString kGnomeAutostartKey = QStringLiteral("X-GNOME-Autostart-enabled");
const QString kKdeAutostartKey = QStringLiteral("X-KDE-autostart-after");

void warnOnFailedWrite(const QSettings &p_settings)
{
    if (p_settings.status() != QSettings::NoError)
        qCWarning(MainAppLogger, "Could not write the settings file %s (status %d)",
                  qUtf8Printable(p_settings.fileName()), int(p_settings.status()));
}

bool hasControlCharacter(const QString &p_text)
{
    for (const QChar c : p_text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

ApplicationSettings *ApplicationSettings::instance()
{
    static ApplicationSettings settings;
    return &settings;
}

ApplicationSettings::ApplicationSettings(QObject *p_parent) : QObject(p_parent)
{
    const QString folder = settingsFolderPath();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    m_settings = new QSettings(settingsFilePath(), QSettings::IniFormat);

    m_roomsModel = new FilterProxyModel(this);
    m_roomsModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Kept until the process ends, like the store.
    m_roomModel = new RoomModel(m_settings->value(Key::Rooms).toStringList());
    m_roomsModel->setSourceModel(m_roomModel);
    m_roomsModel->setDynamicSortFilter(false);
    m_roomsModel->sort(0, Qt::AscendingOrder);

    initSettings(false);
}

ApplicationSettings::~ApplicationSettings()
{
    delete m_settings;
}

void ApplicationSettings::writeValue(const QString &p_key, const QVariant &p_value)
{
    m_settings->setValue(p_key, p_value);
    // Writing through at once is the only way to learn whether the write reached the file.
    m_settings->sync();
    warnOnFailedWrite(*m_settings);
}

void ApplicationSettings::initSettings(bool p_reset)
{
    const auto needs = [this, p_reset](const QString &p_key) {
        return p_reset || !m_settings->contains(p_key);
    };

    if (needs(Key::RecordIntegrationTime))
        setRecordIntegrationTime(60);
    setFastIntegrationTime(1.0);
    if (needs(Key::SlowIntegrationTime))
        setSlowIntegrationTime(900);
    if (needs(Key::AdultMaxdBC))
        setAdultMaxdBC(118.0);
    if (needs(Key::AdultMaxdBA))
        setAdultMaxdBA(102.0);
    if (needs(Key::ChildMaxdBC))
        setChildMaxdBC(104.0);
    if (needs(Key::ChildMaxdBA))
        setChildMaxdBA(94.0);
    if (needs(Key::AdultModeEnabled))
        setAdultModeEnabled(true);
    if (needs(Key::RunAtStartup))
        setRunAtStartup(true);
    if (needs(Key::DisplayMeasurementWidget))
        setDisplayMeasurementWidget(true);
    if (needs(Key::RunMaximized))
        setRunMaximized(false);
    if (needs(Key::DisplayOriginalLACeq))
        setDisplayOrigLALCeq(false);
    if (needs(Key::CompatModeEnabled))
        setCompatModeEnabled(false);
    if (needs(Key::RemoteModeEnabled))
        setRemoteModeEnabled(false);
    if (needs(Key::RemoteModePort))
        setRemoteModePort(8080);
    if (needs(Key::RoomIndex))
        setRoomIndex(-1);
    if (needs(Key::LogoIndex))
        setLogoIndex(-1);
    if (needs(Key::TriggerValue))
        setContinuousModeTriggerValue(75);
    if (needs(Key::TriggerTime))
        setContinuousModeTriggerTime(5);
    if (needs(Key::ConcertEnabled))
        setRecordModeEnabled(true);
    if (needs(Key::TimerEnabled))
        setRecordTimerEnabled(false);
    if (needs(Key::TimerStartTime))
        setRecordTimerStartTime(QStringLiteral("00:00"));
    if (needs(Key::TimerEndTime))
        setRecordTimerEndTime(QStringLiteral("00:00"));

    if (p_reset) {
        // The room model and the stored list always hold the same names.
        m_roomModel->setStringList({});
        writeValue(Key::Rooms, QStringList());
    }
}

double ApplicationSettings::maxDBAValue() const
{
    return m_settings->value(adultModeEnabled() ? Key::AdultMaxdBA : Key::ChildMaxdBA).toDouble();
}

double ApplicationSettings::maxDBCValue() const
{
    return m_settings->value(adultModeEnabled() ? Key::AdultMaxdBC : Key::ChildMaxdBC).toDouble();
}

// --- Integration times and limits

int ApplicationSettings::recordIntegrationTime() const
{
    return m_settings->value(Key::RecordIntegrationTime).toInt();
}

void ApplicationSettings::setRecordIntegrationTime(int p_value)
{
    writeValue(Key::RecordIntegrationTime, p_value);
    emit recordIntegrationTimeChanged(p_value);
}

int ApplicationSettings::fastIntegrationTime() const
{
    return m_settings->value(Key::FastIntegrationTime).toInt();
}

void ApplicationSettings::setFastIntegrationTime(double p_value)
{
    writeValue(Key::FastIntegrationTime, p_value);
    emit fastIntegrationTimeChanged(p_value);
}

int ApplicationSettings::slowIntegrationTime() const
{
    return m_settings->value(Key::SlowIntegrationTime).toInt();
}

void ApplicationSettings::setSlowIntegrationTime(int p_value)
{
    writeValue(Key::SlowIntegrationTime, p_value);
    emit slowIntegrationTimeChanged(p_value);
}

double ApplicationSettings::adultMaxdBC() const
{
    return m_settings->value(Key::AdultMaxdBC).toDouble();
}

void ApplicationSettings::setAdultMaxdBC(double p_value)
{
    writeValue(Key::AdultMaxdBC, p_value);
    emit adultMaxdBCChanged(static_cast<int>(p_value));
}

double ApplicationSettings::adultMaxdBA() const
{
    return m_settings->value(Key::AdultMaxdBA).toDouble();
}

void ApplicationSettings::setAdultMaxdBA(double p_value)
{
    writeValue(Key::AdultMaxdBA, p_value);
    emit adultMaxdBAChanged(static_cast<int>(p_value));
}

double ApplicationSettings::childMaxdBC() const
{
    return m_settings->value(Key::ChildMaxdBC).toDouble();
}

void ApplicationSettings::setChildMaxdBC(double p_value)
{
    writeValue(Key::ChildMaxdBC, p_value);
    emit childMaxdBCChanged(static_cast<int>(p_value));
}

double ApplicationSettings::childMaxdBA() const
{
    return m_settings->value(Key::ChildMaxdBA).toDouble();
}

void ApplicationSettings::setChildMaxdBA(double p_value)
{
    writeValue(Key::ChildMaxdBA, p_value);
    emit childMaxdBAChanged(static_cast<int>(p_value));
}

bool ApplicationSettings::adultModeEnabled() const
{
    return m_settings->value(Key::AdultModeEnabled).toBool();
}

void ApplicationSettings::setAdultModeEnabled(bool p_value)
{
    writeValue(Key::AdultModeEnabled, p_value);
    emit adultModeEnabledChanged(p_value);
}

// --- Display and start-up flags

bool ApplicationSettings::displayMeasurementWidget() const
{
    return m_settings->value(Key::DisplayMeasurementWidget).toBool();
}

void ApplicationSettings::setDisplayMeasurementWidget(bool p_value)
{
    writeValue(Key::DisplayMeasurementWidget, p_value);
    emit displayMeasurementWidgetChanged(p_value);
}

bool ApplicationSettings::runMaximized() const
{
    return m_settings->value(Key::RunMaximized).toBool();
}

void ApplicationSettings::setRunMaximized(bool p_value)
{
    writeValue(Key::RunMaximized, p_value);
    emit runMaximizedChanged(p_value);
}

bool ApplicationSettings::displayOrigLALCeq() const
{
    return m_settings->value(Key::DisplayOriginalLACeq).toBool();
}

void ApplicationSettings::setDisplayOrigLALCeq(bool p_value)
{
    writeValue(Key::DisplayOriginalLACeq, p_value);
    emit displayOrigLALCeqChanged(p_value);
}

bool ApplicationSettings::compatModeEnabled() const
{
    return m_settings->value(Key::CompatModeEnabled).toBool();
}

void ApplicationSettings::setCompatModeEnabled(bool p_value)
{
    writeValue(Key::CompatModeEnabled, p_value);
    emit compatModeEnabledChanged(p_value);
}

bool ApplicationSettings::remoteModeEnabled() const
{
    return m_settings->value(Key::RemoteModeEnabled).toBool();
}

void ApplicationSettings::setRemoteModeEnabled(bool p_value)
{
    writeValue(Key::RemoteModeEnabled, p_value);
    emit remoteModeEnabledChanged(p_value);
}

int ApplicationSettings::remoteModePort() const
{
    return m_settings->value(Key::RemoteModePort).toInt();
}

void ApplicationSettings::setRemoteModePort(int p_value)
{
    writeValue(Key::RemoteModePort, p_value);
    emit remoteModePortChanged(p_value != 0);
}

// --- Automatic recording and concerts

int ApplicationSettings::continuousModeTriggerValue() const
{
    return m_settings->value(Key::TriggerValue).toInt();
}

void ApplicationSettings::setContinuousModeTriggerValue(int p_value)
{
    writeValue(Key::TriggerValue, p_value);
    emit continuousModeTriggerValueChanged(p_value);
}

int ApplicationSettings::continuousModeTriggerTime() const
{
    return m_settings->value(Key::TriggerTime).toInt();
}

void ApplicationSettings::setContinuousModeTriggerTime(int p_value)
{
    writeValue(Key::TriggerTime, p_value);
    emit continuousModeTriggerTimeChanged(p_value);
}

bool ApplicationSettings::recordModeEnabled() const
{
    return m_settings->value(Key::ConcertEnabled).toBool();
}

void ApplicationSettings::setRecordModeEnabled(bool p_value)
{
    writeValue(Key::ConcertEnabled, p_value);
    emit recordModeEnabledChanged();
}

bool ApplicationSettings::recordTimerEnabled() const
{
    return m_settings->value(Key::TimerEnabled).toBool();
}

void ApplicationSettings::setRecordTimerEnabled(bool p_value)
{
    writeValue(Key::TimerEnabled, p_value);
    emit recordTimerEnableChanged();
}

QString ApplicationSettings::recordTimerStartTime() const
{
    return m_settings->value(Key::TimerStartTime).toString();
}

void ApplicationSettings::setRecordTimerStartTime(const QString &p_value)
{
    writeValue(Key::TimerStartTime, p_value);
    emit recordTimerStartTimeChanged();
}

QString ApplicationSettings::recordTimerEndTime() const
{
    return m_settings->value(Key::TimerEndTime).toString();
}

void ApplicationSettings::setRecordTimerEndTime(const QString &p_value)
{
    writeValue(Key::TimerEndTime, p_value);
    emit recordTimerEndTimeChanged();
}

// --- Capture device

QString ApplicationSettings::inputDeviceId() const
{
    if (!m_settings->contains(Key::InputDeviceId))
        return QString();
    return m_settings->value(Key::InputDeviceId).toString();
}

void ApplicationSettings::setInputDeviceId(const QString &p_value)
{
    writeValue(Key::InputDeviceId, p_value);
    emit inputDeviceIdChanged(p_value);
}

int ApplicationSettings::inputDeviceSampleRate() const
{
    if (!m_settings->contains(Key::InputDeviceSampleRate))
        return -1;
    return m_settings->value(Key::InputDeviceSampleRate).toInt();
}

void ApplicationSettings::setInputDeviceSampleRate(int p_value)
{
    writeValue(Key::InputDeviceSampleRate, p_value);
    emit inputDeviceSampleRateChanged(p_value);
}

int ApplicationSettings::inputDeviceSampleSize() const
{
    if (!m_settings->contains(Key::InputDeviceSampleSize))
        return -1;
    return m_settings->value(Key::InputDeviceSampleSize).toInt();
}

void ApplicationSettings::setInputDeviceSampleSize(int p_value)
{
    writeValue(Key::InputDeviceSampleSize, p_value);
    emit inputDeviceSampleSizeChanged(p_value);
}

// --- Venue

QString ApplicationSettings::establishment() const
{
    return m_settings->value(Key::Establishment).toString();
}

void ApplicationSettings::setEstablishment(const QString &p_value)
{
    const QString value = p_value.trimmed();
    // The name ends up in one-line fields of the calibration and measurement files, and the
    // calibrations are found by it: a name that would break a line is not stored.
    if (hasControlCharacter(value)) {
        qCWarning(MainAppLogger) << "Establishment name refused: it holds a control character";
        return;
    }
    writeValue(Key::Establishment, value);
    emit establishmentChanged(value);
}

QString ApplicationSettings::address() const
{
    return m_settings->value(Key::Address).toString();
}

void ApplicationSettings::setAddress(const QString &p_value)
{
    const QString value = p_value.trimmed();
    writeValue(Key::Address, value);
    emit addressChanged(value);
}

QString ApplicationSettings::addAddress() const
{
    return m_settings->value(Key::AdditionalAddress).toString();
}

void ApplicationSettings::setAddAddress(const QString &p_value)
{
    const QString value = p_value.trimmed();
    writeValue(Key::AdditionalAddress, value);
    emit addAddressChanged(value);
}

QString ApplicationSettings::postalCode() const
{
    return m_settings->value(Key::PostalCode).toString();
}

void ApplicationSettings::setPostalCode(const QString &p_value)
{
    const QString value = p_value.trimmed();
    writeValue(Key::PostalCode, value);
    emit postalCodeChanged(value);
}

QString ApplicationSettings::city() const
{
    return m_settings->value(Key::City).toString();
}

void ApplicationSettings::setCity(const QString &p_value)
{
    const QString value = p_value.trimmed();
    writeValue(Key::City, value);
    emit cityChanged(value);
}

QString ApplicationSettings::country() const
{
    return m_settings->value(Key::Country).toString();
}

void ApplicationSettings::setCountry(const QString &p_value)
{
    const QString value = p_value.trimmed();
    writeValue(Key::Country, value);
    emit countryChanged(value);
}

// --- Update and display options

bool ApplicationSettings::silenceUpdate() const
{
    return m_settings->value(Key::SilenceUpdate).toBool();
}

void ApplicationSettings::setSilenceUpdate(bool p_value)
{
    writeValue(Key::SilenceUpdate, p_value);
    emit silenceUpdateChanged(p_value);
}

bool ApplicationSettings::invertDBValues() const
{
    return m_settings->value(Key::InvertDBValues).toBool();
}

void ApplicationSettings::setInvertDBValues(bool p_value)
{
    writeValue(Key::InvertDBValues, p_value);
    emit invertDBValuesChanged(p_value);
}

// --- Rooms
//
// The room model's rows are the stored list's entries in the same order (source rows); the user
// interface only sees the proxy's rows (view rows). General/RoomIndex holds a source row.

FilterProxyModel *ApplicationSettings::roomsModel() const
{
    return m_roomsModel;
}

void ApplicationSettings::setRoomsModel(FilterProxyModel *p_model)
{
    // Every room operation goes through the proxy: there must always be one.
    if (!p_model)
        return;
    m_roomsModel = p_model;
    emit roomsModelChanged();
}

int ApplicationSettings::roomIndex() const
{
    const int sourceRow = m_settings->value(Key::RoomIndex).toInt();
    if (sourceRow < 0 || sourceRow >= m_roomModel->rowCount())
        return -1;
    return m_roomsModel->mapFromSource(m_roomModel->index(sourceRow, 0)).row();
}

void ApplicationSettings::setRoomIndex(int p_index)
{
    if (p_index < 0) {
        writeValue(Key::RoomIndex, p_index);
        return;
    }
    const QModelIndex viewIndex = m_roomsModel->index(p_index, 0);
    writeValue(Key::RoomIndex, m_roomsModel->mapToSource(viewIndex).row());
    emit roomIndexChanged(viewIndex.row());
}

QString ApplicationSettings::currentRoom() const
{
    const QStringList rooms = m_settings->value(Key::Rooms).toStringList();
    const int sourceRow = m_settings->value(Key::RoomIndex).toInt();
    if (sourceRow < 0 || sourceRow >= rooms.size())
        return QString();
    return rooms.at(sourceRow);
}

void ApplicationSettings::filterRooms(const QString &p_filterString)
{
    m_roomsModel->setFilterFixedString(p_filterString);
    m_roomsModel->sort(0, Qt::AscendingOrder);
}

void ApplicationSettings::addRoom(const QString &p_roomName)
{
    QStringList rooms = m_settings->value(Key::Rooms).toStringList();
    const QString name = removeDiacritic(p_roomName).trimmed();

    // The name ends up in the calibration files' one-line fields: an empty name or one that would
    // break a line is not a room.
    if (name.isEmpty() || hasControlCharacter(name))
        return;

    if (rooms.contains(name)) {
        emit error(tr("Room or configuration ") + p_roomName + tr(" already exists !"));
        return;
    }

    const int row = m_roomModel->rowCount();
    m_roomModel->insertRows(row, 1);
    m_roomModel->setData(m_roomModel->index(row, 0), name, Qt::EditRole);
    rooms.append(name);
    writeValue(Key::Rooms, rooms);
    m_roomsModel->sort(0, Qt::AscendingOrder);

    // Appending moves no stored row, but the current room may have moved in the view.
    if (m_settings->value(Key::RoomIndex).toInt() >= 0)
        emit roomIndexChanged(roomIndex());
    emit roomsModelChanged();
}

void ApplicationSettings::removeRoom(int p_index)
{
    const QModelIndex viewIndex = m_roomsModel->index(p_index, 0);
    const int viewRow = viewIndex.row();
    const int sourceRow = m_roomsModel->mapToSource(viewIndex).row();
    const int currentSourceRow = m_settings->value(Key::RoomIndex).toInt();
    const int roomCountBefore = m_roomModel->rowCount();

    if (!m_roomsModel->removeRows(p_index, 1))
        return;

    QStringList rooms = m_settings->value(Key::Rooms).toStringList();
    if (sourceRow >= 0 && sourceRow < rooms.size())
        rooms.removeAt(sourceRow);
    writeValue(Key::Rooms, rooms);

    if (currentSourceRow == sourceRow) {
        // The room that now takes the removed room's place in the view becomes current.
        setRoomIndex(viewRow);
    } else if (currentSourceRow >= 0 && currentSourceRow < roomCountBefore) {
        // Another room was removed: the current room stays current, its stored row follows it.
        writeValue(Key::RoomIndex,
                   currentSourceRow > sourceRow ? currentSourceRow - 1 : currentSourceRow);
        emit roomIndexChanged(roomIndex());
    }
    emit roomsModelChanged();
}

QString ApplicationSettings::removeDiacritic(const QString &p_text) const
{
    static const QString letters =
        QStringLiteral("ŠŒŽšœžŸ¥µÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝßàáâãäåæçèéêëìíîïðñòóôõöøùúûüýÿ");
    static const char *const replacements[] = {
        "S", "OE", "Z", "s", "oe", "z", "Y",  "Y", "u",                // Š to µ
        "A", "A",  "A", "A", "A",  "A", "AE", "C",                     // À to Ç
        "E", "E",  "E", "E", "I",  "I", "I",  "I", "D", "N",           // È to Ñ
        "O", "O",  "O", "O", "O",  "O", "U",  "U", "U", "U", "Y", "s", // Ò to ß
        "a", "a",  "a", "a", "a",  "a", "ae", "c",                     // à to ç
        "e", "e",  "e", "e", "i",  "i", "i",  "i", "o", "n",           // è to ñ
        "o", "o",  "o", "o", "o",  "o", "u",  "u", "u", "u", "y", "y", // ò to ÿ
    };
    static_assert(sizeof(replacements) / sizeof(replacements[0]) == 69,
                  "one replacement per letter");

    QString result;
    result.reserve(p_text.size());
    for (const QChar unit : p_text) {
        const int position = letters.indexOf(unit);
        if (position >= 0)
            result += QLatin1String(replacements[position]);
        else
            result += unit;
    }
    return result;
}

// --- Logos

QStringList ApplicationSettings::logos() const
{
    QStringList names;
    names.reserve(m_logos.size());
    for (const QUrl &logo : m_logos)
        names.append(QFileInfo(logo.toLocalFile()).baseName());
    return names;
}

void ApplicationSettings::scanLogos()
{
    const QString folder = usbMountPoint() + QLatin1Char('/') + QLatin1String(kApplicationName) +
                           QStringLiteral("/logos");
    QDir dir(folder);
    if (!dir.exists())
        dir.mkpath(folder);

    m_logos.clear();
    m_logos.append(QUrl());
    // By name, so that the same stick always lists its logos in the same order.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries)
        m_logos.append(QUrl::fromLocalFile(entry.filePath()));
    emit logosChanged(logos());
}

void ApplicationSettings::refreshLogos()
{
    scanLogos();
    // Another stick may hold other logos at the chosen position: show the new one.
    emit logoIndexChanged(logoIndex());
    emit currentLogoChanged();
}

int ApplicationSettings::logoIndex()
{
    if (m_logos.isEmpty())
        scanLogos();
    // The chosen logo is known by its file name: a stick whose list changed still shows it at
    // its new place. Without it (no stick, or another stick) the stored position is shown when
    // the list has one, else no logo; the choice itself stays stored for the stick's return.
    const QString file = m_settings->value(Key::LogoFile).toString();
    if (!file.isEmpty()) {
        for (int i = 1; i < m_logos.size(); ++i) {
            if (QFileInfo(m_logos.at(i).toLocalFile()).fileName() == file)
                return i;
        }
    }
    const int index = m_settings->value(Key::LogoIndex).toInt();
    return index < m_logos.size() ? index : 0;
}

void ApplicationSettings::setLogoIndex(int p_index)
{
    writeValue(Key::LogoIndex, p_index);
    if (p_index >= 0 && p_index < m_logos.size()) {
        writeValue(Key::LogoFile, QFileInfo(m_logos.at(p_index).toLocalFile()).fileName());
        m_currentLogo = m_logos.at(p_index);
        emit currentLogoChanged();
    }
    emit logoIndexChanged(p_index);
}

QUrl ApplicationSettings::currentLogo()
{
    return m_logos.value(logoIndex());
}

void ApplicationSettings::setCurrentLogo(const QUrl &p_logo)
{
    m_currentLogo = p_logo;
    emit currentLogoChanged();
}

// --- Autostart entry

QString ApplicationSettings::autostartFilePath()
{
    // The application's name itself: the store writes the entry before Qt knows that name.
    return homePath() + QStringLiteral("/.config/autostart/") +
           QString::fromLatin1(kApplicationName).toLower() + QStringLiteral(".desktop");
}

void ApplicationSettings::repairAutostartEntry(const QString &p_path)
{
    // QSettings percent-encodes the blank of the group header; desktop environments expect
    // "[Desktop Entry]". Only an existing file is repaired: no empty entry is ever created.
    QFile file(p_path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return;
    QByteArray content = file.readAll();
    content.replace("%20", " ");
    file.resize(0);
    file.write(content);
    file.close();
}

QString ApplicationSettings::desktopEntryExec(const QString &p_program)
{
    // One argument: quoted when it holds a reserved character, with '"', '`', '$' and '\\'
    // escaped inside the quotes; then the escapes of a string value ('\\' doubled) and of the
    // field codes ('%' doubled).
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString argument = p_program;
    bool quote = false;
    for (const QChar c : p_program)
        quote = quote || reserved.contains(c);
    if (quote) {
        QString escaped;
        for (const QChar c : p_program) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                escaped += QLatin1Char('\\');
            escaped += c;
        }
        argument = QLatin1Char('"') + escaped + QLatin1Char('"');
    }
    argument.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return argument;
}

void ApplicationSettings::writeAutostartEntry(bool p_value) const
{
    // A complete desktop entry (desktop environments ignore an entry without Type, Name and
    // Exec) that starts this very program, with the two keys that switch it on or off.
    const QString path = autostartFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString program = QCoreApplication::applicationFilePath();
    QByteArray content = "[" + kDesktopEntryGroup.toUtf8() + "]\n";
    content += "Type=Application\n";
    content += QByteArray("Name=") + kApplicationName + "\n";
    content += "Exec=" + desktopEntryExec(program).toUtf8() + "\n";
    content += kGnomeAutostartKey.toUtf8() + "=" + (p_value ? "true" : "false") + "\n";
    content += kKdeAutostartKey.toUtf8() + "=" + (p_value ? "panel" : "none") + "\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        qCWarning(MainAppLogger, "Could not write the autostart entry %s", qUtf8Printable(path));
}

void ApplicationSettings::setRunAtStartup(bool p_value)
{
    writeAutostartEntry(p_value);
    writeValue(Key::RunAtStartup, p_value);
    emit runAtStartupChanged(p_value);
}

bool ApplicationSettings::runAtStartup()
{
    const QString path = autostartFilePath();
    bool enabled = false;
    {
        QSettings entry(path, QSettings::NativeFormat);
        entry.beginGroup(kDesktopEntryGroup);
        enabled = entry.value(kKdeAutostartKey).toString() == QLatin1String("panel");
        entry.endGroup();
    }
    writeValue(Key::RunAtStartup, enabled);
    repairAutostartEntry(path);
    return enabled;
}
