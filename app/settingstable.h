#ifndef SETTINGSTABLE_H
#define SETTINGSTABLE_H

#include <QString>
#include <QVariant>
#include <QVector>

class ApplicationSettings;

// Every key of the settings file that the settings store offers, in the order in which their
// defaults are written at start; the keys without a default follow.
enum class Setting {
    RecordIntegrationTime,
    FastIntegrationTime,
    SlowIntegrationTime,
    AdultMaxdBC,
    AdultMaxdBA,
    ChildMaxdBC,
    ChildMaxdBA,
    AdultModeEnabled,
    RunAtStartup,
    DisplayMeasurementWidget,
    RunMaximized,
    DisplayOriginalLACeq,
    CompatModeEnabled,
    RemoteModeEnabled,
    RemoteModePort,
    RoomIndex,
    LogoIndex,
    TriggerValue,
    TriggerTime,
    ConcertEnabled,
    TimerEnabled,
    TimerStartTime,
    TimerEndTime,
    InputDeviceId,
    InputDeviceSampleRate,
    InputDeviceSampleSize,
    Rooms,
    Establishment,
    Address,
    AdditionalAddress,
    PostalCode,
    City,
    Country,
    SilenceUpdate,
    InvertDBValues,
    LogoFile,
};

// One key: where it lives in the file, the type it is stored as, what start-up writes when it is
// absent, what a read of an absent key gives, and how its change is announced.
struct SettingEntry {
    Setting setting;
    QString key;
    int type;              // QMetaType of the stored value
    QVariant defaultValue; // written at start when absent; invalid: none
    QVariant absentValue;  // read when absent; invalid: the type's zero
    // Emits the store's change signal for a value just written; null where the store announces
    // the change itself.
    void (*announce)(ApplicationSettings *p_store, const QVariant &p_value);
};

// The whole table, in the order of Setting.
const QVector<SettingEntry> &settingsTable();
const SettingEntry &settingEntry(Setting p_setting);
// The key of a setting in the file ("group/key").
QString settingKey(Setting p_setting);

#endif // SETTINGSTABLE_H
