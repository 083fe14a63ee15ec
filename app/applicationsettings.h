/*
 * Exposes the stored settings to pages as bindable properties and to other code as plain calls. A
 * property's WRITE slot stores the value and emits the NOTIFY signal, on which bindings call the
 * getter again, so a change made in one place reaches the others by signal. Rooms and logos are
 * delegated to the RoomList and LogoList members, which work on the same settings object or on the
 * stick. The getters that may scan the stick or write the file are not const.
 */
#ifndef APPLICATIONSETTINGS_H
#define APPLICATIONSETTINGS_H

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>

#include "logolist.h"
#include "roommodel.h"

class QSettings;
class RoomList;
// A scoped enumeration has the underlying type int unless told otherwise, so it can be passed by
// value from this declaration alone.
enum class Setting;

// The application's persistent settings, one typed property per key of the INI file
// home + "/KESTRALUM/KESTRALUM.ini", together with the venue's rooms, the logos found on the USB
// stick and the desktop autostart entry. Every read goes to QSettings; nothing is cached here.
// Setters write and emit without comparing with the stored value.
class ApplicationSettings : public QObject
{
    Q_OBJECT

    Q_PROPERTY(int recordIntegrationTime READ recordIntegrationTime WRITE setRecordIntegrationTime
                   NOTIFY recordIntegrationTimeChanged)
    Q_PROPERTY(int fastIntegrationTime READ fastIntegrationTime WRITE setFastIntegrationTime NOTIFY
                   fastIntegrationTimeChanged)
    Q_PROPERTY(int slowIntegrationTime READ slowIntegrationTime WRITE setSlowIntegrationTime NOTIFY
                   slowIntegrationTimeChanged)
    Q_PROPERTY(double adultMaxdBC READ adultMaxdBC WRITE setAdultMaxdBC NOTIFY adultMaxdBCChanged)
    Q_PROPERTY(double adultMaxdBA READ adultMaxdBA WRITE setAdultMaxdBA NOTIFY adultMaxdBAChanged)
    Q_PROPERTY(double childMaxdBC READ childMaxdBC WRITE setChildMaxdBC NOTIFY childMaxdBCChanged)
    Q_PROPERTY(double childMaxdBA READ childMaxdBA WRITE setChildMaxdBA NOTIFY childMaxdBAChanged)
    Q_PROPERTY(bool adultModeEnabled READ adultModeEnabled WRITE setAdultModeEnabled NOTIFY
                   adultModeEnabledChanged)
    Q_PROPERTY(bool runAtStartup READ runAtStartup WRITE setRunAtStartup NOTIFY runAtStartupChanged)
    Q_PROPERTY(bool displayMeasurementWidget READ displayMeasurementWidget WRITE
                   setDisplayMeasurementWidget NOTIFY displayMeasurementWidgetChanged)
    Q_PROPERTY(bool runMaximized READ runMaximized WRITE setRunMaximized NOTIFY runMaximizedChanged)
    Q_PROPERTY(bool displayOrigLALCeq READ displayOrigLALCeq WRITE setDisplayOrigLALCeq NOTIFY
                   displayOrigLALCeqChanged)
    Q_PROPERTY(bool compatModeEnabled READ compatModeEnabled WRITE setCompatModeEnabled NOTIFY
                   compatModeEnabledChanged)
    Q_PROPERTY(bool remoteModeEnabled READ remoteModeEnabled WRITE setRemoteModeEnabled NOTIFY
                   remoteModeEnabledChanged)
    Q_PROPERTY(
        int remoteModePort READ remoteModePort WRITE setRemoteModePort NOTIFY remoteModePortChanged)
    Q_PROPERTY(int roomIndex READ roomIndex WRITE setRoomIndex NOTIFY roomIndexChanged)
    Q_PROPERTY(QString currentRoom READ currentRoom NOTIFY roomIndexChanged)
    Q_PROPERTY(
        FilterProxyModel *roomsModel READ roomsModel WRITE setRoomsModel NOTIFY roomsModelChanged)
    Q_PROPERTY(QStringList logos READ logos NOTIFY logosChanged)
    Q_PROPERTY(int logoIndex READ logoIndex WRITE setLogoIndex NOTIFY logoIndexChanged)
    Q_PROPERTY(QUrl currentLogo READ currentLogo WRITE setCurrentLogo NOTIFY currentLogoChanged)
    Q_PROPERTY(int continuousModeTriggerValue READ continuousModeTriggerValue WRITE
                   setContinuousModeTriggerValue NOTIFY continuousModeTriggerValueChanged)
    Q_PROPERTY(int continuousModeTriggerTime READ continuousModeTriggerTime WRITE
                   setContinuousModeTriggerTime NOTIFY continuousModeTriggerTimeChanged)
    Q_PROPERTY(bool recordModeEnabled READ recordModeEnabled WRITE setRecordModeEnabled NOTIFY
                   recordModeEnabledChanged FINAL)
    Q_PROPERTY(bool recordTimerEnabled READ recordTimerEnabled WRITE setRecordTimerEnabled NOTIFY
                   recordTimerEnableChanged FINAL)
    Q_PROPERTY(QString recordTimerStartTime READ recordTimerStartTime WRITE setRecordTimerStartTime
                   NOTIFY recordTimerStartTimeChanged FINAL)
    Q_PROPERTY(QString recordTimerEndTime READ recordTimerEndTime WRITE setRecordTimerEndTime NOTIFY
                   recordTimerEndTimeChanged FINAL)
    Q_PROPERTY(
        QString inputDeviceId READ inputDeviceId WRITE setInputDeviceId NOTIFY inputDeviceIdChanged)
    Q_PROPERTY(int inputDeviceSampleRate READ inputDeviceSampleRate WRITE setInputDeviceSampleRate
                   NOTIFY inputDeviceSampleRateChanged)
    Q_PROPERTY(int inputDeviceSampleSize READ inputDeviceSampleSize WRITE setInputDeviceSampleSize
                   NOTIFY inputDeviceSampleSizeChanged)
    Q_PROPERTY(
        QString establishment READ establishment WRITE setEstablishment NOTIFY establishmentChanged)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString addAddress READ addAddress WRITE setAddAddress NOTIFY addAddressChanged)
    Q_PROPERTY(QString postalCode READ postalCode WRITE setPostalCode NOTIFY postalCodeChanged)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY cityChanged)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY countryChanged)
    Q_PROPERTY(
        bool silenceUpdate READ silenceUpdate WRITE setSilenceUpdate NOTIFY silenceUpdateChanged)
    Q_PROPERTY(bool invertDBValues READ invertDBValues WRITE setInvertDBValues NOTIFY
                   invertDBValuesChanged)
    Q_PROPERTY(QColor idleColor READ idleColor CONSTANT)
    Q_PROPERTY(QColor lowLevelColor READ lowLevelColor CONSTANT)
    Q_PROPERTY(QColor middleLevelColor READ middleLevelColor CONSTANT)
    Q_PROPERTY(QColor highLevelColor READ highLevelColor CONSTANT)
    Q_PROPERTY(QColor settingChangeWarningColor READ settingChangeWarningColor CONSTANT)
    Q_PROPERTY(QColor buttonColor READ buttonColor CONSTANT)

