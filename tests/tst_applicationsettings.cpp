/*
 * Checks ApplicationSettings against the file it keeps on disk and against the interface that QML
 * sees. Tests that build a settings object first create a TempHome, so that the object finds its
 * file, folder and autostart entry there; they then act on it and compare its getters and signals
 * with a fresh reading of the file. Two tables carry much of the work: defaultKeys() gives the
 * state after a first start or a reset, and the setter rows tie each setter to its key, property
 * and signal. A change to a key, a type or a signal signature therefore has to be made here too.
 */
#include "app/applicationsettings.h"
#include "messagerecorder.h"
#include "settingsfixture.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace
{

// The keys written at a first start, with their values.
QVariantMap defaultKeys()
{
    // Shared by the first-start and the reset tests. The literals carry types as well as values:
    // 1.0 and 118.0 are doubles, 60 is an int. An index of -1 stands for no room or logo chosen.
    // Keys that have no default, such as the city or the input device, do not belong here, because
    // the first-start test demands that the file hold exactly these keys.
    return {
        {"General/RecordIntegrationTime", 60},
        {"General/FastIntegrationTime", 1.0},
        {"General/SlowIntegrationTime", 900},
        {"General/Adult/MaxdBC", 118.0},
        {"General/Adult/MaxdBA", 102.0},
        {"General/Child/MaxdBC", 104.0},
        {"General/Child/MaxdBA", 94.0},
        {"General/AdultModeEnabled", true},
        {"General/RunAtStartup", true},
        {"General/DisplayMeasurementWidget", true},
        {"General/RunMaximized", false},
        {"General/DisplayOriginalLACeq", false},
        {"General/CompatModeEnabled", false},
        {"General/RemoteModeEnabled", false},
        {"General/RemoteModePort", 8080},
        {"General/RoomIndex", -1},
        {"General/Establishment/LogoIndex", -1},
        {"ContinuousMode/TriggerValue", 75},
        {"ContinuousMode/TriggerTime", 5},
        {"ConcertMode/Enabled", true},
        {"ConcertMode/TimerEnabled", false},
        {"ConcertMode/TimerStartTime", QStringLiteral("00:00")},
        {"ConcertMode/TimerEndTime", QStringLiteral("00:00")},
    };
}

} // namespace

// A TempHome must be declared before the settings object in each test: the object writes its
// defaults while it is being constructed, and it must be destroyed before its home.
class TestApplicationSettings : public QObject
{
    Q_OBJECT

private slots:
    void firstStartWritesExactlyTheDefaults();
    void restartKeepsStoredValuesButTheFastIntegrationTime();
    void settersStoreReadBackAndSignal_data();
    void settersStoreReadBackAndSignal();
    void metaObjectMatchesWhatQmlUses_data();
    void metaObjectMatchesWhatQmlUses();
    void colours_data();
    void colours();
    void absentKeysReadTheirAbsentValue();
    void activeLimitsFollowTheMode_data();
    void activeLimitsFollowTheMode();
    void resetWritesEveryDefaultAndEmptiesTheRooms();
    void failedWritesAreLogged_data();
    void failedWritesAreLogged();
    void instanceIsSingle();
    void establishmentThatWouldBreakALineIsRefused_data();
    void establishmentThatWouldBreakALineIsRefused();
};

