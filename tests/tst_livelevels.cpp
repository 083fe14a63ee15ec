// The live levels alone: what each change announces, in which order, and with which colour class.
#include "app/livelevels.h"
#include "engine/musiclevelresults.h"

#include <QtTest>

namespace
{

// Live levels that note every announcement, in the order it comes, by the property's name.
class NotedLevels
{
public:
    NotedLevels()
        : levels([this](LiveLevels::Value p_value) {
              static const char *const names[] = {
                  "origLAeq",           "origLCeq",           "fastLAeq", "slowLAeq",
                  "slowLAeqThemeIndex", "fastLAeqThemeIndex", "fastLCeq", "slowLCeq",
                  "slowLCeqThemeIndex", "fastLCeqThemeIndex"};
              seen.append(QString::fromLatin1(names[p_value]));
          })
    {
    }

    LiveLevels levels;
    QStringList seen;
};

MusicLevelResults results(double p_laeqFast, double p_laeqSlow, double p_lceqFast,
                          double p_lceqSlow)
{
    MusicLevelResults r;
    r.laeqFast = p_laeqFast;
    r.laeqSlow = p_laeqSlow;
    r.lceqFast = p_lceqFast;
    r.lceqSlow = p_lceqSlow;
    return r;
}

} // namespace

class TstLiveLevels : public QObject
{
    Q_OBJECT

private slots:
    // Each changed level against its own limit, its class announced before it; an unchanged
    // level announces nothing.
    void publish()
    {
        NotedLevels noted;
        LiveLevels &levels = noted.levels;
        QStringList &seen = noted.seen;
        levels.publish(results(98.9, 102.1, 110.0, 119.0), 102.0, 118.0);
        QCOMPARE(seen,
                 QStringList({"fastLAeqThemeIndex", "fastLAeq", "slowLAeqThemeIndex", "slowLAeq",
                              "fastLCeqThemeIndex", "fastLCeq", "slowLCeqThemeIndex", "slowLCeq"}));
        QCOMPARE(levels.fastLAeq(), 98.9);
        QCOMPARE(levels.fastLAeqThemeIndex(), 1);
        QCOMPARE(levels.slowLAeq(), 102.1);
        QCOMPARE(levels.slowLAeqThemeIndex(), 3);
        QCOMPARE(levels.fastLCeq(), 110.0);
        QCOMPARE(levels.fastLCeqThemeIndex(), 1);
        QCOMPARE(levels.slowLCeq(), 119.0);
        QCOMPARE(levels.slowLCeqThemeIndex(), 3);

        seen.clear();
        // Only the slow LCeq changes; on the limit itself its class stays.
        levels.publish(results(98.9, 102.1, 110.0, 118.0), 102.0, 118.0);
        QCOMPARE(seen, QStringList({"slowLCeqThemeIndex", "slowLCeq"}));
        QCOMPARE(levels.slowLCeqThemeIndex(), 3);
    }

    // Without a recording the four levels and their classes read 0, announced every time.
    void clearRecorded()
    {
        NotedLevels noted;
        LiveLevels &levels = noted.levels;
        QStringList &seen = noted.seen;
        levels.publish(results(100.0, 100.0, 116.0, 116.0), 102.0, 118.0);
        for (int i = 0; i < 2; ++i) {
            seen.clear();
            levels.clearRecorded();
            QCOMPARE(seen, QStringList({"fastLAeqThemeIndex", "fastLAeq", "slowLAeqThemeIndex",
                                        "slowLAeq", "fastLCeqThemeIndex", "fastLCeq",
                                        "slowLCeqThemeIndex", "slowLCeq"}));
        }
        QCOMPARE(levels.fastLAeq(), 0.0);
        QCOMPARE(levels.slowLCeqThemeIndex(), 0);
    }

    // Measuring switched: every class, then the uncorrected levels, then the recorded ones.
    void reset()
    {
        NotedLevels noted;
        LiveLevels &levels = noted.levels;
        QStringList &seen = noted.seen;
        levels.setOriginal(90.0, 95.0);
        levels.publish(results(100.0, 100.0, 116.0, 116.0), 102.0, 118.0);
        seen.clear();
        levels.reset();
        QCOMPARE(seen, QStringList({"slowLAeqThemeIndex", "slowLCeqThemeIndex",
                                    "fastLAeqThemeIndex", "fastLCeqThemeIndex", "origLCeq",
                                    "origLAeq", "fastLCeq", "fastLAeq", "slowLCeq", "slowLAeq"}));
        for (double value : {levels.origLAeq(), levels.origLCeq(), levels.fastLAeq(),
                             levels.slowLAeq(), levels.fastLCeq(), levels.slowLCeq()})
            QCOMPARE(value, 0.0);
        for (int index : {levels.fastLAeqThemeIndex(), levels.slowLAeqThemeIndex(),
                          levels.fastLCeqThemeIndex(), levels.slowLCeqThemeIndex()})
            QCOMPARE(index, 0);
    }

    // The uncorrected levels are announced with every second, changed or not.
    void original()
    {
        NotedLevels noted;
        LiveLevels &levels = noted.levels;
        QStringList &seen = noted.seen;
        levels.setOriginal(90.0, 95.0);
        levels.setOriginal(90.0, 95.0);
        QCOMPARE(seen, QStringList({"origLAeq", "origLCeq", "origLAeq", "origLCeq"}));
        QCOMPARE(levels.origLAeq(), 90.0);
        QCOMPARE(levels.origLCeq(), 95.0);
    }
};

QTEST_GUILESS_MAIN(TstLiveLevels)
#include "tst_livelevels.moc"
