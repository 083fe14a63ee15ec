/*
 * Keeps the application's settings in an INI file and tells the user interface of changes. A typed
 * getter or setter names a Setting, and value() and setValue() look up its table entry for the
 * key, the fallback and the signal. Rooms are handed to RoomList, which is given writeValue() for
 * its writes and two callbacks for its reports; logos go to LogoList and the autostart file to
 * AutostartEntry. The constructor opens the file, builds the room list and fills in absent
 * defaults, in that order.
 */
#include "applicationsettings.h"

#include "autostartentry.h"
#include "engine/abandonedlock.h"
#include "engine/paths.h"
#include "mainapplogger.h"
#include "names.h"
#include "roomlist.h"
#include "settingstable.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace
{

// QSettings reports the first error it met, so a warning may go back to an earlier write than the
// one just made.
void warnOnFailedWrite(const QSettings &p_settings)
{
    if (p_settings.status() != QSettings::NoError)
        qCWarning(MainAppLogger, "Could not write the settings file %s (status %d)",
                  qUtf8Printable(p_settings.fileName()), int(p_settings.status()));
}

} // namespace

ApplicationSettings *ApplicationSettings::instance()
{
    static ApplicationSettings settings;
    return &settings;
}

// The steps build on each other: the folder must exist before the file can be written, RoomList
// needs the settings object, and initSettings() reaches into RoomList when it writes the default
// room index.
ApplicationSettings::ApplicationSettings(QObject *p_parent) : QObject(p_parent)
{
    const QString folder = settingsFolderPath();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    // QSettings guards the writing of an INI file with a lock file, so a left-over lock is dealt
    // with before the file is opened.
    removeAbandonedLock(settingsFilePath());
    m_settings = new QSettings(settingsFilePath(), QSettings::IniFormat);

    m_rooms = std::make_unique<RoomList>(
        m_settings,
        [this](const QString &p_key, const QVariant &p_value) { writeValue(p_key, p_value); }, this,
        RoomList::Announce{[this](int p_row) { emit roomIndexChanged(p_row); },
                           [this] { emit roomsModelChanged(); }});

    initSettings(false);
}

ApplicationSettings::~ApplicationSettings()
{
    // The settings object has no parent, so it is freed here. This runs before m_rooms is
    // destroyed, which was given the same pointer: RoomList's destructor must not use it.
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
    for (const SettingEntry &entry : settingsTable()) {
        // An entry without a default is not written by this loop, not even on a reset; reading its
        // absent key gives absentValue.
        if (!entry.defaultValue.isValid())
            continue;
        // The fast average always starts at its default, whatever the file holds.
        if (!p_reset && m_settings->contains(entry.key) &&
            entry.setting != Setting::FastIntegrationTime)
            continue;
        // These three write more than their key.
        switch (entry.setting) {
        case Setting::RunAtStartup:
            setRunAtStartup(entry.defaultValue.toBool());
            break;
        case Setting::RoomIndex:
            setRoomIndex(entry.defaultValue.toInt());
            break;
        case Setting::LogoIndex:
            setLogoIndex(entry.defaultValue.toInt());
            break;
        default:
            setValue(entry.setting, entry.defaultValue);
            break;
        }
    }

    if (p_reset) {
        // The room model and the stored list always hold the same names.
        m_rooms->clear();
        writeValue(settingKey(Setting::Rooms), QStringList());
    }
}

// Values loaded from the file are text, which the variant turns into T: "45" read as int gives 45,
// and text that is no number gives 0. absentValue covers a missing key, while defaultValue is what
// initSettings() stores. The template is defined here, so other source files cannot use it.
template <typename T> T ApplicationSettings::value(Setting p_setting) const
{
    const SettingEntry &entry = settingEntry(p_setting);
    return m_settings->value(entry.key, entry.absentValue).value<T>();
}

void ApplicationSettings::setValue(Setting p_setting, const QVariant &p_value)
{
    const SettingEntry &entry = settingEntry(p_setting);
    // Written before it is announced, so a slot that reads the property back gets the new value.
    writeValue(entry.key, p_value);
    announceChange(this, entry.changed, p_value);
}

// The mode is looked up at each call, so the limit follows a switch between adult and child mode
// at once.
double ApplicationSettings::maxDBAValue() const
{
    return value<double>(adultModeEnabled() ? Setting::AdultMaxdBA : Setting::ChildMaxdBA);
}

double ApplicationSettings::maxDBCValue() const
{
    return value<double>(adultModeEnabled() ? Setting::AdultMaxdBC : Setting::ChildMaxdBC);
}