// Construction alone has to create the folder, the settings file and the autostart entry. No
// setter is called.
void TestApplicationSettings::firstStartWritesExactlyTheDefaults()
{
    TempHome home;
    // Confirms that the temporary home starts without the folder, so what is found afterwards was
    // made by the constructor.
    QVERIFY(!QFileInfo::exists(home.settingsFolder()));

    ApplicationSettings settings;

    QVERIFY(QFileInfo(home.settingsFolder()).isDir());
    const QVariantMap disk = readSettingsOnDisk(home.settingsPath());
    const QVariantMap expected = defaultKeys();
    // A fixed count, so that adding or dropping a default is a deliberate change here as well as
    // in the table.
    QCOMPARE(expected.size(), 23);
    // Both maps keep their keys sorted, so the lists can be compared directly. A surplus key on
    // disk fails just as an absent one does.
    QCOMPARE(disk.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(sameStoredValue(disk.value(it.key()), it.value()), qPrintable(it.key()));

    // The autostart entry is created along with the key that mirrors it.
    const QByteArray entry = readFile(home.autostartPath());
    // Looked up piece by piece, which leaves the other lines and their order free. The entry is
    // enabled because RunAtStartup defaults to true.
    QVERIFY(entry.contains("[Desktop Entry]"));
    QVERIFY(entry.contains("X-GNOME-Autostart-enabled=true"));
    QVERIFY(entry.contains("X-KDE-autostart-after=panel"));
}

void TestApplicationSettings::restartKeepsStoredValuesButTheFastIntegrationTime()
{
    // QSettings writes a group that is really called General as [%General], since plain [General]
    // holds the keys that have no group. A backslash in a key separates sub-groups, so
    // Adult\MaxdBA is read back as General/Adult/MaxdBA.
    TempHome home;
    // Laid out as QSettings writes it: sub-groups of General as keys of its own section.
    home.seedSettings("[%General]\n"
                      "Adult\\MaxdBA=100.5\n"
                      "Establishment\\City=Lyon\n"
                      "FastIntegrationTime=5\n"
                      "RecordIntegrationTime=30\n"
                      "RemoteModePort=9000\n"
                      "RoomIndex=1\n"
                      "Rooms=Cave, Bar\n"
                      "\n"
                      "[ConcertMode]\n"
                      "TimerStartTime=20:30\n");

    ApplicationSettings settings;

    const QVariantMap disk = readSettingsOnDisk(home.settingsPath());
    // The one stored value that does not survive: 5 in the file becomes 1.0 again at each start,
    // while the record time of 30 beside it is kept.
    QVERIFY(sameStoredValue(disk.value("General/FastIntegrationTime"), 1.0));
    QVERIFY(sameStoredValue(disk.value("General/RecordIntegrationTime"), 30));
    QVERIFY(sameStoredValue(disk.value("General/RemoteModePort"), 9000));
    QVERIFY(sameStoredValue(disk.value("General/RoomIndex"), 1));
    QVERIFY(sameStoredValue(disk.value("General/Adult/MaxdBA"), 100.5));
    QVERIFY(sameStoredValue(disk.value("ConcertMode/TimerStartTime"), QStringLiteral("20:30")));
    QVERIFY(sameStoredValue(disk.value("General/Establishment/City"), QStringLiteral("Lyon")));
    // Absent defaulted keys are filled in.
    QVERIFY(sameStoredValue(disk.value("General/SlowIntegrationTime"), 900));
    // The section already exists with a start time. The end time is still added, so defaults are
    // filled in key by key and not section by section.
    QVERIFY(sameStoredValue(disk.value("ConcertMode/TimerEndTime"), QStringLiteral("00:00")));

    // Stored as the double 1.0 but read through a getter that returns an int.
    QCOMPARE(settings.fastIntegrationTime(), 1);
    QCOMPARE(settings.adultMaxdBA(), 100.5);
    QCOMPARE(settings.city(), QStringLiteral("Lyon"));
    // RoomIndex counts in the stored order, Cave then Bar, so 1 means Bar. The model shows Bar in
    // its row 0, so a row of the model must not be used as a room index without mapping it.
    QCOMPARE(settings.currentRoom(), QStringLiteral("Bar"));
    QCOMPARE(settings.roomsModel()->rowCount(), 2);
    QCOMPARE(settings.roomsModel()->index(0, 0).data().toString(), QStringLiteral("Bar"));
}

void TestApplicationSettings::settersStoreReadBackAndSignal_data()
{
    // One row describes a whole round trip: the setter and its argument, the key and value
    // expected on disk, the property and what it reads, and the signal with its parameter.
    QTest::addColumn<QByteArray>("setter");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("reads");
    QTest::addColumn<QByteArray>("signal");
    // An invalid value: the signal has no parameter.
    QTest::addColumn<QVariant>("signalArgument");

    // The values travel as QVariant, so a literal's C++ type counts: the test compares types too,
    // and 3 in place of 3.0 makes a different row.
    const auto row = [](const char *p_name, const char *p_setter, QVariant p_argument,
                        const char *p_key, QVariant p_stored, const char *p_property,
                        QVariant p_reads, const char *p_signal, QVariant p_signalArgument) {
        QTest::newRow(p_name) << QByteArray(p_setter) << p_argument << QString(p_key) << p_stored
                              << QByteArray(p_property) << p_reads << QByteArray(p_signal)
                              << p_signalArgument;
    };
    const QVariant none;
    // Holds a colon, an equals sign and a comma. In an INI file QSettings reads an unquoted comma
    // as a list separator, so this text shows that such an id comes back as one string.
    const QString text = QStringLiteral("hw:CARD=U18dB,DEV=0");

    row("record integration", "setRecordIntegrationTime", 120, "General/RecordIntegrationTime", 120,
        "recordIntegrationTime", 120, "recordIntegrationTimeChanged(int)", 120);
    // Three types meet here: the setter, the file and the signal use a double, while the property
    // reads an int.
    row("fast integration", "setFastIntegrationTime", 3.0, "General/FastIntegrationTime", 3.0,
        "fastIntegrationTime", 3, "fastIntegrationTimeChanged(double)", 3.0);
    row("slow integration", "setSlowIntegrationTime", 600, "General/SlowIntegrationTime", 600,
        "slowIntegrationTime", 600, "slowIntegrationTimeChanged(int)", 600);
    // The limit keeps its fraction in the file and in the property, but the signal carries an int
    // cut off toward zero: 117.9 arrives as 117, not 118. Listeners that need the exact limit have
    // to read the property.
    row("adult dBC", "setAdultMaxdBC", 117.9, "General/Adult/MaxdBC", 117.9, "adultMaxdBC", 117.9,
        "adultMaxdBCChanged(int)", 117);
    row("adult dBA", "setAdultMaxdBA", 99.5, "General/Adult/MaxdBA", 99.5, "adultMaxdBA", 99.5,
        "adultMaxdBAChanged(int)", 99);
    row("child dBC", "setChildMaxdBC", 100.2, "General/Child/MaxdBC", 100.2, "childMaxdBC", 100.2,
        "childMaxdBCChanged(int)", 100);
    // Cutting toward zero gives -3 for -3.7, where rounding down would give -4.
    row("child dBA negative truncates toward zero", "setChildMaxdBA", -3.7, "General/Child/MaxdBA",
        -3.7, "childMaxdBA", -3.7, "childMaxdBAChanged(int)", -3);
    row("adult mode", "setAdultModeEnabled", false, "General/AdultModeEnabled", false,
        "adultModeEnabled", false, "adultModeEnabledChanged(bool)", false);
    row("run at startup", "setRunAtStartup", false, "General/RunAtStartup", false, "runAtStartup",
        false, "runAtStartupChanged(bool)", false);
    row("measurement widget", "setDisplayMeasurementWidget", false,
        "General/DisplayMeasurementWidget", false, "displayMeasurementWidget", false,
        "displayMeasurementWidgetChanged(bool)", false);
    row("run maximized", "setRunMaximized", true, "General/RunMaximized", true, "runMaximized",
        true, "runMaximizedChanged(bool)", true);
    row("original levels", "setDisplayOrigLALCeq", true, "General/DisplayOriginalLACeq", true,
        "displayOrigLALCeq", true, "displayOrigLALCeqChanged(bool)", true);
    row("compat mode", "setCompatModeEnabled", true, "General/CompatModeEnabled", true,
        "compatModeEnabled", true, "compatModeEnabledChanged(bool)", true);
    row("remote mode", "setRemoteModeEnabled", true, "General/RemoteModeEnabled", true,
        "remoteModeEnabled", true, "remoteModeEnabledChanged(bool)", true);
    // The signal's parameter is a bool although the port is an int, so it says no more than
    // whether the port is non-zero: 0 gives false, and 9000 in the next row gives true.
    row("remote port 0", "setRemoteModePort", 0, "General/RemoteModePort", 0, "remoteModePort", 0,
        "remoteModePortChanged(bool)", false);
    row("remote port 9000", "setRemoteModePort", 9000, "General/RemoteModePort", 9000,
        "remoteModePort", 9000, "remoteModePortChanged(bool)", true);
    row("trigger value", "setContinuousModeTriggerValue", 80, "ContinuousMode/TriggerValue", 80,
        "continuousModeTriggerValue", 80, "continuousModeTriggerValueChanged(int)", 80);
    row("trigger time", "setContinuousModeTriggerTime", 12, "ContinuousMode/TriggerTime", 12,
        "continuousModeTriggerTime", 12, "continuousModeTriggerTimeChanged(int)", 12);
    // The signal has no parameter, so the last column is an invalid QVariant and the test expects
    // an empty argument list.
    row("concert mode", "setRecordModeEnabled", false, "ConcertMode/Enabled", false,
        "recordModeEnabled", false, "recordModeEnabledChanged()", none);
    // The signal is recordTimerEnableChanged, without the d of the property's name. A connection
    // made by name has to use this spelling.
    row("concert timer", "setRecordTimerEnabled", true, "ConcertMode/TimerEnabled", true,
        "recordTimerEnabled", true, "recordTimerEnableChanged()", none);
    row("timer start", "setRecordTimerStartTime", QStringLiteral("21:30"),
        "ConcertMode/TimerStartTime", QStringLiteral("21:30"), "recordTimerStartTime",
        QStringLiteral("21:30"), "recordTimerStartTimeChanged()", none);
    // Neither trimmed nor checked as a time of day, so code that reads this value has to cope with
    // text that is no valid time.
    row("timer end kept unvalidated", "setRecordTimerEndTime", QStringLiteral(" 25h "),
        "ConcertMode/TimerEndTime", QStringLiteral(" 25h "), "recordTimerEndTime",
        QStringLiteral(" 25h "), "recordTimerEndTimeChanged()", none);
    // The blank at the end is part of the id and must survive, unlike the blanks around the
    // establishment's texts below.
    row("device id kept untrimmed", "setInputDeviceId", text + " ", "General/InputDeviceId",
        text + " ", "inputDeviceId", text + " ", "inputDeviceIdChanged(QString)", text + " ");
    row("sample rate", "setInputDeviceSampleRate", 48000, "General/InputDeviceSampleRate", 48000,
        "inputDeviceSampleRate", 48000, "inputDeviceSampleRateChanged(int)", 48000);
    row("sample size", "setInputDeviceSampleSize", 24, "General/InputDeviceSampleSize", 24,
        "inputDeviceSampleSize", 24, "inputDeviceSampleSizeChanged(int)", 24);
    // Blanks and tabs at the ends are removed before storing, and the signal carries the trimmed
    // text. General/Establishment is a value of its own and also the prefix of the address keys,
    // so removing it as a group would take both.
    row("establishment", "setEstablishment", QStringLiteral("  Le Petit Club\t"),
        "General/Establishment", QStringLiteral("Le Petit Club"), "establishment",
        QStringLiteral("Le Petit Club"), "establishmentChanged(QString)",
        QStringLiteral("Le Petit Club"));
    row("address", "setAddress", QStringLiteral(" 3 rue Neuve "), "General/Establishment/Address",
        QStringLiteral("3 rue Neuve"), "address", QStringLiteral("3 rue Neuve"),
        "addressChanged(QString)", QStringLiteral("3 rue Neuve"));
    // A line break at the edge counts as a blank and is trimmed like one.
    row("additional address", "setAddAddress", QStringLiteral("\nBat. B "),
        "General/Establishment/AdditionalAddress", QStringLiteral("Bat. B"), "addAddress",
        QStringLiteral("Bat. B"), "addAddressChanged(QString)", QStringLiteral("Bat. B"));
    row("postal code", "setPostalCode", QStringLiteral(" 69001"),
        "General/Establishment/PostalCode", QStringLiteral("69001"), "postalCode",
        QStringLiteral("69001"), "postalCodeChanged(QString)", QStringLiteral("69001"));
    row("city", "setCity", QStringLiteral("   Lyon  "), "General/Establishment/City",
        QStringLiteral("Lyon"), "city", QStringLiteral("Lyon"), "cityChanged(QString)",
        QStringLiteral("Lyon"));
    row("country", "setCountry", QStringLiteral("France "), "General/Establishment/Country",
        QStringLiteral("France"), "country", QStringLiteral("France"), "countryChanged(QString)",
        QStringLiteral("France"));
    row("silence update", "setSilenceUpdate", true, "General/SilenceUpdate", true, "silenceUpdate",
        true, "silenceUpdateChanged(bool)", true);
    row("invert rows", "setInvertDBValues", true, "General/InvertDBValues", true, "invertDBValues",
        true, "invertDBValuesChanged(bool)", true);
}

// invokeMethod() looks the setter up by name and by the type name of the argument, so a row must
// give the setter's exact parameter type: an int for a setter that takes a double is not
// converted, and the call fails.
void TestApplicationSettings::settersStoreReadBackAndSignal()
{
    QFETCH(QByteArray, setter);
    QFETCH(QVariant, argument);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, reads);
    QFETCH(QByteArray, signal);
    QFETCH(QVariant, signalArgument);

    TempHome home;
    ApplicationSettings settings;
    // SIGNAL() puts the digit of QSIGNAL_CODE before the signature, and QSignalSpy expects that
    // form. Here it is built at run time, giving for example "2cityChanged(QString)".
    QSignalSpy spy(&settings, QByteArray(QByteArray::number(QSIGNAL_CODE) + signal).constData());
    // A misspelt signature gives an invalid spy that would count nothing, so it is caught here.
    QVERIFY(spy.isValid());

    // The same value twice: no comparison with the stored value, so two signals.
    for (int i = 0; i < 2; ++i)
        QVERIFY(
            QMetaObject::invokeMethod(&settings, setter.constData(),
                                      QGenericArgument(argument.typeName(), argument.constData())));

    // Read from the file while the settings object is still alive, so a setter has to write at
    // once and not leave it to the destructor.
    QVERIFY2(sameStoredValue(readSettingsOnDisk(home.settingsPath()).value(key), stored),
             qPrintable(readSettingsOnDisk(home.settingsPath()).value(key).toString()));
    const QVariant value = settings.property(property.constData());
    // The type is compared on its own because QVariant converts numbers when comparing: the int 3
    // and the double 3.0 would pass as equal.
    QCOMPARE(value.userType(), reads.userType());
    QCOMPARE(value, reads);

    QCOMPARE(spy.count(), 2);
    // Both emissions are checked, so the second must carry the same argument as the first.
    for (const QList<QVariant> &arguments : qAsConst(spy)) {
        if (!signalArgument.isValid()) {
            QVERIFY(arguments.isEmpty());
            continue;
        }
        QCOMPARE(arguments.size(), 1);
        QCOMPARE(arguments.at(0).userType(), signalArgument.userType());
        QCOMPARE(arguments.at(0), signalArgument);
    }
}

