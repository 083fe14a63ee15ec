#include "settingstable.h"

#include "applicationsettings.h"

#include <type_traits>

namespace
{

using Store = ApplicationSettings;

// The signal carries the stored value.
template <typename Arg, void (Store::*Signal)(Arg)>
void carrying(Store *p_store, const QVariant &p_value)
{
    emit(p_store->*Signal)(p_value.value<std::decay_t<Arg>>());
}

// The signal carries the value truncated toward zero.
template <void (Store::*Signal)(int)> void truncated(Store *p_store, const QVariant &p_value)
{
    emit(p_store->*Signal)(static_cast<int>(p_value.toDouble()));
}

// The signal carries nothing.
template <void (Store::*Signal)()> void bare(Store *p_store, const QVariant &)
{
    emit(p_store->*Signal)();
}

// The signal tells whether the port is not 0.
void portEnabled(Store *p_store, const QVariant &p_value)
{
    emit p_store->remoteModePortChanged(p_value.toInt() != 0);
}

const int Int = QMetaType::Int;
const int Double = QMetaType::Double;
const int Bool = QMetaType::Bool;
const int Text = QMetaType::QString;
const int TextList = QMetaType::QStringList;

QVector<SettingEntry> buildTable()
{
    const QVariant none;
    const QString zeroTime = QStringLiteral("00:00");
    return {
        {Setting::RecordIntegrationTime, QStringLiteral("General/RecordIntegrationTime"), Int, 60,
         none, &carrying<int, &Store::recordIntegrationTimeChanged>},
        {Setting::FastIntegrationTime, QStringLiteral("General/FastIntegrationTime"), Double, 1.0,
         none, &carrying<double, &Store::fastIntegrationTimeChanged>},
        {Setting::SlowIntegrationTime, QStringLiteral("General/SlowIntegrationTime"), Int, 900,
         none, &carrying<int, &Store::slowIntegrationTimeChanged>},
        {Setting::AdultMaxdBC, QStringLiteral("General/Adult/MaxdBC"), Double, 118.0, none,
         &truncated<&Store::adultMaxdBCChanged>},
        {Setting::AdultMaxdBA, QStringLiteral("General/Adult/MaxdBA"), Double, 102.0, none,
         &truncated<&Store::adultMaxdBAChanged>},
        {Setting::ChildMaxdBC, QStringLiteral("General/Child/MaxdBC"), Double, 104.0, none,
         &truncated<&Store::childMaxdBCChanged>},
        {Setting::ChildMaxdBA, QStringLiteral("General/Child/MaxdBA"), Double, 94.0, none,
         &truncated<&Store::childMaxdBAChanged>},
        {Setting::AdultModeEnabled, QStringLiteral("General/AdultModeEnabled"), Bool, true, none,
         &carrying<bool, &Store::adultModeEnabledChanged>},
        {Setting::RunAtStartup, QStringLiteral("General/RunAtStartup"), Bool, true, none,
         &carrying<bool, &Store::runAtStartupChanged>},
        {Setting::DisplayMeasurementWidget, QStringLiteral("General/DisplayMeasurementWidget"),
         Bool, true, none, &carrying<bool, &Store::displayMeasurementWidgetChanged>},
        {Setting::RunMaximized, QStringLiteral("General/RunMaximized"), Bool, false, none,
         &carrying<bool, &Store::runMaximizedChanged>},
        {Setting::DisplayOriginalLACeq, QStringLiteral("General/DisplayOriginalLACeq"), Bool, false,
         none, &carrying<bool, &Store::displayOrigLALCeqChanged>},
        {Setting::CompatModeEnabled, QStringLiteral("General/CompatModeEnabled"), Bool, false, none,
         &carrying<bool, &Store::compatModeEnabledChanged>},
        {Setting::RemoteModeEnabled, QStringLiteral("General/RemoteModeEnabled"), Bool, false, none,
         &carrying<bool, &Store::remoteModeEnabledChanged>},
        {Setting::RemoteModePort, QStringLiteral("General/RemoteModePort"), Int, 8080, none,
         &portEnabled},
        // The current room and logo announce view rows and list positions of their own.
        {Setting::RoomIndex, QStringLiteral("General/RoomIndex"), Int, -1, none, nullptr},
        {Setting::LogoIndex, QStringLiteral("General/Establishment/LogoIndex"), Int, -1, none,
         nullptr},
        {Setting::TriggerValue, QStringLiteral("ContinuousMode/TriggerValue"), Int, 75, none,
         &carrying<int, &Store::continuousModeTriggerValueChanged>},
        {Setting::TriggerTime, QStringLiteral("ContinuousMode/TriggerTime"), Int, 5, none,
         &carrying<int, &Store::continuousModeTriggerTimeChanged>},
        {Setting::ConcertEnabled, QStringLiteral("ConcertMode/Enabled"), Bool, true, none,
         &bare<&Store::recordModeEnabledChanged>},
        {Setting::TimerEnabled, QStringLiteral("ConcertMode/TimerEnabled"), Bool, false, none,
         &bare<&Store::recordTimerEnableChanged>},
        {Setting::TimerStartTime, QStringLiteral("ConcertMode/TimerStartTime"), Text, zeroTime,
         none, &bare<&Store::recordTimerStartTimeChanged>},
        {Setting::TimerEndTime, QStringLiteral("ConcertMode/TimerEndTime"), Text, zeroTime, none,
         &bare<&Store::recordTimerEndTimeChanged>},
        {Setting::InputDeviceId, QStringLiteral("General/InputDeviceId"), Text, none, QString(),
         &carrying<const QString &, &Store::inputDeviceIdChanged>},
        {Setting::InputDeviceSampleRate, QStringLiteral("General/InputDeviceSampleRate"), Int, none,
         -1, &carrying<int, &Store::inputDeviceSampleRateChanged>},
        {Setting::InputDeviceSampleSize, QStringLiteral("General/InputDeviceSampleSize"), Int, none,
         -1, &carrying<int, &Store::inputDeviceSampleSizeChanged>},
        // The room list announces its own changes.
        {Setting::Rooms, QStringLiteral("General/Rooms"), TextList, none, none, nullptr},
        {Setting::Establishment, QStringLiteral("General/Establishment"), Text, none, none,
         &carrying<const QString &, &Store::establishmentChanged>},
        {Setting::Address, QStringLiteral("General/Establishment/Address"), Text, none, none,
         &carrying<const QString &, &Store::addressChanged>},
        {Setting::AdditionalAddress, QStringLiteral("General/Establishment/AdditionalAddress"),
         Text, none, none, &carrying<const QString &, &Store::addAddressChanged>},
        {Setting::PostalCode, QStringLiteral("General/Establishment/PostalCode"), Text, none, none,
         &carrying<const QString &, &Store::postalCodeChanged>},
        {Setting::City, QStringLiteral("General/Establishment/City"), Text, none, none,
         &carrying<const QString &, &Store::cityChanged>},
        {Setting::Country, QStringLiteral("General/Establishment/Country"), Text, none, none,
         &carrying<const QString &, &Store::countryChanged>},
        {Setting::SilenceUpdate, QStringLiteral("General/SilenceUpdate"), Bool, none, none,
         &carrying<bool, &Store::silenceUpdateChanged>},
        {Setting::InvertDBValues, QStringLiteral("General/InvertDBValues"), Bool, none, none,
         &carrying<bool, &Store::invertDBValuesChanged>},
        // The chosen logo's file name, kept with its position (the logo list announces it).
        {Setting::LogoFile, QStringLiteral("General/Establishment/LogoFile"), Text, none, none,
         nullptr},
    };
}

} // namespace

const QVector<SettingEntry> &settingsTable()
{
    static const QVector<SettingEntry> table = buildTable();
    return table;
}

const SettingEntry &settingEntry(Setting p_setting)
{
    const SettingEntry &entry = settingsTable().at(static_cast<int>(p_setting));
    Q_ASSERT(entry.setting == p_setting);
    return entry;
}

QString settingKey(Setting p_setting)
{
    return settingEntry(p_setting).key;
}
