#ifndef SETTINGSTABLE_H
#define SETTINGSTABLE_H

#include <QMetaMethod>
#include <QString>
#include <QVariant>
#include <QVector>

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

// The change signal of a key: the store's signal of that name, and what it carries.
struct SettingSignal {
    enum Shape {
        None,      // the store announces the change itself
        Carried,   // the value written
        Truncated, // the value truncated toward zero to an int
        Bare,      // nothing
        NotZero,   // whether the value is not 0
    };
    Shape shape = None;
    const char *name = nullptr;
};

// One key: where it lives in the file, the type it is stored as, what start-up writes when it is
// absent, what a read of an absent key gives, and how its change is announced.
struct SettingEntry {
    Setting setting;
    QString key;
    int type;              // QMetaType of the stored value
    QVariant defaultValue; // written at start when absent; invalid: none
    QVariant absentValue;  // read when absent; invalid: the type's zero
    SettingSignal changed;
};

// The whole table, in the order of Setting.
const QVector<SettingEntry> &settingsTable();
const SettingEntry &settingEntry(Setting p_setting);
// The key of a setting in the file ("group/key").
QString settingKey(Setting p_setting);

// The signal of that name of an object's class; invalid when it has none.
QMetaMethod changeSignal(const QMetaObject &p_meta, const char *p_name);
// Emits the store's change signal, as the table names it, for a value just written.
void announceChange(QObject *p_store, const SettingSignal &p_signal, const QVariant &p_value);

#endif // SETTINGSTABLE_H
