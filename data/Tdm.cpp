#include "Tdm.h"

Tdm* dm = nullptr;

namespace {

QString SettingsFile(const QString& fileName)
{
    return fileName.isEmpty() ? TIniStorage::DefaultFileName() : fileName;
}

}  // namespace

Tdm::Tdm(const QString& settingsFileName, QObject* parent)
    : QObject(parent), Storage(SettingsFile(settingsFileName))
{
    connect(&dbConnection, &TDbConnection::Executed, this, &Tdm::ConnectionExecuted);
    SetupTransactionComponents();
    SetupCategoryComponents();
}

Tdm::~Tdm()
{
    CloseDatabase();
}

QDate Tdm::Today() const
{
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void Tdm::ConnectionExecuted(int rowsAffected)
{
    if (rowsAffected > 0)
        m_modified = true;
}

void Tdm::LoadScheduleKindNames()
{
    ScheduleKindNames = {QStringLiteral("Random"),
                         QStringLiteral("Daily"),
                         QStringLiteral("Weekly"),
                         QStringLiteral("Bi-Weekly"),
                         QStringLiteral("Semi-Monthly"),
                         QStringLiteral("Every four weeks"),
                         QStringLiteral("Monthly"),
                         QStringLiteral("Yearly"),
                         QStringLiteral("Every two months"),
                         QStringLiteral("Every three months"),
                         QStringLiteral("Every four months"),
                         QStringLiteral("Every half-year")};
}
