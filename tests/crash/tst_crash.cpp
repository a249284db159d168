// Kills the crash driver with SIGKILL at random moments while it repeats one
// kind of user action, then opens the budget through the program's start-up
// and checks what the kill left: the file passes the engine's integrity check
// and opens with its password, every action the driver reported is there,
// none is there by half, every backup copy on record is whole, and no side
// file is left that the program would not clean up itself.
//
// The moments come from a seed printed at the start; QP_CRASH_SEED=<seed>
// replays a run. QP_SOAK_RUNS=<n> spreads n kills over the actions instead
// of the short default.

#include "ScheduleRules.h"
#include "StoredValues.h"
#include "TBudgetFileDialogs.h"
#include "TDialogs.h"
#include "TPrintingDialogs.h"
#include "Tdm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <optional>

namespace {

const QStringList Actions{
    QStringLiteral("quickadd"), QStringLiteral("edit"),   QStringLiteral("delete"),  QStringLiteral("approve"),
    QStringLiteral("merge"),    QStringLiteral("import"), QStringLiteral("backup"),  QStringLiteral("compact"),
    QStringLiteral("password"), QStringLiteral("saveas"), QStringLiteral("restore"),
};
// The driver's today and what its schedules and groups are made of.
const QDate DriverToday(2026, 6, 15);
constexpr int GroupSize = 4;
constexpr int LinesPerStatement = 3;
constexpr int ShortRunsPerAction = 2;
constexpr int LongestDelayMs = 700;

double StepAmount(int step)
{
    return 1 + step % 997 + 0.25;
}

int StepOf(const QString& id)
{
    return id.section(QLatin1Char('.'), 1).toInt();
}

/// The start-up's dialogs for the check: the password prompt tries the
/// passwords the file may have, in turn; every message is a finding.
class TCheckDialogs final : public TMessageDialogs,
                            public TPasswordDialog,
                            public TFileManagerDialog,
                            public TWelcomeDialog
{
public:
    QStringList passwords;
    QStringList messages;
    /// The entry the file manager opens; empty: its showing is a finding.
    QString fileManagerAlias;

    void RegisterWith(Tdm& module)
    {
        m_module = &module;
        module.Dialogs().Register<TMessageDialogs>(this);
        module.Dialogs().Register<TPasswordDialog>(this);
        module.Dialogs().Register<TFileManagerDialog>(this);
        module.Dialogs().Register<TWelcomeDialog>(this);
    }
    void ShowMessage(const QString& text) override { messages.append(text); }
    void ShowError(const QString& text) override { messages.append(text); }
    bool AskYesNo(const QString& text) override
    {
        messages.append(QStringLiteral("asked: ") + text);
        return false;
    }
    bool AskDatabasePassword(const TPasswordRequest&, QString& password) override
    {
        if (passwords.isEmpty())
            return false;
        password = passwords.takeFirst();
        return true;
    }
    TBudgetFile* ShowFileManager(const TBudgetFile*) override
    {
        if (!fileManagerAlias.isEmpty())
            return m_module->FileRegistry().FindFileByAlias(fileManagerAlias);
        messages.append(QStringLiteral("the file manager was shown"));
        return nullptr;
    }
    TWelcomeChoice ShowWelcomeDialog(TBudgetFile&, QString&, TWelcomeMode) override
    {
        messages.append(QStringLiteral("the welcome dialog was shown"));
        return TWelcomeChoice::None;
    }

private:
    Tdm* m_module = nullptr;
};

/// What the driver has reported over all runs on one folder, and what its
/// last run had begun without reporting it done.
struct TReported {
    QStringList quickAdds;                 ///< notes of every row reported added
    QHash<int, QSet<QString>> editAllowed; ///< tid: the ids its notes may carry
    QSet<QString> groupsAdded, deletesBegun, deletesDone;
    QSet<QString> approvals;           ///< "atid date" reported approved
    QHash<QString, int> mergePrepared; ///< id: catid
    QSet<QString> mergesDone;
    QSet<QString> importsDone;
    QString lastBackupNotes; ///< the row the newest backup must hold
    QSet<QString> restoresBegun, restoresDone;
    QString password;                        ///< the one set last
    std::optional<QString> passwordInFlight; ///< set or not when the kill came
    QSet<QString> passwordsSeen{QString()};
    QString budgetFile; ///< the file saved to last
    QString budgetInFlight;
    int done = 0; ///< actions reported done in all