void TestApplicationSettings::metaObjectMatchesWhatQmlUses_data()
{
    // These rows are the contract with QML, which binds by name at run time: a renamed property or
    // a changed signal would still compile and then fail in the interface.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("notify");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("final");

    // Most properties are writable and not final, so those are the default arguments and a row
    // states only its deviation.
    const auto row = [](const char *p_property, const char *p_type, const char *p_notify,
                        bool p_writable = true, bool p_final = false) {
        QTest::newRow(p_property) << QByteArray(p_property) << QByteArray(p_type)
                                  << QByteArray(p_notify) << p_writable << p_final;
    };
    row("recordIntegrationTime", "int", "recordIntegrationTimeChanged(int)");
    // The property is an int but its signal carries a double, so a handler that uses the parameter
    // can see a fraction that the property does not show.
    row("fastIntegrationTime", "int", "fastIntegrationTimeChanged(double)");
    row("slowIntegrationTime", "int", "slowIntegrationTimeChanged(int)");
    row("adultMaxdBC", "double", "adultMaxdBCChanged(int)");
    row("adultMaxdBA", "double", "adultMaxdBAChanged(int)");
    row("childMaxdBC", "double", "childMaxdBCChanged(int)");
    row("childMaxdBA", "double", "childMaxdBAChanged(int)");
    row("adultModeEnabled", "bool", "adultModeEnabledChanged(bool)");
    row("runAtStartup", "bool", "runAtStartupChanged(bool)");
    row("displayMeasurementWidget", "bool", "displayMeasurementWidgetChanged(bool)");
    row("runMaximized", "bool", "runMaximizedChanged(bool)");
    row("displayOrigLALCeq", "bool", "displayOrigLALCeqChanged(bool)");
    row("compatModeEnabled", "bool", "compatModeEnabledChanged(bool)");
    row("remoteModeEnabled", "bool", "remoteModeEnabledChanged(bool)");
    row("remoteModePort", "int", "remoteModePortChanged(bool)");
    row("roomIndex", "int", "roomIndexChanged(int)");
    // Read-only, and notified by the signal of roomIndex: the current room changes by choosing
    // another index.
    row("currentRoom", "QString", "roomIndexChanged(int)", false);
    row("roomsModel", "FilterProxyModel*", "roomsModelChanged()");
    // The list of logos can be read but not assigned. A choice is made through logoIndex.
    row("logos", "QStringList", "logosChanged(QStringList)", false);
    row("logoIndex", "int", "logoIndexChanged(int)");
    row("currentLogo", "QUrl", "currentLogoChanged()");
    row("continuousModeTriggerValue", "int", "continuousModeTriggerValueChanged(int)");
    row("continuousModeTriggerTime", "int", "continuousModeTriggerTimeChanged(int)");
    // The four record properties are final, so a QML type derived from this one cannot declare a
    // property of the same name over them.
    row("recordModeEnabled", "bool", "recordModeEnabledChanged()", true, true);
    row("recordTimerEnabled", "bool", "recordTimerEnableChanged()", true, true);
    row("recordTimerStartTime", "QString", "recordTimerStartTimeChanged()", true, true);
    row("recordTimerEndTime", "QString", "recordTimerEndTimeChanged()", true, true);
    row("inputDeviceId", "QString", "inputDeviceIdChanged(QString)");
    row("inputDeviceSampleRate", "int", "inputDeviceSampleRateChanged(int)");
    row("inputDeviceSampleSize", "int", "inputDeviceSampleSizeChanged(int)");
    row("establishment", "QString", "establishmentChanged(QString)");
    row("address", "QString", "addressChanged(QString)");
    row("addAddress", "QString", "addAddressChanged(QString)");
    row("postalCode", "QString", "postalCodeChanged(QString)");
    row("city", "QString", "cityChanged(QString)");
    row("country", "QString", "countryChanged(QString)");
    row("silenceUpdate", "bool", "silenceUpdateChanged(bool)");
    row("invertDBValues", "bool", "invertDBValuesChanged(bool)");
}

