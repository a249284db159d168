// Every text the program shows goes through tr() or QCoreApplication::translate(),
// so that a translation reaches all of it. The sources are scanned for string
// literals that read like a text for the user and are not translated; the few
// that are meant to stay as they are (the program's name, file suffixes, names
// compared in code) are listed in untranslated-allowed.txt.
#include "SourceTexts.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {

// The top source folders scanned, each also the layer passed to LooksVisible; files outside them
// are not checked.
const QStringList Layers = {QStringLiteral("settings"),  QStringLiteral("db"),       QStringLiteral("data"),
                            QStringLiteral("recurring"), QStringLiteral("import"),   QStringLiteral("files"),
                            QStringLiteral("support"),   QStringLiteral("printing"), QStringLiteral("datamodule"),
                            QStringLiteral("ui"),        QStringLiteral("windows"),  QStringLiteral("app")};

QString ReadText(const QString& path)
{
    QFile file(path);
    // A file that cannot be read aborts the whole run, so the test never passes on an empty text.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

/// "path: text" lines of the allow-list; # starts a comment line.
QSet<QString> AllowedTexts()
{
    QSet<QString> allowed;
    const QString list = ReadText(QStringLiteral(QP_SOURCE_DIR "/tests/translations/untranslated-allowed.txt"));
    for (const QString& line : list.split(u'\n')) {
        // Lines are kept untrimmed, so an entry matches only when it equals "relative/path: text"
        // exactly as everyVisibleTextIsTranslated builds it.
        if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
            allowed.insert(line);
    }
    return allowed;
}

// The texts of `source` that LooksVisible flags, in order; the data rows are compared against this
// list.
QStringList Found(const QString& source, const QString& layer = QStringLiteral("windows"))
{
    QStringList texts;
    for (const TSourceText& found : ReadSourceTexts(source)) {
        if (LooksVisible(found, layer))
            texts.append(found.text);
    }
    return texts;
}

} // namespace

class TestUntranslated : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scanFindsUntranslatedTexts_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QStringList>("found");

        const QStringList none;
        // Each row pairs a source fragment and its layer with the texts expected to be flagged;
        // `none` means nothing should be.
        QTest::newRow("translated") << R"(label->setText(tr("&Notes:"));)"
                                    << "windows" << none;
        QTest::newRow("translated below the windows")
            << R"(throw TError(QCoreApplication::translate("Store", "The file is gone.")); )"
            << "data" << none;
        // Two literals joined over a newline inside tr(): they make one record, translated because
        // tr is open around it.
        QTest::newRow("translated, joined over lines")
            << "tr(\"The budget file \\\"%1\\\" is damaged \"\n   \"and was not opened.\")"
            << "windows" << none;
        QTest::newRow("label text") << R"(new QLabel(QStringLiteral("&Notes:"), this);)"
                                    << "windows" << QStringList{"&Notes:"};
        QTest::newRow("u literal") << R"(button->setText(u"Select All"_s);)"
                                   << "windows" << QStringList{"Select All"};
        QTest::newRow("joined literals") << "QStringLiteral(\"Checking \"\n \"the file...\")"
                                         << "files" << QStringList{"Checking the file..."};
        QTest::newRow("one word") << R"(Column(QStringLiteral("Count"), 444, 76))"
                                  << "printing" << QStringList{"Count"};
        QTest::newRow("button caption") << R"(box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);)"
                                        << "windows" << QStringList{"OK"};
        QTest::newRow("word of a list") << R"(return QStringLiteral("passed");)"
                                        << "windows" << QStringList{"passed"};
        QTest::newRow("hyphenated") << R"(names << QStringLiteral("Semi-Monthly");)"
                                    << "data" << QStringList{"Semi-Monthly"};
        QTest::newRow("exception message")
            << R"(throw std::runtime_error("The report could not be sent to the printer.");)"
            << "windows" << QStringList{"The report could not be sent to the printer."};
        QTest::newRow("sql") << "query.Prepare(QStringLiteral(\"SELECT name FROM categories \"\n \"WHERE catid=:c\"));"
                             << "data" << none;
        QTest::newRow("names and keys")
            << R"(w->setObjectName(QStringLiteral("Add")); Read(QStringLiteral("Backup\\Location"));
                  Icon(QStringLiteral("edit-delete")); w->setProperty("tag", 1); Key(u"grTransactions"_s);)"
            << "windows" << none;
        // A lone lower-case word outside the window layers needs a showing call; Key is not one,
        // so nothing is flagged.
        QTest::newRow("lower-case word below the windows") << R"(Key(QStringLiteral("histories"));)"
                                                           << "files" << none;
        // Neither the include line, the comments nor the two character literals holding a quote
        // may open a string literal.
        QTest::newRow("comments, characters and includes")
            << "#include \"Text Here.h\"\n// \"A comment\"\n/* \"Another one\" */ c = '\"'; d = u'\"';"
            << "windows" << none;
        // SELECT 1 is dropped by the SQL test; Hello there is a raw literal seen through
        // QStringLiteral and flagged as prose.
        QTest::newRow("raw literal") << R"x(Run(R"(SELECT 1)"); Show(QStringLiteral(R"(Hello there)"));)x"
                                     << "windows" << QStringList{"Hello there"};
    }

    void scanFindsUntranslatedTexts()
    {
        QFETCH(QString, source);
        QFETCH(QString, layer);
        QFETCH(QStringList, found);
        QCOMPARE(Found(source, layer), found);
    }

    void everyVisibleTextIsTranslated()
    {
        // `allowed` is used up as entries are met while `listed` stays whole, so an entry met
        // twice is still accepted, and whatever is left in `allowed` at the end was never met.
        QSet<QString> allowed = AllowedTexts();
        const QSet<QString> listed = allowed;
        QStringList untranslated;
        for (const QString& layer : Layers) {
            const QString folder = QStringLiteral(QP_SOURCE_DIR "/") + layer;
            QDirIterator files(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                               QDirIterator::Subdirectories);
            QStringList paths;
            while (files.hasNext())
                paths.append(files.next());
            // Sorting gives the same order of reported texts on every run, whatever order the
            // directory iterator yields.
            paths.sort();
            for (const QString& path : std::as_const(paths)) {
                // sizeof of a string literal counts its closing null, so this skips the source
                // folder and the slash after it: for a 10-character folder, sizeof is 11 and
                // mid(11) starts at the file's own path.
                const QString relative = path.mid(qsizetype(sizeof(QP_SOURCE_DIR)));
                for (const TSourceText& found : ReadSourceTexts(ReadText(path))) {
                    if (!LooksVisible(found, layer))
                        continue;
                    const QString entry = relative + QStringLiteral(": ") + found.text;
                    if (listed.contains(entry))
                        allowed.remove(entry);
                    else
                        untranslated.append(QStringLiteral("%1:%2: %3").arg(relative).arg(found.line).arg(found.text));
                }
            }
        }
        // Untranslated texts fail first; stale entries are reported only when every found text was
        // translated or listed.
        if (!untranslated.isEmpty())
            QFAIL(qPrintable(QStringLiteral("texts outside tr():\n") + untranslated.join(u'\n')));
        // Sorted so that the message lists stale entries in a stable order.
        QStringList stale = allowed.values();
        stale.sort();
        if (!stale.isEmpty())
            QFAIL(qPrintable(QStringLiteral("allowed texts no longer found (remove them from the list):\n") +
                             stale.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestUntranslated)
#include "tst_untranslated.moc"