    /// Reads the whole lines of one run; gives what the driver said went wrong.
    QStringList Read(const QByteArray& output)
    {
        QStringList problems;
        passwordInFlight.reset();
        budgetInFlight.clear();
        QList<QByteArray> lines = output.split('\n');
        lines.removeLast(); // cut short by the kill, or empty
        for (const QByteArray& raw : lines) {
            const QString line = QString::fromUtf8(raw);
            const QStringList word = line.split(QLatin1Char(' '));
            if (line.startsWith(QStringLiteral("message: ")) || line.startsWith(QStringLiteral("failed: "))) {
                problems.append(QStringLiteral("the driver said: ") + line);
                continue;
            }
            if (word.size() < 3 || (word[0] != QStringLiteral("begin") && word[0] != QStringLiteral("done")))
                continue;
            const bool isDone = word[0] == QStringLiteral("done");
            const QString& what = word[1];
            const QString& id = word[2];
            if (isDone)
                ++done;
            if (what == QStringLiteral("quickadd") && isDone) {
                quickAdds.append(line.section(QLatin1Char(' '), 2));
            } else if (what == QStringLiteral("edit")) {
                QSet<QString>& allowed = editAllowed[word[3].toInt()];
                if (isDone)
                    allowed = {id};
                else if (allowed.isEmpty())
                    allowed = {QStringLiteral("0.0"), id};
                else
                    allowed.insert(id);
            } else if (what == QStringLiteral("addgroup")) {
                groupsAdded.insert(id);
            } else if (what == QStringLiteral("delete")) {
                (isDone ? deletesDone : deletesBegun).insert(id);
            } else if (what == QStringLiteral("approve") && isDone) {
                approvals.insert(word[3] + QLatin1Char(' ') + word[4]);
            } else if (what == QStringLiteral("prepare")) {
                mergePrepared.insert(id, word[3].toInt());
            } else if (what == QStringLiteral("merge") && isDone) {
                mergesDone.insert(id);
            } else if (what == QStringLiteral("import") && isDone) {
                importsDone.insert(id);
            } else if (what == QStringLiteral("backup") && isDone) {
                lastBackupNotes = QStringLiteral("b ") + id;
            } else if (what == QStringLiteral("restore")) {
                (isDone ? restoresDone : restoresBegun).insert(id);
            } else if (what == QStringLiteral("password")) {
                const QString value = line.section(QLatin1Char(' '), 3);
                passwordsSeen.insert(value);
                if (isDone) {
                    password = value;
                    passwordInFlight.reset();
                } else {
                    passwordInFlight = value;
                }
            } else if (what == QStringLiteral("saveas")) {
                const QString target = line.section(QLatin1Char(' '), 3);
                if (isDone) {
                    budgetFile = target;
                    budgetInFlight.clear();
                } else {
                    budgetInFlight = target;
                }
            }
        }
        return problems;
    }
};

/// A name with what changes from file to file (time stamps, random letters) made general.
QString NamePattern(QString name)
{
    name.replace(QRegularExpression(QStringLiteral("\\.[A-Za-z0-9]{6}(\\.new|\\.old|$)")),
                 QStringLiteral(".XXXXXX\\1"));
    name.replace(QRegularExpression(QStringLiteral("\\d{8}_\\d{6}(_\\d+)?")), QStringLiteral("<time>"));
    return name;
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

/// Whether `path` opens with one of `passwords` and passes the integrity check; why not otherwise.
QString CheckWhole(const QString& path, const QSet<QString>& passwords)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("it is missing");
    QString why;
    for (const QString& password : passwords) {
        try {
            TDbConnection::CheckDatabase(path, password.toUtf8());
            return {};
        } catch (const TDbError& error) {
            why = error.Message();
        }
    }
    return why;
}

/// Rows of a query on the open budget, one text per row with the columns joined by "|".
QStringList Rows(Tdm& module, const QString& sql)
{
    QStringList rows;
    TDbStatement statement = module.Connection().dbConnection.Prepare(sql);
    while (statement.Next()) {
        QStringList columns;
        for (int i = 0; i < statement.ColumnCount(); ++i)
            columns.append(statement.Text(i));
        rows.append(columns.join(QLatin1Char('|')));
    }
    return rows;
}

struct TActionFigures {
    int runs = 0;
    int kills = 0;
    int done = 0;
    int failures = 0;
    int offRecord = 0; ///< backup copies found off the record after a kill, before the next backup
};

} // namespace