void TestApplicationSettings::metaObjectMatchesWhatQmlUses()
{
    QFETCH(QByteArray, property);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, notify);
    QFETCH(bool, writable);
    QFETCH(bool, final);

    // The static meta-object is enough here: no settings object is built, so nothing is written
    // and no TempHome is needed.
    const QMetaObject &meta = ApplicationSettings::staticMetaObject;
    const int index = meta.indexOfProperty(property.constData());
    QVERIFY(index >= 0);
    const QMetaProperty metaProperty = meta.property(index);
    QCOMPARE(QByteArray(metaProperty.typeName()), type);
    // Without a notify signal a QML binding would read the value once and not follow later
    // changes.
    QVERIFY(metaProperty.hasNotifySignal());
    // The signature comes in Qt's normalised form, without blanks or parameter names, and the rows
    // are written the same way.
    QCOMPARE(metaProperty.notifySignal().methodSignature(), notify);
    QCOMPARE(metaProperty.isWritable(), writable);
    QCOMPARE(metaProperty.isFinal(), final);

    // Getters and setters are callable from QML as functions too.
    const QByteArray getter = property + "()";
    // A missing method gives -1. The empty parentheses select the version without parameters,
    // which is the getter.
    const int getterIndex = meta.indexOfMethod(getter.constData());
    QVERIFY2(getterIndex >= 0, getter.constData());
    // Has to be a slot: a function that is merely marked Q_INVOKABLE is reported as Method and
    // fails here.
    QCOMPARE(meta.method(getterIndex).methodType(), QMetaMethod::Slot);
}

