// The table of the settings keys against itself and against the store's signals.
#include "app/applicationsettings.h"
#include "app/settingstable.h"

#include <QMetaMethod>
#include <QSet>
#include <QtTest>

class TstSettingsTable : public QObject
{
    Q_OBJECT

private slots:
    // One entry per setting, in the order of the enumeration, each key once.
    void entriesInOrder()
    {
        const QVector<SettingEntry> &table = settingsTable();
        QSet<QString> keys;
        for (int i = 0; i < table.size(); ++i) {
            QCOMPARE(static_cast<int>(table.at(i).setting), i);
            QVERIFY2(!keys.contains(table.at(i).key), qPrintable(table.at(i).key));
            keys.insert(table.at(i).key);
        }
        QCOMPARE(static_cast<int>(table.last().setting), static_cast<int>(Setting::LogoFile));
        QCOMPARE(settingKey(Setting::LogoIndex), QStringLiteral("General/Establishment/LogoIndex"));
    }

    // Defaults and absent values have the stored type; the keys with a default come first.
    void valuesOfTheStoredType()
    {
        bool defaultsEnded = false;
        for (const SettingEntry &entry : settingsTable()) {
            if (entry.defaultValue.isValid()) {
                QVERIFY2(!defaultsEnded, qPrintable(entry.key));
                QCOMPARE(entry.defaultValue.userType(), entry.type);
            } else {
                defaultsEnded = true;
            }
            if (entry.absentValue.isValid())
                QCOMPARE(entry.absentValue.userType(), entry.type);
        }
    }

    // Every signal the table names is one of the store's, with the parameter its shape carries.
    void signalsOfTheStore()
    {
        for (const SettingEntry &entry : settingsTable()) {
            if (entry.changed.shape == SettingSignal::None)
                continue;
            const QMetaMethod signal =
                changeSignal(ApplicationSettings::staticMetaObject, entry.changed.name);
            QVERIFY2(signal.isValid(), entry.changed.name);
            switch (entry.changed.shape) {
            case SettingSignal::Bare:
                QCOMPARE(signal.parameterCount(), 0);
                break;
            case SettingSignal::Truncated:
                QCOMPARE(signal.parameterType(0), int(QMetaType::Int));
                break;
            case SettingSignal::NotZero:
                QCOMPARE(signal.parameterType(0), int(QMetaType::Bool));
                break;
            case SettingSignal::Carried:
                QCOMPARE(signal.parameterCount(), 1);
                QCOMPARE(signal.parameterType(0), entry.type);
                break;
            case SettingSignal::None:
                break;
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstSettingsTable)
#include "tst_settingstable.moc"