// --- Integration times and limits

int ApplicationSettings::recordIntegrationTime() const
{
    return value<int>(Setting::RecordIntegrationTime);
}

void ApplicationSettings::setRecordIntegrationTime(int p_value)
{
    setValue(Setting::RecordIntegrationTime, p_value);
}

int ApplicationSettings::fastIntegrationTime() const
{
    return value<int>(Setting::FastIntegrationTime);
}

// The value lasts for this run: initSettings() puts the default back at the next start.
void ApplicationSettings::setFastIntegrationTime(double p_value)
{
    setValue(Setting::FastIntegrationTime, p_value);
}

int ApplicationSettings::slowIntegrationTime() const
{
    return value<int>(Setting::SlowIntegrationTime);
}

void ApplicationSettings::setSlowIntegrationTime(int p_value)
{
    setValue(Setting::SlowIntegrationTime, p_value);
}

double ApplicationSettings::adultMaxdBC() const
{
    return value<double>(Setting::AdultMaxdBC);
}

void ApplicationSettings::setAdultMaxdBC(double p_value)
{
    setValue(Setting::AdultMaxdBC, p_value);
}

double ApplicationSettings::adultMaxdBA() const
{
    return value<double>(Setting::AdultMaxdBA);
}

void ApplicationSettings::setAdultMaxdBA(double p_value)
{
    setValue(Setting::AdultMaxdBA, p_value);
}

double ApplicationSettings::childMaxdBC() const
{
    return value<double>(Setting::ChildMaxdBC);
}

void ApplicationSettings::setChildMaxdBC(double p_value)
{
    setValue(Setting::ChildMaxdBC, p_value);
}

double ApplicationSettings::childMaxdBA() const
{
    return value<double>(Setting::ChildMaxdBA);
}

void ApplicationSettings::setChildMaxdBA(double p_value)
{
    setValue(Setting::ChildMaxdBA, p_value);
}

bool ApplicationSettings::adultModeEnabled() const
{
    return value<bool>(Setting::AdultModeEnabled);
}

// This flag changes which pair of limits applies, yet the limits have no signal for that: whoever
// shows maxDBAValue() or maxDBCValue() must read them again on adultModeEnabledChanged().
void ApplicationSettings::setAdultModeEnabled(bool p_value)
{
    setValue(Setting::AdultModeEnabled, p_value);
}

// --- Display and start-up flags

bool ApplicationSettings::displayMeasurementWidget() const
{
    return value<bool>(Setting::DisplayMeasurementWidget);
}

void ApplicationSettings::setDisplayMeasurementWidget(bool p_value)
{
    setValue(Setting::DisplayMeasurementWidget, p_value);
}

bool ApplicationSettings::runMaximized() const
{
    return value<bool>(Setting::RunMaximized);
}

void ApplicationSettings::setRunMaximized(bool p_value)
{
    setValue(Setting::RunMaximized, p_value);
}

bool ApplicationSettings::displayOrigLALCeq() const
{
    return value<bool>(Setting::DisplayOriginalLACeq);
}

void ApplicationSettings::setDisplayOrigLALCeq(bool p_value)
{
    setValue(Setting::DisplayOriginalLACeq, p_value);
}

bool ApplicationSettings::compatModeEnabled() const
{
    return value<bool>(Setting::CompatModeEnabled);
}

void ApplicationSettings::setCompatModeEnabled(bool p_value)
{
    setValue(Setting::CompatModeEnabled, p_value);
}

bool ApplicationSettings::remoteModeEnabled() const
{
    return value<bool>(Setting::RemoteModeEnabled);
}

void ApplicationSettings::setRemoteModeEnabled(bool p_value)
{
    setValue(Setting::RemoteModeEnabled, p_value);
}

int ApplicationSettings::remoteModePort() const
{
    return value<int>(Setting::RemoteModePort);
}

// The full number is stored, while the signal says just whether it is nonzero: 8080 is announced
// as true.
void ApplicationSettings::setRemoteModePort(int p_value)
{
    setValue(Setting::RemoteModePort, p_value);
}

// --- Automatic recording and concerts

int ApplicationSettings::continuousModeTriggerValue() const
{
    return value<int>(Setting::TriggerValue);
}

void ApplicationSettings::setContinuousModeTriggerValue(int p_value)
{
    setValue(Setting::TriggerValue, p_value);
}

int ApplicationSettings::continuousModeTriggerTime() const
{
    return value<int>(Setting::TriggerTime);
}

void ApplicationSettings::setContinuousModeTriggerTime(int p_value)
{
    setValue(Setting::TriggerTime, p_value);
}