void TestApplicationSettings::colours_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("idle") << QByteArray("idleColor") << QColor(0xff, 0xff, 0xff);
    QTest::newRow("low") << QByteArray("lowLevelColor") << QColor(0x3d, 0xff, 0x33);
    QTest::newRow("middle") << QByteArray("middleLevelColor") << QColor(0xff, 0xc0, 0x00);
    QTest::newRow("high") << QByteArray("highLevelColor") << QColor(0xff, 0x00, 0x00);
    // QColor reads eight-digit text as alpha, red, green, blue, while this constructor takes the
    // alpha last. Text such as "#ffeb0000" is therefore an opaque red, and reading it with the
    // alpha last would give another colour.
    QTest::newRow("warning, alpha first")
        << QByteArray("settingChangeWarningColor") << QColor(0xeb, 0x00, 0x00, 0xff);
    // These are the components of the SVG colour name lightblue.
    QTest::newRow("button, named") << QByteArray("buttonColor") << QColor(0xad, 0xd8, 0xe6);
}

void TestApplicationSettings::colours()
{
    QFETCH(QByteArray, property);
    QFETCH(QColor, colour);
    TempHome home;
    ApplicationSettings settings;
    const QMetaProperty metaProperty = ApplicationSettings::staticMetaObject.property(
        ApplicationSettings::staticMetaObject.indexOfProperty(property.constData()));
    // Constant properties need no notify signal, and QML does not watch them, so these colours
    // must not change while the program runs.
    QVERIFY(metaProperty.isConstant());
    QCOMPARE(settings.property(property.constData()).value<QColor>(), colour);
}