public:
    // The single store of the process, built on the first call.
    static ApplicationSettings *instance();

    explicit ApplicationSettings(QObject *p_parent = nullptr);
    // Must stay in the source file: std::unique_ptr needs the full RoomList type to destroy it,
    // and here the class is just declared.
    ~ApplicationSettings() override;
    // The settings object itself, for callers that reach keys directly.
    QSettings *Settings() const { return m_settings; }
    // Writes one key through to the file at once, with a warning when the file could not be
    // written; emits nothing. For the other objects that keep keys in this file.
    void writeValue(const QString &p_key, const QVariant &p_value);

    // The active limits (adult or child mode), read anew at each call.
    double maxDBAValue() const;
    double maxDBCValue() const;

    // Writes every default; with p_reset false only the keys that are absent (the fast
    // integration time is written whatever the file holds).
    void initSettings(bool p_reset);

    // Folds accented Latin letters (and a few others) to plain letters, one code unit at a time.
    QString removeDiacritic(const QString &p_text) const;

    // The Exec value of a desktop entry that runs p_program without arguments.
    static QString desktopEntryExec(const QString &p_program);

    // roomIndexChanged() carries a row of the filtered view, so a filter can shift the number a
    // room goes by.
    Q_INVOKABLE void filterRooms(const QString &p_filterString);
    Q_INVOKABLE void addRoom(const QString &p_roomName);
    Q_INVOKABLE void removeRoom(int p_index);
    // To be called when the stick may have changed: a list that is not empty is scanned again by
    // no other method.
    Q_INVOKABLE void refreshLogos();