// The record mode of the interface is stored as the setting ConcertEnabled.
bool ApplicationSettings::recordModeEnabled() const
{
    return value<bool>(Setting::ConcertEnabled);
}

void ApplicationSettings::setRecordModeEnabled(bool p_value)
{
    setValue(Setting::ConcertEnabled, p_value);
}

bool ApplicationSettings::recordTimerEnabled() const
{
    return value<bool>(Setting::TimerEnabled);
}

void ApplicationSettings::setRecordTimerEnabled(bool p_value)
{
    setValue(Setting::TimerEnabled, p_value);
}

QString ApplicationSettings::recordTimerStartTime() const
{
    return value<QString>(Setting::TimerStartTime);
}

void ApplicationSettings::setRecordTimerStartTime(const QString &p_value)
{
    setValue(Setting::TimerStartTime, p_value);
}

QString ApplicationSettings::recordTimerEndTime() const
{
    return value<QString>(Setting::TimerEndTime);
}

void ApplicationSettings::setRecordTimerEndTime(const QString &p_value)
{
    setValue(Setting::TimerEndTime, p_value);
}

// --- Capture device

QString ApplicationSettings::inputDeviceId() const
{
    return value<QString>(Setting::InputDeviceId);
}

// Identifier, sample rate and sample size are stored and announced one by one, so a slot run by
// the first signal may still read the former rate and size.
void ApplicationSettings::setInputDeviceId(const QString &p_value)
{
    setValue(Setting::InputDeviceId, p_value);
}

int ApplicationSettings::inputDeviceSampleRate() const
{
    return value<int>(Setting::InputDeviceSampleRate);
}

void ApplicationSettings::setInputDeviceSampleRate(int p_value)
{
    setValue(Setting::InputDeviceSampleRate, p_value);
}

int ApplicationSettings::inputDeviceSampleSize() const
{
    return value<int>(Setting::InputDeviceSampleSize);
}

void ApplicationSettings::setInputDeviceSampleSize(int p_value)
{
    setValue(Setting::InputDeviceSampleSize, p_value);
}

// --- Venue

QString ApplicationSettings::establishment() const
{
    return value<QString>(Setting::Establishment);
}

void ApplicationSettings::setEstablishment(const QString &p_value)
{
    // Trimming comes first, so an outer line break is dropped rather than refused: " Club"
    // followed by a break is stored as "Club", while a break inside the name is refused.
    const QString name = p_value.trimmed();
    // The name ends up in one-line fields of the calibration and measurement files, and the
    // calibrations are found by it: a name that would break a line is not stored.
    if (hasControlCharacter(name)) {
        // The stored name stays and no signal is emitted.
        qCWarning(MainAppLogger) << "Establishment name refused: it holds a control character";
        return;
    }
    setValue(Setting::Establishment, name);
}

QString ApplicationSettings::address() const
{
    return value<QString>(Setting::Address);
}

void ApplicationSettings::setAddress(const QString &p_value)
{
    setValue(Setting::Address, p_value.trimmed());
}

QString ApplicationSettings::addAddress() const
{
    return value<QString>(Setting::AdditionalAddress);
}

void ApplicationSettings::setAddAddress(const QString &p_value)
{
    setValue(Setting::AdditionalAddress, p_value.trimmed());
}

QString ApplicationSettings::postalCode() const
{
    return value<QString>(Setting::PostalCode);
}

void ApplicationSettings::setPostalCode(const QString &p_value)
{
    setValue(Setting::PostalCode, p_value.trimmed());
}

QString ApplicationSettings::city() const
{
    return value<QString>(Setting::City);
}

void ApplicationSettings::setCity(const QString &p_value)
{
    setValue(Setting::City, p_value.trimmed());
}

QString ApplicationSettings::country() const
{
    return value<QString>(Setting::Country);
}

void ApplicationSettings::setCountry(const QString &p_value)
{
    setValue(Setting::Country, p_value.trimmed());
}

// --- Update and display options

bool ApplicationSettings::silenceUpdate() const
{
    return value<bool>(Setting::SilenceUpdate);
}

void ApplicationSettings::setSilenceUpdate(bool p_value)
{
    setValue(Setting::SilenceUpdate, p_value);
}

bool ApplicationSettings::invertDBValues() const
{
    return value<bool>(Setting::InvertDBValues);
}

void ApplicationSettings::setInvertDBValues(bool p_value)
{
    setValue(Setting::InvertDBValues, p_value);
}

// --- Rooms