// Separates two cases: keys that have no default read as an empty text, -1 or false, and a key
// that has one but is removed while running.
void TestApplicationSettings::absentKeysReadTheirAbsentValue()
{
    TempHome home;
    {
        ApplicationSettings settings;
        QCOMPARE(settings.inputDeviceId(), QString());
        // -1 tells a rate that was never chosen from a real one.
        QCOMPARE(settings.inputDeviceSampleRate(), -1);
        QCOMPARE(settings.inputDeviceSampleSize(), -1);
        QCOMPARE(settings.establishment(), QString());
        QCOMPARE(settings.silenceUpdate(), false);
        QCOMPARE(settings.invertDBValues(), false);
        QCOMPARE(settings.currentRoom(), QString());

        // Removed behind the setters' back. The getter then gives 0 and not 60, so the defaults
        // are values written at start and not a fallback inside the getters.
        settings.Settings()->remove(QStringLiteral("General/RecordIntegrationTime"));
        QCOMPARE(settings.recordIntegrationTime(), 0);
    }
    // The next start writes the default again.
    ApplicationSettings restarted;
    QCOMPARE(restarted.recordIntegrationTime(), 60);
    QVERIFY(sameStoredValue(
        readSettingsOnDisk(home.settingsPath()).value("General/RecordIntegrationTime"), 60));
}