public slots:
    int recordIntegrationTime() const;
    // Each call writes the file and emits, even for an unchanged value. A slot that sets the
    // property again from its own change signal would therefore never come to rest, and a control
    // that sets it while being dragged writes the file at each step. The same goes for the other
    // setters that pass straight to setValue().
    void setRecordIntegrationTime(int p_value);
    int fastIntegrationTime() const;
    void setFastIntegrationTime(double p_value);
    int slowIntegrationTime() const;
    void setSlowIntegrationTime(int p_value);

    // The two modes keep separate limits; changing the child's leaves the adult's as they are.
    // maxDBAValue() and maxDBCValue() choose between them by adultModeEnabled().
    double adultMaxdBC() const;
    void setAdultMaxdBC(double p_value);
    double adultMaxdBA() const;
    void setAdultMaxdBA(double p_value);
    double childMaxdBC() const;
    void setChildMaxdBC(double p_value);
    double childMaxdBA() const;
    void setChildMaxdBA(double p_value);
    bool adultModeEnabled() const;
    void setAdultModeEnabled(bool p_value);

    // Not const in effect: the getter reads the autostart entry and writes what it found to the
    // INI file.
    bool runAtStartup();
    void setRunAtStartup(bool p_value);
    bool displayMeasurementWidget() const;
    void setDisplayMeasurementWidget(bool p_value);
    bool runMaximized() const;
    void setRunMaximized(bool p_value);
    bool displayOrigLALCeq() const;
    void setDisplayOrigLALCeq(bool p_value);
    bool compatModeEnabled() const;
    void setCompatModeEnabled(bool p_value);
    bool remoteModeEnabled() const;
    void setRemoteModeEnabled(bool p_value);
    // Stored apart from remoteModeEnabled: setting a port does not switch the mode on.
    int remoteModePort() const;
    void setRemoteModePort(int p_value);

    int roomIndex() const;
    void setRoomIndex(int p_index);
    // Has no signal of its own: its property shares roomIndexChanged(), so a page reads the name
    // again whenever the row is announced.
    QString currentRoom() const;
    FilterProxyModel *roomsModel() const;
    void setRoomsModel(FilterProxyModel *p_model);

    // Gives the names LogoList holds and starts no scan itself; logoIndex() or refreshLogos() has
    // to run first to fill the list.
    QStringList logos() const;
    // An empty list makes it scan the stick. The result can differ from the stored position, which
    // is kept for the stick's return.
    int logoIndex();
    void setLogoIndex(int p_index);
    QUrl currentLogo();
    void setCurrentLogo(const QUrl &p_logo);

    int continuousModeTriggerValue() const;
    void setContinuousModeTriggerValue(int p_value);
    int continuousModeTriggerTime() const;
    void setContinuousModeTriggerTime(int p_value);

    bool recordModeEnabled() const;
    void setRecordModeEnabled(bool p_value);
    bool recordTimerEnabled() const;
    void setRecordTimerEnabled(bool p_value);
    // Both times are kept as plain text and given back as they were stored.
    QString recordTimerStartTime() const;
    void setRecordTimerStartTime(const QString &p_value);
    QString recordTimerEndTime() const;
    void setRecordTimerEndTime(const QString &p_value);

    QString inputDeviceId() const;
    void setInputDeviceId(const QString &p_value);
    int inputDeviceSampleRate() const;
    void setInputDeviceSampleRate(int p_value);
    int inputDeviceSampleSize() const;
    void setInputDeviceSampleSize(int p_value);

    QString establishment() const;
    // Can leave the stored name unchanged: a name with a control character is logged and refused
    // without error() being emitted, so a page has to read the property to learn the outcome.
    void setEstablishment(const QString &p_value);
    QString address() const;
    // This and the setters down to the country store the text without outer blanks and announce it
    // in that form, so " Lyon " is read back as "Lyon".
    void setAddress(const QString &p_value);
    QString addAddress() const;
    void setAddAddress(const QString &p_value);
    QString postalCode() const;
    void setPostalCode(const QString &p_value);
    QString city() const;
    void setCity(const QString &p_value);
    QString country() const;
    void setCountry(const QString &p_value);

    bool silenceUpdate() const;
    void setSilenceUpdate(bool p_value);
    bool invertDBValues() const;
    void setInvertDBValues(bool p_value);

    // The colours are fixed, not stored: their properties are CONSTANT, so no signal would tell a
    // page of a change while the program runs.
    QColor idleColor() const { return QColor(QStringLiteral("#ffffff")); }
    QColor lowLevelColor() const { return QColor(QStringLiteral("#3DFF33")); }
    QColor middleLevelColor() const { return QColor(QStringLiteral("#FFC000")); }
    QColor highLevelColor() const { return QColor(QStringLiteral("#FF0000")); }
    // Eight digits are read as alpha, red, green and blue: opaque, with red at 235, a little
    // darker than the 255 of highLevelColor().
    QColor settingChangeWarningColor() const { return QColor(QStringLiteral("#ffeb0000")); }
    // A name from the SVG colour list, which QColor resolves like a hexadecimal text.
    QColor buttonColor() const { return QColor(QStringLiteral("lightblue")); }