class TestCrash : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    quint32 m_seed = 0;
    int m_runsPerAction = ShortRunsPerAction;
    QMap<QString, TActionFigures> m_figures;
    QMap<QString, QSet<QString>> m_sideFiles; ///< name pattern: the actions after whose kill it was found
    QElapsedTimer m_clock;

    /// Checks the folder after a kill; gives every finding.
    QStringList CheckAfterKill(const QString& action, const QString& folder, TReported& reported)
    {
        QStringList problems;
        const QStringList afterKill = FilesIn(folder);
        for (const QString& name : afterKill) {
            if (name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('~')) || name.contains('-') ||
                name.startsWith(QStringLiteral("quillpurse.ini.")))
                m_sideFiles[NamePattern(name)].insert(action);
        }

        // The program's start-up, the password prompt answered with what the file may have.
        Tdm module(QDir(folder).filePath(QStringLiteral("quillpurse.ini")));
        TCheckDialogs dialogs;
        dialogs.RegisterWith(module);
        if (action == QStringLiteral("saveas"))
            dialogs.fileManagerAlias = QStringLiteral("Test");
        dialogs.passwords = {reported.password};
        if (reported.passwordInFlight)
            dialogs.passwords.append(*reported.passwordInFlight);
        dm = &module;
        const auto finish = [&module] {
            module.Connection().SetModified(false);
            module.Connection().CloseDatabase();
            dm = nullptr;
        };
        if (!module.DataModuleCreate() || !module.IsConnected()) {
            problems.append(QStringLiteral("the budget did not open at start-up: ") + dialogs.messages.join(" / "));
            finish();
            return problems;
        }
        for (const QString& message : dialogs.messages)
            problems.append(QStringLiteral("start-up said: ") + message);
        const QString password = module.Connection().DatabasePassword();
        if (password != reported.password && password != reported.passwordInFlight.value_or(reported.password))
            problems.append(QStringLiteral("the budget opened with a password it should not have"));
        reported.password = password;
        reported.passwordInFlight.reset();
        const QString budget = module.Connection().CurrentFileName();
        if (!reported.budgetFile.isEmpty() && budget != reported.budgetFile && budget != reported.budgetInFlight)
            problems.append(QStringLiteral("start-up opened %1, not the file saved to last").arg(budget));
        reported.budgetFile = budget;

        const QStringList integrity = Rows(module, QStringLiteral("PRAGMA integrity_check"));
        if (integrity != QStringList{QStringLiteral("ok")})
            problems.append(QStringLiteral("integrity check: ") + integrity.join(QLatin1Char(' ')));

        CheckRows(module, reported, problems);

        // Every copy on record and every budget file under its own name is whole. A backup
        // killed after it removed the copies it drops, before their names, leaves the names
        // of copies that have gone; never the newest.
        module.Backups().LoadBackupSettings(true);
        const QStringList history = module.Backups().HistoryList(QStringLiteral("Test"));
        static const QRegularExpression copyName(QStringLiteral("^[a-z]+_backup_\\d{8}_\\d{6}(_\\d+)?\\.qpdt$"));
        for (const QString& name : FilesIn(folder)) {
            if (copyName.match(name).hasMatch() && !history.contains(QDir(folder).filePath(name)))
                ++m_figures[action].offRecord;
        }
        for (const QString& copy : history) {
            if (!QFileInfo::exists(copy) && copy != history.constLast())
                continue;
            if (const QString why = CheckWhole(copy, reported.passwordsSeen); !why.isEmpty())
                problems.append(QStringLiteral("backup copy on record %1: %2").arg(copy, why));
        }
        if (!reported.lastBackupNotes.isEmpty()) {
            if (history.isEmpty()) {
                problems.append(QStringLiteral("no backup copy on record after a backup"));
            } else if (QFileInfo::exists(history.constLast())) {
                try {
                    TDbConnection copy;
                    copy.Open(history.constLast(), password.toUtf8());
                    TDbStatement row = copy.Prepare(QStringLiteral("SELECT count(*) FROM transactions WHERE notes=:n"),
                                                    {{QStringLiteral("n"), reported.lastBackupNotes}});
                    if (!row.Next() || row.Int64(0) != 1)
                        problems.append(QStringLiteral("the newest copy lacks \"%1\"").arg(reported.lastBackupNotes));
                } catch (const TDbError& error) {
                    problems.append(QStringLiteral("the newest copy does not open: ") + error.Message());
                }
            }
        }
        for (const QString& name : FilesIn(folder)) {
            if (!name.startsWith(QLatin1Char('.')) && name.endsWith(QStringLiteral(".qpdt")) &&
                QDir(folder).filePath(name) != budget) {
                if (const QString why = CheckWhole(QDir(folder).filePath(name), reported.passwordsSeen); !why.isEmpty())
                    problems.append(QStringLiteral("%1 is not whole: %2").arg(name, why));
            }
        }

        // What is left once the next backup has cleared its unfinished copies stays for good. The
        // engine's journal is the exception: one still there after the open was not hot (a kill
        // before it held anything), and the engine takes it over at the next change.
        dialogs.messages.clear();
        if (!module.Backups().BackupDatabase(true))
            problems.append(QStringLiteral("the next backup failed: ") + dialogs.messages.join(" / "));
        // Once it has run, the record names every copy in the folder, and only those.
        const QStringList onRecord = module.Backups().HistoryList(QStringLiteral("Test"));
        finish();
        for (const QString& name : FilesIn(folder)) {
            if (copyName.match(name).hasMatch() && !onRecord.contains(QDir(folder).filePath(name)))
                problems.append(QStringLiteral("backup copy off the record after the next backup: ") + name);
        }
        for (const QString& copy : onRecord) {
            if (!QFileInfo::exists(copy))
                problems.append(QStringLiteral("the record names a copy that has gone after the next backup: ") + copy);
        }
        // What the kill left, of the open budget or of another file in its folder (the target of
        // a save-as cut short), is gone once the start-up has opened the folder and one backup has run.
        for (const QString& name : FilesIn(folder)) {
            const bool known = name == QStringLiteral("quillpurse.ini") || name == QStringLiteral("statement.ofx") ||
                               name == QFileInfo(budget).fileName() + QStringLiteral("-journal") ||
                               (!name.startsWith(QLatin1Char('.')) && name.endsWith(QStringLiteral(".qpdt")));
            if (!known)
                problems.append(QStringLiteral("side file left that nothing cleans up: ") + name);
        }
        return problems;
    }

    void CheckRows(Tdm& module, const TReported& reported, QStringList& problems)
    {
        QHash<QString, int> byNotes;
        for (const QString& row :
             Rows(module, QStringLiteral("SELECT notes, count(*) FROM transactions GROUP BY notes")))
            byNotes.insert(row.section(QLatin1Char('|'), 0, -2), row.section(QLatin1Char('|'), -1).toInt());

        for (const QString& notes : reported.quickAdds) {
            const QString restoreId = notes.section(QLatin1Char(' '), 1, 1);
            const bool undone = notes.endsWith(QStringLiteral(" undone"));
            const bool mayBeGone =
                undone && (reported.restoresBegun.contains(restoreId) || reported.restoresDone.contains(restoreId));
            const int expected = undone && reported.restoresDone.contains(restoreId) ? 0 : 1;
            const int count = byNotes.value(notes);
            if (mayBeGone ? count > 1 || (expected == 0 && count != 0) : count != expected)
                problems.append(QStringLiteral("\"%1\" is there %2 times").arg(notes).arg(count));
        }

        // An edit is there whole, the one reported last or the one the kill cut short.
        for (auto edit = reported.editAllowed.cbegin(); edit != reported.editAllowed.cend(); ++edit) {
            const QStringList row =
                Rows(module, QStringLiteral("SELECT notes, outflow FROM transactions WHERE tid=%1").arg(edit.key()));
            const QString notes = row.value(0).section(QLatin1Char('|'), 0, 0);
            const QString id = notes.section(QLatin1Char(' '), 1);
            const double outflow =
                StoredValues::MoneyFromStored(row.value(0).section(QLatin1Char('|'), 1).toLongLong());
            if (row.size() != 1 || !edit.value().contains(id) || !qFuzzyCompare(outflow, StepAmount(StepOf(id))))
                problems.append(QStringLiteral("row %1 holds \"%2\" %3").arg(edit.key()).arg(notes).arg(outflow));
        }

        for (const QString& group : reported.groupsAdded) {
            int count = 0;
            for (int i = 0; i < GroupSize; ++i)
                count += byNotes.value(QStringLiteral("d %1 #%2").arg(group).arg(i));
            const bool mayBeGone = reported.deletesBegun.contains(group) || reported.deletesDone.contains(group);
            const bool gone = reported.deletesDone.contains(group);
            if (!(count == 0 && mayBeGone) && !(count == GroupSize && !gone))
                problems.append(
                    QStringLiteral("%1 of the %2 rows of group %3 are left").arg(count).arg(GroupSize).arg(group));
        }

        CheckSchedules(module, reported, problems);
        CheckMerges(module, reported, byNotes, problems);

        // A statement is written whole or not at all, each line with its record for later statements.
        QHash<QString, int> lines;
        for (const QString& row : Rows(module, QStringLiteral("SELECT t.reference, count(i.impid) FROM transactions t "
                                                              "LEFT JOIN imported i ON i.tid=t.tid "
                                                              "WHERE t.reference<>'' GROUP BY t.tid"))) {
            lines[row.section(QLatin1Char('|'), 0, 0).section(QLatin1Char('-'), 0, 0)] += 1;
            if (row.section(QLatin1Char('|'), 1).toInt() != 1)
                problems.append(QStringLiteral("imported line %1 is not remembered once").arg(row));
        }
        for (auto statement = lines.cbegin(); statement != lines.cend(); ++statement)
            if (statement.value() != LinesPerStatement)
                problems.append(
                    QStringLiteral("statement %1 has %2 lines written").arg(statement.key()).arg(statement.value()));
        for (const QString& id : reported.importsDone)
            if (lines.value(id) != LinesPerStatement)
                problems.append(QStringLiteral("statement %1 reported imported is not there").arg(id));
    }

    // A schedule's next date is the day after its latest transaction, and none is missing before it.
    void CheckSchedules(Tdm& module, const TReported& reported, QStringList& problems)
    {
        const QDate start = DriverToday.addYears(-10);
        for (const QString& row :
             Rows(module, QStringLiteral("SELECT s.atid, s.stype, s.tnext, count(t.tid), "
                                         "count(DISTINCT t.tdate), min(t.tdate), max(t.tdate) "
                                         "FROM schedule s LEFT JOIN transactions t ON "
                                         "t.atid=s.atid WHERE s.notes LIKE 'a %' GROUP BY s.atid"))) {
            const QStringList c = row.split(QLatin1Char('|'));
            const int count = c[3].toInt();
            const QDate next = QDate::fromString(c[2], Qt::ISODate);
            const QDate last = QDate::fromString(c[6], Qt::ISODate);
            const bool sound = count == 0 ? next == start
                                          : c[4].toInt() == count && c[5] == start.toString(Qt::ISODate) &&
                                                start.daysTo(last) + 1 == count &&
                                                next == ScheduleRules::NextScheduleDate(c[1].toInt(), last);
            if (!sound)
                problems.append(QStringLiteral("schedule and its transactions disagree: ") + row);
        }
        QSet<QString> approved;
        for (const QString& row : Rows(module, QStringLiteral("SELECT atid, tdate FROM transactions WHERE atid>0")))
            approved.insert(row.section(QLatin1Char('|'), 0, 0) + QLatin1Char(' ') + row.section(QLatin1Char('|'), 1));
        for (const QString& approval : reported.approvals)
            if (!approved.contains(approval))
                problems.append(QStringLiteral("approved occurrence %1 is missing").arg(approval));
    }

    // No row names a category that is gone, and a merge moved all or nothing.
    void CheckMerges(Tdm& module, const TReported& reported, const QHash<QString, int>& byNotes, QStringList& problems)
    {
        for (const QString& table :
             {QStringLiteral("transactions"), QStringLiteral("schedule"), QStringLiteral("catimle")}) {
            const QStringList orphans = Rows(
                module,
                QStringLiteral("SELECT catid FROM %1 WHERE catid<>0 AND catid NOT IN (SELECT catid FROM categories)")
                    .arg(table));
            if (!orphans.isEmpty())
                problems.append(
                    QStringLiteral("%1 rows of %2 name a category that is gone").arg(orphans.size()).arg(table));
        }
        for (auto prepared = reported.mergePrepared.cbegin(); prepared != reported.mergePrepared.cend(); ++prepared) {
            const QString& id = prepared.key();
            const bool exists =
                !Rows(module, QStringLiteral("SELECT catid FROM categories WHERE catid=%1").arg(prepared.value()))
                     .isEmpty();
            if (exists && reported.mergesDone.contains(id))
                problems.append(QStringLiteral("category %1 is there after its merge").arg(id));
            const QString into = exists ? QString::number(prepared.value())
                                        : QStringLiteral("(SELECT catid FROM categories WHERE name='Merged into')");
            const QStringList moved =
                Rows(module, QStringLiteral(
                                 "SELECT (SELECT count(*) FROM transactions WHERE notes LIKE 'm %1 #%' AND catid=%2), "
                                 "(SELECT count(*) FROM schedule WHERE notes='m %1' AND catid=%2), "
                                 "(SELECT count(*) FROM catimle WHERE catid=%2 AND pattern LIKE '%%1%')")
                                 .arg(id, into));
            int all = 0;
            for (int i = 0; i < GroupSize; ++i)
                all += byNotes.value(QStringLiteral("m %1 #%2").arg(id).arg(i));
            if (all != GroupSize ||
                moved.value(0).section(QLatin1Char('|'), 0, 1) != QStringLiteral("%1|1").arg(GroupSize) ||
                moved.value(0).section(QLatin1Char('|'), 2).toInt() < 1)
                problems.append(QStringLiteral("category %1 (%2) is merged by half: %3 of %4 rows, moved %5")
                                    .arg(id, exists ? QStringLiteral("there") : QStringLiteral("gone"))
                                    .arg(all)
                                    .arg(GroupSize)
                                    .arg(moved.value(0)));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        bool given = false;
        m_seed = qEnvironmentVariable("QP_CRASH_SEED").toUInt(&given);
        if (!given)
            m_seed = QRandomGenerator::global()->generate();
        if (const int soak = qEnvironmentVariableIntValue("QP_SOAK_RUNS"); soak > 0)
            m_runsPerAction = (soak + int(Actions.size()) - 1) / int(Actions.size());
        std::printf("crash seed %u (QP_CRASH_SEED=%u replays it), %d runs per action\n", m_seed, m_seed,
                    m_runsPerAction);
        std::fflush(stdout);
        m_clock.start();
    }

    void killedAtRandom_data()
    {
        QTest::addColumn<QString>("action");
        for (const QString& action : Actions)
            QTest::newRow(qPrintable(action)) << action;
    }

    void killedAtRandom()
    {
        QFETCH(QString, action);
        QRandomGenerator random(m_seed + quint32(Actions.indexOf(action)));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList failures;
        TReported reported;
        TActionFigures& figures = m_figures[action];
        for (int round = 1; round <= m_runsPerAction; ++round) {
            QProcess driver;
            driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList arguments{dir.path(), action, QString::number(round)};
            if (!reported.password.isEmpty())
                arguments << QStringLiteral("--password") << reported.password;
            driver.start(QStringLiteral(QP_CRASH_DRIVER), arguments);
            QByteArray output;
            while (!output.contains("ready\n") && driver.waitForReadyRead(60000))
                output += driver.readAllStandardOutput();
            QVERIFY2(output.contains("ready\n"), qPrintable(QStringLiteral("the driver did not start: ") +
                                                            QString::fromUtf8(output + driver.readAll())));
            const int delay = int(random.bounded(LongestDelayMs));
            const bool ended = driver.waitForFinished(delay);
            driver.kill();
            driver.waitForFinished(60000);
            output += driver.readAllStandardOutput();
            ++figures.runs;
            if (!ended)
                ++figures.kills;

            const int doneBefore = reported.done;
            QStringList problems = reported.Read(output);
            if (ended)
                problems.append(QStringLiteral("the driver ended by itself"));
            problems += CheckAfterKill(action, dir.path(), reported);
            figures.done += reported.done - doneBefore;
            if (!problems.isEmpty()) {
                ++figures.failures;
                failures.append(QStringLiteral("run %1 (killed after %2 ms): %3")
                                    .arg(round)
                                    .arg(delay)
                                    .arg(problems.join(QStringLiteral("; "))));
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("seed %1: ").arg(m_seed) + failures.join('\n')));
    }

    void cleanupTestCase()
    {
        TActionFigures all;
        std::printf("\n%-10s %6s %6s %9s %9s %10s\n", "action", "runs", "kills", "reported", "failures", "off record");
        for (auto it = m_figures.cbegin(); it != m_figures.cend(); ++it) {
            std::printf("%-10s %6d %6d %9d %9d %10d\n", qPrintable(it.key()), it->runs, it->kills, it->done,
                        it->failures, it->offRecord);
            all.runs += it->runs;
            all.kills += it->kills;
            all.done += it->done;
            all.failures += it->failures;
            all.offRecord += it->offRecord;
        }
        std::printf("%-10s %6d %6d %9d %9d %10d\n", "all", all.runs, all.kills, all.done, all.failures, all.offRecord);
        std::printf("seed %u, %.1f s\n", m_seed, double(m_clock.elapsed()) / 1000);
        const auto list = [](const char* title, const QMap<QString, QSet<QString>>& names) {
            std::printf("%s\n", title);
            for (auto it = names.cbegin(); it != names.cend(); ++it) {
                QStringList actions(it->begin(), it->end());
                actions.sort();
                std::printf("  %s (%s)\n", qPrintable(it.key()), qPrintable(actions.join(QStringLiteral(", "))));
            }
        };
        list("side files found after kills:", m_sideFiles);
        std::fflush(stdout);
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // A long soak takes longer than QtTest's watchdog allows a test function by default.
    if (qEnvironmentVariableIntValue("QP_SOAK_RUNS") > 0 && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    TestCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash.moc"