void TestApplicationSettings::activeLimitsFollowTheMode_data()
{
    QTest::addColumn<bool>("adult");
    QTest::addColumn<double>("dBA");
    QTest::addColumn<double>("dBC");
    // Each limit differs from the other three, so swapping adult with child or dBA with dBC shows
    // up. The fractions of a quarter and a half are exact in binary, so the doubles compare equal
    // after the round trip.
    QTest::newRow("adult") << true << 101.5 << 117.25;
    QTest::newRow("child") << false << 93.5 << 103.75;
}

void TestApplicationSettings::activeLimitsFollowTheMode()
{
    QFETCH(bool, adult);
    QFETCH(double, dBA);
    QFETCH(double, dBC);
    TempHome home;
    ApplicationSettings settings;
    // All four limits are stored in both rows. Only the mode set last differs, so it alone decides
    // which pair is returned.
    settings.setAdultMaxdBA(101.5);
    settings.setAdultMaxdBC(117.25);
    settings.setChildMaxdBA(93.5);
    settings.setChildMaxdBC(103.75);
    settings.setAdultModeEnabled(adult);
    QCOMPARE(settings.maxDBAValue(), dBA);
    QCOMPARE(settings.maxDBCValue(), dBC);
}

void TestApplicationSettings::resetWritesEveryDefaultAndEmptiesTheRooms()
{
    TempHome home;
    ApplicationSettings settings;
    // Moves settings away from their defaults first, so that the reset has something to undo. The
    // city has no default and serves to show what a reset leaves alone.
    settings.setAdultMaxdBA(90.0);
    settings.setRecordTimerStartTime(QStringLiteral("22:00"));
    settings.setCity(QStringLiteral("Lyon"));
    settings.addRoom(QStringLiteral("Cave"));
    settings.addRoom(QStringLiteral("Bar"));
    settings.setRoomIndex(0);

    // The spies are created after the changes above, so they count only what the reset emits.
    QSignalSpy limit(&settings, &ApplicationSettings::adultMaxdBAChanged);
    QSignalSpy port(&settings, &ApplicationSettings::remoteModePortChanged);
    QSignalSpy room(&settings, &ApplicationSettings::roomIndexChanged);
    QSignalSpy logo(&settings, &ApplicationSettings::logoIndexChanged);
    // The argument true makes the call overwrite values that are already stored. A normal start
    // keeps them, as the restart test shows.
    settings.initSettings(true);

    const QVariantMap disk = readSettingsOnDisk(home.settingsPath());
    const QVariantMap defaults = defaultKeys();
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        QVERIFY2(sameStoredValue(disk.value(it.key()), it.value()), qPrintable(it.key()));
    // A key without a default is left alone.
    QVERIFY(sameStoredValue(disk.value("General/Establishment/City"), QStringLiteral("Lyon")));

    // The model and the stored list are emptied together.
    QCOMPARE(settings.roomsModel()->rowCount(), 0);
    // Passes both when the key is gone and when it holds an empty list. The object created next
    // confirms that a new start finds no rooms either.
    QVERIFY(disk.value("General/Rooms").toStringList().isEmpty());
    ApplicationSettings restarted;
    QCOMPARE(restarted.roomsModel()->rowCount(), 0);

    QCOMPARE(limit.count(), 1);
    // The default of 102.0 arrives as the int 102, which is the signal's parameter type.
    QCOMPARE(limit.at(0).at(0), QVariant(102));
    QCOMPARE(port.count(), 1);
    // The default port 8080 is non-zero, hence true.
    QCOMPARE(port.at(0).at(0), QVariant(true));
    // The stored room index goes from 0 to -1 without a signal, so a listener cannot rely on
    // roomIndexChanged to learn of a reset.
    QCOMPARE(room.count(), 0);
    // The logo index was already -1 and is signalled all the same.
    QCOMPARE(logo.count(), 1);
    QCOMPARE(logo.at(0).at(0), QVariant(-1));
}