FilterProxyModel *ApplicationSettings::roomsModel() const
{
    return m_rooms->view();
}

void ApplicationSettings::setRoomsModel(FilterProxyModel *p_model)
{
    if (m_rooms->setView(p_model))
        emit roomsModelChanged();
}

int ApplicationSettings::roomIndex() const
{
    return m_rooms->currentRow();
}

void ApplicationSettings::setRoomIndex(int p_index)
{
    // Nothing is emitted here; announcing the row is left to RoomList, through the callback given
    // to it in the constructor.
    m_rooms->setCurrentRow(p_index);
}

QString ApplicationSettings::currentRoom() const
{
    return m_rooms->currentName();
}

void ApplicationSettings::filterRooms(const QString &p_filterString)
{
    m_rooms->filter(p_filterString);
}

void ApplicationSettings::addRoom(const QString &p_roomName)
{
    if (m_rooms->add(p_roomName) == RoomList::AlreadyThere)
        emit error(tr("Room or configuration ") + p_roomName + tr(" already exists !"));
}

void ApplicationSettings::removeRoom(int p_index)
{
    m_rooms->remove(p_index);
}

QString ApplicationSettings::removeDiacritic(const QString &p_text) const
{
    return foldDiacritics(p_text);
}

// --- Logos

QStringList ApplicationSettings::logos() const
{
    return m_logos.names();
}

void ApplicationSettings::scanLogos()
{
    m_logos.scan();
    emit logosChanged(logos());
}

void ApplicationSettings::refreshLogos()
{
    // The scan comes first, since logoIndex() looks for the chosen file in the new list.
    scanLogos();
    // Another stick may hold other logos at the chosen position: show the new one.
    emit logoIndexChanged(logoIndex());
    emit currentLogoChanged();
}

// Reading the index scans the stick and emits logosChanged() when the list is empty.
int ApplicationSettings::logoIndex()
{
    if (m_logos.isEmpty())
        scanLogos();
    // The chosen logo is known by its file name: a stick whose list changed still shows it at
    // its new place. Without it (no stick, or another stick) the stored position is shown when
    // the list has one, else no logo; the choice itself stays stored for the stick's return.
    const QString file = value<QString>(Setting::LogoFile);
    // With b.png chosen, a list of no logo, a.png and b.png gives 2; once a.png is gone it gives
    // 1.
    if (!file.isEmpty()) {
        // Position 0 stands for no logo, so the search starts at 1.
        for (int i = 1; i < m_logos.count(); ++i) {
            if (QFileInfo(m_logos.url(i).toLocalFile()).fileName() == file)
                return i;
        }
    }
    const int index = value<int>(Setting::LogoIndex);
    // A stored position 2 in a list of two entries fails 2 < 2 and gives 0.
    return index < m_logos.count() ? index : 0;
}

// The position is stored even when the list does not reach it; the file name is then left as it
// was and currentLogoChanged() is not emitted. No scan is made here.
void ApplicationSettings::setLogoIndex(int p_index)
{
    writeValue(settingKey(Setting::LogoIndex), p_index);
    if (p_index >= 0 && p_index < m_logos.count()) {
        // Stored ahead of the signals: logoIndex() looks for this name first, so a slot that reads
        // currentLogo() would otherwise still get the former logo.
        writeValue(settingKey(Setting::LogoFile),
                   QFileInfo(m_logos.url(p_index).toLocalFile()).fileName());
        m_currentLogo = m_logos.url(p_index);
        emit currentLogoChanged();
    }
    emit logoIndexChanged(p_index);
}

QUrl ApplicationSettings::currentLogo()
{
    return m_logos.url(logoIndex());
}

void ApplicationSettings::setCurrentLogo(const QUrl &p_logo)
{
    m_currentLogo = p_logo;
    emit currentLogoChanged();
}

// --- Autostart entry

QString ApplicationSettings::desktopEntryExec(const QString &p_program)
{
    return AutostartEntry::execValue(p_program);
}

void ApplicationSettings::setRunAtStartup(bool p_value)
{
    // The entry is written before the signal goes out, since a slot that reads runAtStartup() gets
    // its answer from the entry.
    AutostartEntry::write(p_value);
    setValue(Setting::RunAtStartup, p_value);
}

bool ApplicationSettings::runAtStartup()
{
    // The autostart entry decides, not the stored key: when the entry was changed outside the
    // program, the key is brought in line. writeValue() keeps this silent, as a signal from a
    // getter would make bindings read it again.
    const bool enabled = AutostartEntry::read();
    writeValue(settingKey(Setting::RunAtStartup), enabled);
    return enabled;
}
