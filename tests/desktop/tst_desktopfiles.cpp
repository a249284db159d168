// The installed program as the desktop sees it: the files `cmake --install`
// put under a prefix of the build folder, read as the desktop reads them.

#include "TDbConnection.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString AppId = QStringLiteral(QP_APP_ID);
const QString BudgetType = QStringLiteral("application/x-quillpurse-budget");

QString Installed(const QString& relative)
{
    return QDir(QStringLiteral(QP_INSTALL_PREFIX)).filePath(relative);
}
QString Data(const QString& relative)
{
    return Installed(QStringLiteral(QP_DATADIR "/") + relative);
}

/// The keys of the group [Desktop Entry] of a desktop entry file.
QMap<QString, QString> DesktopEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QMap<QString, QString> keys;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.section(QLatin1Char('='), 0, 0).trimmed(), line.section(QLatin1Char('='), 1).trimmed());
    }
    return keys;
}

/// The texts of the elements `name` (or their attribute `attribute`) in an XML file.
QStringList XmlValues(const QString& path, const QString& name, const QString& attribute = {})
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QStringList values;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != name)
            continue;
        values.append(attribute.isEmpty() ? xml.readElementText() : xml.attributes().value(attribute).toString());
    }
    return xml.hasError() ? QStringList{xml.errorString()} : values;
}

} // namespace

class TestDesktopFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_data; // a data folder with the installed file type, as the desktop's
    QTemporaryDir m_dataHome;

private Q_SLOTS:
    void initTestCase()
    {
        // The MIME database of the data folders, built as a package's
        // installation builds it; read only from here on.
        QVERIFY(m_data.isValid() && m_dataHome.isValid());
        QVERIFY(QDir(m_data.path()).mkpath(QStringLiteral("mime/packages")));
        QVERIFY(QFile::copy(Data(QStringLiteral("mime/packages/%1.xml").arg(AppId)),
                            m_data.filePath(QStringLiteral("mime/packages/%1.xml").arg(AppId))));
        QProcess update;
        update.start(QStringLiteral(QP_UPDATE_MIME_DATABASE), {m_data.filePath(QStringLiteral("mime"))});
        QVERIFY(update.waitForFinished(60000));
        QVERIFY2(update.exitCode() == 0, update.readAllStandardError().constData());
        qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
        qputenv("XDG_DATA_DIRS", (m_data.path() + QStringLiteral(":/usr/local/share:/usr/share")).toUtf8());
    }

    void installedInTheStandardPlaces_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("iconSize"); // a PNG icon of this size; 0: no PNG
        QTest::newRow("program") << Installed(QStringLiteral(QP_BINDIR "/quillpurse")) << 0;
        QTest::newRow("desktop entry") << Data(QStringLiteral("applications/%1.desktop").arg(AppId)) << 0;
        QTest::newRow("metainfo") << Data(QStringLiteral("metainfo/%1.metainfo.xml").arg(AppId)) << 0;
        QTest::newRow("file type") << Data(QStringLiteral("mime/packages/%1.xml").arg(AppId)) << 0;
        QTest::newRow("scalable icon") << Data(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(AppId)) << 0;
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            QTest::addRow("icon %d", size)
                << Data(QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId)) << size;
        }
    }

    void installedInTheStandardPlaces()
    {
        QFETCH(QString, path);
        QFETCH(int, iconSize);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        if (iconSize > 0) {
            const QImage icon(path);
            QCOMPARE(icon.size(), QSize(iconSize, iconSize));
            QVERIFY(icon.hasAlphaChannel());
        }
    }

    void launcherOpensBudgetFiles()
    {
        const QMap<QString, QString> entry = DesktopEntry(Data(QStringLiteral("applications/%1.desktop").arg(AppId)));
        // The file manager starts the installed program on the one file opened.
        QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("quillpurse %f"));
        QCOMPARE(entry.value(QStringLiteral("Icon")), AppId);
        QVERIFY(entry.value(QStringLiteral("MimeType")).split(QLatin1Char(';')).contains(BudgetType));
        const QString mimeFile = Data(QStringLiteral("mime/packages/%1.xml").arg(AppId));
        QCOMPARE(XmlValues(mimeFile, QStringLiteral("mime-type"), QStringLiteral("type")), QStringList{BudgetType});
        const QString metainfo = Data(QStringLiteral("metainfo/%1.metainfo.xml").arg(AppId));
        QCOMPARE(XmlValues(metainfo, QStringLiteral("id")), QStringList{AppId});
        QCOMPARE(XmlValues(metainfo, QStringLiteral("launchable")), QStringList{AppId + QStringLiteral(".desktop")});
        QCOMPARE(XmlValues(metainfo, QStringLiteral("mediatype")), QStringList{BudgetType});
        QCOMPARE(XmlValues(metainfo, QStringLiteral("release"), QStringLiteral("version")).value(0),
                 QStringLiteral(QP_VERSION));
    }

    void fileTypeByNameAndContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("password"); // empty: a plain SQLite file
        QTest::addColumn<QString>("expected");
        QTest::newRow("budget") << "home.qpdt" << QByteArray() << BudgetType;
        // An encrypted file has no header to know it by: its name alone tells.
        QTest::newRow("budget with a password") << "locked.qpdt" << QByteArray("secret") << BudgetType;
        // The SQLite header alone is every SQLite database's, not a budget's.
        QTest::newRow("other SQLite database") << "places.sqlite3" << QByteArray() << "application/vnd.sqlite3";
        QTest::newRow("SQLite database without a name") << "data" << QByteArray() << "application/vnd.sqlite3";
    }

    void fileTypeByNameAndContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, password);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        TDbConnection::CreateDatabase(path);
        if (!password.isEmpty())
            TDbConnection::ChangePassword(path, {}, password);
        QCOMPARE(QMimeDatabase().mimeTypeForFile(path).name(), expected);
        QVERIFY(QMimeDatabase().mimeTypeForName(BudgetType).inherits(QStringLiteral("application/vnd.sqlite3")));
    }

    void installedProgramRuns()
    {
        QProcess program;
        program.start(Installed(QStringLiteral(QP_BINDIR "/quillpurse")), {QStringLiteral("--version")});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("quillpurse " QP_VERSION));
    }
};

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktopfiles.moc"
