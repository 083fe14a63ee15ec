/*
 * Describes the stored settings in one table and emits the change signal that belongs to each. A
 * setting's enum value is its position in the table, so lookups need no search, but the rows must
 * stay in enum order. For a written value, announceChange() takes the signal description from a
 * row, finds the signal by name in the store's meta-object and invokes it with an argument shaped
 * as the row asks. Signal names are plain text resolved at run time, so the compiler does not
 * notice a renamed signal.
 */
#include "settingstable.h"

#include <QMetaMethod>
#include <QObject>

namespace
{

// Short names for the table's type column. They are plain ints because SettingEntry::type is one.
const int Int = QMetaType::Int;
const int Double = QMetaType::Double;
const int Bool = QMetaType::Bool;
const int Text = QMetaType::QString;
const int TextList = QMetaType::QStringList;

using Shape = SettingSignal::Shape;
const Shape Carried = SettingSignal::Carried;
const Shape Truncated = SettingSignal::Truncated;
const Shape Bare = SettingSignal::Bare;
const Shape NotZero = SettingSignal::NotZero;

// Builds the rows in the order of Setting. A new setting needs its enumerator and its row at the
// same position, or each later lookup lands on a neighbour's row.
QVector<SettingEntry> buildTable()
{
    // An invalid QVariant means that a column is not set. That differs from a QString() or -1 in
    // the absent-value column, which are valid values: an absent sample rate reads as -1, whereas
    // an absent Bool with nothing in that column reads as false.
    const QVariant none;
    const QString zeroTime = QStringLiteral("00:00");
    // The columns are setting, key, stored type, start-up default, value read when absent, and
    // signal. The remote port, for example, is an Int that starts as 8080, has no absent value of
    // its own and announces only whether it is non-zero. A last column of {} leaves the shape at
    // None, so announceChange() emits nothing for that row.
    return {
        {Setting::RecordIntegrationTime,
         QStringLiteral("General/RecordIntegrationTime"),
         Int,
         60,
         none,
         {Carried, "recordIntegrationTimeChanged"}},
        {Setting::FastIntegrationTime,
         QStringLiteral("General/FastIntegrationTime"),
         Double,
         1.0,
         none,
         {Carried, "fastIntegrationTimeChanged"}},
        {Setting::SlowIntegrationTime,
         QStringLiteral("General/SlowIntegrationTime"),
         Int,
         900,
         none,
         {Carried, "slowIntegrationTimeChanged"}},
        {Setting::AdultMaxdBC,
         QStringLiteral("General/Adult/MaxdBC"),
         Double,
         118.0,
         none,
         {Truncated, "adultMaxdBCChanged"}},
        {Setting::AdultMaxdBA,
         QStringLiteral("General/Adult/MaxdBA"),
         Double,
         102.0,
         none,
         {Truncated, "adultMaxdBAChanged"}},
        {Setting::ChildMaxdBC,
         QStringLiteral("General/Child/MaxdBC"),
         Double,
         104.0,
         none,
         {Truncated, "childMaxdBCChanged"}},
        {Setting::ChildMaxdBA,
         QStringLiteral("General/Child/MaxdBA"),
         Double,
         94.0,
         none,
         {Truncated, "childMaxdBAChanged"}},
        {Setting::AdultModeEnabled,
         QStringLiteral("General/AdultModeEnabled"),
         Bool,
         true,
         none,
         {Carried, "adultModeEnabledChanged"}},
        {Setting::RunAtStartup,
         QStringLiteral("General/RunAtStartup"),
         Bool,
         true,
         none,
         {Carried, "runAtStartupChanged"}},
        {Setting::DisplayMeasurementWidget,
         QStringLiteral("General/DisplayMeasurementWidget"),
         Bool,
         true,
         none,
         {Carried, "displayMeasurementWidgetChanged"}},
        {Setting::RunMaximized,
         QStringLiteral("General/RunMaximized"),
         Bool,
         false,
         none,
         {Carried, "runMaximizedChanged"}},
        {Setting::DisplayOriginalLACeq,
         QStringLiteral("General/DisplayOriginalLACeq"),
         Bool,
         false,
         none,
         {Carried, "displayOrigLALCeqChanged"}},
        {Setting::CompatModeEnabled,
         QStringLiteral("General/CompatModeEnabled"),
         Bool,
         false,
         none,
         {Carried, "compatModeEnabledChanged"}},
        {Setting::RemoteModeEnabled,
         QStringLiteral("General/RemoteModeEnabled"),
         Bool,
         false,
         none,
         {Carried, "remoteModeEnabledChanged"}},
        {Setting::RemoteModePort,
         QStringLiteral("General/RemoteModePort"),
         Int,
         8080,
         none,
         {NotZero, "remoteModePortChanged"}},
        // The current room and logo announce view rows and list positions of their own.
        {Setting::RoomIndex, QStringLiteral("General/RoomIndex"), Int, -1, none, {}},
        {Setting::LogoIndex, QStringLiteral("General/Establishment/LogoIndex"), Int, -1, none, {}},
        {Setting::TriggerValue,
         QStringLiteral("ContinuousMode/TriggerValue"),
         Int,
         75,
         none,
         {Carried, "continuousModeTriggerValueChanged"}},
        {Setting::TriggerTime,
         QStringLiteral("ContinuousMode/TriggerTime"),
         Int,
         5,
         none,
         {Carried, "continuousModeTriggerTimeChanged"}},
        {Setting::ConcertEnabled,
         QStringLiteral("ConcertMode/Enabled"),
         Bool,
         true,
         none,
         {Bare, "recordModeEnabledChanged"}},
        {Setting::TimerEnabled,
         QStringLiteral("ConcertMode/TimerEnabled"),
         Bool,
         false,
         none,
         {Bare, "recordTimerEnableChanged"}},
        {Setting::TimerStartTime,
         QStringLiteral("ConcertMode/TimerStartTime"),
         Text,
         zeroTime,
         none,
         {Bare, "recordTimerStartTimeChanged"}},
        {Setting::TimerEndTime,
         QStringLiteral("ConcertMode/TimerEndTime"),
         Text,
         zeroTime,
         none,
         {Bare, "recordTimerEndTimeChanged"}},
        {Setting::InputDeviceId,
         QStringLiteral("General/InputDeviceId"),
         Text,
         none,
         QString(),
         {Carried, "inputDeviceIdChanged"}},
        {Setting::InputDeviceSampleRate,
         QStringLiteral("General/InputDeviceSampleRate"),
         Int,
         none,
         -1,
         {Carried, "inputDeviceSampleRateChanged"}},
        {Setting::InputDeviceSampleSize,
         QStringLiteral("General/InputDeviceSampleSize"),
         Int,
         none,
         -1,
         {Carried, "inputDeviceSampleSizeChanged"}},
        // The room list announces its own changes.
        {Setting::Rooms, QStringLiteral("General/Rooms"), TextList, none, none, {}},
        {Setting::Establishment,
         QStringLiteral("General/Establishment"),
         Text,
         none,
         none,
         {Carried, "establishmentChanged"}},
        {Setting::Address,
         QStringLiteral("General/Establishment/Address"),
         Text,
         none,
         none,
         {Carried, "addressChanged"}},
        {Setting::AdditionalAddress,
         QStringLiteral("General/Establishment/AdditionalAddress"),
         Text,
         none,
         none,
         {Carried, "addAddressChanged"}},
        {Setting::PostalCode,
         QStringLiteral("General/Establishment/PostalCode"),
         Text,
         none,
         none,
         {Carried, "postalCodeChanged"}},
        {Setting::City,
         QStringLiteral("General/Establishment/City"),
         Text,
         none,
         none,
         {Carried, "cityChanged"}},
        {Setting::Country,
         QStringLiteral("General/Establishment/Country"),
         Text,
         none,
         none,
         {Carried, "countryChanged"}},
        {Setting::SilenceUpdate,
         QStringLiteral("General/SilenceUpdate"),
         Bool,
         none,
         none,
         {Carried, "silenceUpdateChanged"}},
        {Setting::InvertDBValues,
         QStringLiteral("General/InvertDBValues"),
         Bool,
         none,
         none,
         {Carried, "invertDBValuesChanged"}},
        // The chosen logo's file name, kept with its position (the logo list announces it).
        {Setting::LogoFile, QStringLiteral("General/Establishment/LogoFile"), Text, none, none, {}},
    };
}

} // namespace

