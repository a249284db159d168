#include "Tdm.h"

Tdm* dm = nullptr;

namespace {

QString SettingsFile(const QString& fileName)
{
    return fileName.isEmpty() ? TIniStorage::DefaultFileName() : fileName;
}

} // namespace

Tdm::Tdm(const QString& settingsFileName)
    : m_storage(SettingsFile(settingsFileName)), m_connection(m_dialogs), m_period(m_connection), m_sums(m_connection),
      m_categories(m_connection, m_period, m_sums), m_transactions(m_connection, m_period, m_categories),
      m_totals(m_connection, m_period, m_categories, m_sums), m_schedules(m_connection, m_period, m_transactions),
      m_patterns(m_connection, m_categories), m_imports(m_connection, m_categories, m_transactions),
      m_registry(m_storage, m_dialogs), m_backups(m_storage, m_connection, m_registry),
      m_maintenance(m_connection, m_backups), m_files(m_connection, m_registry, m_maintenance),
      m_damagedFiles(m_connection, m_registry, m_backups, m_maintenance)
{
    m_storage.SetWriteFailureHandler([this](const QString& message) { m_dialogs.ShowError(message); });
}

Tdm::~Tdm()
{
    // While every part is still there to close its data sets (and to back up
    // a changed database, when DataModuleDestroy has not).
    m_connection.CloseDatabase();
    m_storage.Flush();
    // The dialogs go before the store.
    m_storage.SetWriteFailureHandler({});
}

void Tdm::DataModuleDestroy()
{
    m_connection.CloseDatabase();
    m_storage.Flush();
}

bool Tdm::DataModuleCreate(const QString& fileToOpen)
{
    m_connection.SetModified(false);
    m_transactions.ResetSort();
    m_transactions.SetLastChange(0, -1);
    m_connection.SetDatabasePassword(QString());
    // What the settings file lost to damage is told before anything else,
    // as it may explain what follows (a budget file not listed, say).
    for (const QString& damage : m_storage.Damage())
        m_dialogs.ShowError(damage);

    if (!fileToOpen.isEmpty()) {
        m_registry.LoadBudgetFiles();
        if (m_files.OpenBudgetFileAt(fileToOpen))
            return true;
    }

    const TBudgetFile* chosen = m_files.ChooseStartupFile();
    if (!chosen)
        return false;
    // A file found or set up at the first run has been opened to be registered.
    if (!m_connection.IsConnected()) {
        m_connection.SetCurrentFile(chosen);
        m_connection.OpenBudgetDatabase();
    }
    // A chosen file that did not open (the reason was shown) leads to the
    // file manager, where the user can pick or add another; closing it goes
    // on without an open database.
    while (!m_connection.IsConnected()) {
        const TBudgetFile* other = m_files.ShowFileManager(m_connection.CurrentFile());
        if (!other)
            break;
        m_files.SwitchBudgetFile(other);
    }
    m_files.MakeDefaultWhenNone();
    return true;
}