signals:
    void recordIntegrationTimeChanged(int p_value);
    void fastIntegrationTimeChanged(double p_value);
    void slowIntegrationTimeChanged(int p_value);
    // The limits' signals carry the value truncated toward zero.
    void adultMaxdBCChanged(int p_value);
    // A limit of 94.7 arrives as 94; read the property for the stored value.
    void adultMaxdBAChanged(int p_value);
    void childMaxdBCChanged(int p_value);
    void childMaxdBAChanged(int p_value);
    void adultModeEnabledChanged(bool p_value);
    void runAtStartupChanged(bool p_value);
    void displayMeasurementWidgetChanged(bool p_value);
    void runMaximizedChanged(bool p_value);
    void displayOrigLALCeqChanged(bool p_value);
    void compatModeEnabledChanged(bool p_value);
    void remoteModeEnabledChanged(bool p_value);
    // True when the port is not 0.
    void remoteModePortChanged(bool p_enabled);
    // A view row of the rooms model, or -1.
    void roomIndexChanged(int p_index);
    void roomsModelChanged();
    // Sent after each scan, also when it found the same logos, so reading logoIndex() may cause
    // it.
    void logosChanged(const QStringList &p_logos);
    // Carries the index as passed to setLogoIndex(), even one the list does not reach, but the
    // index actually shown after refreshLogos().
    void logoIndexChanged(int p_index);
    void currentLogoChanged();
    void continuousModeTriggerValueChanged(int p_value);
    void continuousModeTriggerTimeChanged(int p_value);
    // This signal and the three after it carry no value, so a listener reads the property, which
    // already holds the new one.
    void recordModeEnabledChanged();
    // The property's NOTIFY names this spelling, without a d at the end of Enable; a new name has
    // to be put in both places.
    void recordTimerEnableChanged();
    void recordTimerStartTimeChanged();
    void recordTimerEndTimeChanged();
    void inputDeviceIdChanged(const QString &p_value);
    void inputDeviceSampleRateChanged(int p_value);
    void inputDeviceSampleSizeChanged(int p_value);
    void establishmentChanged(const QString &p_value);
    void addressChanged(const QString &p_value);
    void addAddressChanged(const QString &p_value);
    void postalCodeChanged(const QString &p_value);
    void cityChanged(const QString &p_value);
    void countryChanged(const QString &p_value);
    void silenceUpdateChanged(bool p_value);
    void invertDBValuesChanged(bool p_value);
    // A message for the user, already translated.
    void error(const QString &p_message);

private:
    // The typed reading of a setting, and its writing with its change announced, as the settings
    // table describes them.
    template <typename T> T value(Setting p_setting) const;
    void setValue(Setting p_setting, const QVariant &p_value);

    void scanLogos();

    // Owned here and set once in the constructor. RoomList shares it and Settings() lends it out,
    // so a caller must not delete it.
    QSettings *m_settings = nullptr;
    // The venue's rooms, their model and view, and the current room.
    std::unique_ptr<RoomList> m_rooms;
    // Filled on demand: the constructor does not scan, the first logoIndex() that finds it empty
    // does.
    LogoList m_logos;
    QUrl m_currentLogo;
};

#endif // APPLICATIONSETTINGS_H