const QVector<SettingEntry> &settingsTable()
{
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid. Being local to the function, it is also ready for callers that run during static
    // initialization.
    static const QVector<SettingEntry> table = buildTable();
    return table;
}

const SettingEntry &settingEntry(Setting p_setting)
{
    // The enumerators count from 0 without gaps, so the cast gives the row: FastIntegrationTime is
    // 1 and selects the second one.
    const SettingEntry &entry = settingsTable().at(static_cast<int>(p_setting));
    // Catches a row out of enum order, but only in builds with assertions enabled.
    Q_ASSERT(entry.setting == p_setting);
    return entry;
}

QString settingKey(Setting p_setting)
{
    return settingEntry(p_setting).key;
}

QMetaMethod changeSignal(const QMetaObject &p_meta, const char *p_name)
{
    // Starting at methodOffset() limits the search to methods declared by the object's own class.
    // Signals inherited from a base are not found, so a class derived from the store would hide
    // the store's signals from this search.
    for (int i = p_meta.methodOffset(); i < p_meta.methodCount(); ++i) {
        const QMetaMethod method = p_meta.method(i);
        // Slots and invokable methods share this index range, hence the check of the method type.
        // Only the name is compared, not the parameters, so the first of several overloads is
        // taken.
        if (method.methodType() == QMetaMethod::Signal && method.name() == p_name)
            return method;
    }
    return QMetaMethod();
}