void TestApplicationSettings::failedWritesAreLogged_data()
{
    // The writable row is the counterpart: it shows that the warning does not appear when writing
    // works.
    QTest::addColumn<bool>("blocked");
    QTest::newRow("writable file") << false;
    QTest::newRow("file cannot be written") << true;
}

void TestApplicationSettings::failedWritesAreLogged()
{
    QFETCH(bool, blocked);
    TempHome home;
    // A folder where the file should be: no write can succeed, whoever runs the test.
    if (blocked)
        QVERIFY(QDir().mkpath(home.settingsPath()));

    // Declared outside the block so that the object outlives the recorder. Anything logged during
    // its destruction is then not counted.
    std::unique_ptr<ApplicationSettings> settings;
    QStringList logged;
    {
        const MessageRecorder recorder(MessageRecorder::only(QtWarningMsg));
        settings.reset(new ApplicationSettings);
        settings->setCity(QStringLiteral("Lyon"));
        // Copied while the recorder still exists, as the lines are examined after it is gone.
        logged = recorder.lines();
    }

    int warnings = 0;
    for (const QString &line : qAsConst(logged)) {
        // Counts the application's own lines that name the settings file. Other warnings, for
        // example from Qt, must not affect the result.
        if (line.startsWith(QLatin1String("mainapp ")) && line.contains(home.settingsPath()))
            ++warnings;
    }
    // How many writes are tried is not fixed here, so any number above zero will do for the
    // blocked file, while the writable one must give none.
    if (blocked)
        QVERIFY(warnings > 0);
    else
        QCOMPARE(warnings, 0);
}

void TestApplicationSettings::instanceIsSingle()
{
    // Has to come before the first call of instance(), which creates the object and with it the
    // settings file. This is the only test here that uses the shared instance, so no earlier test
    // has created it in another home.
    TempHome home;
    ApplicationSettings *first = ApplicationSettings::instance();
    QVERIFY(first);
    QCOMPARE(ApplicationSettings::instance(), first);
    QVERIFY(QFileInfo::exists(home.settingsPath()));
}

void TestApplicationSettings::establishmentThatWouldBreakALineIsRefused_data()
{
    QTest::addColumn<QString>("name");
    // Written to a file with one field per line, the second half would look like a field of its
    // own, "Loc:Main Hall".
    QTest::newRow("line break inside") << QStringLiteral("Le Club\nLoc:Main Hall");
    QTest::newRow("carriage return inside") << QStringLiteral("Le Club\rBar");
    // A tab is refused inside a name, yet the setter table above accepts one at the end: the ends
    // are trimmed before the name is checked.
    QTest::newRow("tab inside") << QStringLiteral("Le\tClub");
    // The bell character stands at the end but is not white space, so trimming leaves it and the
    // check has to find it.
    QTest::newRow("other control character") << QStringLiteral("Le Club\x07");
}

// The name goes into one-line fields of the calibration and measurement files: such a name is
// not stored and the previous one stays, as for room names.
void TestApplicationSettings::establishmentThatWouldBreakALineIsRefused()
{
    QFETCH(QString, name);
    TempHome home;
    ApplicationSettings settings;
    settings.setEstablishment(QStringLiteral("Le Club"));
    // The spy and the recorder start after the valid name has been stored, so a signal or message
    // counted below comes from the refused one.
    QSignalSpy changed(&settings, &ApplicationSettings::establishmentChanged);
    MessageRecorder messages;

    settings.setEstablishment(name);

    QCOMPARE(changed.count(), 0);
    QCOMPARE(settings.establishment(), QStringLiteral("Le Club"));
    // The file is checked as well as the getter, since a refused name must not reach the disk
    // either.
    QCOMPARE(readSettingsOnDisk(home.settingsPath()).value("General/Establishment").toString(),
             QStringLiteral("Le Club"));
    // Exactly one line for each refusal, so the user's text is not dropped silently.
    QCOMPARE(messages.lines().filter(QStringLiteral("Establishment name refused")).size(), 1);

    // Blanks around a name are still only trimmed.
    settings.setEstablishment(QStringLiteral("  Le Club 2 "));
    // The first signal since the spy was created: the refusal emitted none and the valid name
    // emits one.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(settings.establishment(), QStringLiteral("Le Club 2"));
}

// Runs the private slots of the class under a Qt application object. The moc output follows
// because the class is declared in this source file.
QTEST_MAIN(TestApplicationSettings)
#include "tst_applicationsettings.moc"