// The parameter type of each signal has to fit its shape: int for Truncated, bool for NotZero, no
// parameter for Bare. Only Carried adapts the value to what the signal declares.
void announceChange(QObject *p_store, const SettingSignal &p_signal, const QVariant &p_value)
{
    // Leaves before the lookup, because a description of this shape has no signal name.
    if (p_signal.shape == SettingSignal::None)
        return;
    const QMetaMethod signal = changeSignal(*p_store->metaObject(), p_signal.name);
    QVariant argument;
    switch (p_signal.shape) {
    case SettingSignal::Carried:
        argument = p_value;
        // The signal reads its argument through an untyped pointer, so the variant must hold
        // exactly the declared parameter type. An int written for a setting whose signal takes a
        // double becomes a double here.
        argument.convert(signal.parameterType(0));
        break;
    case SettingSignal::Truncated:
        // The fraction is dropped, not rounded: 102.7 is announced as 102. Only the announcement
        // is affected; p_value keeps its fraction.
        argument = static_cast<int>(p_value.toDouble());
        break;
    case SettingSignal::NotZero:
        // The comparison makes the variant hold a bool: 8080 is announced as true, 0 as false.
        argument = p_value.toInt() != 0;
        break;
    case SettingSignal::Bare:
    case SettingSignal::None:
        // Emitted without an argument, so it returns before the common call below, which would
        // pass an empty variant. None has already left above and is listed only to complete the
        // switch.
        signal.invoke(p_store, Qt::DirectConnection);
        return;
    }
    // The direct connection runs the signal within this call, while the local variant that owns
    // the argument's data still exists. Slots connected directly therefore finish before this
    // function returns.
    signal.invoke(p_store, Qt::DirectConnection,
                  QGenericArgument(argument.typeName(), argument.constData()));
}
